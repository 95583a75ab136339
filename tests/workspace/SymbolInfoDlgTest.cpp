// The symbol information dialog opened the way plugins open it, from Lua,
// and driven inside its modal loop.
#include <gtest/gtest.h>
#include <functional>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include "WorkspaceTestSupport.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
#include "panes/ContextScintilla.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"
#include "workspace/SymbolInfoDlg.h"

namespace
{
// Opens the symbol information dialog through Quillmere.ShowSymbolInfoDialog and checks its
// labels, its preview, its buttons and where a jump lands. The Lua call blocks until the dialog
// ends, so ShowFromLua queues the checks first and the modal loop runs them. Results that outlive
// the dialog, such as the editor it opened, are checked after ShowFromLua returns. The editors
// belong to the shared main frame, so they are closed before and after each test.
class SymbolInfo : public testing::Test
{
protected:
    void SetUp() override
    {
        wstest::ResetCalls();
        wstest::Frame().GetEditorManager()->CloseAll();
        m_folder = qmtest::MakeTempDir(wxT("info"));
        m_path = m_folder + wxT("/shapes.lua");
        ASSERT_TRUE(qmtest::WriteFile(m_path, "local shapes = {}\nfunction shapes.f()\nend\n"));
    }
    void TearDown() override { wstest::Frame().GetEditorManager()->CloseAll(); }

    // Opens the dialog from Lua; `drive` runs while it is shown and must end it.
    void ShowFromLua(const std::string& arguments, const std::function<void(CSymbolInfoDlg&)>& drive)
    {
        bool driven = false;
        // Queued before the dialog exists. Capturing locals by reference works because the Lua
        // call below does not return until the dialog has ended.
        wxTheApp->CallAfter([&] {
            CSymbolInfoDlg* dialog = wstest::FindDialog<CSymbolInfoDlg>();
            ASSERT_NE(nullptr, dialog);
            driven = true;
            drive(*dialog);
            // Ends a dialog that the checks left open; otherwise the Lua call would never return.
            if (dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
        });
        wstest::Lua("Quillmere.ShowSymbolInfoDialog(" + arguments + ")");
        // Stays false if the queued call never ran or found no dialog, so skipped checks cannot
        // pass unnoticed.
        EXPECT_TRUE(driven);
    }

    // Nothing is escaped, so the path must hold no single quote and no backslash.
    std::string Quoted(const wxString& path) { return "'" + qmtest::Narrow(path) + "'"; }

    wxString m_folder;
    wxString m_path;
};

wxButton* Button(CSymbolInfoDlg& dialog, int id)
{
    // The cast is unchecked: the id must be that of a wxButton in this dialog.
    return static_cast<wxButton*>(dialog.FindWindow(id));
}
}

TEST_F(SymbolInfo, ShowsTheDetailAndPlaceAndJumpsToTheLine)
{
    ShowFromLua("'T& f()', " + Quoted(m_path) + ", 2", [&](CSymbolInfoDlg& dialog) {
        EXPECT_EQ(wxT("Symbol Info"), dialog.GetTitle());
        // GetLabelText drops mnemonic markers, so the ampersand survives only if the dialog
        // escaped it in the label.
        EXPECT_EQ(wxT("T& f()"), dialog.GetDetailLabel()->GetLabelText());
        EXPECT_EQ(wxT("In ") + m_path + wxT(" at line 2"), dialog.GetLocationLabel()->GetLabelText());
        EXPECT_EQ("preview.init,preview.load", wstest::Calls());
        CContextScintilla* preview = dialog.GetPreview();
        EXPECT_EQ(wxT("function shapes.f()\n"), preview->GetSelectedText());
        wstest::Click(Button(dialog, wxID_OK));
        EXPECT_FALSE(dialog.IsModal());
    });
    CScintillaView* editor = wstest::Frame().GetEditorManager()->GetCurrentScintillaView();
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(qmtest::Narrow(m_path), editor->GetFilePath());
    EXPECT_EQ(1, editor->LineFromPosition(editor->GetSelectionStart()));
    EXPECT_EQ(wxT("function shapes.f()\n"), editor->GetSelectedText());
}

TEST_F(SymbolInfo, APreviewKeptByAPluginIsAnErrorOnceTheDialogIsGone)
{
    ShowFromLua("'f', " + Quoted(m_path) + ", 1", [&](CSymbolInfoDlg& dialog) {
        // While the dialog shows, the preview is the plugin's to use.
        EXPECT_EQ("true", wstest::LuaText("pcall(function() ws.kept_preview:SendMsg(2181, 0, 'x') end)"));
        wstest::Click(Button(dialog, wxID_CANCEL));
    });
    // Lets the closed dialog finish its destruction before the kept preview is tried again.
    qmtest::PumpPending();
    // pcall returns false and then the message; select(2, ...) keeps only the message.
    const std::string error =
        wstest::LuaText("select(2, pcall(function() ws.kept_preview:SendMsg(2181, 0, 'x') end))");
    EXPECT_NE(std::string::npos, error.find("no longer exists")) << error;
    wstest::Lua("ws.kept_preview = nil");
}

TEST_F(SymbolInfo, ALineBelowOneIsShownAsGivenAndJumpedToAsTheFirst)
{
    ShowFromLua("'f', " + Quoted(m_path) + ", -3", [&](CSymbolInfoDlg& dialog) {
        EXPECT_EQ(wxT("In ") + m_path + wxT(" at line -3"), dialog.GetLocationLabel()->GetLabelText());
        wstest::Click(Button(dialog, wxID_OK));
    });
    CScintillaView* editor = wstest::Frame().GetEditorManager()->GetCurrentScintillaView();
    ASSERT_NE(nullptr, editor);
    // The label keeps -3 as it was given, but the jump goes to the first line.
    EXPECT_EQ(0, editor->LineFromPosition(editor->GetSelectionStart()));
}

TEST_F(SymbolInfo, ReferenceAsksOnlyTheFirstLookupWhileTheDialogCloses)
{
    int result = 0;
    ShowFromLua("'T& f()', " + Quoted(m_path) + ", 1", [&](CSymbolInfoDlg& dialog) {
        // Drops the preview.init and preview.load records of the opening, so only the lookup
        // remains to compare.
        wstest::ResetCalls();
        wstest::Click(dialog.GetReferenceButton());
        // Read while the dialog still exists. wxID_OK also tells the button's own ending from the
        // wxID_CANCEL that ShowFromLua falls back on.
        result = dialog.GetReturnCode();
        EXPECT_FALSE(dialog.IsModal());
    });
    EXPECT_EQ(wxID_OK, result);
    EXPECT_EQ("first.lookup:T& f()", wstest::Calls());
}

TEST_F(SymbolInfo, AMissingFileShowsNoPlaceAndJumpOpensNothing)
{
    for (const std::string& file : {Quoted(m_folder + wxT("/missing.lua")), std::string("''")})
    {
        ShowFromLua("'f', " + file + ", 1", [&](CSymbolInfoDlg& dialog) {
            EXPECT_EQ(wxT(""), dialog.GetLocationLabel()->GetLabelText());
            EXPECT_EQ(0, dialog.GetPreview()->GetLength());
            // The other button is there and does nothing.
            wstest::Click(dialog.GetOpenButton());
            EXPECT_TRUE(dialog.IsModal());
            wstest::Click(Button(dialog, wxID_OK));
        });
        // SetUp closed all editors, so null here means that neither round opened one.
        EXPECT_EQ(nullptr, wstest::Frame().GetEditorManager()->GetCurrentScintillaView()) << file;
    }
}
