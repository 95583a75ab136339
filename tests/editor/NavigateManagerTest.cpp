// The navigation history over an editor the test moves by hand, and its
// history file.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <wx/filename.h>

#include "editor/NavigateManager.h"
#include "base/TestHooks.h"
#include "platform/LuaText.h"
#include "pluginhost/LuaInterpreter.h"
#include "support/TestSupport.h"

namespace
{
// Stands for the editor manager: one selected view whose place the test
// sets; moves go where the history says.
class CTestEditor : public INavigationEditor
{
public:
    // Both outputs are filled even when there is no view, so only the return value tells the
    // history not to use them.
    bool GetCurrentPlace(wxString& f, int& p) override
    {
        f = file;
        p = pos;
        return hasView;
    }
    // Overwrites the stored place, so a later AddRecord finds the editor where the history moved
    // it.
    void Navigate(const wxString& f, int p) override
    {
        file = f;
        pos = p;
    }

    wxString file;
    int pos = 0;
    bool hasView = true;
};

// Each test starts with a new history singleton. GoogleTest constructs the fixture before SetUp,
// so the hook already points at m_editor when the history is first queried.
class Navigation : public testing::Test
{
protected:
    void SetUp() override
    {
        // Drops any instance that earlier code left behind, so its records cannot leak into this
        // test.
        CNavigateManager::DeleteInstance();
        m_history = CNavigateManager::QueryInstance();
    }
    void TearDown() override
    {
        CNavigateManager::DeleteInstance();
    }

    // A release of the mouse button at a place ("a.c:5").
    void ClickAt(const std::string& place)
    {
        // Splits at the first colon, so a name must not hold one; "a.c:5" gives /src/a.c and
        // position 5.
        const size_t colon = place.find(':');
        m_editor.file = wxT("/src/") + wxString(place.substr(0, colon));
        m_editor.pos = std::stoi(place.substr(colon + 1));
        m_history->AddRecord();
    }

    // The records, the current one starred, and the direction.
    std::string State() const
    {
        // Shows file names without their folders. Records a.c:1 and b.c:2 with the second current
        // and direction 2 read "a.c:1 *b.c:2 d2".
        std::string text;
        for (size_t i = 0; i < m_history->GetRecords().size(); ++i)
        {
            const CBrowseRecord& record = m_history->GetRecords()[i];
            text += (static_cast<int>(i) == m_history->GetCurrent() ? "*" : "") +
                    wxFileName(record.file).GetFullName().ToStdString() + ":" + std::to_string(record.pos) + " ";
        }
        return text + "d" + std::to_string(m_history->GetDirection());
    }

    // Declared before the hook that holds its address, so it is built first and destroyed last.
    CTestEditor m_editor;
    CScopedTestHook<INavigationEditor*> m_editorHook{&STestHooks::navigationEditor, &m_editor};
    CNavigateManager* m_history = nullptr;
};
}

// In the expected states a click ends with direction 2, a step back with 0 and a step forward with
// 1. A new record goes right after the current one: from a:1 *a:2 a:3, a click at n:9 lands
// between a:2 and a:3. After a move, a click at the place the move left adds nothing and keeps the
// current record, but still sets the direction to 2.
TEST_F(Navigation, ClicksAddPlacesAfterTheCurrentOneUnlessTheHistoryStandsThere)
{
    const struct
    {
        const char* name;
        const char* steps;  // c<place> click, b backward, f forward
        const char* expected;
    } cases[] = {
        {"the same place twice", "ca:1 ca:1", "*a:1 d2"},
        {"the same file elsewhere", "ca:1 ca:2", "a:1 *a:2 d2"},
        {"back from the last", "ca:1 ca:2 ca:3 b", "a:1 *a:2 a:3 d0"},
        {"back, then a click where the move came from", "ca:1 ca:2 ca:3 b ca:3", "a:1 *a:2 a:3 d2"},
        {"back, then a click elsewhere", "ca:1 ca:2 ca:3 b cn:9", "a:1 a:2 *n:9 a:3 d2"},
        {"twice back, then a click elsewhere", "ca:1 ca:2 ca:3 ca:4 b b cn:9", "a:1 a:2 *n:9 a:3 a:4 d2"},
        {"forward, then a click where the move came from", "ca:1 ca:2 ca:3 b b f ca:1", "a:1 *a:2 a:3 d2"},
        {"back from the first wraps to the last", "ca:1 ca:2 ca:3 b b b", "a:1 a:2 *a:3 d0"},
        {"forward from the last wraps to the first", "ca:1 ca:2 f", "*a:1 a:2 d1"},
        {"one record does not move", "ca:1 b f", "*a:1 d2"},
        // A file name is never a template (QMX is set to "b" below).
        {"a name holding a variable", "ca$QMX.c:1 cab.c:1", "a$QMX.c:1 *ab.c:1 d2"},
        {"a name holding a variable in brackets", "ca$(QMX).c:1 cab.c:1", "a$(QMX).c:1 *ab.c:1 d2"},
        {"a name with an unclosed bracket, twice", "ca$(b-c).c:1 ca$(b-c).c:1", "*a$(b-c).c:1 d2"},
    };
    ::setenv("QMX", "b", 1);
    for (const auto& one : cases)
    {
        // All cases share one test, so GoogleTest does not reset the fixture between them; calling
        // SetUp by hand gives each an empty history.
        SetUp();
        std::istringstream steps(one.steps);
        // Steps are split at white space, so a place in the table cannot contain a blank.
        for (std::string step; steps >> step;)
        {
            if (step[0] == 'c')
                ClickAt(step.substr(1));
            else if (step == "b")
                m_history->Backward();
            else
                m_history->Forward();
        }
        EXPECT_EQ(one.expected, State()) << one.name;
    }
    ::unsetenv("QMX");

    // Moves take the editor to the record; without a view nothing is added.
    SetUp();
    ClickAt("a.c:1");
    ClickAt("b.c:2");
    m_history->Backward();
    EXPECT_EQ(wxString(wxT("/src/a.c")), m_editor.file);
    EXPECT_EQ(1, m_editor.pos);
    // The editor still reports a.c:1 here, so the record list alone would prove little. The
    // direction staying 0 shows that AddRecord did nothing, since the clicks after a step back in
    // the table end with 2.
    m_editor.hasView = false;
    m_history->AddRecord();
    EXPECT_EQ("*a.c:1 b.c:2 d0", State());
}

TEST_F(Navigation, SavingKeepsTheLast255RecordsAndTheCurrentOne)
{
    // Every position differs, so all 300 clicks add a record, and each record's position equals
    // its original index. That lets the checks below tell which records survived.
    for (int i = 0; i < 300; ++i)
        ClickAt("f.c:" + std::to_string(i));
    // The last index is 299, so 100 steps back reach 199 without wrapping.
    for (int i = 0; i < 100; ++i)
        m_history->Backward();
    ASSERT_EQ(199, m_history->GetCurrent());
    const wxString folder = qmtest::MakeTempDir(wxT("nav"));
    m_history->SaveRecord(qmtest::Narrow(folder + wxT("/history.txt")));
    // Saving trims the list in memory too, not just what goes to the file.
    ASSERT_EQ(255u, m_history->GetRecords().size());
    // The oldest 300 - 255 = 45 records, positions 0 to 44, are gone.
    EXPECT_EQ(45, m_history->GetRecords().front().pos);
    // The current index has to move down with the trimmed front: record 199 now sits at index 154.
    EXPECT_EQ(199, m_history->GetRecords()[m_history->GetCurrent()].pos);
}

TEST_F(Navigation, TheHistoryFileBesideAPathAndItsText)
{
    // An extension is replaced, and a path without one gets it added.
    EXPECT_EQ(wxString(wxT("/a/demo.qmnav")), CNavigateManager::HistoryFilePath("/a/demo.abc"));
    EXPECT_EQ(wxString(wxT("/a/demo.qmnav")), CNavigateManager::HistoryFilePath("/a/demo"));

    const wxString folder = qmtest::MakeTempDir(wxT("nav"));
    // Covers a file beside the history file, one in a subfolder whose name needs XML escaping, and
    // one outside the folder.
    for (const wxString& file : {folder + wxT("/main.c"), folder + wxT("/sub/a&b.c"), wxString(wxT("/elsewhere/x.c"))})
    {
        m_editor.file = file;
        m_editor.pos = 7;
        m_history->AddRecord();
    }
    const std::string base = qmtest::Narrow(folder + wxT("/project.qmsln"));
    m_history->SaveRecord(base);
    std::string up;
    // Saved paths climb one level more than the folder's depth: main.c lies beside the history
    // file, yet is written as ../main.c. For a folder /tmp/nav, with two directories, the prefix
    // is three times "../".
    for (size_t n = wxFileName::DirName(folder).GetDirCount() + 1; n > 0; --n)
        up += "../";
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<QuillmereNavigatorHistory version=\"1.0\">\n"
              "\t<record file=\"../main.c\" pos=\"7\"/>\n"
              "\t<record file=\"../sub/a&amp;b.c\" pos=\"7\"/>\n"
              "\t<record file=\"" + up + "elsewhere/x.c\" pos=\"7\"/>\n"
              "</QuillmereNavigatorHistory>\n\n",
              qmtest::ReadFile(folder + wxT("/project.qmnav")));

    // Read back, the relative paths are the full paths that were saved.
    m_history->LoadRecord(base);
    // The three saved records were still in memory before the load, so a count of three shows that
    // loading replaces the list instead of appending to it.
    ASSERT_EQ(3u, m_history->GetRecords().size());
    EXPECT_EQ(folder + wxT("/main.c"), m_history->GetRecords()[0].file);
    EXPECT_EQ(folder + wxT("/sub/a&b.c"), m_history->GetRecords()[1].file);
    EXPECT_EQ(wxString(wxT("/elsewhere/x.c")), m_history->GetRecords()[2].file);

    // An empty history leaves the file alone; a missing file empties it.
    CNavigateManager::DeleteInstance();
    // DeleteInstance ends the object m_history pointed to, so the pointer must be fetched again
    // before use.
    m_history = CNavigateManager::QueryInstance();
    m_history->SaveRecord(base);
    EXPECT_NE(std::string::npos, qmtest::ReadFile(folder + wxT("/project.qmnav")).find("main.c"));
    // Puts one record in, so that the empty list checked below can only come from the load.
    ClickAt("a.c:1");
    m_history->LoadRecord(qmtest::Narrow(folder + wxT("/none")));
    EXPECT_TRUE(m_history->GetRecords().empty());
    EXPECT_EQ(0, m_history->GetCurrent());
}

// Names the locale cannot read are kept as the file system's bytes, in the
// history file and back.
TEST_F(Navigation, RecordsKeepTheFileSystemsBytesThroughTheHistoryFile)
{
    const std::string folder = CLuaText::PathToLua(qmtest::MakeTempDir(wxT("nav"))) + "/";
    // The second name is valid UTF-8. The third has a lone E9 byte and the fourth a lone
    // continuation byte, neither of which is valid UTF-8. The last holds a tab character.
    const std::string names[] = {"plain.c", "caf\xC3\xA9.c", "caf\xE9.c", "a\x80z.c", "tab\there.c"};
    for (const std::string& name : names)
    {
        m_editor.file = CLuaText::PathToWx(folder + name);
        m_editor.pos = 3;
        m_history->AddRecord();
    }
    // All positions are 3, so only the names tell the records apart; neighbours whose names
    // converted to the same text would count as one place.
    ASSERT_EQ(5u, m_history->GetRecords().size()) << "no two names are one file";
    const std::string base = folder + "proj\xE9.qmsln";
    m_history->SaveRecord(base);
    // Opened by its raw bytes and in binary mode, so neither the name nor the content goes through
    // a conversion.
    std::ifstream file(folder + "proj\xE9.qmnav", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const std::string& name : names)
    {
        // The bytes must appear unchanged in the file, the tab included, not as an escape.
        EXPECT_NE(std::string::npos, text.find("file=\"../" + name + "\"")) << name << "\n" << text;
    }
    m_history->LoadRecord(base);
    ASSERT_EQ(5u, m_history->GetRecords().size());
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(folder + names[i], CLuaText::PathToLua(m_history->GetRecords()[i].file));
    }
}

// One leading sign is accepted; leading blanks, trailing letters, an empty value and a number too
// large for a 32-bit int are not.
TEST_F(Navigation, PositionsMustBeWholeDecimalNumbers)
{
    const wxString folder = qmtest::MakeTempDir(wxT("nav"));
    const struct
    {
        const char* pos;
        bool read;
    } cases[] = {{"5", true}, {"+5", true}, {"-5", true}, {" 5", false}, {"5a", false}, {"", false},
                 {"99999999999", false}};
    for (const auto& one : cases)
    {
        // The first record is always good and the second carries the case's position, so a failed
        // load leaves exactly one record and a good one leaves two.
        ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/h.qmnav"),
                                      std::string("<QuillmereNavigatorHistory version=\"1.0\">"
                                                  "<record file=\"../first.c\" pos=\"1\"/>"
                                                  "<record file=\"../x.c\" pos=\"") +
                                          one.pos + "\"/></QuillmereNavigatorHistory>"));
        const std::string path = qmtest::Narrow(folder + wxT("/h"));
        if (one.read)
        {
            EXPECT_NO_THROW(m_history->LoadRecord(path)) << one.pos;
            EXPECT_EQ(2u, m_history->GetRecords().size()) << one.pos;
        }
        else
        {
            EXPECT_THROW(m_history->LoadRecord(path), std::exception) << one.pos;
            EXPECT_EQ(1u, m_history->GetRecords().size()) << "records before the failure stay";
        }
    }

    // Through Lua the failures are the script's errors.
    lua_State* L = CLuaInterpreterHolder::Instance().GetLuaState();
    // The file on disk is still the last case's, whose position overflows, so this load must fail.
    // The path goes into a quoted Lua literal as it is, so it must hold no quote or backslash.
    const std::string code = "Quillmere.CNavigateManager.QueryInstance():Load('" + qmtest::Narrow(folder) + "/h')";
    // On failure luaL_dostring returns non-zero and leaves the message on top of the stack; it is
    // read before lua_pop restores the balance.
    ASSERT_NE(0, luaL_dostring(L, code.c_str()));
    EXPECT_NE(std::string::npos, std::string(lua_tostring(L, -1)).find("bad lexical cast")) << lua_tostring(L, -1);
    lua_pop(L, 1);
}

// Opening a pipe for reading normally waits until a writer appears, so a load that did not refuse
// it would hang the test.
TEST_F(Navigation, WhatIsNoReadableHistoryIsAnErrorWithoutBlockingOrCrashing)
{
    const wxString folder = qmtest::MakeTempDir(wxT("nav"));
    const std::string file = qmtest::Narrow(folder + wxT("/h.qmnav"));
    // 100000 elements that are opened and never closed; the load has to stop at a depth limit
    // instead of recursing until the stack runs out.
    std::string deep = "<QuillmereNavigatorHistory>";
    for (int i = 0; i < 100000; ++i)
        deep += "<record>";
    const struct
    {
        const char* what;
        // An ASSERT inside one of these lambdas leaves only the lambda, not the test.
        std::function<void()> make;
        const char* error;
    } cases[] = {
        {"a pipe", [&] { ASSERT_EQ(0, mkfifo(file.c_str(), 0600)); }, "cannot open file"},
        {"a folder", [&] { ASSERT_TRUE(wxFileName::Mkdir(folder + wxT("/h.qmnav"))); }, "cannot open file"},
        {"a deep nesting", [&] { ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/h.qmnav"), deep)); }, "nested too deep"},
    };
    for (const auto& one : cases)
    {
        one.make();
        // Adds a record so that the empty list checked after the failure shows the old history was
        // dropped even though the load threw.
        ClickAt("a.c:1");
        try
        {
            m_history->LoadRecord(qmtest::Narrow(folder + wxT("/h")));
            // Records the failure without throwing, so the loop still goes on to the cleanup.
            ADD_FAILURE() << one.what << ": no error";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_NE(std::string::npos, std::string(error.what()).find(one.error)) << one.what << ": " << error.what();
        }
        EXPECT_TRUE(m_history->GetRecords().empty()) << one.what;
        // Rmdir removes the folder, unlink the pipe or the plain file; the call that does not fit
        // has its result ignored. The path must be free again, because mkfifo and Mkdir fail on an
        // existing name.
        wxFileName::Rmdir(folder + wxT("/h.qmnav"));
        unlink(file.c_str());
    }
}

TEST_F(Navigation, AFailedWriteIsAnErrorAndKeepsWhatWasThere)
{
    const wxString folder = qmtest::MakeTempDir(wxT("nav"));
    // A folder already standing at the target path makes the write fail.
    ASSERT_TRUE(wxFileName::Mkdir(folder + wxT("/blocked.qmnav")));
    ClickAt("a.c:1");
    try
    {
        m_history->SaveRecord(qmtest::Narrow(folder + wxT("/blocked")));
        ADD_FAILURE() << "no error";
    }
    catch (const std::runtime_error& error)
    {
        // The message must name the file and carry the system's own reason.
        EXPECT_NE(std::string::npos, std::string(error.what()).find("blocked.qmnav: Is a directory")) << error.what();
    }
    EXPECT_TRUE(wxFileName::DirExists(folder + wxT("/blocked.qmnav")));
}
