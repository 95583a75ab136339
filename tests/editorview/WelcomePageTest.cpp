// The welcome page: its links, and how the editor area looks with it.
#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/html/htmlwin.h>

#include "EditorTestSupport.h"
#include "app/AppTestSupport.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
#include "platform/wxFlatNotebook.h"
#include "shell/MainFrm.h"
#include "support/TestSupport.h"

using namespace edittest;

namespace
{
// Sends made link events straight to the frame's event handler, so no test has to hit a link with
// the pointer, and then looks at what the frame did: which addresses it passed to the launcher, or
// which tabs it opened. The last test opens its files through the editor manager instead and
// copies the drawn frame into a picture. Each test makes its own frame and destroys it at the end,
// after closing the editors it opened.
void ClickLink(CMainFrm* frame, const wxString& href)
{
    wxHtmlLinkEvent event(wxID_ANY, wxHtmlLinkInfo(href));
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
}
}

TEST(WelcomePage, OnlyWebAndMailLinksLeaveTheProgram)
{
    CMainFrm* frame = MakeEditorFrame();
    std::vector<wxString> launched;
    // A recorder stands in for the launcher, so no browser or mail program starts. The lambda
    // refers to the local vector, so the previous launcher has to be back before the test ends.
    const CMainFrm::LinkLauncher previous =
        CMainFrm::SetLinkLauncher([&launched](const wxString& url) { launched.push_back(url); });
    for (const wxChar* href : {wxT("https://example.org/a?b=1"), wxT("HTTP://example.org"), wxT("mailto:a@b.c"),
                               wxT("file:///etc/passwd"), wxT("javascript:alert(1)"), wxT("/usr/bin/xterm"),
                               wxT("ftp://example.org")})
        ClickLink(frame, href);
    CMainFrm::SetLinkLauncher(previous);
    EXPECT_EQ((std::vector<wxString>{wxT("https://example.org/a?b=1"), wxT("HTTP://example.org"),
                                     wxT("mailto:a@b.c")}),
              launched);
    apptest::DestroyFrame(frame);
}

TEST(WelcomePage, RecentFileLinksOpenTabs)
{
    CMainFrm* frame = MakeEditorFrame();
    // The blank and the ampersand in the name must come through both the link's argument and the
    // tab's caption unchanged.
    const wxString file = MakeFile(wxT("linked & listed.txt"), "linked");
    ClickLink(frame, wxT("action:open-file:") + file);
    // The tab is waited for by pumping events, so the check does not rely on the file being open
    // as soon as the link event returns.
    EXPECT_TRUE(qmtest::PumpUntil([frame] { return frame->GetEditorManager()->GetEditorCount() == 1; }));
    EXPECT_EQ(wxT("linked & listed.txt"), frame->GetNotebook()->GetPageText(frame->GetNotebook()->GetSelection()));
    frame->GetEditorManager()->CloseAll();
    apptest::DestroyFrame(frame);
}

// Saves the frame as the X server shows it: the welcome tab and two editor
// tabs, the second modified.
TEST(WelcomePage, ScreenshotOfTheEditorArea)
{
    CMainFrm* frame = MakeEditorFrame();
    frame->SetSize(1000, 700);
    frame->SendSizeEvent();
    CEditorManager* editors = frame->GetEditorManager();
    editors->Open(MakeFile(wxT("clean.lua"), "print('clean')"));
    editors->Open(MakeFile(wxT("modified.lua"), "local x = 1"));
    // With the caret at the end the new line follows the old text, and the edit puts the star on
    // the caption. The welcome page is tab 0, so this second file is tab 2.
    editors->GetCurrentScintillaView()->DocumentEnd();
    editors->GetCurrentScintillaView()->AddText(wxT("\nlocal y = 2"));
    ASSERT_TRUE(editors->IsWelcomePage(0));
    EXPECT_EQ(wxT("modified.lua*"), frame->GetNotebook()->GetPageText(2));
    frame->Raise();
    frame->Update();
    // Paint events still queued have to be handled before the copy, or the picture could show
    // stale content.
    qmtest::PumpPending();

    const wxSize size = frame->GetClientSize();
    wxBitmap shot(size.x, size.y);
    {
        // The inner scope destroys the memory DC, which releases the bitmap before it is saved.
        wxClientDC screen(frame);
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    EXPECT_TRUE(shot.SaveFile(QM_TEST_ARTEFACTS "/editor-tabs.png", wxBITMAP_TYPE_PNG));

    // Once the save point is set the editor no longer counts as modified when CloseAll reaches it.
    editors->GetCurrentScintillaView()->SetSavePoint();
    editors->CloseAll();
    apptest::DestroyFrame(frame);
}
