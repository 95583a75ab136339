// The Plugins Output and the Build Log in a real main frame, with a fixture
// plugin recording what reaches the four build points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PanesTestSupport.h"
#include "panes/BuildLogView.h"
#include "panes/PluginsOutput.h"
#include "panes/CommandOutputEvents.h"
#include "scripting/GlobalWindows.h"
#include "support/TestSupport.h"

using panestest::RunLua;
using panestest::TakeLog;
using panestest::ViewsFrame;

namespace
{
const char kStartText[] = "Current working directory: /work\nRunning program: make all\n";
const char kEndText[] = "Program exited with return code: 2\n";

// Sends an event as a command adapter does: synchronously, to the view.
void Send(CBuildLogView* view, wxEventType type, const std::string& text)
{
    // ProcessEvent returns after the handlers have run, so callers can check the view and the log
    // at once, without pumping events.
    wxCommandEvent event(type, 0);
    event.SetString(wxString::FromUTF8(text.c_str()));
    view->GetEventHandler()->ProcessEvent(event);
}
}

// Sends the four events of one command run in order and compares the whole fixture log after each.
// Both extensions of a point, _a and _b, write one entry made of their name, the text they
// received, "|" and the Build Log as they read it.
TEST(BuildLog, EachEventIsShownThenHandedToItsPointAndOnlyTheEndMovesTheCaret)
{
    ViewsFrame f;
    CBuildLogView* view = CGlobalWindows::GetBuildLogView();
    const struct
    {
        wxEventType type;
        std::string text;
        const char* kind;
    } events[] = {
        {wxEVT_QM_CMD_STARTED, kStartText, "start"},
        {wxEVT_QM_CMD_ADDLINE, "main.c:1: compiling\n", "normal"},
        {wxEVT_QM_CMD_ADDERRLINE, "main.c:2: warning: unused\n", "error"},
        {wxEVT_QM_CMD_ENDED, kEndText, "end"},
    };
    std::string shown;
    for (const auto& event : events)
    {
        Send(view, event.type, event.text);
        // Grows before the expectation is built, because the view must have appended the text
        // before it calls the extensions. For the second event the part after "|" is therefore the
        // start text followed by "main.c:1: compiling\n".
        shown += event.text;
        // Each extension got exactly its event's text, already in the log.
        const std::vector<std::string> expected = {std::string(event.kind) + "_a " + event.text + "|" + shown,
                                                   std::string(event.kind) + "_b " + event.text + "|" + shown};
        EXPECT_EQ(expected, TakeLog()) << event.kind;
        if (event.type != wxEVT_QM_CMD_ENDED)
        {
            EXPECT_EQ(0, view->GetCurrentPos()) << "the log follows new lines only at the end";
        }
    }
    EXPECT_EQ(view->GetLength(), view->GetCurrentPos());
    // Errors in extensions are reported in the Plugins Output, so an empty one shows that none of
    // the eight calls failed.
    EXPECT_EQ("", f.TakePluginsOutput());
}

// Makes only start_a raise. Two events with two extensions each would leave four entries; three
// remain, since start_b is skipped while both extensions of the next event run. start_a still has
// its entry because it logs before it raises.
TEST(BuildLog, AnErrorInTheFirstExtensionSkipsTheSecondForThatEventOnly)
{
    ViewsFrame f;
    CBuildLogView* view = CGlobalWindows::GetBuildLogView();
    ASSERT_EQ("", RunLua("behave.start_a = 'raise'"));
    Send(view, wxEVT_QM_CMD_STARTED, kStartText);
    Send(view, wxEVT_QM_CMD_ADDLINE, "line\n");
    const std::vector<std::string> log = TakeLog();
    ASSERT_EQ(3u, log.size());
    // rfind with position 0 can match only at the beginning, so this is a prefix test; the log
    // text after "|" is left unchecked here.
    EXPECT_EQ(0u, log[0].rfind("start_a ", 0));
    EXPECT_EQ(0u, log[1].rfind("normal_a line\n", 0));
    EXPECT_EQ(0u, log[2].rfind("normal_b line\n", 0));
    EXPECT_NE(std::string::npos, f.TakePluginsOutput().find("start_a failed"));
    // The failing extension costs the log nothing: both texts are there, in order.
    EXPECT_EQ(wxString(kStartText) + wxT("line\n"), view->GetText());
}

// Log on the Build Log adds no line end, so two calls give "wordword", while AppendLog on the
// Plugins Output turns "kept" into "kept\n". Clearing the first must not touch the second.
TEST(BuildLog, LuaLogAppendsUnchangedAndClearLeavesThePluginsOutputAlone)
{
    ViewsFrame f;
    CGlobalWindows::GetPluginsOutput()->AppendLog("kept", 0);
    ASSERT_EQ("", RunLua("local log = Quillmere.CGW.GetBuildLogView() log:Log('word', 0) log:Log('word', 0)"));
    CBuildLogView* view = CGlobalWindows::GetBuildLogView();
    EXPECT_EQ(wxT("wordword"), view->GetText());
    EXPECT_EQ(view->GetLength(), view->GetCurrentPos());
    ASSERT_EQ("", RunLua("Quillmere.CGW.GetBuildLogView():Clear()"));
    EXPECT_EQ(wxT(""), view->GetText());
    EXPECT_EQ("kept\n", f.TakePluginsOutput());
}

TEST(PluginsOutput, TwoAppendsGiveTwoLinesWithTheCaretAtTheEnd)
{
    ViewsFrame f;
    CPluginsOutput* log = CGlobalWindows::GetPluginsOutput();
    log->AppendLog("same", 0);
    log->AppendLog("same", 0);
    EXPECT_EQ(wxT("same\nsame\n"), log->GetLogText());
    EXPECT_EQ(log->GetLength(), log->GetCurrentPos());
    // Equal ends mean that the caret moved without leaving text selected.
    EXPECT_EQ(log->GetSelectionStart(), log->GetSelectionEnd());
}

// Lua error texts are shown whatever bytes they hold: the document (UTF-8)
// holds each byte's character; a byte the locale cannot convert shows as
// the program's one conversion keeps it, U+100000 + byte (a visible box).
TEST(PluginsOutput, NoByteOfTheTextIsLost)
{
    ViewsFrame f;
    CPluginsOutput* log = CGlobalWindows::GetPluginsOutput();
    // Worked example: byte FF becomes U+1000FF, which is F4 80 83 BF in UTF-8. The cut sequence E2
    // 86 is not valid, so each of its bytes is converted alone, to U+1000E2 and U+100086. The
    // cases with a nul give their length explicitly, as the literal would otherwise end at it.
    const struct
    {
        std::string bytes;
        std::string document;
    } cases[] = {
        {"plain ascii", "plain ascii"},
        {"caf\xc3\xa9 \xe2\x86\x92 ok", "caf\xc3\xa9 \xe2\x86\x92 ok"},
        {"bad \xff\xfe end", "bad \xf4\x80\x83\xbf\xf4\x80\x83\xbe end"},
        {"cut \xe2\x86", "cut \xf4\x80\x83\xa2\xf4\x80\x82\x86"},
        {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
        {std::string("\xc3\xa9\0\xff", 4), std::string("\xc3\xa9\0\xf4\x80\x83\xbf", 7)},
    };
    for (const auto& c : cases)
    {
        log->ClearLog();
        log->AppendLog(c.bytes, 0);
        // The string is built with the document's length, because reading up to the first nul
        // would drop the rest of the text.
        const wxCharBuffer raw = log->GetTextRaw();
        EXPECT_EQ(c.document + "\n", std::string(raw.data(), static_cast<size_t>(log->GetLength()))) << c.bytes;
    }
    // The same from Lua, whose strings hold any byte.
    log->ClearLog();
    // Lua receives the escapes \0 and \255, so the string is the four bytes a, nul, b, FF. The
    // last grows to four bytes and the line end is added, which makes the eight expected below.
    ASSERT_EQ("", panestest::RunLua("Quillmere.CGW.GetPluginsOutput():Log('a\\0b\\255', 0)"));
    const wxCharBuffer raw = log->GetTextRaw();
    EXPECT_EQ(std::string("a\0b\xf4\x80\x83\xbf\n", 8), std::string(raw.data(), static_cast<size_t>(log->GetLength())));
}

TEST(PluginsOutput, TheEndScrollsIntoViewAtTheNextIdleTurn)
{
    ViewsFrame f;
    CGlobalWindows::SelectPluginsOutput();
    CPluginsOutput* log = CGlobalWindows::GetPluginsOutput();
    // The page has to be visible and laid out first, or the number of lines on the screen would
    // mean nothing in the check below.
    qmtest::PumpUntil([log] { return log->IsShownOnScreen() && log->LinesOnScreen() > 1; });
    for (int i = 0; i < 500; ++i)
        log->AppendLog("line " + std::to_string(i), 0);
    // 500 lines and the empty one after the last line end make 501. With 10 lines on the screen
    // the first visible one must be at least 490, which lets the empty last line stay out of view.
    EXPECT_TRUE(qmtest::PumpUntil(
        [log] { return log->GetFirstVisibleLine() + log->LinesOnScreen() >= log->GetLineCount() - 1; }));
}
