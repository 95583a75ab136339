#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>
#include <wx/string.h>

#include "base/XmlDocumentWrapper.h"
#include "pluginhost/ExtensionPoints.h"

namespace
{
namespace fs = std::filesystem;

// Points that fixtures name on purpose although the core fires nothing under
// them: a misspelling would look the same, so each is listed with its reason.
struct SDeliberate
{
    const char* point;
    const char* reason;
};
const SDeliberate kDeliberatelyUnknown[] = {
    {"p", "the registry's scanning fixtures: only whether a plugin is registered counts"},
    {"quillmere.never.added", "an extension with an empty id, which the registry must leave out"},
    {"quillmere.ui.project.view", "the registry's upper-case PLUGIN.XML fixture: only that it is found counts"},
    {"quillmere.ui.snippets", "registers the id common_module, which snippet insertion reaches by id, not by point"},
};
// Points of the tests' own, which the tests fire themselves to exercise the
// firing contract, plugin-to-plugin calls and Lua-side test cases.
const std::string kTestPointPrefix = "test.";

// Every plugin description below the folder, found as the registry finds
// them: named plugin.xml in any case, hidden folders included.
std::vector<fs::path> PluginDescriptionsBelow(const fs::path& root)
{
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    {
        if (!entry.is_regular_file())
            continue;
        if (wxString(entry.path().filename().string()).Lower() == wxT("plugin.xml"))
            found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The points a description names, read as the registry reads them; a
// malformed description gives what parsed before the fault.
std::vector<std::string> PointsNamedIn(const fs::path& description)
{
    CXmlDocumentWrapper document;
    document.Load(description.c_str());
    std::vector<std::string> points;
    CXmlNodeWrapper root = document.AsNode();
    if (root.IsNull())
        return points;
    for (CXmlNodeWrapper::Node* node : root.FindNodes(wxT("extension")))
    {
        const wxString point = CXmlNodeWrapper(node).GetValue(wxT("point"));
        if (!point.empty())
            points.push_back(point.ToStdString());
    }
    return points;
}

bool IsCatalogued(const std::string& point)
{
    for (const wxChar* name : ExtensionPoints::kAllNames)
        if (wxString(name) == wxString(point))
            return true;
    return false;
}

const SDeliberate* DeliberateException(const std::string& point)
{
    for (const SDeliberate& exception : kDeliberatelyUnknown)
        if (point == exception.point)
            return &exception;
    return nullptr;
}
} // namespace

// A plugin registered under a misspelt point is never called, and nothing
// says so: every point a bundled plugin names must be one the core fires, and
// so must every point a fixture names, but for the deliberate exceptions.
TEST(ExtensionPoints, EveryPointAPluginNamesIsCatalogued)
{
    const fs::path source(QM_SOURCE_DIR);
    const std::vector<fs::path> bundled = PluginDescriptionsBelow(source / "plugins");
    ASSERT_FALSE(bundled.empty()) << "no plugin.xml under " << (source / "plugins").string();
    for (const fs::path& description : bundled)
        for (const std::string& point : PointsNamedIn(description))
            EXPECT_TRUE(IsCatalogued(point)) << description.string() << " names \"" << point
                                             << "\", which the core never fires";

    std::set<std::string> exceptionsSeen;
    for (const fs::path& description : PluginDescriptionsBelow(source / "tests"))
    {
        for (const std::string& point : PointsNamedIn(description))
        {
            if (point.compare(0, kTestPointPrefix.size(), kTestPointPrefix) == 0)
                continue;
            if (const SDeliberate* exception = DeliberateException(point))
            {
                exceptionsSeen.insert(exception->point);
                continue;
            }
            EXPECT_TRUE(IsCatalogued(point)) << description.string() << " names \"" << point
                                             << "\", which the core never fires";
        }
    }
    // An exception no fixture needs any more would later excuse a misspelling.
    for (const SDeliberate& exception : kDeliberatelyUnknown)
        EXPECT_EQ(exceptionsSeen.count(exception.point), 1u)
            << "no fixture names \"" << exception.point << "\" (" << exception.reason << ")";
}

// The list the checks above read is built from entries named by hand: an
// entry declared in the catalogue but left out of it would let plugins
// naming that point pass unchecked, and a name listed twice hides one.
TEST(ExtensionPoints, AllNamesHoldsEveryDeclaredEntryOnce)
{
    std::ifstream header(fs::path(QM_SOURCE_DIR) / "pluginhost" / "ExtensionPoints.h");
    ASSERT_TRUE(header.is_open());
    const std::string text((std::istreambuf_iterator<char>(header)), std::istreambuf_iterator<char>());
    const std::regex entry(R"re(inline constexpr S\w+Point k\w+\{wxT\("([^"]+)"\))re");
    std::multiset<std::string> declared;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it)
        declared.insert((*it)[1].str());
    ASSERT_FALSE(declared.empty());

    std::multiset<std::string> listed;
    for (const wxChar* name : ExtensionPoints::kAllNames)
        listed.insert(wxString(name).ToStdString());
    EXPECT_EQ(declared, listed);
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), listed.size());
}
