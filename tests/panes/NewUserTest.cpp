// The Output pane as a new user meets it: a plugin suite's menu item fills
// the search results, the candidate list and the preview; a double click on
// a search row opens its file at its line in an editor tab. A screenshot of
// each page goes to the test artefacts.
#include <gtest/gtest.h>

#include <string>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include "PanesTestSupport.h"
#include "support/RealInput.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
#include "panes/ChoiceBook.h"
#include "panes/ContextCandidate.h"
#include "panes/ContextScintilla.h"
#include "panes/ContextView.h"
#include "panes/OutputPane.h"
#include "panes/SearchResultView.h"
#include "scripting/GlobalWindows.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"

using notebooktest::RealInput;
using panestest::RunLua;
using panestest::ViewsFrame;

namespace
{
// Each line carries its own one-based number: Lines(3, "gamma") gives "gamma = 1", "gamma = 2" and
// "gamma = 3", each ended by a newline. A position found in the text can so be checked against the
// line it names.
std::string Lines(int count, const std::string& word)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += word + " = " + std::to_string(i) + "\n";
    return text;
}
}

TEST(NewUser, AMenuItemFillsThePagesAndASearchRowOpensItsFile)
{
    ViewsFrame f("/newuser");
    RealInput input;
    ASSERT_TRUE(input.IsOk());
    const wxString dir = qmtest::MakeTempDir(wxT("newuser"));
    ASSERT_TRUE(qmtest::WriteFile(dir + wxT("/alpha.lua"), Lines(5, "alpha")));
    ASSERT_TRUE(qmtest::WriteFile(dir + wxT("/beta.lua"), Lines(10, "beta")));
    ASSERT_TRUE(qmtest::WriteFile(dir + wxT("/gamma.lua"), Lines(3, "gamma")));
    // The Lua globals have to exist before the menu event is sent, so that a script run by it can
    // already find the directory. An empty result from RunLua is what the tests count as success.
    ASSERT_EQ("", RunLua("newuser_dir = '" + qmtest::Narrow(dir) + "' newuser_log = {}"));

    // The item is looked up by its menu and label, so the test needs no fixed id. If no such item
    // exists, the assertion stops the test before an event with a meaningless id goes out.
    const int id = f.frame->GetMenuBar()->FindMenuItem(wxT("Search"), wxT("Show Samples"));
    ASSERT_NE(wxNOT_FOUND, id);
    wxCommandEvent menu(wxEVT_MENU, id);
    menu.SetEventObject(f.frame);
    // ProcessWindowEvent handles the event before it returns, which is why the checks below follow
    // without pumping the event loop.
    f.frame->ProcessWindowEvent(menu);

    COutputPane* pane = CGlobalWindows::GetOutputPane();
    wxListCtrl* results = CGlobalWindows::GetSearchResultView()->GetListCtrl();
    CContextView* context = CGlobalWindows::GetContextView();
    EXPECT_EQ(3, results->GetItemCount());
    EXPECT_EQ(3u, context->GetCandidate()->GetListBox()->GetCount());
    EXPECT_EQ(1, context->GetBook()->GetSelection()) << "the preview shows after Goto";
    CContextScintilla* preview = context->GetPreview();
    EXPECT_EQ(wxString(Lines(10, "beta")), preview->GetText());
    // Scintilla counts lines from zero, so 2 is the third line, "beta = 3".
    EXPECT_EQ(2, preview->LineFromPosition(preview->GetSelectionStart()));
    EXPECT_EQ(2, pane->GetNotebook()->GetSelection());

    // A screenshot of every page, as the user sees it.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // The order has to match the notebook's pages, as one index picks both the page and the file
    // name. Index 2 is the search page, which is also the selection expected above.
    const char* const shots[] = {"output-plugins.png", "output-buildlog.png", "output-search.png",
                                 "output-context.png"};
    for (size_t page = 0; page < 4; ++page)
    {
        pane->GetNotebook()->SetSelection(page);
        wxWindow* shown = pane->GetNotebook()->GetPage(page);
        // The page must be on screen and painted before the capture, because the picture is taken
        // from the screen: wait for it, force its paint, then let the remaining events run.
        qmtest::PumpUntil([shown] { return shown->IsShownOnScreen(); });
        shown->Update();
        qmtest::PumpPending();
        const wxImage image = input.Capture(pane->GetScreenRect());
        EXPECT_TRUE(image.SaveFile(QM_TEST_ARTEFACTS "/" + wxString(shots[page]), wxBITMAP_TYPE_PNG));
    }

    // The second row: beta.lua, line 4.
    CGlobalWindows::SelectSearchResultView();
    // The screenshot loop left page 3 selected, so the list has to come back on screen first; a
    // real double click would otherwise land on whatever covers its place.
    ASSERT_TRUE(qmtest::PumpUntil([results] { return results->IsShownOnScreen(); }));
    qmtest::PumpPending();
    wxRect row;
    ASSERT_TRUE(results->GetItemRect(1, row));
    // The point is 40 pixels in from the row's left edge and halfway down it, well away from the
    // borders to the neighbouring rows.
    panestest::DoubleClick(input, results, wxPoint(row.x + 40, row.y + row.height / 2));
    CEditorManager* editors = f.frame->GetEditorManager();
    // The file opens through events, so there may be no current view for a while, or one of
    // another file; the condition allows for both. The full path is checked once the wait is over.
    ASSERT_TRUE(qmtest::PumpUntil([editors] {
        CScintillaView* view = editors->GetCurrentScintillaView();
        return view && view->GetFilePath().find("beta.lua") != std::string::npos;
    }));
    CScintillaView* view = editors->GetCurrentScintillaView();
    EXPECT_EQ(qmtest::Narrow(dir) + "/beta.lua", view->GetFilePath());
    EXPECT_EQ(3, view->LineFromPosition(view->GetSelectionStart())) << "line 4 selected";
    EXPECT_EQ("", f.TakePluginsOutput());
}
