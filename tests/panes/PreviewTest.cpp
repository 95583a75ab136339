// The context preview: which plugin steps each Goto runs, how a failed load
// leaves it, where it puts the requested line, and its double click. A
// fixture plugin records the steps; the files are real temporary files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "PanesTestSupport.h"
#include "support/RealInput.h"
#include "panes/ChoiceBook.h"
#include "panes/ContextScintilla.h"
#include "panes/ContextView.h"
#include "scripting/GlobalWindows.h"
#include "support/TestSupport.h"

using notebooktest::RealInput;
using panestest::RunLua;
using panestest::ViewsFrame;

namespace
{
// The steps as the fixture records them; the lexer the first set-up of the
// lexer sees depends on the file before, so it is left out.
std::vector<std::string> TakeSteps()
{
    std::vector<std::string> steps = panestest::TakeLog();
    for (std::string& step : steps)
        if (step.rfind("lexer_a ", 0) == 0)
            step = "lexer_a";
    return steps;
}

std::vector<std::string> AllSteps(const std::string& path)
{
    return {"init_scintilla", "load_a " + path, "init_buffer", "init_styles " + path, "lexer_a", "lexer_b 3"};
}

std::vector<std::string> LoadOnly(const std::string& path)
{
    return {"load_a " + path};
}

class Preview : public testing::Test
{
protected:
    void SetUp() override
    {
        view = CGlobalWindows::GetContextView();
        preview = view->GetPreview();
        dir = qmtest::Narrow(qmtest::MakeTempDir(wxT("preview")));
    }

    // Writes the file with its modification time at the given nanosecond of
    // one fixed second, so two versions can differ within the same second.
    std::string Write(const std::string& name, const std::string& text, long nanosecond = 0)
    {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        const timespec times[2] = {{1700000000, nanosecond}, {1700000000, nanosecond}};
        EXPECT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
        return path;
    }

    std::string Text() const
    {
        const wxCharBuffer raw = preview->GetTextRaw();
        return std::string(raw.data(), static_cast<size_t>(preview->GetLength()));
    }

    ViewsFrame f;
    CContextView* view = nullptr;
    CContextScintilla* preview = nullptr;
    std::string dir;
};
}

TEST_F(Preview, EachGotoRunsTheStepsItsChangeCallsFor)
{
    const std::string a = Write("a.lua", "return 1\n", 100);
    const std::string b = Write("b.lua", "return 2\n");
    const std::string c = Write("c.txt", "text\n");
    const std::string bare = Write("Makefile", "all:\n");
    const std::string upper = Write("d.LUA", "return 4\n");
    struct Row
    {
        const char* situation;
        std::string path;
        std::vector<std::string> steps;
    };
    const Row firstRows[] = {
        {"first Goto", a, AllSteps(a)},
        {"same file, unchanged", a, {}},
    };
    for (const Row& row : firstRows)
    {
        view->Goto(row.path, 1);
        EXPECT_EQ(row.steps, TakeSteps()) << row.situation;
    }
    // Rewritten within the same second, same size: the time's full
    // resolution tells the versions apart.
    Write("a.lua", "return 3\n", 200);
    const Row rows[] = {
        {"same file, changed within the second", a, LoadOnly(a)},
        {"other file, same extension", b, LoadOnly(b)},
        {"other file, other extension", c, AllSteps(c)},
        {"file without extension", bare, AllSteps(bare)},
        {"same file without extension, unchanged", bare, {}},
    };
    for (const Row& row : rows)
    {
        view->Goto(row.path, 1);
        EXPECT_EQ(row.steps, TakeSteps()) << row.situation;
    }
    Write("Makefile", "all: x\n");
    const Row lastRows[] = {
        {"same file without extension, changed", bare, AllSteps(bare)},
        {"back to an extension", a, AllSteps(a)},
        {"extension differing in case only", upper, AllSteps(upper)},
    };
    for (const Row& row : lastRows)
    {
        view->Goto(row.path, 1);
        EXPECT_EQ(row.steps, TakeSteps()) << row.situation;
    }
    EXPECT_EQ("return 4\n", Text());

    // Names are names: bytes the locale cannot read tell files apart, and a
    // "$" names no variable (QMX is "b" meanwhile). The files of each pair
    // have the same size and time.
    const std::string latin1 = Write("x\xE9.lua", "return 5\n");
    const std::string otherByte = Write("x\xE8.lua", "return 6\n");
    const std::string plain = Write("ab.lua", "return 7\n");
    const std::string dollar = Write("a$QMX.lua", "return 8\n");
    ::setenv("QMX", "b", 1);
    const Row nameRows[] = {
        {"a Latin-1 name", latin1, AllSteps(latin1)},
        {"a name differing in a byte the locale cannot read", otherByte, LoadOnly(otherByte)},
        {"a plain name", plain, LoadOnly(plain)},
        {"a name holding a variable", dollar, LoadOnly(dollar)},
    };
    for (const Row& row : nameRows)
    {
        view->Goto(row.path, 1);
        EXPECT_EQ(row.steps, TakeSteps()) << row.situation;
    }
    ::unsetenv("QMX");
    EXPECT_EQ("return 8\n", Text());
    EXPECT_EQ(1, view->GetBook()->GetSelection()) << "Goto shows the preview";
    EXPECT_EQ("", f.TakePluginsOutput());
}

// The text shown is always the shown file's: a load that no loader took
// empties the preview, and the next Goto to that file loads again.
TEST_F(Preview, AFailedLoadEmptiesThePreviewAndIsTriedAgain)
{
    const std::string a = Write("a.lua", "return 1\n");
    const std::string b = Write("b.lua", "return 2\n");
    view->Goto(b, 1);
    TakeSteps();
    ASSERT_EQ("", RunLua("behave.load_a = 'no' behave.load_b = 'no'"));
    view->Goto(a, 1);
    EXPECT_EQ(std::vector<std::string>({"load_a " + a, "load_b " + a}), TakeSteps());
    EXPECT_EQ("", Text());
    EXPECT_EQ("", preview->GetShownFile());

    // A double click on the empty preview reports nothing.
    wxScintillaEvent click(wxEVT_SCI_DOUBLECLICK, preview->GetId());
    click.SetEventObject(preview);
    preview->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(std::vector<std::string>(), TakeSteps());

    ASSERT_EQ("", RunLua("behave.load_a = nil behave.load_b = nil"));
    view->Goto(a, 1);
    EXPECT_EQ(AllSteps(a), TakeSteps());
    EXPECT_EQ("return 1\n", Text());
    EXPECT_EQ(a, preview->GetShownFile());
}

TEST_F(Preview, AMissingFileIsAskedForAtEveryGoto)
{
    const std::string missing = dir + "/gone.lua";
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        view->Goto(missing, 3);
        EXPECT_EQ(std::vector<std::string>({"init_scintilla", "load_a " + missing, "load_b " + missing, "init_buffer",
                                            "init_styles " + missing, "lexer_a", "lexer_b 3"}),
                  TakeSteps());
        EXPECT_EQ(0, preview->GetCurrentLine());
    }
}

// The path reaches the plugins as Lua gave it, bytes the locale cannot read
// included; only trailing blanks go.
TEST_F(Preview, ThePathReachesThePluginsByteForByteWithoutTrailingBlanks)
{
    const std::string odd = Write("caf\xc3\xa9 \xff.lua", "odd\n");
    ASSERT_EQ("", RunLua("Quillmere.CGW.GetContextView():Goto('" + odd + " \\t ', 1)"));
    EXPECT_EQ(AllSteps(odd), TakeSteps());
    EXPECT_EQ("odd\n", Text());
    view->Goto(odd + "  ", 1);
    EXPECT_EQ(std::vector<std::string>(), TakeSteps()) << "the same file, unchanged";
}

TEST_F(Preview, AnAnswerThatIsNotABooleanEndsTheStepsYetThePreviewIsPositioned)
{
    const std::string a = Write("a.lua", "return 1\n");
    ASSERT_EQ("", RunLua("behave.load_a = 'number'"));
    view->Goto(a, 5);
    EXPECT_EQ(std::vector<std::string>({"init_scintilla", "load_a " + a}), TakeSteps());
    EXPECT_NE(std::string::npos, f.TakePluginsOutput().find("boolean"));
    EXPECT_EQ("", preview->GetShownFile());
    EXPECT_EQ(0, preview->GetCurrentLine());

    // An error in the first step skips every later one.
    ASSERT_EQ("", RunLua("behave.load_a = nil behave.pv_scintilla = 'raise'"));
    view->Goto(a, 1);
    EXPECT_EQ(std::vector<std::string>({"init_scintilla"}), TakeSteps());
    EXPECT_NE(std::string::npos, f.TakePluginsOutput().find("pv_scintilla failed"));
}

TEST_F(Preview, EachLexerSetUpSeesTheLexerTheOneBeforeSet)
{
    const std::string a = Write("a.lua", "return 1\n");
    ASSERT_EQ("", RunLua("behave.lexer = 5"));
    view->Goto(a, 1);
    const std::vector<std::string> steps = panestest::TakeLog();
    ASSERT_EQ(6u, steps.size());
    EXPECT_EQ("lexer_b 5", steps[5]);
    EXPECT_EQ(5, preview->GetLexer());
}

TEST_F(Preview, TheLineShowsSecondFromTheTopSelectedAndIsKeptInTheDocument)
{
    std::string text;
    for (int i = 1; i <= 100; ++i)
        text += "line " + std::to_string(i) + "\n";
    text += "last";
    const std::string a = Write("long.lua", text);
    CGlobalWindows::SelectContextView();
    view->Goto(a, 1);
    qmtest::PumpUntil([this] { return preview->IsShownOnScreen() && preview->LinesOnScreen() > 3; });
    const struct
    {
        long line;
        int index;  // the 0-based line selected
    } cases[] = {{10, 9}, {1, 0}, {0, 0}, {-5, 0}, {50, 49}, {500, 100}};
    for (const auto& c : cases)
    {
        view->Goto(a, c.line);
        const int start = preview->PositionFromLine(c.index);
        EXPECT_EQ(start, preview->GetSelectionStart()) << c.line;
        EXPECT_EQ(start + preview->LineLength(c.index), preview->GetSelectionEnd()) << c.line;
        EXPECT_EQ(c.index, preview->LineFromPosition(preview->GetSelectionStart())) << c.line;
        if (c.index > 0 && c.index < 90)
        {
            EXPECT_EQ(c.index - 1, preview->GetFirstVisibleLine()) << c.line;
        }
        else if (c.index == 0)
        {
            EXPECT_EQ(0, preview->GetFirstVisibleLine()) << c.line;
        }
    }
}

TEST_F(Preview, ADoubleClickReportsTheFileAndLineAndKeepsTheCaret)
{
    RealInput input;
    ASSERT_TRUE(input.IsOk());
    std::string text;
    for (int i = 1; i <= 20; ++i)
        text += "word" + std::to_string(i) + " other\n";
    const std::string a = Write("words.lua", text);
    CGlobalWindows::SelectContextView();
    view->Goto(a, 1);
    TakeSteps();
    ASSERT_TRUE(qmtest::PumpUntil([this] { return preview->IsShownOnScreen() && preview->LinesOnScreen() > 6; }));
    qmtest::PumpPending();
    const wxPoint word = preview->PointFromPosition(preview->PositionFromLine(4) + 2);
    panestest::DoubleClick(input, preview, word + wxPoint(0, preview->TextHeight(4) / 2));
    std::vector<std::string> steps;
    EXPECT_TRUE(qmtest::PumpUntil([&steps] {
        const std::vector<std::string> taken = TakeSteps();
        steps.insert(steps.end(), taken.begin(), taken.end());
        return !steps.empty();
    }));
    EXPECT_EQ(std::vector<std::string>({"activated " + a + " 4 number"}), steps);
    qmtest::PumpPending();
    // The word the double click selected is let go; the caret stays at its end.
    EXPECT_EQ(preview->PositionFromLine(4) + 5, preview->GetCurrentPos());
    EXPECT_EQ(preview->GetCurrentPos(), preview->GetAnchor());
}
