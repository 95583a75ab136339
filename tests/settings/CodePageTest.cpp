// The symbol-parser page's code editor as plugins set it up: fixture plugins
// that record the calls, one that fails first, and the bundled suite.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listbook.h>
#include <wx/listbox.h>

#include "support/AppTestSupport.h"
#include "SettingsTestSupport.h"
#include "settings/ConfigDialog.h"
#include "settings/SymbolParserCodePage.h"
#include "settings/SymbolParserConfig.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"

using namespace settingstest;

namespace
{
// Creates the symbol parser's code page inside a main frame with a chosen set of plugins, calls
// Initialize, and compares the calls the plugins recorded with the state the page ends up in. Each
// test must assign `frame` before it calls MakePage, which uses it as the parent window; TearDown
// then destroys the frame and the page with it. Two tests use the page inside the full settings
// dialog instead, where it lives only as long as that dialog.
class CodePage : public testing::Test
{
protected:
    void TearDown() override
    {
        // Still null when a test stops before its frame is made.
        if (frame)
            apptest::DestroyFrame(frame);
    }
    // A page in a window of its own (destroyed with the frame).
    CSymbolParserCodePage* MakePage()
    {
        window = new wxFrame(frame, wxID_ANY, wxT("Code page test"), wxDefaultPosition, wxSize(400, 300));
        auto* page = new CSymbolParserCodePage(window, wxT("Symbol Parser"), wxID_ANY);
        window->Show();
        return page;
    }

    CMainFrm* frame = nullptr;
    wxFrame* window = nullptr;
};
}

TEST_F(CodePage, WithoutPluginsOnlyTheLineEndsAreSet)
{
    frame = MakeFrame();
    CSymbolParserCodePage* page = MakePage();
    // The default lexer is remembered rather than written as a number, because the test is only
    // that it stays the same.
    const int lexer = page->GetLexer();
    // Starts from another mode, so that the LF found afterwards can only come from Initialize.
    page->SetEOLMode(wxSTC_EOL_CRLF);
    page->Initialize();
    EXPECT_EQ(wxSTC_EOL_LF, page->GetEOLMode());
    EXPECT_EQ(lexer, page->GetLexer());
    // The text must come back unchanged, mixed line ends included: the LF mode does not convert a
    // \r\n already in the code.
    for (const wxChar* code : {wxT(""), wxT("return {}\n"), wxT("a\r\nb\n\tc \u00e9")})
    {
        page->SetCode(code);
        EXPECT_EQ(code, page->GetCode());
    }
    EXPECT_EQ(wxT(""), TakePluginsOutput());
}

TEST_F(CodePage, PluginsSetItUpInOrderThroughItsRawMessages)
{
    frame = MakeFrame(wxT("codepage"));
    CSymbolParserCodePage* page = MakePage();
    page->Initialize();
    // The fixture records its calls in a Lua table, so the joined text checks order and arguments
    // at once. The first lexer entry sees 15 and the second sees 3.
    EXPECT_EQ("scintilla|buffer|styles C:\\mockups.lua|lexer 15 C:\\mockups.lua|lexer 3",
              Lua("return table.concat(cp_calls, '|')"))
        << "the lexer chosen at the styles step, then the one the first lexer step chose";
    EXPECT_EQ(wxT(""), TakePluginsOutput());
    EXPECT_EQ(wxSTC_EOL_LF, page->GetEOLMode()) << "after the plugins";
    EXPECT_EQ(7, page->GetTabWidth());
    EXPECT_EQ(wxT("Monospace"), page->StyleGetFaceName(5));
    EXPECT_EQ(wxT("m"), page->GetProperty(wxT("qm.code.message")));
    EXPECT_EQ(wxT("p"), page->GetProperty(wxT("qm.code.property")));
    EXPECT_EQ("CSymbolParserCodePage", Lua("return Quillmere.CSymbolParserCodePage and 'CSymbolParserCodePage'"));

    // A plugin may keep the page of a settings dialog; once the dialog is
    // closed, using it is a Lua error.
    auto* dialog = new CConfigDialog(frame, frame->GetEditorManager(), wxID_ANY, wxT("Configuration"),
                                     wxDefaultPosition, wxSize(799, 629));
    // Selecting page 4, the symbol parser page, sets it up; from then on cp_kept is this dialog's
    // page, not the one made above.
    Controls<wxListbook>(dialog)[0]->SetSelection(4);
    EXPECT_EQ("0", Lua("return cp_kept:SendMsg(2006, 0, 0)")) << "the dialog's page";  // SCI_GETLENGTH
    dialog->Destroy();
    // Destroy leaves the deletion of a top-level window to the event loop, so the pending work
    // must run before the page is really gone.
    qmtest::PumpPending();
    // The calls mix numbers and strings in their arguments, so that each of these forms is seen to
    // refuse the dead page.
    for (const char* use : {"cp_kept:SendMsg(2036, 4, 0)", "cp_kept:SendMsg(2056, 5, 'x')",
                            "cp_kept:SendMsg(4004, 'a', 'b')", "cp_kept:SendProperty('a', 'b')"})
    {
        // pcall turns the error into data: the text starts with "false" when the call failed, and
        // the message follows it.
        const std::string result = Lua(std::string("local ok, e = pcall(function() return ") + use +
                                       " end) return tostring(ok) .. ' ' .. tostring(e)");
        EXPECT_NE(std::string::npos, result.find("false")) << use << result;
        EXPECT_NE(std::string::npos, result.find("no longer exists")) << use << result;
    }
    Lua("cp_kept = nil collectgarbage('collect')");
}

TEST_F(CodePage, AFailureAtTheFirstPointStopsAllFourAndIsLogged)
{
    frame = MakeFrame(wxT("codepage_fail"));
    CSymbolParserCodePage* page = MakePage();
    page->Initialize();
    // An empty record shows that the error ended the whole set-up, not just its own step.
    EXPECT_EQ("", Lua("return table.concat(cpf_calls, '|')"));
    const wxString log = TakePluginsOutput();
    EXPECT_NE(wxString::npos, log.find(wxT("code editor set-up broke"))) << log;
    EXPECT_EQ(wxSTC_EOL_LF, page->GetEOLMode()) << "set also after a failure";
    page->SetCode(wxT("still usable"));
    EXPECT_EQ(wxT("still usable"), page->GetCode());
}

TEST_F(CodePage, TheBundledSuiteGivesItTheLuaLexer)
{
    frame = apptest::MakeFrame(wxT(QM_STAGE_DIR "/plugins/common"), wxT("Code page suite frame"));
    // Takes away what the suite wrote while starting, so that the check below sees only output
    // caused by the page.
    TakePluginsOutput();
    CSymbolParserCodePage* page = MakePage();
    page->Initialize();
    EXPECT_EQ(wxT(""), TakePluginsOutput());
    EXPECT_EQ(wxSTC_LEX_LUA, page->GetLexer());
    EXPECT_EQ(wxSTC_EOL_LF, page->GetEOLMode());
}

// The page in the dialog, on a parser of each kind, with the bundled suite.
TEST_F(CodePage, ScreenshotsOfTheSymbolParserPage)
{
    frame = apptest::MakeFrame(wxT(QM_STAGE_DIR "/plugins/common"), wxT("Code page suite frame"));
    // The parsers file has to be in place before the page is selected, because the page reads it
    // when it is initialised.
    ASSERT_TRUE(qmtest::WriteFile(CSymbolParserConfig::FilePath(),
                                  qmtest::ReadFile(wxT(QM_TEST_FIXTURES "/symbolparser/parsers.xml"))));
    auto* dialog = new CConfigDialog(frame, frame->GetEditorManager(), wxID_ANY, wxT("Configuration"),
                                     wxDefaultPosition, wxSize(799, 629));
    dialog->Show();
    wxListbook* book = Controls<wxListbook>(dialog)[0];
    book->SetSelection(4);
    // The cast is unchecked and relies on the page order of the dialog.
    auto* page = static_cast<CSymbolParserConfig*>(book->GetPage(4));
    ASSERT_TRUE(page->m_bInitialized);
    // The first shot may catch the dialog still moving into place.
    Screenshot(dialog, wxT("settings-symbolparser-regex.png"));
    Screenshot(dialog, wxT("settings-symbolparser-regex.png"));
    wxListBox* list = Controls<wxListBox>(page)[0];
    list->SetSelection(1);
    // SetSelection on a list box sends no event, so the page would not notice the other parser;
    // the event is sent by hand.
    wxCommandEvent select(wxEVT_LISTBOX, list->GetId());
    select.SetEventObject(list);
    list->ProcessWindowEvent(select);
    Screenshot(dialog, wxT("settings-symbolparser-code.png"));
    dialog->Destroy();
    qmtest::PumpPending();
    // The file lies at the path the page itself reads, so leaving it there would change what later
    // tests see.
    wxRemoveFile(CSymbolParserConfig::FilePath());
}
