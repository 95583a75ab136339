// The colour schemes without a window: listing, reading, pending edits and
// what Apply, Export and the start-up copy write.
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "settings/SchemeModel.h"
#include "base/OutputNotices.h"
#include "base/AppPaths.h"
#include "support/TestSupport.h"

namespace
{
// QM_TEST_FIXTURES must be a string literal, since it is joined to the folder name at compile
// time.
wxString Fixture(const wxString& name)
{
    return wxT(QM_TEST_FIXTURES "/scheme/") + name;
}

// Every test starts with an empty scheme folder. Most put fixtures in it, record edits through
// Edit and then compare the bytes on disk. Tests that loop over cases call SetUp again to empty
// the folder between them.
class SchemeModel : public testing::Test
{
protected:
    void SetUp() override
    {
        // The result is not checked, as the folder may not exist yet; the Mkdir after it is what
        // has to succeed, and it makes missing parent folders too.
        wxFileName::Rmdir(CSchemeModel::Folder(), wxPATH_RMDIR_RECURSIVE);
        ASSERT_TRUE(wxFileName::Mkdir(CSchemeModel::Folder(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    }

    // Puts a fixture into the scheme folder under the given scheme name.
    static void Install(const wxString& fixture, const wxString& scheme)
    {
        // The scheme's name comes from the file name, so one fixture can stand in the folder as
        // several schemes. The assertion ends only this helper, not the calling test.
        ASSERT_TRUE(qmtest::WriteFile(CSchemeModel::PathOf(scheme), qmtest::ReadFile(Fixture(fixture))));
    }
    static std::string Text(const wxString& scheme) { return qmtest::ReadFile(CSchemeModel::PathOf(scheme)); }

    // An edit of a style as the page would record it: the style's values as
    // shown, changed by `change`.
    CSyntaxHighlightItem Edit(const wxString& scheme, const wxString& language, bool global, int id,
                              const std::function<void(CSyntaxHighlightItem&)>& change)
    {
        // Loads the scheme afresh for each edit, as choosing it on the page would. Edits already
        // recorded, for this scheme or another, must survive that.
        EXPECT_EQ(CSchemeModel::ELoad::Loaded, model.Load(scheme));
        CSyntaxHighlightItem item;
        // Values gives the style with its pending edit laid over the file, so a change builds on
        // the earlier ones instead of undoing them.
        EXPECT_TRUE(model.Values(language, global, id, item)) << language << " " << id;
        change(item);
        model.Record(item);
        return item;
    }

    static std::vector<wxString> FolderEntries()
    {
        std::vector<wxString> names;
        wxDir dir(CSchemeModel::Folder());
        wxString name;
        // Folders and hidden files are taken in as well, so a leftover temporary or backup file
        // cannot go unseen.
        for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
             more = dir.GetNext(&name))
            names.push_back(name);
        // wxDir gives no fixed order; sorting lets the tests compare with a plain list.
        std::sort(names.begin(), names.end());
        return names;
    }

    CSchemeModel model;
};

const wxColour kRed(255, 0, 0);
const wxColour kGreen(0, 255, 0);
const wxColour kBlue(0, 0, 255);
const wxColour kWhite(255, 255, 255);

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}
}

TEST_F(SchemeModel, ListsPlainFilesWithTheExactExtensionAndMatchesNamesExactlyFirst)
{
    for (const wxChar* name : {wxT("Dark.qmscheme"), wxT("light.qmscheme"), wxT("Upper.QMSCHEME"), wxT("a.b.qmscheme"),
                               wxT("notes.xml"), wxT("Old.qmscheme.bak")})
        ASSERT_TRUE(qmtest::WriteFile(CSchemeModel::Folder() + wxT("/") + name, "<Scheme/>"));
    // A folder with the right extension is there to be left out: only files count as schemes.
    ASSERT_TRUE(wxFileName::Mkdir(CSchemeModel::Folder() + wxT("/Folder.qmscheme")));
    const std::vector<wxString> names = CSchemeModel::List();
    // The order goes by character code, so the capital D comes before the small a. "a.b" loses
    // only its last extension, and Upper.QMSCHEME is left out because of its case.
    EXPECT_EQ((std::vector<wxString>{wxT("Dark"), wxT("a.b"), wxT("light")}), names);

    EXPECT_EQ(2, CSchemeModel::Match(names, wxT("light")));
    EXPECT_EQ(2, CSchemeModel::Match(names, wxT("LIGHT"))) << "differing only in case";
    EXPECT_EQ(-1, CSchemeModel::Match(names, wxT("Upper")));
    const std::vector<wxString> both = {wxT("Dark"), wxT("dark")};
    // Ignoring case, index 0 would fit as well; the exact name at index 1 must win over the
    // earlier loose match.
    EXPECT_EQ(1, CSchemeModel::Match(both, wxT("dark"))) << "an exact match comes first";

    wxFileName::Rmdir(CSchemeModel::Folder(), wxPATH_RMDIR_RECURSIVE);
    EXPECT_TRUE(CSchemeModel::List().empty()) << "a missing folder lists nothing";
}

TEST_F(SchemeModel, ReadsStylesAsTheFormatSays)
{
    Install(wxT("Sample.qmscheme"), wxT("Sample"));
    ASSERT_EQ(CSchemeModel::ELoad::Loaded, model.Load(wxT("Sample")));
    std::vector<wxString> languages;
    ASSERT_TRUE(model.Languages(languages));
    EXPECT_EQ((std::vector<wxString>{wxT("C/C++"), wxT("Lua")}), languages);
    EXPECT_EQ(wxT("c h cpp"), model.Extension(wxT("C/C++")));

    std::vector<int> globals;
    for (const CSchemeModel::SStyleEntry& entry : model.Styles(wxEmptyString, true))
        globals.push_back(entry.id);
    // Global styles are asked for by the flag; the language name is empty here and plays no part.
    EXPECT_EQ((std::vector<int>{32, 33, 39}), globals) << "only 32 to 39, and only with a number";
    std::vector<int> words;
    for (const CSchemeModel::SStyleEntry& entry : model.Styles(wxT("C/C++"), false))
        words.push_back(entry.id);
    EXPECT_EQ((std::vector<int>{0, 5, 6, 9}), words) << "a style without a name is not listed";

    struct Case
    {
        const wxChar* language;
        bool global;
        int id;
        int fontStyle;
        wxColour foreground;
        wxColour background;
        const wxChar* fontName;
        int fontSize;
    };
    // The font style is a set of bits: 5 is 1 + 4, and 7 is 1 + 2 + 4, which is also what a style
    // without the attribute gets. A colour that is missing or not hex becomes white.
    const Case cases[] = {
        {wxT("C/C++"), false, 5, 5, wxColour(0xAB, 0xCD, 0xEF), kWhite, wxT(""), -1},  // bold and underline
        {wxT("C/C++"), false, 6, 7, wxColour(0xA3, 0x15, 0x15), kWhite, wxT(""), -1},  // no bits: all three
        {wxT("C/C++"), false, 9, 7, kWhite, wxColour(0, 0, 0x12), wxT(""), -1},        // not hex: white
        {wxT("Lua"), false, 5, 1, wxColour(0, 0, 0x7F), kWhite, wxT("Serif"), 12},
        {wxT(""), true, 32, 0, wxColour(0x1E, 0x1E, 0x1E), kWhite, wxT("Monospace"), 10},
        {wxT(""), true, 39, 4, wxColour(0x80, 0x80, 0x80), kWhite, wxT(""), -1},  // no background: white
    };
    for (const Case& c : cases)
    {
        CSyntaxHighlightItem values;
        ASSERT_TRUE(model.Values(c.language, c.global, c.id, values)) << c.id;
        EXPECT_EQ(c.fontStyle, values.fontStyle) << c.language << " " << c.id;
        EXPECT_EQ(c.foreground, values.foreground) << c.language << " " << c.id;
        EXPECT_EQ(c.background, values.background) << c.language << " " << c.id;
        EXPECT_EQ(c.fontName, values.fontName) << c.language << " " << c.id;
        EXPECT_EQ(c.fontSize, values.fontSize) << c.language << " " << c.id;
    }
    CSyntaxHighlightItem none;
    // An unknown style of a known language and an unknown language both give false.
    EXPECT_FALSE(model.Values(wxT("C/C++"), false, 42, none));
    EXPECT_FALSE(model.Values(wxT("Pascal"), false, 5, none));
    // Scheme files write red, green, blue, the reverse of the settings store, where the same text
    // ABCDEF means red EF and blue AB.
    EXPECT_EQ(wxT("ABCDEF"), CSchemeModel::WriteColour(wxColour(0xAB, 0xCD, 0xEF)));
    // Each part is padded to two digits, so 10 becomes 0A and the text stays six characters long.
    EXPECT_EQ(wxT("00000A"), CSchemeModel::WriteColour(wxColour(0, 0, 10)));
}

TEST_F(SchemeModel, EditsOfOneStyleLeaveOneEditWhoseValuesAllReachTheFile)
{
    Install(wxT("Sample.qmscheme"), wxT("Sample"));
    // Three edits of the same style: each replaces the one before, so only the last colour, blue,
    // may reach the file.
    for (const wxColour& colour : {kRed, kGreen, kBlue})
        Edit(wxT("Sample"), wxT("C/C++"), false, 5, [&](CSyntaxHighlightItem& item) { item.foreground = colour; });
    // This edit does not touch the colour; blue stays because Values showed it from the pending
    // edit and Record took it back with the rest.
    Edit(wxT("Sample"), wxT("C/C++"), false, 5, [](CSyntaxHighlightItem& item) {
        item.fontName = wxT("Serif");
        item.fontSize = 14;
        item.extension = wxT("c h");
    });
    ASSERT_EQ(1u, model.Pending().size());
    EXPECT_EQ(kBlue, model.Pending()[0].foreground) << "the earlier edits are shown and kept";

    // The recorder catches message boxes, so one shown by mistake fails the check below.
    qmtest::MessageBoxRecorder boxes;
    model.Apply();
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(model.Pending().empty());
    const std::string text = Text(wxT("Sample"));
    // The extension belongs to the language, so an edit made on one style changes the attribute of
    // the LexerType around it.
    EXPECT_TRUE(Contains(text, "<LexerType name=\"C/C++\" ext=\"c h\">")) << text;
    EXPECT_TRUE(Contains(text, "<WordsStyle name=\"Keyword\" styleID=\"5\" fgColor=\"0000FF\" bgColor=\"FFFFFF\" "
                               "fontStyle=\"5\" fontName=\"Serif\" fontSize=\"14\"/>"))
        << text;
    EXPECT_TRUE(Contains(text, "<Other keep=\"yes\"/>")) << "other elements stay";
    EXPECT_FALSE(Contains(text, "<!--")) << "a rewritten file loses its comments";
}

TEST_F(SchemeModel, AnEditedStyleShowsItsPendingValuesSoALaterEditKeepsTheEarlier)
{
    Install(wxT("Sample.qmscheme"), wxT("Sample"));
    Edit(wxT("Sample"), wxT("C/C++"), false, 5, [](CSyntaxHighlightItem& item) { item.foreground = kRed; });
    Edit(wxT("Sample"), wxT("C/C++"), false, 6, [](CSyntaxHighlightItem& item) { item.extension = wxT("c"); });
    // The style's own 5 with bit 2 added gives 7, while the red from the first edit must stay.
    Edit(wxT("Sample"), wxT("C/C++"), false, 5, [](CSyntaxHighlightItem& item) { item.fontStyle |= 2; });
    EXPECT_EQ(wxT("c"), model.Extension(wxT("C/C++"))) << "the language's pending extension";
    model.Apply();
    const std::string text = Text(wxT("Sample"));
    EXPECT_TRUE(Contains(text, "styleID=\"5\" fgColor=\"FF0000\" bgColor=\"FFFFFF\" fontStyle=\"7\"")) << text;
    // Style 5 was first edited while the language still had "c h cpp"; that older edit must not
    // bring the old extension back over the one recorded with style 6.
    EXPECT_TRUE(Contains(text, "ext=\"c\"")) << "the newer extension wins: " << text;
}

TEST_F(SchemeModel, GlobalStyleEditsLandOnTheirWidgetStyle)
{
    Install(wxT("Sample.qmscheme"), wxT("Sample"));
    // The name given here differs from the empty one used when reading; the global flag is what
    // sends the edit to the widget styles.
    Edit(wxT("Sample"), wxT("Global Styles"), true, 33, [](CSyntaxHighlightItem& item) { item.background = kRed; });
    model.Apply();
    const std::string text = Text(wxT("Sample"));
    // Only the background changes; the colour, font and style of the entry are written as they
    // were.
    EXPECT_TRUE(Contains(text, "<WidgetStyle name=\"Line Number\" styleID=\"33\" fgColor=\"8A8A8A\" bgColor=\"FF0000\" "
                               "fontName=\"\" fontSize=\"-1\" fontStyle=\"0\"/>"))
        << text;
    // Global styles have no file extensions, so the edit must not add the attribute to their
    // element.
    EXPECT_FALSE(Contains(text, "<GlobalStyles ext")) << text;
}

TEST_F(SchemeModel, EditsOfTwoSchemesRewriteEach)
{
    Install(wxT("Sample.qmscheme"), wxT("One"));
    Install(wxT("Sample.qmscheme"), wxT("Two"));
    Edit(wxT("One"), wxT("Lua"), false, 5, [](CSyntaxHighlightItem& item) { item.foreground = kRed; });
    Edit(wxT("Two"), wxT("Lua"), false, 5, [](CSyntaxHighlightItem& item) { item.foreground = kGreen; });
    // Back to the first scheme after the second, so edits of the two are interleaved and only One
    // is the loaded document when Apply runs. Apply has to write both files all the same.
    Edit(wxT("One"), wxT("C/C++"), false, 0, [](CSyntaxHighlightItem& item) { item.background = kBlue; });
    model.Apply();
    EXPECT_TRUE(model.Pending().empty());
    EXPECT_TRUE(Contains(Text(wxT("One")), "fgColor=\"FF0000\" bgColor=\"FFFFFF\" fontName=\"Serif\""));
    EXPECT_TRUE(Contains(Text(wxT("One")), "bgColor=\"0000FF\""));
    EXPECT_TRUE(Contains(Text(wxT("Two")), "fgColor=\"00FF00\" bgColor=\"FFFFFF\" fontName=\"Serif\""));
    // The blue belongs to One; finding it in Two would mean an edit went to the wrong scheme.
    EXPECT_FALSE(Contains(Text(wxT("Two")), "0000FF"));
}

TEST_F(SchemeModel, NothingTheUserDidNotChangeIsWritten)
{
    Install(wxT("Sample.qmscheme"), wxT("Sample"));
    // A rewrite drops the comments, so equal bytes afterwards mean that the file was not written
    // at all, not just written with the same values.
    const std::string before = Text(wxT("Sample"));
    // An edit back to the file's own values: ticked and unticked, the same
    // colour picked again ("abcdef" is that colour).
    Edit(wxT("Sample"), wxT("C/C++"), false, 5, [](CSyntaxHighlightItem& item) { item.fontStyle ^= 2; });
    // Flipping bit 2 twice ends where it began: 5 becomes 7, then 5 again.
    Edit(wxT("Sample"), wxT("C/C++"), false, 5, [](CSyntaxHighlightItem& item) { item.fontStyle ^= 2; });
    Edit(wxT("Sample"), wxT("C/C++"), false, 6,
         [](CSyntaxHighlightItem& item) { item.foreground = wxColour(0xA3, 0x15, 0x15); });
    model.Apply();
    // The edits count as done although nothing was written, so a second Apply has nothing left
    // either.
    EXPECT_TRUE(model.Pending().empty());
    EXPECT_EQ(before, Text(wxT("Sample")));
    model.Apply();
    EXPECT_EQ(before, Text(wxT("Sample")));
}

TEST_F(SchemeModel, AFileThatDoesNotParseIsNeverRewrittenAndKeepsTheEdits)
{
    std::string deep = "<Scheme><LexerStyles><LexerType name=\"Lua\">";
    // 5000 nested elements, none of them closed: a file meant to go past the depth the reader
    // accepts.
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    struct Case
    {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"truncated", [] { Install(wxT("Truncated.qmscheme"), wxT("Broken")); }},
        {"too deep", [&] { ASSERT_TRUE(qmtest::WriteFile(CSchemeModel::PathOf(wxT("Broken")), deep)); }},
    };
    for (const Case& c : cases)
    {
        // Empties the folder, so the second case does not start with the first one's spoiled file.
        SetUp();
        Install(wxT("Sample.qmscheme"), wxT("Broken"));
        // A model of its own for each case: the edits stay pending after a failure, and the
        // fixture's model would carry them into the next case.
        CSchemeModel fresh;
        ASSERT_EQ(CSchemeModel::ELoad::Loaded, fresh.Load(wxT("Broken")));
        CSyntaxHighlightItem item;
        ASSERT_TRUE(fresh.Values(wxT("Lua"), false, 5, item));
        item.foreground = kRed;
        fresh.Record(item);
        c.make();   // the file is spoiled after the edit was made
        const std::string before = Text(wxT("Broken"));
        // Applied twice, because the failure must not use up the edit: the second round has to
        // report the same file again and still hold one edit.
        for (int apply = 0; apply < 2; ++apply)
        {
            qmtest::MessageBoxRecorder boxes;
            fresh.Apply();
            ASSERT_EQ(1u, boxes.Boxes().size()) << c.what;
            // The box names the file by its full path, so the user can find the one to mend.
            EXPECT_NE(wxString::npos, boxes.Boxes()[0].text.find(CSchemeModel::PathOf(wxT("Broken")))) << c.what;
            EXPECT_EQ(wxT("Message"), boxes.Boxes()[0].caption);
            EXPECT_EQ(before, Text(wxT("Broken"))) << c.what;
            EXPECT_EQ(1u, fresh.Pending().size()) << c.what;
        }
        // Loading must fail as well, and the model then has no document to export. The path below
        // is in a new folder, so the refusal is not about the target.
        EXPECT_EQ(CSchemeModel::ELoad::Unparsable, fresh.Load(wxT("Broken"))) << c.what;
        qmtest::MessageBoxRecorder boxes;
        EXPECT_FALSE(fresh.Export(qmtest::MakeTempDir(wxT("export")) + wxT("/out.qmscheme"))) << c.what;
        EXPECT_EQ(1u, boxes.Boxes().size()) << c.what << ": a scheme that did not load is not exported";
    }
}

TEST_F(SchemeModel, AFailedWriteLeavesTheOldFileAndKeepsTheEdits)
{
    Install(wxT("Sample.qmscheme"), wxT("Sample"));
    const std::string before = Text(wxT("Sample"));
    const std::string path = qmtest::Narrow(CSchemeModel::PathOf(wxT("Sample")));
    Edit(wxT("Sample"), wxT("Lua"), false, 5, [](CSyntaxHighlightItem& item) { item.foreground = kRed; });
    {
        // The file is read-only but its folder is not, so replacing it by a rename would still
        // work. Apply must heed the file's own bits and report the refusal.
        ASSERT_EQ(0, chmod(path.c_str(), 0444));
        qmtest::MessageBoxRecorder boxes;
        model.Apply();
        ASSERT_EQ(1u, boxes.Boxes().size());
        EXPECT_NE(wxString::npos, boxes.Boxes()[0].text.find(wxT("Permission denied"))) << boxes.Boxes()[0].text;
        EXPECT_NE(wxString::npos, boxes.Boxes()[0].text.find(CSchemeModel::PathOf(wxT("Sample"))));
        // Made writable again, so that the next failure comes from the folder alone.
        ASSERT_EQ(0, chmod(path.c_str(), 0644));
    }
    EXPECT_EQ(before, Text(wxT("Sample")));
    EXPECT_EQ(1u, model.Pending().size());
    {
        // Now the file may be written but nothing can be created beside it. Where the lock does
        // not take hold, as it may not for root, this step is skipped.
        qmtest::LockedFolder lock(CSchemeModel::Folder());
        if (lock.Locked())
        {
            qmtest::MessageBoxRecorder boxes;
            model.Apply();
            EXPECT_EQ(1u, boxes.Boxes().size());
        }
    }
    EXPECT_EQ(before, Text(wxT("Sample")));
    // Hidden files are in this list too, so a temporary file left by either failure would show.
    EXPECT_EQ((std::vector<wxString>{wxT("Sample.qmscheme")}), FolderEntries()) << "no temporary file is left";

    // Nothing is edited again: the edit kept through both failures is the one written.
    model.Apply();
    EXPECT_TRUE(model.Pending().empty()) << "a later Apply retries";
    EXPECT_TRUE(Contains(Text(wxT("Sample")), "fgColor=\"FF0000\""));
}

TEST_F(SchemeModel, ExportWritesTheDocumentAsLastLoadedWithoutPendingEdits)
{
    Install(wxT("Sample.qmscheme"), wxT("Sample"));
    // Edit loads the scheme and then records, so the model holds a document and a pending edit
    // that differ; Export must write only the first.
    Edit(wxT("Sample"), wxT("Lua"), false, 5, [](CSyntaxHighlightItem& item) { item.foreground = kRed; });
    const wxString target = qmtest::MakeTempDir(wxT("export")) + wxT("/copy.qmscheme");
    ASSERT_TRUE(model.Export(target));
    const std::string text = qmtest::ReadFile(target);
    // 00007F is the file's own colour; the pending edit would have made it FF0000.
    EXPECT_TRUE(Contains(text, "<WordsStyle name=\"Keyword\" styleID=\"5\" fgColor=\"00007F\"")) << text;
    EXPECT_TRUE(Contains(text, "<Other keep=\"yes\"/>"));
}

TEST_F(SchemeModel, TheShippedSchemeIsCopiedOnlyIntoAFolderWithoutSchemes)
{
    const wxString shipped = Fixture(wxT("Sample.qmscheme"));
    const wxString installed = CSchemeModel::PathOf(wxT("Sample"));

    // Even the folder is gone at first, as on a first start.
    wxFileName::Rmdir(CSchemeModel::Folder(), wxPATH_RMDIR_RECURSIVE);
    ASSERT_TRUE(CSchemeModel::InstallShipped(shipped));
    EXPECT_EQ(qmtest::ReadFile(shipped), qmtest::ReadFile(installed)) << "the folder is made";

    // The user's own copy stays as it is, and so does a folder of other schemes.
    ASSERT_TRUE(qmtest::WriteFile(installed, "<mine/>"));
    ASSERT_TRUE(CSchemeModel::InstallShipped(shipped));
    EXPECT_EQ("<mine/>", qmtest::ReadFile(installed));
    // Now the folder holds a scheme, but not under the shipped name. The shipped one must stay
    // out: having any scheme is enough.
    ASSERT_TRUE(wxRenameFile(installed, CSchemeModel::PathOf(wxT("Other"))));
    ASSERT_TRUE(CSchemeModel::InstallShipped(shipped));
    EXPECT_FALSE(wxFileName::Exists(installed));

    // Something else of that name is never written over.
    SetUp();
    // A link to nothing: it looks absent to a check that follows links, so a plain existence test
    // would take the name for free.
    ASSERT_EQ(0, symlink("nowhere", qmtest::Narrow(installed).c_str()));
    // Static, so that the sink, which captures nothing, can reach it. It then outlives the test
    // body and has to be cleared before use.
    static std::vector<std::string> said;
    said.clear();
    COutputNotices::SetSink([](const std::string& text) {
        said.push_back(text);
        return true;
    });
    ASSERT_TRUE(CSchemeModel::InstallShipped(shipped));
    COutputNotices::SetSink(nullptr);
    struct stat info;
    // lstat looks at the link itself; stat would follow it to the missing target and fail.
    ASSERT_EQ(0, lstat(qmtest::Narrow(installed).c_str(), &info));
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(1u, said.size()) << "said as left alone";
}

// A scheme's name that reads as no file is the user's to mend: left as it
// is, never read, and said once in Plugins Output with why, as the
// settings and the shortcuts are; no box.
TEST_F(SchemeModel, ASchemeThatIsNoFileIsLeftAloneAndSaidOnce)
{
    const wxString shipped = Fixture(wxT("Sample.qmscheme"));
    const std::string elsewhere = qmtest::Narrow(qmtest::MakeTempDir(wxT("elsewhere")));
    // Each make returns 0 when it has put its kind of entry at the given path, and why is the
    // reason the notice must give. Opening the pipe could wait for a writer forever, and the
    // device never ends, so a reader that tried either would hang.
    const struct
    {
        const char* what;
        std::function<int(const std::string&)> make;
        const char* why;
    } cases[] = {
        {"a pipe", [](const std::string& at) { return ::mkfifo(at.c_str(), 0600); }, "(it is not a regular file)"},
        {"a link to a device", [](const std::string& at) { return ::symlink("/dev/zero", at.c_str()); },
         "(it is not a regular file)"},
        {"a link to nothing",
         [&](const std::string& at) { return ::symlink((elsewhere + "/gone.qmscheme").c_str(), at.c_str()); },
         "(it is a link to nothing)"},
        {"a link in a loop", [](const std::string& at) { return ::symlink(at.c_str(), at.c_str()); },
         "(it is a link that leads round in a loop)"},
    };
    static std::vector<std::string> said;
    COutputNotices::SetSink([](const std::string& text) {
        said.push_back(text);
        return true;
    });
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        said.clear();
        // A sound scheme beside it means the folder is not without schemes, so there is no cause
        // to install the shipped one.
        Install(wxT("Sample.qmscheme"), wxT("Sound"));
        const std::string path = qmtest::Narrow(CSchemeModel::PathOf(wxT("Mine")));
        ASSERT_EQ(0, c.make(path));
        struct stat before;
        // Taken without following links, to compare the entry itself before and after.
        ASSERT_EQ(0, ::lstat(path.c_str(), &before));
        qmtest::MessageBoxRecorder boxes;
        // An unreadable entry is no failure of the start-up copy: it still returns true, with one
        // notice and no box.
        EXPECT_TRUE(CSchemeModel::InstallShipped(shipped));
        EXPECT_TRUE(boxes.Boxes().empty());
        ASSERT_EQ(1u, said.size());
        EXPECT_TRUE(Contains(said[0], path)) << said[0];
        EXPECT_TRUE(Contains(said[0], c.why)) << said[0];
        struct stat after;
        ASSERT_EQ(0, ::lstat(path.c_str(), &after));
        // The same inode shows that the entry was neither replaced nor made anew, which the mode
        // alone would not tell.
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(before.st_mode, after.st_mode);
        EXPECT_EQ((std::vector<wxString>{wxT("Mine.qmscheme"), wxT("Sound.qmscheme")}), FolderEntries())
            << "nothing is kept aside or installed beside it";
    }
    COutputNotices::SetSink(nullptr);
    // Writing through the link to nothing would have created its target, so that is looked for
    // too.
    EXPECT_FALSE(wxFileName::Exists(wxString::FromUTF8(elsewhere + "/gone.qmscheme")));
}

// The shipped scheme put in place of the user's scheme of its name, kept
// aside, is as that file was: a private one stays private.
TEST_F(SchemeModel, TheShippedSchemeInPlaceOfOneKeptAsideTakesItsPermissionBits)
{
    const wxString shipped = Fixture(wxT("Sample.qmscheme"));
    const std::string path = qmtest::Narrow(CSchemeModel::PathOf(wxT("Sample")));
    // The damage comes in two kinds, content that does not parse and a file over the size limit,
    // since both lead to the user's file being kept aside. 0640 is there beside 0600 so that a
    // fixed private mode would not pass.
    const struct
    {
        const char* what;
        std::function<void()> damage;
        mode_t mode;
    } cases[] = {
        {"damaged, 0600", [] { ASSERT_TRUE(qmtest::WriteFile(CSchemeModel::PathOf(wxT("Sample")), "<Scheme>")); },
         0600},
        {"damaged, 0640", [] { ASSERT_TRUE(qmtest::WriteFile(CSchemeModel::PathOf(wxT("Sample")), "<Scheme>")); },
         0640},
        {"over 4 MiB, 0600",
         [&] {
             Install(wxT("Sample.qmscheme"), wxT("Sample"));
             // Stretches a sound scheme to 8 MiB with zero bytes, so its size alone is past the
             // limit.
             ASSERT_EQ(0, ::truncate(path.c_str(), 8 * 1024 * 1024));
         },
         0600},
    };
    static std::vector<std::string> said;
    COutputNotices::SetSink([](const std::string& text) {
        said.push_back(text);
        return true;
    });
    // Under this mask a file created in the usual way comes out as 0644, so 0600 or 0640 can only
    // have been taken over from the old file. The earlier mask is put back after the loop, as it
    // holds for the whole process.
    const mode_t mask = ::umask(022);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        said.clear();
        c.damage();
        // After the damage, because that may create the file anew with default bits.
        ASSERT_EQ(0, ::chmod(path.c_str(), c.mode));
        ASSERT_TRUE(CSchemeModel::InstallShipped(shipped));
        EXPECT_EQ(1u, said.size());
        EXPECT_EQ(qmtest::ReadFile(shipped), Text(wxT("Sample")));
        struct stat info;
        ASSERT_EQ(0, ::lstat(path.c_str(), &info));
        // The mask strips the file type from st_mode and leaves the permission bits to compare.
        EXPECT_EQ(c.mode, info.st_mode & 07777) << std::oct << (info.st_mode & 07777);
        // The copy kept aside holds the user's own text, so it must be no more open than the
        // original was.
        ASSERT_EQ(0, ::lstat((path + ".bak").c_str(), &info));
        EXPECT_EQ(c.mode, info.st_mode & 07777) << std::oct << (info.st_mode & 07777);
    }
    ::umask(mask);
    COutputNotices::SetSink(nullptr);
}

TEST_F(SchemeModel, AByteOrderMarkIsSkippedAndANameWithoutTheFileIsNoScheme)
{
    // The three bytes are the UTF-8 byte order mark, put in front of an otherwise sound scheme.
    ASSERT_TRUE(qmtest::WriteFile(CSchemeModel::PathOf(wxT("Marked")),
                                  "\xEF\xBB\xBF" + qmtest::ReadFile(Fixture(wxT("Sample.qmscheme")))));
    ASSERT_EQ(CSchemeModel::ELoad::Loaded, model.Load(wxT("Marked")));
    std::vector<wxString> languages;
    EXPECT_TRUE(model.Languages(languages));
    EXPECT_EQ(2u, languages.size());

    EXPECT_EQ(CSchemeModel::ELoad::Missing, model.Load(wxT("Gone")));
    // The failed load drops the document read before: the two languages of the marked scheme must
    // not show under the missing one's name.
    EXPECT_FALSE(model.Languages(languages));
    EXPECT_TRUE(model.Styles(wxT("Lua"), false).empty());
}

// Said as a damaged settings file is: once, in Plugins Output, no box.
TEST_F(SchemeModel, AFarTooLargeSchemeIsMovedAsideAtStartAndSaidOnceAndTheShippedOneComesBack)
{
    const wxString shipped = Fixture(wxT("Sample.qmscheme"));
    Install(wxT("Sample.qmscheme"), wxT("Sample"));
    // 64 MB that cost nothing to make: a file of one hole.
    const std::string huge = qmtest::Narrow(CSchemeModel::PathOf(wxT("Sample")));
    // Truncate lengthens the file here; the added part takes up no disk blocks on file systems
    // that support holes.
    ASSERT_EQ(0, ::truncate(huge.c_str(), 64 * 1024 * 1024));
    static std::vector<std::string> said;
    said.clear();
    COutputNotices::SetSink([](const std::string& text) {
        said.push_back(text);
        return true;
    });
    qmtest::MessageBoxRecorder boxes;
    // The result is kept and asserted only after the sink is taken back, as a failing assertion
    // would return at once and leave the sink set for later tests.
    const bool installed = CSchemeModel::InstallShipped(shipped);
    COutputNotices::SetSink(nullptr);
    ASSERT_TRUE(installed);
    EXPECT_TRUE(boxes.Boxes().empty());
    ASSERT_EQ(1u, said.size());
    // The one notice names the backup, so the user learns where the file went.
    EXPECT_NE(std::string::npos, said[0].find("Sample.qmscheme.bak")) << said[0];
    struct stat info;
    ASSERT_EQ(0, ::stat((huge + ".bak").c_str(), &info));
    // The full size shows that the file was kept whole and not cut down to the limit.
    EXPECT_EQ(64 * 1024 * 1024, info.st_size) << "the user keeps the file to look at";
    EXPECT_EQ(qmtest::ReadFile(shipped), qmtest::ReadFile(CSchemeModel::PathOf(wxT("Sample"))));
}

// A scheme linked from a dotfiles folder that is damaged, or far too large,
// stays a link: its bytes are kept aside once and its target takes the
// shipped scheme, so that later starts find it sound and keep nothing more.
TEST_F(SchemeModel, ALinkedSchemeKeptAsideStaysALinkAndIsKeptOnce)
{
    const wxString shipped = Fixture(wxT("Sample.qmscheme"));
    // The first has closing tags that do not match. The second would parse but for its size: 4 MiB
    // of spaces and nine more characters.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"damaged", "<Scheme><GlobalStyles></Global></Scheme>"},
        {"over 4 MiB", std::string(4 * 1024 * 1024, ' ') + "<Scheme/>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        const std::string target = qmtest::Narrow(qmtest::MakeTempDir(wxT("dotfiles"))) + "/Mine.qmscheme";
        ASSERT_TRUE(qmtest::WriteFile(wxString::FromUTF8(target), c.bytes));
        // The link bears another name than the shipped scheme, so what is repaired is the user's
        // scheme under its own name.
        const std::string link = qmtest::Narrow(CSchemeModel::PathOf(wxT("Mine")));
        ASSERT_EQ(0, ::symlink(target.c_str(), link.c_str()));
        qmtest::MessageBoxRecorder boxes;
        // Three starts in a row: the first keeps the bytes aside and fills the target, and the
        // other two must find a sound scheme and leave everything as it is.
        for (int start = 0; start < 3; ++start)
            ASSERT_TRUE(CSchemeModel::InstallShipped(shipped));
        struct stat info;
        ASSERT_EQ(0, ::lstat(link.c_str(), &info));
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link is the user's";
        // Compared inside EXPECT_TRUE, so that a failure does not print the megabytes of both
        // texts. The bytes are still the user's, so a later start has not written the shipped
        // scheme over them.
        EXPECT_TRUE(qmtest::ReadFile(wxString::FromUTF8(link + ".bak")) == c.bytes) << "the bytes are kept aside";
        // One backup after three starts, and it lies in the scheme folder beside the link.
        EXPECT_EQ((std::vector<wxString>{wxT("Mine.qmscheme"), wxT("Mine.qmscheme.bak")}), FolderEntries());
        // Read at the target's own path, which shows that the shipped scheme was written through
        // the link.
        EXPECT_EQ(qmtest::ReadFile(shipped), qmtest::ReadFile(wxString::FromUTF8(target)));
    }
}
