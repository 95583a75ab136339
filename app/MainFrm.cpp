#include "app/MainFrm.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <wx/app.h>
#include <wx/colordlg.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/ffile.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statusbr.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "app/AddNewItemDlg.h"
#include "app/ContextManager.h"
#include "app/DockPaintFilter.h"
#include "app/EditorApp.h"
#include "app/ProgramWiring.h"
#include "app/StatusLine.h"
#include "app/wxMyFileDropTarget.h"
#include "base/AppPaths.h"
#include "base/ConfigManager.h"
#include "base/DrawingUtils.h"
#include "base/HtmlText.h"
#include "base/ProductTitle.h"
#include "base/ProgramObjects.h"
#include "base/RecentListIds.h"
#include "base/StartPageData.h"
#include "base/TestHooks.h"
#include "editor/KeyboardShortcutManager.h"
#include "editor/ReloadConfirmDlg.h"
#include "editor/ScintillaView.h"
#include "panes/ChoiceBook.h"
#include "panes/OutputPane.h"
#include "panes/OutputViewControlBar.h"
#include "platform/LoadStop.h"
#include "platform/LuaText.h"
#include "platform/OpenDialogs.h"
#include "platform/Platform.h"
#include "platform/ProcessDeadline.h"
#include "platform/ToolkitCalls.h"
#include "platform/wxFlatNotebook.h"
#include "pluginhost/ExtensionPoints.h"
#include "pluginhost/FiredPoint.h"
#include "pluginhost/PluginsRegistry.h"
#include "pluginui/CoreUIFromPlugins.h"
#include "pluginui/ExtToolbarPane.h"
#include "rundebug/CScopeManager.h"
#include "rundebug/CompilationManager.h"
#include "rundebug/DebugPane.h"
#include "rundebug/DebuggingManager.h"
#include "rundebug/RunningManager.h"
#include "scripting/GlobalWindows.h"
#include "workspace/ProjectView.h"
#include "workspace/SymbolView.h"
#include "workspace/WorkspacePane.h"

namespace
{
const long g_notebookId = wxNewId();

const wxChar* const kDefaultTitle = wxT(QM_PRODUCT_TITLE);

// The Window menu lists at most this many tabs.
const size_t kWindowMenuItems = 10;

CCoreUIFromPlugins& PluginUI()
{
    return CCoreUIFromPluginsHolder::Instance();
}

// The submenu of the item with this label in the menu, or null.
wxMenu* SubmenuOf(wxMenu* menu, const wxString& label)
{
    if (!menu)
        return nullptr;
    const int id = menu->FindItem(label);
    wxMenuItem* item = id == wxNOT_FOUND ? nullptr : menu->FindItem(id);
    return item ? item->GetSubMenu() : nullptr;
}

void AttachHistory(wxFileHistory* history, wxMenu* submenu)
{
    if (!history || !submenu)
        return;
    history->UseMenu(submenu);
    history->AddFilesToMenu(submenu);
}

// The entry of a recent list at this index, or empty beyond its end.
wxString HistoryEntry(wxFileHistory* history, int index)
{
    if (!history || index < 0 || static_cast<size_t>(index) >= history->GetCount())
        return wxString();
    return history->GetHistoryFile(static_cast<size_t>(index));
}
// What standard error says when a close that a request to end asked for
// stays open: the one cause that kept it.
std::string TurnedDownLine(ECloseAnswer answer)
{
    if (answer == ECloseAnswer::UserKeeps)
        return "Quillmere: the user cancelled the close that a request to end asked for; the editor goes on";
    return "Quillmere: a plugin kept a tab open when a request to end asked to close it; the editor goes on";
}

// Only links that name a web page or a mail address leave the program.
bool IsWebLink(const wxString& href)
{
    const wxString lower = href.Lower();
    return lower.StartsWith(wxT("http://")) || lower.StartsWith(wxT("https://")) || lower.StartsWith(wxT("mailto:"));
}

// The desktop's browser; tests keep the link from reaching the desktop.
void LaunchLink(const wxString& url)
{
    if (TestHooks().linkLauncher)
        TestHooks().linkLauncher(url);
    else
        wxLaunchDefaultBrowser(url);
}

bool HasExtensions(const wxString& point)
{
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
            const bool corner = (x < 3 || x > 28) && (y < 3 || y > 28);
            const int shade = 90 + (x + y) * 2;
            unsigned char r = 30, g = static_cast<unsigned char>(shade / 2 + 40), b = static_cast<unsigned char>(shade + 40);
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

wxBEGIN_EVENT_TABLE(CMainFrm, wxFrame)
    EVT_FLATNOTEBOOK_PAGE_CHANGED(g_notebookId, CMainFrm::OnPageChanged)
    EVT_FLATNOTEBOOK_PAGE_CHANGING(g_notebookId, CMainFrm::OnPageChanging)
    EVT_FLATNOTEBOOK_PAGE_CLOSING(g_notebookId, CMainFrm::OnPageClosing)
    EVT_FLATNOTEBOOK_PAGE_CLOSED(g_notebookId, CMainFrm::OnPageClosed)
    EVT_FLATNOTEBOOK_CONTEXT_MENU(g_notebookId, CMainFrm::OnPageContextMenu)
    EVT_SPIN_UP(wxID_ANY, CMainFrm::OnSpinUp)
    EVT_SPIN_DOWN(wxID_ANY, CMainFrm::OnSpinDown)
    EVT_CLOSE(CMainFrm::OnClose)
    EVT_IDLE(CMainFrm::OnIdle)
    EVT_ACTIVATE(CMainFrm::OnFrameActivate)
    EVT_HTML_LINK_CLICKED(wxID_ANY, CMainFrm::OnLinkClicked)
    EVT_MENU(XRCID("link_action"), CMainFrm::OnStartPageEvent)
    EVT_MENU_RANGE(kFirstRecentFile, kLastRecentId, CMainFrm::OnMRUFile)
wxEND_EVENT_TABLE()

CMainFrm::CMainFrm(const wchar_t* title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, wxT("frame")),
      m_baseTitle(title)
{
    SetMainFrame(this);
    m_editorManager.SetObserver(this);
    m_changesRead.Bind(wxEVT_TIMER, &CMainFrm::OnChangesRead, this);
    TakeWindowMenuIds();
    // A construction that fails part-way runs no destructor: the frame must
    // not stay reachable as the main frame then.
    try
    {
        Construct();
    }
    catch (...)
    {
        SetMainFrame(nullptr);
        m_editorManager.SetObserver(nullptr);
        CProgramWiring::HandPanes(nullptr, nullptr, nullptr);
        m_auiManager.UnInit();
        throw;
    }
}

void CMainFrm::Construct()
{
    CProgramWiring::HandEditors(m_editorManager);
    Initialize();

    // Without a window manager to maximise it, the frame keeps this size.
    // Sized before its first layout: laid out once at the toolkit's tiny
    // default size, the panes' notebooks would be given negative sizes.
    SetSize(DefaultFrameSize());
    Centre(wxBOTH);
#ifdef __WXGTK__
    // Under a window manager the toolkit holds a frame's first show back
    // until it learns the decoration size, and shows it then at a 2 x 1
    // placeholder size, narrower than the menu bar. The frame opens
    // maximised, so there is no size for that wait to keep: shown at once.
    m_deferShow = false;
#endif
    Maximize();
    SendSizeEvent();
    SetMinSize(wxSize(700, 465));

    CConfigManager::QueryInstance();
    m_debugQueuePump.ListExtensions();
    CCompilationManager::QueryInstance();
    CDebuggingManager::QueryInstance();
    CRunningManager::QueryInstance();
    m_constructed = true;
}

CMainFrm::~CMainFrm()
{
    SetMainFrame(nullptr);
    m_editorManager.SetObserver(nullptr);
    CProgramWiring::HandPanes(nullptr, nullptr, nullptr);
#ifdef __WXGTK__
    // An attention request (a file handed over while the frame was inactive)
    // clears itself with a toolkit timer that outlives the window; it must
    // not fire on a destroyed frame.
    if (m_urgency_hint >= 0)
        CToolkitCalls::RemoveSource(static_cast<unsigned>(m_urgency_hint));
    m_urgency_hint = -2;
#endif
    m_auiManager.UnInit();
    // The plugin items and their shortcut entries go with the frame.
    ForgetPluginItems();
    CProgramObjects::EndFrame();
}

void CMainFrm::ForgetPluginItems()
{
    // A frame destroyed after the application's teardown finds the builder
    // gone; there is nothing left to forget then.
    try
    {
        PluginUI().ForgetWindows();
        CKeyboardShortcutManagerHolder::Instance().Get().clear();
    }
    catch (const std::exception&)
    {
    }
}

void CMainFrm::Initialize()
{
    SetIcon(MakeFrameIcon());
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
    if (PluginUI().GetStripToolbars().empty())
        m_extToolbarPane->Hide();

    m_auiManager.SetManagedWindow(m_mainPanel);
    CDockPaintFilter::Install(*m_mainPanel);
    m_auiManager.SetFlags(m_auiManager.GetFlags() | wxAUI_MGR_ALLOW_ACTIVE_PANE | wxAUI_MGR_TRANSPARENT_DRAG);
    InitializePanes();
    InitializeMainMenu();
    Layout();
    PluginUI().CreateToolbars(m_auiManager, &IMainFrame::OnCommand, &IMainFrame::OnCommandUpdateUI);
    InitializeStatusBar();

    auto* controlBar = new COutputViewControlBar(this, m_outputPane->GetNotebook(), &m_auiManager, wxID_ANY);
    controlBar->AddAllButtons();
    frameSizer->Add(controlBar, 0, wxEXPAND);

    m_auiManager.SetDockSizeConstraint(0.6, 0.9);
    m_auiManager.Update();
    CreateWelcomePage();
    InitializeKeyboardShortcuts();
}

wxSize CMainFrm::DefaultFrameSize()
{
    const wxRect screen = wxGetClientDisplayRect();
    return wxSize(std::min(1000, screen.width), std::min(700, screen.height));
}

void CMainFrm::InitializeExttoolbarPane()
{
    m_extToolbarPane = new CExtToolbarPane(m_editorsPanel, wxT("ExtToolbarPane"), wxID_ANY);
    PluginUI().CreateExtToolbars(m_extToolbarPane, &IMainFrame::OnCommand, &IMainFrame::OnCommandUpdateUI);
}

// The shortcuts that plugins declared become this start's defaults; the
// user's own override them.
void CMainFrm::InitializeKeyboardShortcuts()
{
    CKeyboardShortcutManager& shortcuts = CKeyboardShortcutManagerHolder::Instance();
    shortcuts.SaveDefault();
    shortcuts.LoadCurrent();
    shortcuts.Apply();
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
    m_editorManager.Initialize(m_notebook);
}

void CMainFrm::InitializePanes()
{
    const bool hideDebug = HasExtensions(ExtensionPoints::kDebugPaneHide.name);
    // Each pane is handed down as soon as it is made, so that code run while
    // the next one is made finds those made before it, as it did when it
    // asked the frame.
    m_outputPane = new COutputPane(m_mainPanel, _("Output"), m_auiManager);
    HandDownPanes();
    m_workspacePane = new CWorkspacePane(m_mainPanel, _("Workspace"), m_auiManager);
    HandDownPanes();
    if (!hideDebug)
    {
        m_debugPane = new CDebugPane(m_mainPanel, _("Debug"), m_auiManager);
        HandDownPanes();
    }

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

void CMainFrm::HandDownPanes()
{
    CProgramWiring::HandPanes(m_outputPane, m_workspacePane, m_debugPane);
}

void CMainFrm::InitializeMainMenu()
{
    wxMenuBar* bar = wxXmlResource::Get()->LoadMenuBar(wxT("main_menu"));
    if (!bar)
        return;
    SetMenuBar(bar);
    PluginUI().CreateMainMenu(&IMainFrame::OnCommand, &IMainFrame::OnCommandUpdateUI);
    for (int i = static_cast<int>(bar->GetMenuCount()) - 1; i >= 0; --i)
    {
        if (bar->GetMenu(i)->GetMenuItemCount() == 0)
            delete bar->Remove(i);
    }
    InitializeFileHistoryMenuItems(bar);
    InitializeSolutionHistoryMenuItems(bar);
    CFiredPoint(ExtensionPoints::kToolsMenu).Call();
}

wxMenu* CMainFrm::FindMenu(const wxString& title) const
{
    wxMenuBar* bar = GetMenuBar();
    const int index = bar ? bar->FindMenu(title) : wxNOT_FOUND;
    return index == wxNOT_FOUND ? nullptr : bar->GetMenu(static_cast<size_t>(index));
}

void CMainFrm::InitializeFileHistoryMenuItems(wxMenuBar* bar)
{
    const int file = bar->FindMenu(_("&File"));
    if (file != wxNOT_FOUND)
        AttachHistory(GetFileHistory(), SubmenuOf(bar->GetMenu(static_cast<size_t>(file)), _("Recent Files")));
}

void CMainFrm::InitializeSolutionHistoryMenuItems(wxMenuBar* bar)
{
    const int file = bar->FindMenu(_("&File"));
    if (file != wxNOT_FOUND)
        AttachHistory(GetSolutionHistory(), SubmenuOf(bar->GetMenu(static_cast<size_t>(file)), _("Recent Solutions")));
}

wxFileHistory* CMainFrm::GetFileHistory()
{
    return &m_editorManager.GetFileHistory();
}

wxFileHistory* CMainFrm::GetSolutionHistory()
{
    CProjectView* projects = CGlobalWindows::GetProjectView();
    return projects ? &projects->GetSolutionHistory() : nullptr;
}

void CMainFrm::InitializeStatusBar()
{
    auto* statusLine = new CStatusLine(this, 0, wxSTB_SIZEGRIP | wxFULL_REPAINT_ON_RESIZE, wxT("status_line"));
    SetStatusBar(statusLine);
    SetStatusText(_("Ready!"), 0);
}

void CMainFrm::CreateWelcomePage()
{
    wxFFile file;
    {
        wxLogNull quiet;
        if (!file.Open(GetExeDirectory() + wxT("/index.html"), wxT("rb")))
            return;
    }
    m_welcomePage = new wxHtmlWindow(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO,
                                     wxT("htmlWindow"));
    file.ReadAll(&m_welcomeTemplate, wxConvAuto());
    file.Close();
    FillWelcomePage();
    m_notebook->AddPage(m_welcomePage, _("Welcome!"), true);
    UpdateWindowMenu();
}

void CMainFrm::FillWelcomePage()
{
    if (!m_welcomePage)
        return;
    // The tables escape what they take from paths; filling in one pass keeps
    // a path that names a placeholder from being filled in turn.
    CProjectView* projects = CGlobalWindows::GetProjectView();
    const PagePlaceholders placeholders = {
        {wxT("InstallPath"), HtmlEscape(GetExeDirectory())},
        {wxT("SolutionsTable"), projects ? projects->CreateSolutionTable() : wxString()},
        {wxT("FilesTable"), m_editorManager.CreateFilesTable()},
        {wxT("ACTIVE_CAPTION"),
         ColourString(DrawingUtils::LightColour(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION), 11))},
        {wxT("ACTIVE_CAPTION_TEXT"), ColourString(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT))},
    };
    const wxString page = FillPlaceholders(m_welcomeTemplate, placeholders);
    // Set again only when it changed, so the page keeps where it was scrolled.
    if (page == m_welcomeShown)
        return;
    m_welcomeShown = page;
    m_welcomePage->SetPage(page);
}

void CMainFrm::ShowPane(const wxString& name, bool show)
{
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
    m_extToolbarPane->Show(show);
    m_editorsPanel->GetSizer()->Fit(m_editorsPanel);
    m_editorsPanel->Layout();
    m_auiManager.Update();
}

int CMainFrm::ShowAddNewItemDialog(const wxString& location)
{
    CAddNewItemDlg dialog(this, location, wxID_ANY, _("Add New Item"), wxDefaultPosition, wxSize(585, 479),
                          wxDEFAULT_DIALOG_STYLE);
    return dialog.ShowModal();
}

// The welcome page names no document, so the title names none either.
void CMainFrm::UpdateFrameTitle()
{
    wxString title = m_notebook->GetPageCount() == 0 ? wxString(kDefaultTitle) : m_baseTitle;
    if (m_editorManager.GetCurrentScintillaView())
        title = wxT("[ ") + m_notebook->GetPageText(static_cast<size_t>(m_notebook->GetSelection())) + wxT(" ] - ") +
                m_baseTitle;
    if (GetTitle() != title)
        SetTitle(title);
}

// The caret field shows the selected document's caret, and nothing while
// no document is selected.
void CMainFrm::ShowSelectedCaret()
{
    CScintillaView* view = m_editorManager.GetCurrentScintillaView();
    if (!view)
    {
        SetStatusText(wxEmptyString, 1);
        return;
    }
    const int position = view->GetCurrentPos();
    UpdateCaretPosition(view->LineFromPosition(position), view->GetColumn(position));
}

// A save that failed is said while its own tab is selected, not over the
// others.
void CMainFrm::ShowSelectedSaveOutcome()
{
    CScintillaView* view = m_editorManager.GetCurrentScintillaView();
    SetStatusText(view ? view->SaveOutcomeText() : _("Ready!"), 0);
}

// Messages go through the status line, where what a load did not take may
// hold them back a moment.
void CMainFrm::SetStatusText(const wxString& text, int number)
{
    auto* line = dynamic_cast<CStatusLine*>(GetStatusBar());
    if (number == 0 && line)
        return line->SetMessage(text);
    wxFrame::SetStatusText(text, number);
}

void CMainFrm::UpdateCaretPosition(int line, int column)
{
    SetStatusText(wxString::Format(_("Ln %d  Col %d"), line + 1, column + 1), 1);
}

void CMainFrm::Exit()
{
    Close(false);
}

void CMainFrm::UpdateSymbolView()
{
    if (m_editorManager.GetCurrentScintillaView())
        CFiredPoint(ExtensionPoints::kSymbolViewFill).Call();
}

void CMainFrm::UpdateSnippetView()
{
    if (m_editorManager.GetCurrentScintillaView())
        CFiredPoint(ExtensionPoints::kSnippetListFill).Call();
}

// The Window menu is rebuilt at every change of a tab's text, thousands of
// times in a long session: a fresh id for each item would soon pass the
// toolkit's range of menu ids. Its places keep the ids taken here, each
// connected once.
void CMainFrm::TakeWindowMenuIds()
{
    for (size_t place = 0; place < kWindowMenuItems; ++place)
    {
        const int id = wxNewId();
        m_windowMenuIds.push_back(id);
        Bind(wxEVT_MENU, &CMainFrm::OnWindowMenuItemSelected, this, id);
    }
}

void CMainFrm::UpdateWindowMenu()
{
    wxMenu* menu = FindMenu(_("&Window"));
    if (!menu)
        return;
    for (int id : m_windowMenuIds)
    {
        if (wxMenuItem* item = menu->FindItem(id))
            menu->Destroy(item);
    }
    for (size_t page = 0; page < m_notebook->GetPageCount() && page < kWindowMenuItems; ++page)
        menu->Append(m_windowMenuIds[page], WindowMenuLabel(page, m_notebook->GetPageText(page)), wxEmptyString);
}

// The item shows the tab's own text, so it says what the tab says (the
// unsaved-changes marker included).
wxString CMainFrm::WindowMenuLabel(size_t page, const wxString& tabText)
{
    return wxString::Format(wxT("%d "), static_cast<int>(page + 1)) + tabText;
}

void CMainFrm::OnWindowMenuItemSelected(wxCommandEvent& event)
{
    const auto found = std::find(m_windowMenuIds.begin(), m_windowMenuIds.end(), event.GetId());
    const size_t page = static_cast<size_t>(found - m_windowMenuIds.begin());
    if (found != m_windowMenuIds.end() && page < m_notebook->GetPageCount())
        m_notebook->SetSelection(page);
}

void CMainFrm::AppendToolsMenuItem(const std::string& label)
{
    wxMenu* menu = FindMenu(_("&Tools"));
    if (!menu)
        return;
    const int id = wxNewId();
    menu->Append(id, CLuaText::RowFromLua(label), wxEmptyString);
    m_toolsMenuIds.push_back(id);
    Bind(wxEVT_MENU, &CMainFrm::OnToolsMenuItemSelected, this, id);
}

void CMainFrm::ClearToolsMenu()
{
    wxMenu* menu = FindMenu(_("&Tools"));
    if (!menu)
        return;
    for (int id : m_toolsMenuIds)
    {
        Unbind(wxEVT_MENU, &CMainFrm::OnToolsMenuItemSelected, this, id);
        if (wxMenuItem* item = menu->FindItem(id))
            menu->Destroy(item);
    }
    m_toolsMenuIds.clear();
}

void CMainFrm::UpdateToolsMenu()
{
    CFiredPoint(ExtensionPoints::kToolsMenu).Call();
}

void CMainFrm::OnToolsMenuItemSelected(wxCommandEvent& event)
{
    const auto found = std::find(m_toolsMenuIds.begin(), m_toolsMenuIds.end(), event.GetId());
    if (found == m_toolsMenuIds.end())
        return;
    const int index = static_cast<int>(found - m_toolsMenuIds.begin());
    CFiredPoint(ExtensionPoints::kToolsMenuItem).Call(index);
}

void CMainFrm::OnCommand(wxCommandEvent& event)
{
    PluginUI().OnCommand(event, false);
}

void CMainFrm::OnCommandUpdateUI(wxUpdateUIEvent& event)
{
    PluginUI().OnUpdateCommandUI(event, false);
}

void CMainFrm::OnPopup(wxCommandEvent& event)
{
    PluginUI().OnCommand(event, true);
}

// Spelled so on purpose: the name is part of the interface callers use; do not correct it.
void CMainFrm::OnPoupUpdateUI(wxUpdateUIEvent& event)
{
    PluginUI().OnUpdateCommandUI(event, true);
}

void CMainFrm::OnTabTextChanged()
{
    UpdateFrameTitle();
    UpdateWindowMenu();
}

void CMainFrm::OnCaretMoved(int line, int column)
{
    UpdateCaretPosition(line, column);
}

void CMainFrm::OnLinesChanged()
{
    UpdateSymbolView();
}

void CMainFrm::OnCaretWord(const wxString& file, const wxString& word, int line)
{
    CContextManagerHolder::Instance().DwellStart(file, word, line);
}

void CMainFrm::OnPopupMenuAsked(const wxString& point)
{
    PluginUI().ShowFramePopupMenu(point);
}

void CMainFrm::OnTabsChanged()
{
    UpdateWindowMenu();
}

void CMainFrm::OnInputNotTaken(const wxString& loading)
{
    if (auto* line = dynamic_cast<CStatusLine*>(GetStatusBar()))
        line->InputNotTaken(loading);
}

wxString CMainFrm::GetPartName() const
{
    const CEditorApp* app = dynamic_cast<CEditorApp*>(wxTheApp);
    return app ? app->GetPartName() : wxString();
}

void CMainFrm::OnSpinUp(wxSpinEvent&)
{
    PluginUI().ScrollExtToolbarLeft(m_extToolbarPane, &IMainFrame::OnCommand, &IMainFrame::OnCommandUpdateUI);
}

void CMainFrm::OnSpinDown(wxSpinEvent&)
{
    PluginUI().ScrollExtToolbarRight(m_extToolbarPane, &IMainFrame::OnCommand, &IMainFrame::OnCommandUpdateUI);
}

void CMainFrm::OnMRUFile(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id < kFirstRecentSolution)
    {
        const wxString path = HistoryEntry(GetFileHistory(), id - kFirstRecentFile);
        if (!path.empty())
            m_editorManager.Open(path);
        return;
    }
    const wxString path = HistoryEntry(GetSolutionHistory(), id - kFirstRecentSolution);
    if (!path.empty())
        OpenSolution(path);
}

void CMainFrm::OnIdle(wxIdleEvent& event)
{
    TakeUpUserReturn();
    if (m_debugQueuePump.Step())
        event.RequestMore();
}

void CMainFrm::OpenSolution(const wxString& path)
{
    CFiredPoint(ExtensionPoints::kProjectOpen).Call(CLuaText::PathToLua(path));
}

void CMainFrm::CreateSolution()
{
    CFiredPoint(ExtensionPoints::kProjectCreate).Call();
}

void CMainFrm::SplitLinkAction(const wxString& rest, wxString& action, wxString& argument)
{
    action = rest.BeforeFirst(wxT(':'));
    argument = rest.Find(wxT(':')) == wxNOT_FOUND ? wxString() : rest.AfterFirst(wxT(':'));
}

ECloseAnswer CMainFrm::CloseAllTabs()
{
    // The user's Cancel ends the round: no further tab is asked, and every
    // tab stays open with its text.
    return m_editorManager.CloseAllIfEveryTabAgrees();
}

void CMainFrm::OnPageChanging(wxFlatNotebookEvent& event)
{
    event.Skip();
}

void CMainFrm::OnPageChanged(wxFlatNotebookEvent& event)
{
    if (m_welcomePage && m_notebook->GetCurrentPage() == m_welcomePage.get())
        FillWelcomePage();
    UpdateFrameTitle();
    ShowSelectedCaret();
    ShowSelectedSaveOutcome();
    UpdateSnippetView();
    UpdateSymbolView();
    event.Skip();
}

void CMainFrm::OnPageClosing(wxFlatNotebookEvent& event)
{
    if (!m_editorManager.QueryClose(event.GetSelection()))
        event.Veto();
    event.Skip();
}

// Every closed tab comes here, however it was closed: the title, the caret
// field, the symbol view and the Window menu follow the tabs left.
void CMainFrm::OnPageClosed(wxFlatNotebookEvent& event)
{
    UpdateFrameTitle();
    ShowSelectedCaret();
    ShowSelectedSaveOutcome();
    if (!m_editorManager.GetCurrentScintillaView())
    {
        if (CSymbolView* symbols = CGlobalWindows::GetSymbolView())
            symbols->Clear();
    }
    UpdateWindowMenu();
    event.Skip();
}

void CMainFrm::OnPageContextMenu(wxFlatNotebookEvent& event)
{
    if (event.GetSelection() == -1)
        return;
    PluginUI().ShowFramePopupMenu(ExtensionPoints::kNotebookTabPopup.name);
}

// A close asked while a box or a dialog is on screen (a request to end with
// the settings open, a plugin's box up) would destroy the frame under its
// loop, and the box's caller goes on once the loop returns: each gets the
// answer Escape gives, and the close is asked again once their loops have
// returned and the main loop runs, not a yield inside long work.
bool CMainFrm::MayCloseNow()
{
    return COpenDialogs::AtRest();
}

void CMainFrm::QueueClose()
{
    if (m_closeQueued)
        return;
    m_closeQueued = true;
    CallAfter(&CMainFrm::CloseWhenItMay);
}

void CMainFrm::CloseWhenItMay()
{
    if (!MayCloseNow())
    {
        CallAfter(&CMainFrm::CloseWhenItMay);
        return;
    }
    m_closeQueued = false;
    Close(false);
}

void CMainFrm::OnClose(wxCloseEvent& event)
{
    // A close asked while the close asks about a tab (a request to end
    // while the user's own close asks) leaves that question to the user: a
    // second request while it waits ends the process from the watcher. One
    // asked once the frame is going has nothing left to do.
    if (m_closing)
    {
        if (event.CanVeto())
            event.Veto();
        return;
    }
    COpenDialogs::BackOutOfAll();
    if (m_closeQueued || !MayCloseNow())
    {
        if (event.CanVeto())
            event.Veto();
        // A load under way is no work to wait for: it stops before its next
        // piece, as for a request to end.
        CLoadStop::AskToStop();
        QueueClose();
        return;
    }
    m_closing = true;
    ECloseAnswer answer = ECloseAnswer::Close;
    {
        const COpenDialogs::CloseQuestions asking;
        answer = CloseAllTabs();
    }
    if (answer != ECloseAnswer::Close)
    {
        m_closing = false;
        if (event.CanVeto())
            event.Veto();
        // A tab was kept: the program goes on, and a request to terminate
        // that asked for this close no longer counts down. Whoever sent it
        // (a logout) learns why the program still runs.
        if (CProcessDeadline::RequestPending())
            Platform::DebugOutput(TurnedDownLine(answer));
        CProcessDeadline::SignalDeclined();
        // Files whose load the close stopped are opened again, once the
        // close has returned.
        CallAfter([this] { m_editorManager.LoadStoppedAgain(); });
        return;
    }
    CFiredPoint(ExtensionPoints::kAppExiting).Call();
    CProcessDeadline::Progress();
    Destroy();
}

// Coming back to the window is when what changed outside shows: the open
// documents are checked, then plugins hear of it (the File list looks at its
// folder again). A return during a long load or save, or while a box is
// open, is taken up once that has ended (see CUserReturn).
void CMainFrm::OnFrameActivate(wxActivateEvent& event)
{
    if (m_constructed)
    {
        m_userReturn.FrameActivated(event.GetActive());
        TakeUpUserReturn();
    }
    event.Skip();
}

// A return made while the reload question was up asks about what the
// question did not answer: the files it did not list, and those whose
// version moved since it listed them (see CAnsweredFiles).
void CMainFrm::TakeUpUserReturn()
{
    if (!m_constructed)
        return;
    const CUserReturn::EReturn taken = m_userReturn.Take();
    if (taken == CUserReturn::EReturn::None)
        return;
    if (taken == CUserReturn::EReturn::Made)
        m_answered.Forget();
    CheckExternalModification();
    CFiredPoint(ExtensionPoints::kFrameActivated).Call();
}

// A file whose bytes decide whether it changed (only its change time moved)
// and that is too large to read on the UI thread is read beside it: the
// return asks about the others at once, and about it as soon as it is read,
// while the user goes on working.
void CMainFrm::CheckExternalModification()
{
    std::vector<wxString> changed;
    std::vector<bool> unsaved;
    m_editorManager.CheckExternalModification(changed, unsaved);
    m_answered.LeaveOut(changed, unsaved);
    if (m_editorManager.ChangesBeingRead())
        m_changesRead.Start(kChangesReadLook);
    else
        m_changesRead.Stop();
    AskToReload(changed, unsaved);
}

void CMainFrm::OnChangesRead(wxTimerEvent&)
{
    if (m_closing || !m_editorManager.ChangesBeingRead())
    {
        m_changesRead.Stop();
        return;
    }
    if (!COpenDialogs::AtRest())
        return;
    std::vector<wxString> changed;
    std::vector<bool> unsaved;
    m_editorManager.CheckChangesRead(changed, unsaved);
    m_answered.LeaveOut(changed, unsaved);
    if (!m_editorManager.ChangesBeingRead())
        m_changesRead.Stop();
    AskToReload(changed, unsaved);
}

void CMainFrm::AskToReload(const std::vector<wxString>& changed, const std::vector<bool>& unsaved)
{
    if (changed.empty())
        return;
    // "modifiied" is spelled so on purpose: the text is part of the interface; do not correct it.
    CReloadConfirmDlg dialog(this, wxID_ANY, _("Reload files modifiied by other application(s):"), wxDefaultPosition,
                             wxSize(486, 378));
    dialog.FileList(changed, unsaved);
    m_answered.Asked(changed);
    const int answer = dialog.ShowModal();
    m_userReturn.Answered();
    if (answer == 1)
        m_editorManager.Reload(dialog.FileList(), m_answered.Unchecked(dialog.FileList()));
}

void CMainFrm::OnLinkClicked(wxHtmlLinkEvent& event)
{
    const wxString href = event.GetLinkInfo().GetHref();
    wxString rest;
    if (!href.StartsWith(wxT("action:"), &rest))
    {
        if (IsWebLink(href))
            LaunchLink(href);
        return;
    }
    wxString action, argument;
    SplitLinkAction(rest, action, argument);
    if (action != wxT("open-file") && action != wxT("create-solution") && action != wxT("open-solution"))
    {
        event.Skip();
        return;
    }
    wxCommandEvent request(wxEVT_COMMAND_MENU_SELECTED, XRCID("link_action"));
    request.SetEventObject(this);
    request.SetClientObject(new StartPageData(wxEmptyString, argument, action));
    GetEventHandler()->AddPendingEvent(request);
}

void CMainFrm::OnStartPageEvent(wxCommandEvent& event)
{
    // Command events do not own their client object: the record is ours to delete.
    std::unique_ptr<wxClientData> record(event.GetClientObject());
    event.SetClientObject(nullptr);
    if (auto* data = dynamic_cast<StartPageData*>(record.get()))
    {
        if (data->action == wxT("open-solution"))
            OpenSolution(wxEmptyString);
        else if (data->action == wxT("create-solution"))
            CreateSolution();
        else if (data->action == wxT("open-file"))
        {
            if (wxFileName(data->file_path).GetExt() == wxT("qmsln"))
                OpenSolution(data->file_path);
            else
                m_editorManager.Open(data->file_path);
        }
    }
    if (!IsActive())
        RequestUserAttention(wxUSER_ATTENTION_INFO);
}
