/*
 * Tests how the plugin registry fills its tables from folders and zip packages, and how it answers
 * queries about them. The scan fixture writes four packages, one sound and three unusable, to be
 * scanned beside the checked-in fixture plugins. Other tests build temporary trees of their own or
 * hand a parsed element straight to the registry. Except for the test of the shared instance, each
 * test fills a registry of its own, so ids and suffix counters do not carry over.
 */
#include <map>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "pluginhost/PluginsRegistry.h"
#include "pluginhost/ScriptSource.h"
#include "base/XmlDocumentWrapper.h"
#include "support/TestSupport.h"

namespace
{
// Joins a repeated id to its number: a second "outline" becomes "outline" + kSuffix + "0". The
// registry has to build the same text, or the expected ids below stop matching.
const wxString kSuffix = wxT("_EDA43A6D-C709-4B4D-8D87-0E03FFE41EB2_");

using Entries = std::vector<std::pair<std::string, std::string>>;

// Builds a zip package; entries are stored uncompressed so a test can find
// and damage their bytes.
void MakeZip(const wxString& path, const Entries& entries)
{
    // The zip stream writes into `file`, so `file` is declared first and destroyed last.
    wxFFileOutputStream file(path);
    wxZipOutputStream zip(file, 0);
    for (const auto& entry : entries)
    {
        zip.PutNextEntry(wxString::FromUTF8(entry.first.c_str()));
        zip.Write(entry.second.data(), entry.second.size());
    }
    // Close writes the central directory, without which the package cannot be read. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(zip.Close());
}

void Corrupt(const wxString& path, const std::string& from, const std::string& to)
{
    std::string bytes = qmtest::ReadFile(path);
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos);
    // Both texts need the same length, because the sizes and offsets recorded in the zip must stay
    // right. Then the entry's checksum is what shows the damage.
    bytes.replace(at, from.size(), to);
    ASSERT_TRUE(qmtest::WriteFile(path, bytes));
}

// One extension the scan should have registered. Empty `properties` stands for a null property
// list, not for a list without entries.
struct Expected
{
    wxString id;
    wxString script;
    std::vector<std::pair<wxString, wxString>> properties;
};

std::vector<wxString> Ids(const CPluginsRegistry& registry, const wxString& point)
{
    // The bool the query returns is dropped, so an unknown point comes back as an empty list.
    std::vector<wxString> ids;
    registry.GetExtensionsUnderExtensionPoint(point, ids);
    return ids;
}

std::vector<std::string> Descriptions(CPluginsRegistry& registry)
{
    std::vector<std::string> list;
    // GetPluginsInfo hands out the current entry and steps on, so it is called once per round.
    // StartPluginsInfo goes back to the first entry.
    for (registry.StartPluginsInfo(); !registry.EndPluginsInfo();)
        list.push_back(registry.GetPluginsInfo().strDescription);
    return list;
}


class PluginsRegistryScan : public testing::Test
{
protected:
    void SetUp() override
    {
        m_plugins = wxString(QM_TEST_FIXTURES) + wxT("/plugins");
        m_packages = qmtest::MakeTempDir(wxT("packages"));
        // The third extension asks for an id the registry itself gives out: "outline" + kSuffix +
        // "0" is what Beta's "outline" is renamed to. This checks that generated ids count as
        // taken too.
        const std::string description =
            "<plugin version=\"2.0\" codefile=\"lua/main.lua\">"
            "<extension point=\"quillmere.ui.menu\" id=\"outline\"><path>Zip - Outline</path></extension>"
            "<extension point=\"quillmere.ui.toolbar\" id=\"tools_ext\" codefile=\"lua/ext.lua\"/>"
            "<extension point=\"quillmere.ui.toolbar\" id=\"outline" + qmtest::Narrow(kSuffix) + "0\"/>"
            "</plugin>";
        // The upper-case name checks that a package is recognised whatever the case of its
        // extension.
        MakeZip(m_packages + wxT("/TOOLS.ZIP"),
                {{"lua/main.lua", "outline = {}"}, {"lua/ext.lua", "tools_ext = {}"}, {"plugin.xml", description}});
        // This one is a proper zip without a description, while the next is no zip at all. Both
        // end in the same "cannot be opened" box.
        MakeZip(m_packages + wxT("/empty.zip"), {{"lua/main.lua", "x = {}"}});
        ASSERT_TRUE(qmtest::WriteFile(m_packages + wxT("/notazip.zip"), "just text"));
        MakeZip(m_packages + wxT("/corrupt.zip"),
                {{"plugin.xml", "<plugin version=\"2.0\" codefile=\"m.lua\"><extension point=\"p\" id=\"CORRUPTME\"/></plugin>"}});
        // The altered XML is still well formed and would register CORRUPTYO under "p", so it is
        // the checksum that has to stop it.
        Corrupt(m_packages + wxT("/corrupt.zip"), "CORRUPTME\"/>", "CORRUPTYO\"/>");
    }

    wxString m_plugins;
    wxString m_packages;
};
}

TEST_F(PluginsRegistryScan, FillsTheTablesInScanOrder)
{
    qmtest::MessageBoxRecorder boxes;
    CPluginsRegistry registry;
    // The order of the two scans matters, because the suffix counter runs on from one to the next.
    // Beta's "outline" gets 0, and the two clashes in TOOLS.ZIP get 1 and 2.
    registry.ScanPlugins(m_plugins);
    registry.ScanPlugins(m_packages);
    const wxString alpha = m_plugins + wxT("/alpha/");
    const wxString tools = m_packages + wxT("/TOOLS.ZIP#zip:");

    // Folders are visited ignoring case (alpha before Beta), so the first
    // "outline" stays plain and the later ones are suffixed in order.
    const std::map<wxString, std::vector<Expected>> points = {
        {wxT("quillmere.ui.menu"),
         {{wxT("outline"), alpha + wxT("main.lua"), {{wxT("path"), wxT("Tools - Outline")}, {wxT("kind"), wxT("check")}}},
          {wxT("alpha_empty_property"), alpha + wxT("main.lua"), {{wxT("helpinfo"), wxT("")}}},
          {wxT("deep_one"), m_plugins + wxT("/nested/deeper/deep.lua"), {{wxT("path"), wxT("Deep")}}},
          {wxT("outline") + kSuffix + wxT("1"), tools + wxT("lua/main.lua"), {{wxT("path"), wxT("Zip - Outline")}}}}},
        {wxT("quillmere.ui.editor.init_lexer"),
         {{wxT("alpha_lexer"), alpha + wxT("lexer.lua"), {}}, {wxT("alpha_fallback"), alpha + wxT("main.lua"), {}}}},
        {wxT("quillmere.ui.project.view"),
         {{wxT("outline") + kSuffix + wxT("0"), m_plugins + wxT("/Beta/main.lua"), {}}}},
        {wxT("quillmere.ui.toolbar"),
         {{wxT("tools_ext"), tools + wxT("lua/ext.lua"), {}},
          {wxT("outline") + kSuffix + wxT("0") + kSuffix + wxT("2"), tools + wxT("lua/main.lua"), {}}}},
    };

    // The map goes through the points by name, which has no bearing on the result. Within a point
    // the ids are compared in the order they were registered.
    for (const auto& point : points)
    {
        std::vector<wxString> expectedIds;
        for (const Expected& e : point.second)
        {
            expectedIds.push_back(e.id);
            const CExtensionInfo* info = registry.GetExtensionInformation(e.id);
            ASSERT_NE(info, nullptr) << qmtest::Narrow(e.id);
            EXPECT_EQ(info->GetScriptPath(), e.script) << qmtest::Narrow(e.id);
            if (e.properties.empty())
                EXPECT_EQ(info->GetProperties(), nullptr) << qmtest::Narrow(e.id);
            else
                EXPECT_EQ(*info->GetProperties(), e.properties) << qmtest::Narrow(e.id);
        }
        EXPECT_EQ(Ids(registry, point.first), expectedIds) << qmtest::Narrow(point.first);
    }
    // "p" is the point named in corrupt.zip, so an id from the damaged description would show up
    // here even under its altered name.
    for (const wxChar* absent : {wxT("p"), wxT("quillmere.never.added"), wxT("")})
        EXPECT_TRUE(Ids(registry, absent).empty()) << qmtest::Narrow(absent);
    for (const wxChar* skipped : {wxT("no_point"), wxT("malformed"), wxT("hidden"), wxT("version_two"),
                                    wxT("version_blank"), wxT("no_codefile"), wxT("missing_script"), wxT("CORRUPTME")})
        EXPECT_EQ(registry.GetExtensionInformation(skipped), nullptr) << qmtest::Narrow(skipped);

    // A description that got past its version check is listed even when the
    // plugin is then skipped.
    EXPECT_EQ(Descriptions(registry), (std::vector<std::string>{
                                          qmtest::Narrow(m_plugins + wxT("/alpha/plugin.xml")),
                                          qmtest::Narrow(m_plugins + wxT("/Beta/PLUGIN.XML")),
                                          qmtest::Narrow(m_plugins + wxT("/broken-missing-script/plugin.xml")),
                                          qmtest::Narrow(m_plugins + wxT("/broken-no-codefile/plugin.xml")),
                                          qmtest::Narrow(m_plugins + wxT("/nested/deeper/plugin.xml")),
                                          qmtest::Narrow(m_packages + wxT("/TOOLS.ZIP#zip:plugin.xml")),
                                      }));

    // An ASSERT, since the entries are indexed next. The boxes follow the packages by name
    // (corrupt, empty, notazip), and the broken fixture folders are skipped without one.
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              wxT("Can't open destination file '") + m_packages + wxT("/corrupt.zip#zip:plugin.xml' for writing..."));
    EXPECT_EQ(boxes.Boxes()[1].text, m_packages + wxT("/empty.zip#zip:plugin.xml cannot be opened."));
    EXPECT_EQ(boxes.Boxes()[2].text, m_packages + wxT("/notazip.zip#zip:plugin.xml cannot be opened."));
    for (const auto& box : boxes.Boxes())
        EXPECT_EQ(box.caption, wxT("Message"));
}

TEST_F(PluginsRegistryScan, QueriesLeaveCallersListsAndPathsAlone)
{
    qmtest::MessageBoxRecorder boxes;
    CPluginsRegistry registry;
    registry.ScanPlugins(m_plugins);

    // The list starts with an entry to show that results are appended: one kept id plus two ids
    // from each of two calls makes five, and the unknown point adds none.
    std::vector<wxString> ids{wxT("kept")};
    EXPECT_TRUE(registry.GetExtensionsUnderExtensionPoint(wxT("quillmere.ui.editor.init_lexer"), ids));
    EXPECT_TRUE(registry.GetExtensionsUnderExtensionPoint(wxT("quillmere.ui.editor.init_lexer"), ids));
    EXPECT_EQ(ids, (std::vector<wxString>{wxT("kept"), wxT("alpha_lexer"), wxT("alpha_fallback"), wxT("alpha_lexer"),
                                          wxT("alpha_fallback")}));
    EXPECT_FALSE(registry.GetExtensionsUnderExtensionPoint(wxT("nothing.here"), ids));
    EXPECT_EQ(ids.size(), 5u);

    // For an unknown id the caller's path must keep its old text, so the return value is what
    // tells the two cases apart.
    wxString path = wxT("untouched");
    EXPECT_FALSE(registry.GetPluginScriptFilePath(wxT("unknown"), path));
    EXPECT_EQ(path, wxT("untouched"));
    EXPECT_TRUE(registry.GetPluginScriptFilePath(wxT("alpha_lexer"), path));
    EXPECT_EQ(path, m_plugins + wxT("/alpha/lexer.lua"));

    // Stripping drops the properties but keeps the extension, so the pointer can still be followed
    // here. After Clear the id itself is gone.
    registry.StripExtensionInformations();
    EXPECT_EQ(registry.GetExtensionInformation(wxT("outline"))->GetProperties(), nullptr);
    registry.Clear();
    EXPECT_EQ(registry.GetExtensionInformation(wxT("outline")), nullptr);
    // With the list cleared, the walk is at its end from the start, and reading an entry there
    // throws.
    registry.StartPluginsInfo();
    EXPECT_TRUE(registry.EndPluginsInfo());
    EXPECT_THROW(registry.GetPluginsInfo(), std::out_of_range);
}

TEST(PluginsRegistry, SingleInstanceAndMissingFolders)
{
    CPluginsRegistry* registry = CPluginsRegistry::QueryInstance();
    EXPECT_EQ(CPluginsRegistry::QueryInstance(), registry);
    // A folder that does not exist adds nothing. The empty list below also needs the shared
    // instance to be unfilled when this test starts.
    registry->ScanPlugins(qmtest::TestHome() + wxT("/no/such/folder"));
    registry->StartPluginsInfo();
    EXPECT_TRUE(registry->EndPluginsInfo());
    CPluginsRegistry::DeleteInstance();
    // The second call finds no instance left and has to return quietly.
    CPluginsRegistry::DeleteInstance();
}

TEST(PluginsRegistry, FolderLinkedIntoItselfIsWalkedOnce)
{
    const wxString root = qmtest::MakeTempDir(wxT("loop"));
    ASSERT_TRUE(qmtest::WriteFile(root + wxT("/p/plugin.xml"),
                                  "<plugin version=\"2.0\" codefile=\"m.lua\"><extension point=\"p\" id=\"once\"/></plugin>"));
    ASSERT_TRUE(qmtest::WriteFile(root + wxT("/p/m.lua"), "once = {}"));
    // The link p/again leads back to the root. A scan that followed it blindly would go on to
    // p/again/p/again and register "once" anew, with a suffix, on each round.
    ASSERT_EQ(symlink(qmtest::Narrow(root).c_str(), qmtest::Narrow(root + wxT("/p/again")).c_str()), 0);

    CPluginsRegistry registry;
    registry.ScanPlugins(root);
    EXPECT_EQ(Ids(registry, wxT("p")), std::vector<wxString>{wxT("once")});
}

TEST(PluginsRegistry, ExtensionElementsAreReadFromTheirDocument)
{
    CXmlDocumentWrapper document;
    // The bare text between the two elements must neither become a property nor disturb the one
    // after it: "b" still reads 2.
    ASSERT_TRUE(document.LoadFromText("<extension point=\"p\" id=\"x\" codefile=\"sub/other.lua\"><a>1</a>text<b>2</b></extension>"));
    CXmlNodeWrapper extension = document.AsNode();
    CPluginsRegistry registry;
    // Parsing the same element twice makes the second "x" a duplicate. The first keeps the plain
    // id.
    registry.ParseExtensionInfo(extension, wxT("/pkg/x.zip#zip:main.lua"));
    registry.ParseExtensionInfo(extension, wxT("/pkg/x.zip#zip:main.lua"));

    const CExtensionInfo* info = registry.GetExtensionInformation(wxT("x"));
    ASSERT_NE(info, nullptr);
    // The extension's codefile replaces the file part after "#zip:", so main.lua gives way to
    // sub/other.lua inside the same package.
    EXPECT_EQ(info->GetScriptPath(), wxT("/pkg/x.zip#zip:sub/other.lua"));
    wxString value;
    EXPECT_TRUE(info->GetProperty(wxT("b"), value));
    EXPECT_EQ(value, wxT("2"));
    EXPECT_FALSE(info->GetProperty(wxT("c"), value));
    // The counter belongs to the registry's run: a fresh registry starts at 0.
    EXPECT_EQ(Ids(registry, wxT("p")), (std::vector<wxString>{wxT("x"), wxT("x") + kSuffix + wxT("0")}));
}

// Firings share a point's list instead of copying it. A list taken keeps
// what it held when later registrations add to the point, and the serial
// number of an id is never given to another, not even by a new registry.
TEST(PluginsRegistry, IdListsAreSharedAndKeepWhatTheyHeldWhenTaken)
{
    CXmlDocumentWrapper document;
    ASSERT_TRUE(document.LoadFromText("<extension point=\"p\" id=\"caf\xc3\xa9\"/>"));
    CXmlNodeWrapper extension = document.AsNode();
    CPluginsRegistry registry;
    // An unknown point still gives a list that can be dereferenced, with no ids in it.
    EXPECT_TRUE(registry.GetIdListUnder(wxT("p"))->ids.empty());

    registry.ParseExtensionInfo(extension, wxT("/a/main.lua"));
    const CPluginsRegistry::IdListPtr taken = registry.GetIdListUnder(wxT("p"));
    // Nothing was registered between the two calls, so both must return the very same list.
    EXPECT_EQ(taken.get(), registry.GetIdListUnder(wxT("p")).get());
    // Registers a duplicate while `taken` is still held. The registry has to give `now` a new list
    // instead of adding to the one already handed out.
    registry.ParseExtensionInfo(extension, wxT("/a/main.lua"));
    const CPluginsRegistry::IdListPtr now = registry.GetIdListUnder(wxT("p"));

    EXPECT_EQ(taken->ids, std::vector<wxString>{wxString::FromUTF8("caf\xc3\xa9")});
    EXPECT_EQ(now->ids, Ids(registry, wxT("p")));
    // narrowIds holds the UTF-8 form of the ids at the same positions. The accented letter takes
    // two bytes above 0x7F, so `ascii` is false for the list.
    EXPECT_EQ(now->narrowIds, (std::vector<std::string>{"caf\xc3\xa9", "caf\xc3\xa9" + qmtest::Narrow(kSuffix) + "0"}));
    EXPECT_FALSE(now->ascii);
    ASSERT_EQ(now->serials.size(), 2u);
    EXPECT_EQ(now->serials[0], taken->serials[0]);
    EXPECT_GT(now->serials[0], 0);
    EXPECT_NE(now->serials[0], now->serials[1]);

    CPluginsRegistry other;
    other.ParseExtensionInfo(extension, wxT("/a/main.lua"));
    // Serials keep rising from one registry to the next: the same id gets a new number in `other`,
    // larger than the last one given above.
    EXPECT_GT(other.GetIdListUnder(wxT("p"))->serials[0], now->serials[1]);
}

TEST(PluginsRegistry, EachRealFolderIsScannedOnceHoweverManyLinksLeadThere)
{
    // Ten levels of two links each to the next level: 1024 paths to one plugin.
    const wxString root = qmtest::MakeTempDir(wxT("fan"));
    const int levels = 10;
    for (int level = 0; level < levels; ++level)
    {
        // The loop makes level0 to level9, and the writes after it fill level10. A symbolic link
        // can be created before its target exists, so each level may point ahead.
        const wxString here = root + wxString::Format(wxT("/level%d"), level);
        const std::string next = qmtest::Narrow(root + wxString::Format(wxT("/level%d"), level + 1));
        ASSERT_TRUE(wxFileName::Mkdir(here, 0700, wxPATH_MKDIR_FULL));
        for (const char* link : {"/left", "/right"})
            ASSERT_EQ(0, symlink(next.c_str(), (qmtest::Narrow(here) + link).c_str()));
    }
    const wxString last = root + wxString::Format(wxT("/level%d"), levels);
    ASSERT_TRUE(qmtest::WriteFile(last + wxT("/plugin.xml"),
                                  "<plugin version=\"2.0\" codefile=\"m.lua\"><extension point=\"p\" id=\"once\"/></plugin>"));
    ASSERT_TRUE(qmtest::WriteFile(last + wxT("/m.lua"), "once = {}"));

    CPluginsRegistry registry;
    // A scan that took every path would meet the plugin 1024 times, keeping "once" for the first
    // and adding a suffixed id for each of the others.
    registry.ScanPlugins(root + wxT("/level0"));
    EXPECT_EQ(Ids(registry, wxT("p")), std::vector<wxString>{wxT("once")});
}

TEST(PluginsRegistry, PipesAndOverDeepDescriptionsAreSkipped)
{
    const wxString root = qmtest::MakeTempDir(wxT("odd"));
    ASSERT_TRUE(qmtest::WriteFile(root + wxT("/good/plugin.xml"),
                                  "<plugin version=\"2.0\" codefile=\"m.lua\"><extension point=\"p\" id=\"good\"/></plugin>"));
    ASSERT_TRUE(qmtest::WriteFile(root + wxT("/good/m.lua"), "good = {}"));
    ASSERT_TRUE(wxFileName::Mkdir(root + wxT("/pipes"), 0700));
    // Opening a pipe for reading normally blocks until a writer opens it, and there is none here.
    // A scan that did so would hang the test instead of failing it.
    for (const char* name : {"/pipes/plugin.xml", "/pipes/tools.zip"})
        ASSERT_EQ(0, mkfifo((qmtest::Narrow(root) + name).c_str(), 0600));
    std::string deep = "<plugin version=\"2.0\" codefile=\"m.lua\"><extension point=\"p\" id=\"deep\"/>";
    // At three bytes a level this comes to about 900,000 bytes. A parser that recurses once per
    // level could run out of stack on it.
    for (int i = 0; i < 300000; ++i)
        deep += "<x>";
    ASSERT_TRUE(qmtest::WriteFile(root + wxT("/deep/plugin.xml"), deep));
    ASSERT_TRUE(qmtest::WriteFile(root + wxT("/deep/m.lua"), "deep = {}"));
    // The same text is offered in a package, so both ways of reading a description are covered.
    MakeZip(root + wxT("/deep.zip"), {{"plugin.xml", deep}});

    qmtest::MessageBoxRecorder boxes;
    CPluginsRegistry registry;
    registry.ScanPlugins(root);
    EXPECT_EQ(Ids(registry, wxT("p")), std::vector<wxString>{wxT("good")});
}

TEST(PluginsRegistry, DescriptionsInFoldersLargerThanAPackageEntryAreSkipped)
{
    const wxString root = qmtest::MakeTempDir(wxT("large"));
    const std::string description =
        "<plugin version=\"2.0\" codefile=\"m.lua\"><extension point=\"p\" id=\"%s\"/></plugin>";
    // Writes a folder named after the id with one plugin in it. The padding is spaces after the
    // root element, which leave the XML well formed.
    const auto make = [&](const char* id, size_t padding) {
        std::string text = description;
        text.replace(text.find("%s"), 2, id);
        text.append(padding, ' ');
        ASSERT_TRUE(qmtest::WriteFile(root + wxT("/") + id + wxT("/plugin.xml"), text));
        ASSERT_TRUE(qmtest::WriteFile(root + wxT("/") + id + wxT("/m.lua"), "x = {}"));
    };
    make("small", 0);
    // Sound but one byte over the bound: refused for its size alone.
    const size_t limit = CScriptSource::kMaxPackageEntryBytes;
    // "over" takes the place of "%s", so the text has description.size() - 2 + 4 bytes before
    // padding. The padding brings it to exactly limit + 1.
    make("over", limit + 1 - (description.size() - 2 + 4));
    // Sparse: two gigabytes there at once, refused by their size unread.
    make("huge", 0);
    // truncate lengthens the file that make has just written. The added part reads as zero bytes
    // and takes no disk space where the file system supports sparse files.
    ASSERT_EQ(0, truncate((qmtest::Narrow(root) + "/huge/plugin.xml").c_str(), off_t(2) * 1024 * 1024 * 1024));

    qmtest::MessageBoxRecorder boxes;
    CPluginsRegistry registry;
    registry.ScanPlugins(root);
    EXPECT_EQ(Ids(registry, wxT("p")), std::vector<wxString>{wxT("small")});
    // A description refused for its size raises no box, unlike the unreadable packages in the scan
    // test.
    EXPECT_TRUE(boxes.Boxes().empty());
}
