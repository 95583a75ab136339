// The symbol-parser page over fixture files: what it shows, what it merges
// into the file on Apply, and what it leaves alone.
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <rapidxml_print.hpp>
#include <sys/stat.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/listbook.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include "support/AppTestSupport.h"
#include "SettingsTestSupport.h"
#include "settings/ConfigDialog.h"
#include "app/MainFrm.h"
#include "settings/SymbolParserCodePage.h"
#include "settings/SymbolParserConfig.h"
#include "settings/SymbolParserRegexPage.h"
#include "base/RapidXMLWrapper.h"
#include "base/XmlDocumentWrapper.h"
#include "support/TestSupport.h"

using namespace settingstest;

namespace
{
// The fixture directory is compiled in, so callers pass a bare file name, such as "parsers.xml".
std::string ParserFixture(const char* name)
{
    return qmtest::ReadFile(wxString(QM_TEST_FIXTURES "/symbolparser/") + name);
}

// The page in a window of its own, driven as the user drives it.
struct ParserPage
{
    // The frame owns the page as its child window. Destroying the frame deletes the page too, so
    // neither pointer may be used after that.
    wxFrame* frame = nullptr;
    CSymbolParserConfig* page = nullptr;

    // Stops short of Initialize(): tests must first put the file in place, and one of them looks
    // at the page while nothing has been loaded yet.
    ParserPage()
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("Symbol parser page test"), wxDefaultPosition, wxSize(700, 500));
        page = new CSymbolParserConfig(frame, wxT("Symbol Parser"));
        frame->Show();
    }
    // Destroy() on a top-level window only queues the deletion, so pending work is run here to let
    // the window go before the next page is built.
    ~ParserPage()
    {
        frame->Destroy();
        qmtest::PumpPending();
    }

    // This and the four accessors below take the first control of their type that Controls()
    // finds. A second list box or text field found ahead of the intended one would silently
    // redirect the tests that use them.
    wxListBox* List() const { return Controls<wxListBox>(page)[0]; }
    wxRadioBox* Kind() const { return Controls<wxRadioBox>(page)[0]; }
    wxTextCtrl* Ext() const { return Controls<wxTextCtrl>(page)[0]; }
    CSymbolParserRegexPage* Items() const { return Controls<CSymbolParserRegexPage>(page)[0]; }
    CSymbolParserCodePage* Code() const { return Controls<CSymbolParserCodePage>(page)[0]; }

    // SetSelection() changes the list without telling anybody, so the event a click would send is
    // built and processed by hand. Without it the page would go on showing the previous parser.
    // Rows count from 0.
    void Select(int row) const
    {
        List()->SetSelection(row);
        wxCommandEvent event(wxEVT_LISTBOX, List()->GetId());
        event.SetEventObject(List());
        event.SetInt(row);
        List()->ProcessWindowEvent(event);
    }
    // Works like Select(), for the radio box. The tests rely on the order of the choices: 0 is
    // regex, 1 is ctags and 2 is custom. The event is sent even when that choice is already set.
    void Pick(int kind) const
    {
        Kind()->SetSelection(kind);
        wxCommandEvent event(wxEVT_RADIOBOX, Kind()->GetId());
        event.SetEventObject(Kind());
        event.SetInt(kind);
        Kind()->ProcessWindowEvent(event);
    }
    // Reads the list as shown now, edits not yet applied included. Items that the page could not
    // show are absent.
    std::vector<CSymbolParserRegexPage::Pair> Pairs() const
    {
        std::vector<CSymbolParserRegexPage::Pair> pairs;
        Items()->Get(pairs);
        return pairs;
    }
    // Which sub-page shows: 0 the pairs, 1 the code.
    int SubPage() const { return Items()->IsShown() ? 0 : 1; }
};

// Printing without indentation gives one canonical line for each element, so expected values can
// be written as plain string literals.
std::string Compact(rapidxml::xml_node<char>* node)
{
    std::string text;
    rapidxml::print(std::back_inserter(text), *node, rapidxml::print_no_indenting);
    return text;
}

// The root's children, printed without indentation, in order.
std::vector<std::string> Elements(const std::string& file)
{
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. Text that
    // fails to load is recorded as a failure and the function still runs to its end.
    CXmlDocumentWrapper document;
    EXPECT_TRUE(document.LoadFromText(file));
    std::vector<std::string> elements;
    for (auto* node : document.AsNode().ChildNodes())
        elements.push_back(Compact(node));
    return elements;
}

// The tests share one path, the one the page itself uses, so each must start and end without a
// file there.
class SymbolParserPage : public testing::Test
{
protected:
    void SetUp() override
    {
        if (wxFileExists(CSymbolParserConfig::FilePath()))
            wxRemoveFile(CSymbolParserConfig::FilePath());
    }
    // The mode is put back first because one test makes the file read-only and may end early on a
    // failed assertion. chmod simply fails when there is no file, and its result is ignored.
    void TearDown() override
    {
        ::chmod(qmtest::Narrow(CSymbolParserConfig::FilePath()).c_str(), 0644);
        if (wxFileExists(CSymbolParserConfig::FilePath()))
            wxRemoveFile(CSymbolParserConfig::FilePath());
    }
    // A failed ASSERT here ends only Seed(), not the calling test, which carries on with the
    // failure recorded.
    static void Seed(const std::string& text) { ASSERT_TRUE(qmtest::WriteFile(CSymbolParserConfig::FilePath(), text)); }
    static std::string OnDisk() { return qmtest::ReadFile(CSymbolParserConfig::FilePath()); }
    // Tells a file that was replaced from one left alone, even where both would hold the same
    // bytes. It gives 0 when the file cannot be examined.
    static ino_t Inode()
    {
        struct stat info;
        return ::stat(qmtest::Narrow(CSymbolParserConfig::FilePath()).c_str(), &info) == 0 ? info.st_ino : 0;
    }
    // Looks in the file's own folder without descending, for names containing ".tmp". A write that
    // succeeded or failed must leave none behind.
    static bool NoTemporaryFile()
    {
        wxArrayString left;
        wxDir::GetAllFiles(wxPathOnly(CSymbolParserConfig::FilePath()), &left, wxT("*.tmp*"), wxDIR_FILES);
        return left.empty();
    }
};

// One edit of the fixture file and what the file holds after Apply: the
// named rows of the root (by position) replaced, every other element as it
// was. No rows: the file stays byte for byte.
struct MergeCase
{
    // Shown by SCOPED_TRACE with each failure, so that a failing row of the table can be told from
    // the others.
    const char* what;
    // Runs after Initialize(), when row 0 is already selected. Steps that begin without Select()
    // therefore edit the first C parser.
    std::function<void(const ParserPage&)> steps;
    // The key is the position among all children of the root, counting the element that is no
    // parser. The value is the whole element as Compact() prints it. An empty map asks for the
    // stricter comparison of bytes.
    std::map<int, std::string> changed;
};

const char* const kLuaCode = "<code><![CDATA[return function(text)\n  return {}\nend]]></code>";
}

// The rows of parsers.xml: 0 C (regex, with an item lacking "exp"), 1 Lua
// (custom), 2 Tags (ctags, code as plain text), 3 Odd (an unknown kind),
// 4 Plain (custom without code), 5 a second C, 6 a parser without a name,
// 7 an element that is no parser.
TEST_F(SymbolParserPage, ApplyMergesOnlyWhatTheUserChanged)
{
    // The first C parser's items as the file has them, "partial" in the middle. An edit of the
    // extension alone must keep this order. An edit of the list writes the item that could not be
    // shown first and the shown pairs after it.
    const std::string cItems = "<item type=\"function\" exp=\"^\\w+\\s+(\\w+)\\(\"/><item type=\"partial\"/>"
                               "<item type=\"macro\" exp=\"^#define (\\w+)\"/>";
    const MergeCase cases[] = {
        {"every parser browsed, nothing changed",
         [](const ParserPage& p) {
             // Row 3 is visited twice, after ctags and after regex. Its unknown kind leaves the
             // previous choice showing, and neither leftover may be taken for an edit.
             for (int row : {1, 2, 3, 4, 5, 6, 0, 3})
                 p.Select(row);
         },
         {}},
        {"custom to regex: the items only",
         [](const ParserPage& p) {
             // Lua starts as custom with code. Once it is regex, the code element has to go and
             // only the new item remains.
             p.Select(1);
             p.Pick(0);
             p.Items()->Add(wxT("a"), wxT("b"));
         },
         {{1, "<parser name=\"Lua\" ext=\".lua\" type=\"regex\"><item type=\"a\" exp=\"b\"/></parser>"}}},
        {"regex to ctags: the code only, nothing carried over from another parser",
         [](const ParserPage& p) {
             // Lua is shown first so that its code has been on the code page before C becomes
             // ctags. The result may hold neither that code nor C's own items.
             p.Select(1);
             p.Select(0);
             p.Pick(1);
             p.Code()->SetCode(wxT("x"));
         },
         {{0, "<parser name=\"C\" ext=\".c;.h\" type=\"ctags\"><code><![CDATA[x]]></code></parser>"}}},
        {"an edited list keeps the items it could not show",
         [](const ParserPage& p) { p.Items()->Add(wxT("new"), wxT("n")); },
         {{0, "<parser name=\"C\" ext=\".c;.h\" type=\"regex\"><item type=\"partial\"/>"
              "<item type=\"function\" exp=\"^\\w+\\s+(\\w+)\\(\"/><item type=\"macro\" exp=\"^#define (\\w+)\"/>"
              "<item type=\"new\" exp=\"n\"/></parser>"}}},
        {"an unknown kind stays when only the extension changes",
         [](const ParserPage& p) {
             // Coming from Lua leaves "custom" showing when Odd opens. The file must still say
             // "something", because the user changed only the extension.
             p.Select(1);
             p.Select(3);
             p.Ext()->SetValue(wxT(".odd2"));
         },
         {{3, "<parser name=\"Odd\" ext=\".odd2\" type=\"something\"><item type=\"t\" exp=\"e\"/></parser>"}}},
        {"an unknown kind changes when the user picks one",
         [](const ParserPage& p) {
             // Coming from C, the radio box already shows regex. Picking it again changes nothing
             // on screen but is still a choice, so the kind is written. The item survives because
             // regex parsers keep items.
             p.Select(3);
             p.Pick(0);
         },
         {{3, "<parser name=\"Odd\" ext=\".odd\" type=\"regex\"><item type=\"t\" exp=\"e\"/></parser>"}}},
        {"edited code is stored as CDATA",
         [](const ParserPage& p) {
             // Appends to the shown text, where the entity is already decoded to "&". In CDATA
             // both "&" and "<" can stand as they are.
             p.Select(2);
             p.Code()->SetCode(p.Code()->GetCode() + wxT(" <b>"));
         },
         {{2, "<parser name=\"Tags\" ext=\".cpp\" type=\"ctags\"><code><![CDATA[--fields=+n & more <b>]]></code>"
              "</parser>"}}},
        {"code holding the end of a CDATA section is stored as text",
         [](const ParserPage& p) {
             // The text contains "]]>" after "a[b[1", which would close a CDATA section early. It
             // is therefore stored as ordinary text with ">" escaped.
             p.Select(4);
             p.Code()->SetCode(wxT("a[b[1]]>c"));
         },
         {{4, "<parser name=\"Plain\" ext=\".txt\" type=\"custom\"><code>a[b[1]]&gt;c</code></parser>"}}},
        {"a second parser of one name edits the first",
         [](const ParserPage& p) {
             // Row 5 is the second parser named C. The new extension lands on element 0, the first
             // of that name, and element 5 stays as it was.
             p.Select(5);
             p.Ext()->SetValue(wxT(".cc"));
         },
         {{0, "<parser name=\"C\" ext=\".cc\" type=\"regex\">" + cItems + "</parser>"}}},
        {"a parser without a name is never saved",
         [](const ParserPage& p) {
             // Moving on to row 0 makes the page leave the edited parser, so the edit has its
             // chance to be recorded. The file must come through byte for byte all the same.
             p.Select(6);
             p.Ext()->SetValue(wxT(".some"));
             p.Select(0);
         },
         {}},
        {"an edit undone before Apply writes nothing",
         [](const ParserPage& p) {
             // Going to Lua and back makes the page take up ".x" as an edit before the old value
             // is typed again. What counts is the difference from the file at Apply, and here
             // there is none.
             p.Ext()->SetValue(wxT(".x"));
             p.Select(1);
             p.Select(0);
             p.Ext()->SetValue(wxT(".c;.h"));
         },
         {}},
    };
    const std::vector<std::string> original = Elements(ParserFixture("parsers.xml"));
    for (const MergeCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        Seed(ParserFixture("parsers.xml"));
        // The file is seeded before the page loads it, and each case gets a page of its own, so no
        // pending edit reaches the next case.
        ParserPage p;
        p.page->Initialize();
        row.steps(p);
        p.page->OnApply();
        // Bytes are compared here, not elements: printing the file anew could change its layout
        // while its elements stayed equal.
        if (row.changed.empty())
        {
            EXPECT_EQ(ParserFixture("parsers.xml"), OnDisk());
            continue;
        }
        // Starts from all original elements and swaps in the named ones, so the comparison also
        // catches a neighbour that was altered, dropped or moved.
        std::vector<std::string> expected = original;
        for (const auto& change : row.changed)
            expected[static_cast<size_t>(change.first)] = change.second;
        EXPECT_EQ(expected, Elements(OnDisk()));
        EXPECT_EQ(std::string::npos, OnDisk().find("<?xml")) << "written by the printer";
        EXPECT_TRUE(NoTemporaryFile());
    }
}

// Standard XML writers escape "]]>" in code by ending one CDATA section and
// starting another, and may mix in plain text.
TEST_F(SymbolParserPage, CodeSplitOverSeveralNodesIsShownAndStoredWhole)
{
    // The code is spread over three nodes: a CDATA section ending in "a]]", one starting with
    // ">b", and plain text with an entity. Joined they read: x = "a]]>b" -- & more.
    Seed("<QuillmereSymbolParser version=\"1.0\"><parser name=\"Split\" ext=\".s\" type=\"custom\">"
         "<code><![CDATA[x = \"a]]]]><![CDATA[>b\"]]> -- &amp; more</code></parser></QuillmereSymbolParser>");
    ParserPage p;
    p.page->Initialize();
    EXPECT_EQ(wxT("x = \"a]]>b\" -- & more"), p.Code()->GetCode());
    // Custom and ctags both keep code, so changing the kind carries it over untouched. It comes
    // back as a single text node, since the joined code contains "]]>".
    p.Pick(1);
    p.page->OnApply();
    EXPECT_EQ(std::vector<std::string>{"<parser name=\"Split\" ext=\".s\" type=\"ctags\">"
                                       "<code>x = &quot;a]]&gt;b&quot; -- &amp; more</code></parser>"},
              Elements(OnDisk()));
}

TEST_F(SymbolParserPage, ShowsParsersAsTheFileHasThemAndEditsAsTheUserLeftThem)
{
    Seed(ParserFixture("parsers.xml"));
    ParserPage p;
    EXPECT_EQ(0, p.SubPage()) << "before Initialize";
    p.page->Initialize();
    EXPECT_TRUE(p.page->m_bInitialized);
    // The root has eight children. The nameless parser is listed, while the element that is no
    // parser is not.
    ASSERT_EQ(7u, p.List()->GetCount());
    EXPECT_EQ(wxT("Lua"), p.List()->GetString(1));
    EXPECT_EQ(0, p.List()->GetSelection());
    EXPECT_EQ(wxT(".c;.h"), p.Ext()->GetValue());
    EXPECT_EQ(2u, p.Pairs().size()) << "the item lacking exp is not shown";

    p.Select(1);
    EXPECT_EQ(2, p.Kind()->GetSelection());
    EXPECT_EQ(1, p.SubPage());
    EXPECT_EQ(wxT("return function(text)\n  return {}\nend"), p.Code()->GetCode());
    // Left without Apply. The rows visited next must show their own code, and the return to row 1
    // must find this text again.
    p.Code()->SetCode(wxT("edited"));
    p.Select(2);
    EXPECT_EQ(1, p.Kind()->GetSelection());
    EXPECT_EQ(wxT("--fields=+n & more"), p.Code()->GetCode()) << "plain text code";
    p.Select(4);
    EXPECT_EQ(wxT(""), p.Code()->GetCode()) << "no code of another parser";
    // Plain, the row before, was custom, so choice 2 stays showing for Odd's unknown kind. Its one
    // pair is loaded regardless.
    p.Select(3);
    EXPECT_EQ(2, p.Kind()->GetSelection()) << "an unknown kind keeps the choice shown";
    EXPECT_EQ(1u, p.Pairs().size());
    p.Select(1);
    EXPECT_EQ(wxT("edited"), p.Code()->GetCode()) << "from the edits, not the file";
    p.Pick(0);
    EXPECT_EQ(0, p.SubPage());
}

TEST_F(SymbolParserPage, ApplyingTwiceEqualsOnceAndAnUnchangedFileIsNotRewritten)
{
    Seed(ParserFixture("parsers.xml"));
    ParserPage p;
    p.page->Initialize();
    p.Select(1);
    p.Ext()->SetValue(wxT(".lua;.wlua"));
    p.page->OnApply();
    // Taken from the disk after the first Apply, so the second is measured against what was really
    // written.
    const std::string once = OnDisk();
    EXPECT_NE(ParserFixture("parsers.xml"), once);
    const ino_t written = Inode();
    // No edit lies between the two calls. Equal bytes alone would not show that the write was
    // skipped, hence the inode check.
    p.page->OnApply();
    EXPECT_EQ(once, OnDisk());
    EXPECT_EQ(written, Inode()) << "nothing to write the second time";

    // The file now holds ".lua;.wlua", so going back to ".lua" is a change again. It would be lost
    // if the page compared with the values it first loaded instead of the current file. Elements
    // are compared because the layout may differ from the fixture's.
    p.Ext()->SetValue(wxT(".lua"));
    p.page->OnApply();
    EXPECT_EQ(Elements(ParserFixture("parsers.xml")), Elements(OnDisk())) << "an edit undone after Apply";
}

TEST_F(SymbolParserPage, AMissingFileIsAnEmptyListAndIsNotCreated)
{
    ParserPage p;
    p.page->Initialize();
    EXPECT_TRUE(p.page->m_bInitialized);
    EXPECT_EQ(0u, p.List()->GetCount());
    EXPECT_EQ(0, p.Kind()->GetSelection());
    EXPECT_EQ(wxT(""), p.Ext()->GetValue());
    // With no parser selected there is nothing this text could belong to, so Apply has nothing to
    // save and must not create a file.
    p.Ext()->SetValue(wxT(".c"));
    p.page->OnApply();
    EXPECT_FALSE(wxFileExists(CSymbolParserConfig::FilePath()));

    // A file that exists but lists no parsers must behave the same way, and its bytes must survive
    // Apply.
    Seed(ParserFixture("no-parsers.xml"));
    ParserPage other;
    other.page->Initialize();
    EXPECT_EQ(0u, other.List()->GetCount());
    other.page->OnApply();
    EXPECT_EQ(ParserFixture("no-parsers.xml"), OnDisk());
}

// The file is read again on Apply: one that no longer parses, or is nested
// too deeply to be read, is left alone and the edits stay for a later Apply.
TEST_F(SymbolParserPage, AnUnreadableFileIsNeverRewritten)
{
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    // The first string names the case in failures. The second is the content that takes the good
    // file's place behind the open page.
    const std::pair<const char*, std::string> broken[] = {{"truncated", ParserFixture("truncated.xml")},
                                                          {"too deep", deep}};
    for (const auto& file : broken)
    {
        SCOPED_TRACE(file.first);
        // The page has to load a readable file and take an edit first. Only then is the file
        // spoiled, so that Apply is the one that meets the fault.
        Seed(ParserFixture("parsers.xml"));
        ParserPage p;
        p.page->Initialize();
        p.Ext()->SetValue(wxT(".cxx"));
        Seed(file.second);
        try
        {
            // Must throw. Returning normally reaches the ADD_FAILURE below, and the handler then
            // checks that the message names the file.
            p.page->OnApply();
            ADD_FAILURE() << "Apply wrote over an unreadable file";
        }
        catch (const std::exception& error)
        {
            EXPECT_NE(std::string::npos, std::string(error.what()).find("SymbolParser.xml")) << error.what();
        }
        EXPECT_EQ(file.second, OnDisk());
        EXPECT_TRUE(NoTemporaryFile());

        // The same page applies again without a new edit, so ".cxx" can come only from what it
        // kept through the failure.
        Seed(ParserFixture("parsers.xml"));
        p.page->OnApply();
        EXPECT_NE(std::string::npos, OnDisk().find("ext=\".cxx\"")) << "the edit was kept";
    }

    // The parsers before a fault show; the file is not written with them only.
    Seed(ParserFixture("trailing-garbage.xml"));
    // Loading is more lenient than Apply: the list shows the one parser found before the fault,
    // but saving from that partial reading would drop the rest of the file, so Apply throws.
    ParserPage p;
    p.page->Initialize();
    ASSERT_EQ(1u, p.List()->GetCount());
    p.Ext()->SetValue(wxT(".cc"));
    EXPECT_THROW(p.page->OnApply(), std::exception);
    EXPECT_EQ(ParserFixture("trailing-garbage.xml"), OnDisk());
}

TEST_F(SymbolParserPage, AFailedWriteLeavesTheOldFileAndTheEditsStay)
{
    const std::string path = qmtest::Narrow(CSymbolParserConfig::FilePath());
    Seed(ParserFixture("parsers.xml"));
    ParserPage p;
    p.page->Initialize();
    p.Ext()->SetValue(wxT(".cxx"));
    // Called for each obstacle on the same page with the same pending edit. Each refusal must name
    // the file, give the system's error in brackets, and leave the old bytes with no temporary
    // file.
    auto refused = [&](const char* why) {
        SCOPED_TRACE(why);
        try
        {
            p.page->OnApply();
            ADD_FAILURE() << "the file was replaced";
        }
        catch (const std::exception& error)
        {
            EXPECT_NE(std::string::npos, std::string(error.what()).find("SymbolParser.xml")) << error.what();
            EXPECT_NE(std::string::npos, std::string(error.what()).find("(")) << "with the system's error";
        }
        EXPECT_EQ(ParserFixture("parsers.xml"), OnDisk());
        EXPECT_TRUE(NoTemporaryFile());
    };

    // Renaming over a file depends on the folder's permissions and not on the file's mode, so a
    // read-only file and a locked folder are separate ways to fail.
    ASSERT_EQ(0, ::chmod(path.c_str(), 0444));
    refused("a read-only file");
    ::chmod(path.c_str(), 0644);
    {
        // The step is skipped where the lock does not take effect. The enclosing scope ends the
        // lock before the last Apply, which needs the folder writable.
        qmtest::LockedFolder locked(wxPathOnly(CSymbolParserConfig::FilePath()));
        if (locked.Locked())
            refused("a folder nothing can be created in");
    }
    // Third attempt with the edit made before either failure. It must now reach the file.
    p.page->OnApply();
    EXPECT_NE(std::string::npos, OnDisk().find("ext=\".cxx\""));
}

namespace
{
// A catalog, in the binary form the toolkit reads, that translates "regex".
class CRegexCatalogLoader : public wxTranslationsLoader
{
public:
    // The buffer only borrows m_data, so the bytes must stay alive and unchanged while it is in
    // use. The same catalog is returned whatever domain is asked for.
    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& /*lang*/) override
    {
        return wxMsgCatalog::CreateFromData(wxScopedCharBuffer::CreateNonOwned(m_data.data(), m_data.size()), domain);
    }
    // Must offer the language the test sets, or the toolkit would find no match and never ask for
    // the catalog.
    wxArrayString GetAvailableTranslations(const wxString& /*domain*/) const override
    {
        wxArrayString languages;
        languages.Add(wxT("de"));
        return languages;
    }

    CRegexCatalogLoader()
    {
        // Entries have to be sorted by original text, which puts the empty one first. Its
        // translation is the catalog's own header, naming the character set.
        const std::vector<std::pair<std::string, std::string>> entries = {
            {"", "Content-Type: text/plain; charset=UTF-8\n"}, {"regex", "Ausdruck"}};
        const uint32_t count = static_cast<uint32_t>(entries.size());
        // Seven header values of four bytes each. Every table entry is a length and an offset,
        // eight bytes, so two entries put the translations at 28 + 16 = 44 and the strings at 44 +
        // 16 = 60.
        const uint32_t originals = 28;
        const uint32_t translations = originals + 8 * count;
        uint32_t strings = translations + 8 * count;
        std::vector<uint32_t> header = {0x950412de, 0, count, originals, translations, 0, 0};
        std::vector<uint32_t> tables;
        std::string pool;
        // Column 0 fills the table of originals and column 1 the table of translations, both
        // drawing on one pool. The empty original lies at 60, "regex" at 61 after one terminator,
        // and the first translation at 67. Lengths leave out the terminating zero.
        for (int column = 0; column < 2; ++column)
            for (const auto& entry : entries)
            {
                const std::string& text = column == 0 ? entry.first : entry.second;
                tables.push_back(static_cast<uint32_t>(text.size()));
                tables.push_back(strings + static_cast<uint32_t>(pool.size()));
                pool += text;
                pool += '\0';
            }
        auto put = [this](uint32_t value) { m_data.append(reinterpret_cast<const char*>(&value), 4); };
        // Header, tables and pool must be appended in exactly this order, because the offsets
        // above were worked out for it.
        for (uint32_t value : header)
            put(value);
        for (uint32_t value : tables)
            put(value);
        m_data += pool;
    }

private:
    std::string m_data;
};
}

// The file must not depend on the interface language: kinds are read in
// either form and written as keywords.
TEST_F(SymbolParserPage, KindsAreWrittenUntranslated)
{
    // Ownership passes on twice: the translations object takes the loader, and
    // wxTranslations::Set() takes the translations object. Neither is deleted here.
    auto* translations = new wxTranslations;
    translations->SetLoader(new CRegexCatalogLoader);
    translations->SetLanguage(wxT("de"));
    wxTranslations::Set(translations);
    ASSERT_TRUE(translations->AddCatalog(wxT("qmtest")));
    // Proves that the translation is in force. Without it the checks below could pass with no
    // translated kind ever involved.
    ASSERT_EQ(wxT("Ausdruck"), wxGetTranslation(wxT("regex")));

    Seed(ParserFixture("translated.xml"));
    {
        ParserPage p;
        p.page->Initialize();
        // The file says "Ausdruck", which has to be understood as regex for this choice and the
        // pair to show.
        EXPECT_EQ(0, p.Kind()->GetSelection());
        EXPECT_EQ(1u, p.Pairs().size());
        // Changes C's list but not its kind, so the translated word must stay in the file. Lua's
        // kind is picked below and must be written as the keyword.
        p.Items()->Add(wxT("g"), wxT("y"));
        p.Select(1);
        p.Pick(0);
        p.page->OnApply();
    }
    // The translations are global to the process and would otherwise affect later tests. This also
    // deletes the object, so the local pointer is dead from here on.
    wxTranslations::Set(nullptr);
    const std::vector<std::string> elements = Elements(OnDisk());
    ASSERT_EQ(2u, elements.size());
    EXPECT_EQ("<parser name=\"C\" ext=\".c\" type=\"Ausdruck\"><item type=\"f\" exp=\"x\"/><item type=\"g\" exp=\"y\"/>"
              "</parser>",
              elements[0])
        << "the kind was not changed";
    EXPECT_EQ("<parser name=\"Lua\" ext=\".lua\" type=\"regex\"/>", elements[1]);
}

// In the dialog: a file that no longer parses is named in one box per Apply,
// and a later Apply, once the file reads again, writes the kept edit.
TEST_F(SymbolParserPage, TheDialogReportsAnUnparsableFileOnceAndAppliesLater)
{
    CMainFrm* frame = MakeFrame();
    Seed(ParserFixture("parsers.xml"));
    qmtest::MessageBoxRecorder boxes;
    {
        CConfigDialog dialog(frame, frame->GetEditorManager(), wxID_ANY, wxT("Configuration"), wxDefaultPosition,
                             wxSize(799, 629));
        // SetSelection() sends the page-change events that ChangeSelection() would not, so the
        // dialog reacts as to a click. The cast below is unchecked: index 4 must remain the symbol
        // parser page.
        Controls<wxListbook>(&dialog)[0]->SetSelection(4);
        auto* page = static_cast<CSymbolParserConfig*>(Controls<wxListbook>(&dialog)[0]->GetPage(4));
        Controls<wxTextCtrl>(page)[0]->SetValue(wxT(".cxx"));
        // Spoiled only after the page has loaded and been edited, so the failure arises in Apply.
        Seed(ParserFixture("truncated.xml"));
        wxCommandEvent apply;
        dialog.OnApply(apply);
        ASSERT_EQ(1u, boxes.Boxes().size());
        EXPECT_EQ(wxT("Message"), boxes.Boxes()[0].caption);
        EXPECT_NE(wxString::npos, boxes.Boxes()[0].text.find(CSymbolParserConfig::FilePath())) << boxes.Boxes()[0].text;
        EXPECT_EQ(ParserFixture("truncated.xml"), OnDisk());

        Seed(ParserFixture("parsers.xml"));
        // The recorder still holds the first box, so a count of 1 means that this Apply reported
        // nothing new.
        dialog.OnApply(apply);
        EXPECT_EQ(1u, boxes.Boxes().size());
        EXPECT_NE(std::string::npos, OnDisk().find("ext=\".cxx\""));
    }
    // The dialog uses the frame and its editor manager, so it has to leave its scope before the
    // frame goes.
    apptest::DestroyFrame(frame);
}
