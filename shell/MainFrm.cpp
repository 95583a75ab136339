/*
 * Builds the main window and routes its events. The constructor publishes the frame, lays out the
 * panes, menu, status bar and welcome page, and then creates the shared managers, which the
 * destructor deletes again. Clicks on the welcome page and files handed over by other threads take
 * one path: a "link_action" menu event carrying a StartPageData record, queued to the frame and
 * carried out by OnStartPageEvent on the UI thread. Solution requests go on to plugins through
 * extension points.
 */
#include "shell/MainFrm.h"

#include <memory>
#include <mutex>
#include <wx/colordlg.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "panes/ChoiceBook.h"
#include "panes/DrawingUtils.h"
#include "panes/OutputPane.h"
#include "panes/OutputViewControlBar.h"
#include "platform/Platform.h"
#include "platform/wxFlatNotebook.h"
#include "pluginhost/ExtensionPoint.h"
#include "pluginhost/PluginsRegistry.h"
#include "rundebug/CompilationManager.h"
#include "rundebug/DebugPane.h"
#include "rundebug/DebuggingManager.h"
#include "rundebug/RunningManager.h"
#include "shell/AppPaths.h"
#include "shell/ConfigManager.h"
#include "shell/GlobalWindows.h"
#include "shell/StartPageData.h"
#include "shell/wxMyFileDropTarget.h"
#include "workspace/SymbolView.h"
#include "workspace/WorkspacePane.h"

namespace
{
CMainFrm* g_pMainFrm = nullptr;
// Guards g_pMainFrm against the single-instance listener thread, which posts
// to the frame while the UI thread may be destroying it.
std::mutex g_mainFrmMutex;

// Has to stand above the event table: both are initialized at start-up in the order of this file,
// and the table copies the id.
const long g_notebookId = wxNewId();

const wxChar* const kDefaultTitle = wxT("Vantrel Quillmere");

bool HasExtensions(const wxString& point)
{
    // The ids are not used; the call is made for its result alone.
    std::vector<wxString> ids;
    return CPluginsRegistry::QueryInstance()->GetExtensionsUnderExtensionPoint(point, ids);
}

// Colour string of the welcome page: the colour's name when the colour
// database knows exactly this colour, otherwise its rgb() form.
wxString ColourString(const wxColour& colour)
{
    const wxString name = wxTheColourDatabase->FindName(colour);
    if (!name.empty())
        return name.Lower();
    return wxString::Format(wxT("rgb(%d, %d, %d)"), colour.Red(), colour.Green(), colour.Blue());
}

// The frame icon: a 32 x 32 picture drawn once, a blue rounded tile with a
// light quill stroke across it.
wxIcon MakeFrameIcon()
{
    wxImage image(32, 32);
    image.InitAlpha();
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 32; ++x)
        {
            // The four 3 x 3 corner blocks (0 to 2 and 29 to 31 on both axes) become transparent,
            // which rounds the tile.
            const bool corner = (x < 3 || x > 28) && (y < 3 || y > 28);
            // Shade runs from 90 at the top left to 214 at the bottom right, so blue peaks at 254
            // and green at 147, both within a byte.
            const int shade = 90 + (x + y) * 2;
            unsigned char r = 30, g = static_cast<unsigned char>(shade / 2 + 40), b = static_cast<unsigned char>(shade + 40);
            // Zero on the diagonal from bottom left to top right. The stroke is five pixels wide
            // there, fading from 235 in the middle to 195 at its edges.
            const int stroke = x + y - 31;
            if (stroke >= -2 && stroke <= 2 && x > 6 && x < 26)
                r = g = b = static_cast<unsigned char>(235 - std::abs(stroke) * 20);
            image.SetRGB(x, y, r, g, b);
            image.SetAlpha(x, y, corner ? 0 : 255);
        }
    }
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}
}

CMainFrm* GetMainFrame()
{
    // Read without the mutex, so this is for the UI thread, which creates and destroys the frame.
    // Other threads go through PostToMainFrame.
    return g_pMainFrm;
}

bool PostToMainFrame(wxEvent& event)
{
    // Held until the event is queued, so the frame cannot go away between the test and the call.
    // AddPendingEvent queues a copy, so the caller's event may be a local. On false nothing was
    // queued and a client object still belongs to the caller.
    std::lock_guard<std::mutex> lock(g_mainFrmMutex);
    if (!g_pMainFrm)
        return false;
    event.SetEventObject(g_pMainFrm);
    g_pMainFrm->GetEventHandler()->AddPendingEvent(event);
    return true;
}

long CMainFrm::NotebookId()
{
    return g_notebookId;
}

wxBEGIN_EVENT_TABLE(CMainFrm, wxFrame)
    EVT_FLATNOTEBOOK_PAGE_CHANGED(g_notebookId, CMainFrm::OnPageChanged)
    EVT_FLATNOTEBOOK_PAGE_CHANGING(g_notebookId, CMainFrm::OnPageChanging)
    EVT_FLATNOTEBOOK_PAGE_CLOSING(g_notebookId, CMainFrm::OnPageClosing)
    EVT_FLATNOTEBOOK_PAGE_CLOSED(g_notebookId, CMainFrm::OnPageClosed)
    EVT_FLATNOTEBOOK_CONTEXT_MENU(g_notebookId, CMainFrm::OnPageContextMenu)
    EVT_CLOSE(CMainFrm::OnClose)
    EVT_ACTIVATE(CMainFrm::OnFrameActivate)
    EVT_HTML_LINK_CLICKED(wxID_ANY, CMainFrm::OnLinkClicked)
    EVT_MENU(XRCID("link_action"), CMainFrm::OnStartPageEvent)
wxEND_EVENT_TABLE()

CMainFrm::CMainFrm(const wchar_t* title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, wxT("frame")),
      m_baseTitle(title)
{
    {
        // Published before Initialize, so code that runs while the panes are built can already
        // reach the frame. The block releases the mutex first, since it is not recursive and a
        // post during Initialize would lock it again.
        std::lock_guard<std::mutex> lock(g_mainFrmMutex);
        g_pMainFrm = this;
    }
    Initialize();

    Centre(wxBOTH);
    Maximize();
    SendSizeEvent();
    SetMinSize(wxSize(700, 465));

    // The results are dropped on purpose: these calls make sure that the shared objects exist from
    // here on.
    CConfigManager::QueryInstance();
    CPluginsRegistry::QueryInstance()->GetExtensionsUnderExtensionPoint(wxT("quillmere.debug.response.process"),
                                                                        m_debugResponseIds);
    CCompilationManager::QueryInstance();
    CDebuggingManager::QueryInstance();
    CRunningManager::QueryInstance();
    m_constructed = true;
}

CMainFrm::~CMainFrm()
{
    {
        // Cleared before anything is torn down, so a post from another thread now returns false
        // instead of reaching a half-destroyed frame.
        std::lock_guard<std::mutex> lock(g_mainFrmMutex);
        g_pMainFrm = nullptr;
    }
    // The AUI manager must let go of its window while that window still exists; the child windows
    // are destroyed later, by the base class.
    m_auiManager.UnInit();
    CCompilationManager::DeleteInstance();
    CRunningManager::DeleteInstance();
    CDebuggingManager::DeleteInstance();
    CPluginsRegistry::DeleteInstance();
    // Deleted last because this writes unsaved settings: a value changed while the other managers
    // shut down is still saved.
    CConfigManager::DeleteInstance();
}

void CMainFrm::Initialize()
{
    SetIcon(MakeFrameIcon());
    // The window takes ownership of its drop target, so the notebook gets an object of its own
    // further down.
    SetDropTarget(new wxMyFileDropTarget(this));

    m_mainPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                              wxT("panel"));
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(frameSizer);
    frameSizer->Add(m_mainPanel, 1, wxEXPAND);

    m_editorsPanel = new wxPanel(m_mainPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel"));
    auto* editorsSizer = new wxBoxSizer(wxVERTICAL);
    m_editorsPanel->SetSizer(editorsSizer);
    InitializeExttoolbarPane();
    editorsSizer->Add(m_extToolbarPane, 0, wxEXPAND);
    InitializeFlatNotebook();
    editorsSizer->Add(m_notebook, 1, wxEXPAND);
    // The strip stays hidden while plugins give it no toolbars (none yet).
    m_extToolbarPane->Hide();

    // AUI manages the inner panel and not the frame, so the button bar added below it stays
    // outside the docking area.
    m_auiManager.SetManagedWindow(m_mainPanel);
    m_auiManager.SetFlags(m_auiManager.GetFlags() | wxAUI_MGR_ALLOW_ACTIVE_PANE | wxAUI_MGR_TRANSPARENT_DRAG);
    InitializePanes();
    InitializeMainMenu();
    Layout();
    // Seam: plugin toolbars (CCoreUIFromPlugins::CreateToolbars) come here.
    InitializeStatusBar();

    // Has to follow InitializePanes, which creates the output pane whose notebook is used here.
    auto* controlBar = new COutputViewControlBar(this, m_outputPane->GetNotebook(), &m_auiManager, wxID_ANY);
    controlBar->AddAllButtons();
    frameSizer->Add(controlBar, 0, wxEXPAND);

    m_auiManager.SetDockSizeConstraint(0.6, 0.9);
    // Changes to panes show only after Update, so one call here lays out the ones added above.
    m_auiManager.Update();
    CreateWelcomePage();
    // Seam: keyboard shortcuts (SaveDefault, LoadCurrent, Apply) come here.
}

void CMainFrm::InitializeExttoolbarPane()
{
    // Seam: the extension toolbar strip fills this pane once plugins can add
    // strip toolbars.
    m_extToolbarPane = new wxPanel(m_editorsPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxTAB_TRAVERSAL | wxNO_BORDER, wxT("ExtToolbarPane"));
}

void CMainFrm::InitializeFlatNotebook()
{
    m_notebook = new wxFlatNotebook(m_editorsPanel, g_notebookId, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN,
                                    wxT("Flat Notebook"));
    m_notebook->SetWindowStyleFlag(wxFNB_MOUSE_MIDDLE_CLOSES_TABS | wxFNB_VC8 | wxFNB_X_ON_TAB |
                                   wxFNB_DCLICK_CLOSES_TABS | wxFNB_DROPDOWN_TABS_LIST);
    m_notebook->SetGradientColorFrom(wxColour(236, 233, 216));
    m_notebook->SetGradientColorTo(wxColour(252, 252, 250));
    m_notebook->SetDropTarget(new wxMyFileDropTarget(this));
}

void CMainFrm::InitializePanes()
{
    // An extension registered under this point suppresses the debug pane altogether, which is why
    // m_debugPane is tested before it is added.
    const bool hideDebug = HasExtensions(wxT("quillmere.ui.pane.debug.hide"));
    m_outputPane = new COutputPane(m_mainPanel, _("Output"), m_auiManager);
    m_workspacePane = new CWorkspacePane(m_mainPanel, _("Workspace"), m_auiManager);
    if (!hideDebug)
        m_debugPane = new CDebugPane(m_mainPanel, _("Debug"), m_auiManager);

    // Also the template for the debug pane, which copies the dock position and size and then sets
    // its own name, caption and close button and starts hidden.
    const wxAuiPaneInfo output = wxAuiPaneInfo().Name(_("Output")).Caption(_("Output")).Bottom().Layer(1).Row(0)
                                     .Position(1).BestSize(1000, 300).CaptionVisible(false).CloseButton(false);
    m_auiManager.AddPane(m_outputPane, output);
    m_auiManager.AddPane(m_workspacePane, wxAuiPaneInfo().Name(_("Workspace")).Caption(_("Workspace")).Left()
                                              .Layer(2).Row(0).Position(0).BestSize(250, 800));
    if (m_debugPane)
    {
        m_auiManager.AddPane(m_debugPane,
                             wxAuiPaneInfo(output).Name(_("Debug")).Caption(_("Debug")).CloseButton(true).Hide());
    }
    m_auiManager.AddPane(m_editorsPanel, wxAuiPaneInfo().Name(_("Editors")).CenterPane().PaneBorder(false));
}

void CMainFrm::InitializeMainMenu()
{
    wxMenuBar* bar = wxXmlResource::Get()->LoadMenuBar(wxT("main_menu"));
    // Without the menu resource the frame goes on with no menu bar, and plugins get no update call
    // for the tools menu.
    if (!bar)
        return;
    SetMenuBar(bar);
    // Seam: plugin menu items (CCoreUIFromPlugins::CreateMainMenu) come here.
    for (int i = static_cast<int>(bar->GetMenuCount()) - 1; i >= 0; --i)
    {
        // Remove hands the menu back to the caller, so it is deleted here. Counting down keeps the
        // positions still to be visited valid after a removal.
        if (bar->GetMenu(i)->GetMenuItemCount() == 0)
            delete bar->Remove(i);
    }
    SimpleExtensionPointCall(wxT("quillmere.ui.tools.menu"), wxT("update"));
}

void CMainFrm::InitializeStatusBar()
{
    // Field 0 holds messages, field 1 the caret position written by UpdateCaretPosition.
    CreateStatusBar(2, wxSTB_SIZEGRIP | wxFULL_REPAINT_ON_RESIZE, 0, wxT("status_line"));
    SetStatusText(_("Ready!"), 0);
}

void CMainFrm::CreateWelcomePage()
{
    wxFFile file;
    {
        // Covers the opening only: without a readable index.html there is simply no welcome tab
        // and no error message.
        wxLogNull quiet;
        if (!file.Open(GetExeDirectory() + wxT("/index.html"), wxT("rb")))
            return;
    }
    auto* html = new wxHtmlWindow(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO,
                                  wxT("htmlWindow"));
    wxString text;
    // wxConvAuto picks the encoding from a byte order mark, if the page has one.
    file.ReadAll(&text, wxConvAuto());
    file.Close();
    text.Replace(wxT("$(InstallPath)"), GetExeDirectory());
    // Seam: the recent-solutions and recent-files tables come from the project
    // view and the editor manager; both lists are empty until those exist.
    text.Replace(wxT("$(SolutionsTable)"), wxEmptyString);
    text.Replace(wxT("$(FilesTable)"), wxEmptyString);
    // The system colours are read once here, so the page keeps them until it is built again.
    text.Replace(wxT("$(ACTIVE_CAPTION)"),
                 ColourString(DrawingUtils::LightColour(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION), 11)));
    text.Replace(wxT("$(ACTIVE_CAPTION_TEXT)"), ColourString(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)));
    html->SetPage(text);
    // The notebook owns the page from here on and shows it at once.
    m_notebook->AddPage(html, _("Welcome!"), true);
}

void CMainFrm::ShowPane(const wxString& name, bool show)
{
    // For an unknown name GetPane returns a shared invalid entry, which must not be changed. Panes
    // are registered under translated names, so callers have to pass the translated name too.
    wxAuiPaneInfo& pane = m_auiManager.GetPane(name);
    if (!pane.IsOk())
        return;
    pane.Show(show);
    m_auiManager.Update();
}

bool CMainFrm::IsPaneVisible(const wxString& name)
{
    const wxAuiPaneInfo& pane = m_auiManager.GetPane(name);
    return pane.IsOk() && pane.IsShown();
}

bool CMainFrm::IsExtToolbarPaneVisible() const
{
    return m_extToolbarPane->IsShown();
}

void CMainFrm::ShowExtToolbarPane(bool show)
{
    // Showing or hiding the strip changes the room left for the notebook, so the editors panel is
    // laid out again before AUI updates the panes.
    m_extToolbarPane->Show(show);
    m_editorsPanel->GetSizer()->Fit(m_editorsPanel);
    m_editorsPanel->Layout();
    m_auiManager.Update();
}

void CMainFrm::UpdateFrameTitle()
{
    // Seam: with the editor manager, a current editor view titles the frame
    // "[ <tab text> ] - <base title>"; the welcome page leaves it unchanged.
}

void CMainFrm::UpdateCaretPosition(int line, int column)
{
    SetStatusText(wxString::Format(_("Ln %d  Col %d"), line + 1, column + 1), 1);
}

void CMainFrm::Exit()
{
    // Not forced, so OnClose can still veto when a tab stays open.
    Close(false);
}

void CMainFrm::SimpleExtensionPointCall(const wxString& point, const wxString& method)
{
    // The converted method name is a temporary that lives until the end of this statement, which
    // covers the whole call.
    CExtensionPoint(point).Call(EFireMode::CallAll, method.mb_str(wxConvLibc).data());
}

void CMainFrm::OpenSolution(const wxString& path)
{
    // "solution" is the method called on the extensions and the path is its argument.
    CExtensionPoint(wxT("quillmere.ui.project.view.open")).Call(EFireMode::CallAll, "solution", path);
}

void CMainFrm::CreateSolution()
{
    SimpleExtensionPointCall(wxT("quillmere.ui.project.view.create"), wxT("solution"));
}

void CMainFrm::OpenFile(const wxString& path)
{
    // Seam: the editor manager opens the file in a tab (or selects its tab).
    Platform::DebugOutput(std::string("Quillmere: open-file ") + std::string(path.mb_str(wxConvLibc)));
}

void CMainFrm::OpenDroppedFile(const wxString& path)
{
    OpenFile(path);
}

bool CMainFrm::CloseAllTabs()
{
    // Seam: the editor manager's CloseAll; each tab is asked through the
    // notebook's closing event, which a tab that must stay open vetoes.
    for (int i = static_cast<int>(m_notebook->GetPageCount()) - 1; i >= 0; --i)
        m_notebook->DeletePage(static_cast<size_t>(i), true);
    // A refusal does not stop the loop: if the middle one of three tabs refuses, the other two are
    // closed and the result is false.
    return m_notebook->GetPageCount() == 0;
}

void CMainFrm::OnPageChanging(wxFlatNotebookEvent& event)
{
    event.Skip();
}

void CMainFrm::OnPageChanged(wxFlatNotebookEvent& event)
{
    UpdateFrameTitle();
    // Seam: with a current editor view, the snippet list and the symbol view
    // are filled by plugins here.
    event.Skip();
}

void CMainFrm::OnPageClosing(wxFlatNotebookEvent& event)
{
    // Seam: the editor manager's QueryClose(page) may veto here.
    event.Skip();
}

void CMainFrm::OnPageClosed(wxFlatNotebookEvent& event)
{
    // The count is taken after the page has gone, so zero means that the last tab was closed.
    if (m_notebook->GetPageCount() == 0)
    {
        SetTitle(kDefaultTitle);
        // The symbol view may not exist, hence the test.
        if (CSymbolView* symbols = CGlobalWindows::GetSymbolView())
            symbols->Clear();
    }
    // Seam: the Window menu is rebuilt here.
    event.Skip();
}

void CMainFrm::OnPageContextMenu(wxFlatNotebookEvent& event)
{
    // The click hit no tab.
    if (event.GetSelection() == -1)
        return;
    // Seam: the plugin popup menu "quillmere.ui.popup.flatnotebook" shows here.
}

void CMainFrm::OnClose(wxCloseEvent& event)
{
    if (!CloseAllTabs())
    {
        if (event.CanVeto())
            event.Veto();
        return;
    }
    // Plugins are told once all tabs are closed but while the frame and its panes still exist.
    SimpleExtensionPointCall(wxT("quillmere.app.exiting"), wxT("notify"));
    // Destroy defers the deletion of a top-level window until pending events are handled, so
    // returning from this handler is still fine.
    Destroy();
}

void CMainFrm::OnFrameActivate(wxActivateEvent& event)
{
    // Seam: once the editor manager exists, an activation checks the open
    // documents for changes made by other programs.
    event.Skip();
}

void CMainFrm::OnLinkClicked(wxHtmlLinkEvent& event)
{
    const wxString href = event.GetLinkInfo().GetHref();
    wxString rest;
    // "action:open-file:/tmp/a.cpp" leaves "open-file:/tmp/a.cpp" in rest, which is split at its
    // first colon into the action and "/tmp/a.cpp". Later colons stay in the argument, and
    // "action:create-solution" has an empty one.
    if (!href.StartsWith(wxT("action:"), &rest))
    {
        wxLaunchDefaultBrowser(href);
        return;
    }
    const wxString action = rest.BeforeFirst(wxT(':'));
    const wxString argument = rest.Find(wxT(':')) == wxNOT_FOUND ? wxString() : rest.AfterFirst(wxT(':'));
    if (action != wxT("open-file") && action != wxT("create-solution") && action != wxT("open-solution"))
    {
        // Unknown actions are left to other handlers.
        event.Skip();
        return;
    }
    wxCommandEvent request(wxEVT_COMMAND_MENU_SELECTED, XRCID("link_action"));
    request.SetEventObject(this);
    request.SetClientObject(new StartPageData(wxEmptyString, argument, action));
    // Queued instead of called, so the action starts after the HTML window has finished handling
    // the click. OnStartPageEvent deletes the record.
    GetEventHandler()->AddPendingEvent(request);
}

void CMainFrm::OnStartPageEvent(wxCommandEvent& event)
{
    // Command events do not own their client object: the record is ours to delete.
    std::unique_ptr<wxClientData> record(event.GetClientObject());
    // Detached from the event, so nothing that sees the event afterwards can reach the record once
    // it is deleted.
    event.SetClientObject(nullptr);
    // The cast gives null for an event without a record or with another kind of client object, and
    // then no action runs.
    if (auto* data = dynamic_cast<StartPageData*>(record.get()))
    {
        if (data->action == wxT("open-solution"))
            OpenSolution(wxEmptyString);
        else if (data->action == wxT("create-solution"))
            CreateSolution();
        else if (data->action == wxT("open-file"))
        {
            // The extension decides: a.qmsln opens as a solution, a.cpp as a file. The comparison
            // is case-sensitive.
            if (wxFileName(data->file_path).GetExt() == wxT("qmsln"))
                OpenSolution(data->file_path);
            else
                OpenFile(data->file_path);
        }
    }
    // A hand-over can arrive while another program is in front; this asks for attention without
    // taking the focus.
    if (!IsActive())
        RequestUserAttention(wxUSER_ATTENTION_INFO);
}
