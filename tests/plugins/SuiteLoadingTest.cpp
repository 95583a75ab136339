// The bundled suite's loader and the editor view's styling on files of many
// pieces: the view hears once that the text came, a first load leaves no
// undo history and a reload one step, and a large C file is shown styled at
// once and styled to its end while the program is idle, as one pass over
// the whole text would style it.
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <wx/eventfilter.h>

#include "SuiteTestSupport.h"
#include "editor/ScintillaView.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"

using suitetest::ControlBytes;
using suitetest::MakeFile;
using suitetest::Open;
using suitetest::TakePluginsOutput;

namespace
{
// Every text insertion an editor view is told of while this lives.
class InsertionRecorder : public wxEventFilter
{
public:
    struct SInsertion
    {
        int position;
        int length;
        int linesAdded;
    };

    InsertionRecorder() { wxEvtHandler::AddFilter(this); }
    ~InsertionRecorder() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        // The component's own event passes by too before the view's event
        // is made of it.
        const auto* modified = dynamic_cast<wxScintillaEvent*>(&event);
        if (modified && event.GetEventType() == wxEVT_SCI_MODIFIED &&
            dynamic_cast<CScintillaView*>(event.GetEventObject()) &&
            (modified->GetModificationType() & wxSTC_MOD_INSERTTEXT))
            m_insertions.push_back({modified->GetPosition(), modified->GetLength(), modified->GetLinesAdded()});
        return Event_Skip;
    }

    const std::vector<SInsertion>& Insertions() const { return m_insertions; }

private:
    std::vector<SInsertion> m_insertions;
};

// C lines, a block comment every ninth; about `bytes` long, many of the
// loader's 64 KiB pieces.
std::string CText(std::size_t bytes)
{
    std::string text;
    for (unsigned n = 0; text.size() < bytes; ++n)
        text += n % 9 == 0 ? "/* block " + std::to_string(n) + "\n   over two lines */\n"
                           : "int value_" + std::to_string(n) + " = compute(" + std::to_string(n % 1000) + ");\n";
    return text;
}

std::string Styles(CScintillaView* view)
{
    std::string styles;
    for (int pos = 0; pos < view->GetLength(); ++pos)
        styles += static_cast<char>(view->GetStyleAt(pos));
    return styles;
}

class SuiteLoading : public testing::Test
{
protected:
    void SetUp() override { m_frame = suitetest::MakeSuiteFrame(); }
    void TearDown() override
    {
        m_frame->Destroy();
        qmtest::PumpPending();
    }

    CMainFrm* m_frame = nullptr;
};
}

TEST_F(SuiteLoading, AFileOfManyPiecesIsOneNotificationAndNoUndoHistory)
{
    const std::string text = CText(700 * 1024);
    const wxString path = MakeFile(wxT("many.c"), text);
    InsertionRecorder recorder;
    CScintillaView* view = Open(m_frame, path);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(text, ControlBytes(view));
    ASSERT_EQ(1u, recorder.Insertions().size());
    EXPECT_GT(recorder.Insertions()[0].linesAdded, 0);
    // Notifications are on again for the user's edits.
    EXPECT_EQ(wxSTC_MODEVENTMASKALL, view->GetModEventMask());
    EXPECT_FALSE(view->CanUndo());
    EXPECT_FALSE(view->GetModify());
    EXPECT_EQ(wxString(), TakePluginsOutput());
}

TEST_F(SuiteLoading, WhatTheFileHoldsIsFoundWhereverItsPiecesCut)
{
    // The loader reads 64 KiB pieces; each file's telling byte comes late.
    const std::string ascii(200 * 1024, 'a');
    const std::string bom = "\xEF\xBB\xBF";
    std::string split(64 * 1024 - 1, 'b');
    split += "\xC3\xA9";   // one character over the first pieces' border
    split += ascii;
    const struct
    {
        const char* name;
        std::string bytes;
        const char* encoding;   // nullptr: refused
        std::string text;
    } cases[] = {
        {"utf8.txt", ascii + "\xC3\xA9\n", "UTF-8", ascii + "\xC3\xA9\n"},
        {"split.txt", split, "UTF-8", split},
        {"latin1.txt", ascii + "caf\xE9\n", "Latin-1", ascii + "caf\xC3\xA9\n"},
        {"cut.txt", ascii + "\xC3", "Latin-1", ascii + "\xC3\x83"},
        {"bom.txt", bom + ascii + "\xFF", "UTF-8 BOM", ascii + "\xFF"},
        {"binary.bin", ascii + std::string(1, '\0') + "x", nullptr, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        qmtest::MessageBoxRecorder boxes;
        CScintillaView* view = Open(m_frame, MakeFile(wxString::FromUTF8(c.name), c.bytes));
        ASSERT_NE(nullptr, view);
        EXPECT_EQ(c.text, ControlBytes(view));
        if (c.encoding)
        {
            EXPECT_EQ(c.encoding, view->GetEncoding());
            EXPECT_EQ(wxString(), TakePluginsOutput());
        }
        else
        {
            EXPECT_TRUE(TakePluginsOutput().Contains(wxT("NUL")));
            EXPECT_EQ(1u, boxes.Boxes().size());
        }
        EXPECT_FALSE(view->GetModify());
    }
}

TEST_F(SuiteLoading, AReloadIsOneNotificationAndOneStepToUndo)
{
    const wxString path = MakeFile(wxT("reload.c"), "int first;\n");
    CScintillaView* view = Open(m_frame, path);
    const std::string other = CText(300 * 1024);
    ASSERT_TRUE(qmtest::WriteFile(path, other));
    InsertionRecorder recorder;
    view->ProcessModified(true);
    EXPECT_EQ(other, ControlBytes(view));
    EXPECT_EQ(1u, recorder.Insertions().size());
    EXPECT_FALSE(view->GetModify());
    view->Undo();
    EXPECT_EQ("int first;\n", ControlBytes(view));
}

TEST_F(SuiteLoading, ALargeCFileIsShownStyledAndStyledToItsEndWhenIdle)
{
    const std::string text = CText(4 * 1024 * 1024);
    CScintillaView* view = Open(m_frame, MakeFile(wxT("large.c"), text));
    ASSERT_EQ(wxSTC_LEX_CPP, view->GetLexer());
    // The top is styled before anything paints; most of the text is not yet.
    EXPECT_EQ(wxSTC_C_COMMENT, view->GetStyleAt(0));
    EXPECT_LT(view->GetEndStyled(), view->GetLength() / 2);

    ASSERT_TRUE(qmtest::PumpUntil([&] { return view->GetEndStyled() >= view->GetLength(); }));
    const std::string idle = Styles(view);
    std::vector<int> idleLevels;
    for (int line = 0; line < view->GetLineCount(); ++line)
        idleLevels.push_back(view->GetFoldLevel(line));
    view->Colourise(0, -1);
    EXPECT_TRUE(idle == Styles(view)) << "styles differ from a whole pass";
    std::vector<int> wholeLevels;
    for (int line = 0; line < view->GetLineCount(); ++line)
        wholeLevels.push_back(view->GetFoldLevel(line));
    EXPECT_TRUE(idleLevels == wholeLevels) << "fold levels differ from a whole pass";
}
