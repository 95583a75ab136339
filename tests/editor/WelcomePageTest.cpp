// The welcome page: its links, and how the editor area looks with it.
#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filehistory.h>
#include <wx/html/htmlwin.h>

#include "support/EditorTestSupport.h"
#include "support/AppTestSupport.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
#include "platform/LuaText.h"
#include "platform/wxFlatNotebook.h"
#include "base/FileHistoryStore.h"
#include "base/TestHooks.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"

using namespace edittest;

namespace
{
// ProcessEvent runs the frame's handlers before it returns. What a handler sets going may finish
// later, so tests that open a file this way pump events until its tab is there.
void ClickLink(CMainFrm* frame, const wxString& href)
{
    wxHtmlLinkEvent event(wxID_ANY, wxHtmlLinkInfo(href));
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
}

// The links of a rendered page, as the HTML window decoded them.
void CollectLinks(const wxHtmlCell* cell, std::vector<wxString>& links)
{
    // Siblings are walked by the loop and children by recursion, which gives the links in page
    // order. A null cell ends the walk, so a cell without children needs no check.
    for (; cell; cell = cell->GetNext())
    {
        const wxHtmlLinkInfo* link = cell->GetLink();
        // A link's text can span several cells that all carry the same address, so only a change
        // from the last entry is added: cells A A B A give A, B, A. An address listed at two
        // separate places therefore still counts twice.
        if (link && (links.empty() || links.back() != link->GetHref()))
            links.push_back(link->GetHref());
        CollectLinks(cell->GetFirstChild(), links);
    }
}

// The recent lists as a previous run left them.
void StoreRecentLists(const std::vector<wxString>& files, const std::vector<wxString>& solutions)
{
    // The history holds nine entries and puts each added file first, so the last of the vector
    // heads the list.
    wxFileHistory fileHistory(9);
    for (const wxString& file : files)
        fileHistory.AddFileToHistory(file);
    SaveFileHistory(fileHistory, wxT("Quillmere"));
    wxFileHistory solutionHistory(9);
    for (const wxString& solution : solutions)
        solutionHistory.AddFileToHistory(solution);
    SaveFileHistory(solutionHistory, wxT("QuillmereSolution"));
}
}

// The page fills its template only: a path in a table that names a
// placeholder (or an environment variable) stays that path from one start to
// the next and in its link.
TEST(WelcomePage, PathsNamingPlaceholdersOpenAsTheyAre)
{
    const wxString folder = qmtest::MakeTempDir(wxT("placeholders"));
    std::vector<wxString> files, solutions;
    // HOME gives, for example, x$(HOME)y.txt in the folder. If any step expanded it, the address
    // looked for below would not be among the links.
    for (const wxChar* name : {wxT("InstallPath"), wxT("SolutionsTable"), wxT("FilesTable"), wxT("ACTIVE_CAPTION"),
                               wxT("ACTIVE_CAPTION_TEXT"), wxT("HOME")})
    {
        files.push_back(folder + wxT("/x$(") + name + wxT(")y.txt"));
        solutions.push_back(folder + wxT("/x$(") + name + wxT(")y.qmsln"));
    }
    // And with a byte the code page cannot read.
    files.push_back(folder + CLuaText::PathToWx("/caf\xE9$(FilesTable).txt"));
    solutions.push_back(folder + CLuaText::PathToWx("/caf\xE9$(FilesTable).qmsln"));
    // Only the files are created, since their links must open tabs. The solutions are mere list
    // entries, checked by what a click logs.
    for (const wxString& file : files)
        ASSERT_TRUE(std::ofstream(CLuaText::PathToLua(file)) << "placeholder") << file;
    StoreRecentLists(files, solutions);
    CMainFrm* frame = MakeEditorFrame();
    auto* page = dynamic_cast<wxHtmlWindow*>(frame->GetNotebook()->GetPage(0));
    ASSERT_NE(nullptr, page);
    std::vector<wxString> links;
    // The addresses are copied out before the first click, because opening files changes the
    // recent list that the page is made from.
    CollectLinks(page->GetInternalRepresentation(), links);

    CEditorManager* editors = frame->GetEditorManager();
    for (const wxString& file : files)
    {
        const wxString href = wxT("action:open-file:") + file;
        // A count of 0 means the path was altered on its way into the link, and 2 that it was
        // listed twice.
        EXPECT_EQ(1, std::count(links.begin(), links.end(), href)) << href;
        ClickLink(frame, href);
        // There may be no current editor view while the welcome tab is in front, so the view is
        // tested before its path.
        ASSERT_TRUE(qmtest::PumpUntil([&] {
            return editors->GetCurrentScintillaView() && editors->GetCurrentScintillaView()->GetFileFullPath() == file;
        })) << file;
    }
    // Six placeholder names and the one with the stray byte; the welcome tab is not counted.
    EXPECT_EQ(7, editors->GetEditorCount());
    // Drops what opening the files logged, so that the first solution's log holds its own line
    // only.
    TakeLog();
    for (const wxString& solution : solutions)
    {
        const wxString href = wxT("action:open-file:") + solution;
        EXPECT_EQ(1, std::count(links.begin(), links.end(), href)) << href;
        ClickLink(frame, href);
        std::string log;
        EXPECT_TRUE(qmtest::PumpUntil([&] { return !(log += TakeLog()).empty(); }));
        EXPECT_EQ("solution " + CLuaText::PathToLua(solution), log);
    }
    editors->CloseAll();
    apptest::DestroyFrame(frame);
    StoreRecentLists({}, {});
}

TEST(WelcomePage, OnlyWebAndMailLinksLeaveTheProgram)
{
    CMainFrm* frame = MakeEditorFrame();
    std::vector<wxString> launched;
    {
        // The hook writes to the vector by reference, so the vector is declared outside the block
        // and outlives it.
        CScopedTestHook launcher(&STestHooks::linkLauncher,
                                 [&launched](const wxString& url) { launched.push_back(url); });
        for (const wxChar* href : {wxT("https://example.org/a?b=1"), wxT("HTTP://example.org"), wxT("mailto:a@b.c"),
                                   wxT("file:///etc/passwd"), wxT("javascript:alert(1)"), wxT("/usr/bin/xterm"),
                                   wxT("ftp://example.org")})
            ClickLink(frame, href);
    }
    // The upper-case scheme counts as a web link and its address is passed on unchanged.
    EXPECT_EQ((std::vector<wxString>{wxT("https://example.org/a?b=1"), wxT("HTTP://example.org"),
                                     wxT("mailto:a@b.c")}),
              launched);
    apptest::DestroyFrame(frame);
}

TEST(WelcomePage, RecentFileLinksOpenTabs)
{
    CMainFrm* frame = MakeEditorFrame();
    const wxString file = MakeFile(wxT("linked & listed.txt"), "linked");
    ClickLink(frame, wxT("action:open-file:") + file);
    EXPECT_TRUE(qmtest::PumpUntil([frame] { return frame->GetEditorManager()->GetEditorCount() == 1; }));
    // The ampersand must show in the tab as itself, neither dropped as a shortcut mark nor written
    // as an entity.
    EXPECT_EQ(wxT("linked & listed.txt"), frame->GetNotebook()->GetPageText(frame->GetNotebook()->GetSelection()));
    frame->GetEditorManager()->CloseAll();
    apptest::DestroyFrame(frame);
}

// The recent files the page lists are those of the list as it is whenever
// the page is shown: the last run's at start, then those opened since.
TEST(WelcomePage, ListsTheRecentFilesAsTheyAreEachTimeItIsShown)
{
    const wxString before = MakeFile(wxT("from the last run.txt"), "before");
    StoreRecentLists({before}, {});
    CMainFrm* frame = MakeEditorFrame();
    CEditorManager* editors = frame->GetEditorManager();
    ASSERT_TRUE(editors->IsWelcomePage(0));
    auto* page = dynamic_cast<wxHtmlWindow*>(frame->GetNotebook()->GetPage(0));
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(page->ToText().Contains(wxT("from the last run.txt"))) << page->ToText();

    editors->Open(MakeFile(wxT("opened now.txt"), "now"));
    // Opening the file brought its own tab to the front, so the welcome tab has to be selected
    // again to be shown.
    frame->GetNotebook()->SetSelection(0);
    EXPECT_TRUE(qmtest::PumpUntil([page] { return page->ToText().Contains(wxT("opened now.txt")); }))
        << page->ToText();
    EXPECT_TRUE(page->ToText().Contains(wxT("from the last run.txt"))) << page->ToText();
    EXPECT_FALSE(page->ToText().Contains(wxT("No files found."))) << page->ToText();
    editors->CloseAll();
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
    editors->GetCurrentScintillaView()->DocumentEnd();
    editors->GetCurrentScintillaView()->AddText(wxT("\nlocal y = 2"));
    ASSERT_TRUE(editors->IsWelcomePage(0));
    EXPECT_EQ(wxT("modified.lua*"), frame->GetNotebook()->GetPageText(2));
    // The copy below reads pixels from the screen, so the frame must be in front and drawn first.
    frame->Raise();
    frame->Update();
    qmtest::PumpPending();

    const wxSize size = frame->GetClientSize();
    wxBitmap shot(size.x, size.y);
    {
        // The block ends before the bitmap is saved, because it must no longer be selected into
        // the memory DC by then.
        wxClientDC screen(frame);
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    EXPECT_TRUE(shot.SaveFile(QM_TEST_ARTEFACTS "/editor-tabs.png", wxBITMAP_TYPE_PNG));

    // Clears the modified mark, so that closing all tabs has no unsaved edit to ask about.
    editors->GetCurrentScintillaView()->SetSavePoint();
    editors->CloseAll();
    apptest::DestroyFrame(frame);
}
