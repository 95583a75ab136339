#include "editor/EditorManager.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/weakref.h>

#include "editor/IEditorObserver.h"
#include "editor/ScintillaView.h"
#include "base/DrawingUtils.h"
#include "platform/LuaText.h"
#include "pluginhost/LuaErrorLog.h"
#include "platform/ProcessDeadline.h"
#include "platform/TestHold.h"
#include "platform/wxFlatNotebook.h"
#include "base/FileHistoryStore.h"
#include "base/HtmlText.h"
#include "base/RecentListIds.h"

namespace
{
const int kHistoryEntries = 9;

// New documents are numbered once per program run; numbers are not reused.
int g_newDocumentNumber = 1;

// A path a plugin names is the file system's bytes; nil names no file.
wxString PathFromPlugin(const char* bytes)
{
    return bytes ? CLuaText::PathToWx(bytes) : wxString();
}

wxString AbsolutePath(const wxString& path)
{
    wxFileName name(path);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return name.GetFullPath();
}

// The file a path names: absolute, dots resolved and, when the file is
// there, symbolic links followed.
wxString CanonicalPath(const wxString& path)
{
    const wxString absolute = AbsolutePath(path);
    std::unique_ptr<char, decltype(&std::free)> real(realpath(absolute.fn_str(), nullptr), &std::free);
    return real ? wxString(real.get(), *wxConvFileName) : absolute;
}

wxString HtmlColour(const wxColour& colour)
{
    return colour.GetAsString(wxC2S_HTML_SYNTAX);
}
}

CEditorManager::CEditorManager() : m_history(kHistoryEntries, kFirstRecentFile)
{
    LoadHistory();
}

CEditorManager::~CEditorManager()
{
    SaveHistory();
}

void CEditorManager::AnnounceTabsChanged()
{
    if (m_observer)
        m_observer->OnTabsChanged();
}

void CEditorManager::Initialize(wxFlatNotebook* notebook)
{
    m_notebook = notebook;
}

// ---- looking up pages ----

bool CEditorManager::IsValidIndex(int index) const
{
    return m_notebook && index >= 0 && index < static_cast<int>(m_notebook->GetPageCount());
}

bool CEditorManager::IsWelcomePage(int index) const
{
    return IsValidIndex(index) && m_notebook->GetPageText(static_cast<size_t>(index)) == _("Welcome!");
}

CScintillaView* CEditorManager::GetScintillaView(int index) const
{
    if (!IsValidIndex(index) || IsWelcomePage(index))
        return nullptr;
    return dynamic_cast<CScintillaView*>(m_notebook->GetPage(static_cast<size_t>(index)));
}

CScintillaView* CEditorManager::GetCurrentScintillaView() const
{
    return m_notebook ? GetScintillaView(m_notebook->GetSelection()) : nullptr;
}

CScintillaView* CEditorManager::GetScintillaView(const char* path)
{
    if (!Open(path))
        return nullptr;
    return GetCurrentScintillaView();
}

int CEditorManager::GetEditorCount() const
{
    if (!m_notebook)
        return 0;
    const int count = static_cast<int>(m_notebook->GetPageCount());
    for (int i = 0; i < count; ++i)
    {
        if (IsWelcomePage(i))
            return count - 1;
    }
    return count;
}

int CEditorManager::GetIndexByFilePath(const std::string& path) const
{
    return GetIndexByFilePath(CLuaText::PathToWx(path.c_str()));
}

int CEditorManager::GetIndexByFilePath(const wxString& path) const
{
    if (!m_notebook)
        return -1;
    const wxString wanted = CanonicalPath(path);
    for (int i = 0; i < static_cast<int>(m_notebook->GetPageCount()); ++i)
    {
        const CScintillaView* view = GetScintillaView(i);
        if (view && !view->GetFileFullPath().empty() && CanonicalPath(view->GetFileFullPath()) == wanted)
            return i;
    }
    return -1;
}

// Entries of tabs that the notebook closed on its own are dropped here, as
// they are met.
wxWindow* CEditorManager::PageExists(const wxString& path)
{
    const wxString wanted = CanonicalPath(path);
    for (auto entry = m_pagePaths.begin(); entry != m_pagePaths.end();)
    {
        if (CanonicalPath(entry->second) != wanted)
        {
            ++entry;
            continue;
        }
        if (m_notebook && m_notebook->GetPageIndex(entry->first) != wxNOT_FOUND)
            return entry->first;
        entry = m_pagePaths.erase(entry);
    }
    return nullptr;
}

bool CEditorManager::PathEqual(const wxString& first, const wxString& second)
{
    return CanonicalPath(first) == CanonicalPath(second);
}

void CEditorManager::RecordPath(wxWindow* page, const wxString& path)
{
    m_pagePaths[page] = path;
}

// ---- opening ----

void CEditorManager::PlaceLoadingView(CScintillaView& view)
{
    if (m_notebook && m_notebook->GetPageIndex(&view) == wxNOT_FOUND)
        m_notebook->AddPage(&view, CScintillaView::TabCaption(view.GetFileFullPath()), false);
}

// A view placed while it loaded is selected now that it holds its text.
void CEditorManager::AddView(CScintillaView* view, const wxString& text)
{
    const int index = m_notebook->GetPageIndex(view);
    if (index == wxNOT_FOUND)
        m_notebook->AddPage(view, text, true);
    else
        m_notebook->SetSelection(static_cast<size_t>(index));
}

bool CEditorManager::Open(const char* path)
{
    return Open(PathFromPlugin(path));
}

bool CEditorManager::Open(const wxString& path)
{
    if (!m_notebook || path.empty())
        return false;
    if (wxWindow* page = PageExists(path))
    {
        m_notebook->SetSelection(static_cast<size_t>(m_notebook->GetPageIndex(page)));
        m_notebook->SetFocus();
        page->SetFocus();
        return true;
    }
    if (!wxFileName::FileExists(path))
        return false;
    const wxString fullPath = AbsolutePath(path);
    CScintillaView* view = LoadNewView(fullPath);
    if (!view)
        return true;
    AddView(view, CScintillaView::TabCaption(fullPath));
    RecordPath(view, fullPath);
    m_notebook->SetFocus();
    view->SetFocus();
    view->SetSTCFocus(true);
    RememberOpened(*view);
    AnnounceTabsChanged();
    return true;
}

bool CEditorManager::GetCurrentPlace(wxString& file, int& pos)
{
    CScintillaView* view = GetCurrentScintillaView();
    if (!view)
        return false;
    file = view->GetFileFullPath();
    pos = view->GetCurrentPos();
    return true;
}

void CEditorManager::Navigate(const wxString& path, int position)
{
    if (!m_notebook)
        return;
    if (wxWindow* page = PageExists(path))
    {
        const int index = m_notebook->GetPageIndex(page);
        if (index != m_notebook->GetSelection())
            m_notebook->SetSelection(static_cast<size_t>(index));
        page->SetFocus();
        if (auto* view = dynamic_cast<CScintillaView*>(page))
            view->GotoPos(position);
        return;
    }
    if (path.empty() || !wxFileName::FileExists(path))
        return;
    const wxString fullPath = AbsolutePath(path);
    CScintillaView* view = LoadNewView(fullPath);
    if (!view)
        return;
    AddView(view, CScintillaView::TabCaption(fullPath));
    m_notebook->SetSelection(static_cast<size_t>(m_notebook->GetPageIndex(view)));
    view->GotoPos(position);
    RecordPath(view, fullPath);
    view->SetFocus();
    view->SetSTCFocus(true);
    RememberOpened(*view);
    AnnounceTabsChanged();
}

bool CEditorManager::GotoLine(const std::string& path, long line)
{
    if (!Open(CLuaText::PathToWx(path.c_str())))
        return false;
    CScintillaView* view = GetCurrentScintillaView();
    if (!view)
        return false;
    const int target = static_cast<int>(std::max(std::min(line, static_cast<long>(INT_MAX)), 0L));
    view->SetFirstVisibleLine(target > 1 ? target - 2 : target);
    view->GotoLine(target);
    const int start = view->PositionFromLine(target);
    view->SetSelection(start, start + view->LineLength(target));
    view->SetFocus();
    return true;
}

void CEditorManager::New()
{
    if (!m_notebook)
        return;
    auto* view = new CScintillaView(m_notebook, wxEmptyString, this);
    AddView(view, wxString::Format(_("New document %d"), g_newDocumentNumber++));
    AnnounceTabsChanged();
}

// ---- saving ----

bool CEditorManager::Save()
{
    CScintillaView* view = GetCurrentScintillaView();
    if (!view || view->GetFileFullPath().empty())
        return false;
    return view->Save();
}

void CEditorManager::Save(const char* path)
{
    if (CScintillaView* view = GetScintillaView(GetIndexByFilePath(PathFromPlugin(path))))
        view->Save();
}

// No path (nil from Lua) or a blank one names no file: the view stays as it
// was, rather than being named after the working folder.
bool CEditorManager::SaveAs(const char* path)
{
    CScintillaView* view = GetCurrentScintillaView();
    const wxString requested = PathFromPlugin(path).Trim(true);
    if (!view || requested.empty())
        return false;
    const wxString fullPath = AbsolutePath(requested);
    // A file open in another tab stays that tab's: two tabs on one file
    // would each save over the other's text. The view keeps its own path.
    const int open = GetIndexByFilePath(fullPath);
    if (open >= 0 && GetScintillaView(open) != view)
        return false;
    RecordPath(view, fullPath);
    view->SetFileFullPath(fullPath);
    m_history.AddFileToHistory(fullPath);
    const bool saved = view->Save();
    AnnounceTabsChanged();
    return saved;
}

// Unmodified documents, and documents whose text never came from their
// file, are left alone; the selection does not move.
void CEditorManager::SaveAll()
{
    if (!m_notebook)
        return;
    for (int i = 0; i < static_cast<int>(m_notebook->GetPageCount()); ++i)
    {
        CScintillaView* view = GetScintillaView(i);
        if (view && view->GetModify() && view->IsLoaded() && !view->GetFileFullPath().empty())
            view->Save();
    }
}

// ---- closing ----

bool CEditorManager::QueryClose(int index)
{
    return AskToClose(index) == ECloseAnswer::Close;
}

ECloseAnswer CEditorManager::AskToClose(int index)
{
    if (!IsValidIndex(index) || IsWelcomePage(index))
        return ECloseAnswer::Close;
    CScintillaView* view = GetScintillaView(index);
    return view ? view->AskToClose() : ECloseAnswer::Close;
}

bool CEditorManager::QueryClose(CScintillaView* view)
{
    if (view)
        return view->QueryClose();
    return m_notebook ? QueryClose(m_notebook->GetSelection()) : true;
}

// The page is found again by identity after the question: whoever answered
// (a plugin, or the user through a box) may have closed or moved tabs.
bool CEditorManager::ClosePageWindow(wxWindow* page)
{
    const int index = m_notebook->GetPageIndex(page);
    if (index == wxNOT_FOUND)
        return true;
    if (!QueryClose(index))
        return false;
    RemovePageWindow(page);
    return true;
}

void CEditorManager::RemovePageWindow(wxWindow* page)
{
    if (m_notebook->GetPageIndex(page) == wxNOT_FOUND)
        return;
    m_pagePaths.erase(page);
    m_notebook->ClosePage(page);
}

void CEditorManager::ClosePage(int index)
{
    if (IsValidIndex(index))
        ClosePageWindow(m_notebook->GetPage(static_cast<size_t>(index)));
}

void CEditorManager::Close()
{
    if (m_notebook && m_notebook->GetPageCount() > 0)
        ClosePage(m_notebook->GetSelection());
}

namespace
{
// The tabs from the last to the first, held by identity.
std::vector<wxWeakRef<wxWindow>> PagesFromTheLast(wxFlatNotebook* notebook)
{
    std::vector<wxWeakRef<wxWindow>> pages;
    for (size_t i = notebook->GetPageCount(); i-- > 0;)
        pages.emplace_back(notebook->GetPage(i));
    return pages;
}
}

// Each tab is shown while it is asked, so the user sees which document a
// question is about. The pages are held by identity: an answer may close or
// move other tabs. A tab that refuses stays; the others still close.
bool CEditorManager::CloseAll()
{
    if (!m_notebook)
        return true;
    bool allClosed = true;
    for (const wxWeakRef<wxWindow>& weak : PagesFromTheLast(m_notebook))
    {
        wxWindow* page = weak.get();
        const int index = page ? m_notebook->GetPageIndex(page) : wxNOT_FOUND;
        if (index == wxNOT_FOUND)
            continue;
        m_notebook->SetSelection(static_cast<size_t>(index));
        allClosed = ClosePageWindow(page) && allClosed;
    }
    return allClosed;
}

// A user who cancels a quit means to go on working: no tab may have gone
// by then, not even one whose edits the user already chose to drop. So every
// tab is asked before any closes; the answers stand, and nothing is asked
// twice.
ECloseAnswer CEditorManager::CloseAllIfEveryTabAgrees()
{
    if (!m_notebook)
        return ECloseAnswer::Close;
    const std::vector<wxWeakRef<wxWindow>> pages = PagesFromTheLast(m_notebook);
    for (const wxWeakRef<wxWindow>& weak : pages)
    {
        wxWindow* page = weak.get();
        const int index = page ? m_notebook->GetPageIndex(page) : wxNOT_FOUND;
        if (index == wxNOT_FOUND)
            continue;
        m_notebook->SetSelection(static_cast<size_t>(index));
        const ECloseAnswer answer = AskToClose(m_notebook->GetPageIndex(page));
        if (answer != ECloseAnswer::Close)
            return answer;
        // Each tab asked, and each closed, is a close going on: a request
        // to terminate that asked for it gives the next tab a whole grace.
        CProcessDeadline::Progress();
    }
    for (const wxWeakRef<wxWindow>& weak : pages)
        if (wxWindow* page = weak.get())
        {
            RemovePageWindow(page);
            CProcessDeadline::Progress();
        }
    return m_notebook->GetPageCount() == 0 ? ECloseAnswer::Close : ECloseAnswer::PluginKeeps;
}

void CEditorManager::CloseFile(const std::string& path)
{
    const int index = GetIndexByFilePath(CLuaText::PathToWx(path.c_str()));
    if (index >= 0)
        ClosePage(index);
}

void CEditorManager::Select(const char* path)
{
    const int index = GetIndexByFilePath(PathFromPlugin(path));
    if (index >= 0)
        m_notebook->SetSelection(static_cast<size_t>(index));
}

// ---- styles and outside changes ----

void CEditorManager::ApplyStyles()
{
    if (!m_notebook)
        return;
    for (int i = 0; i < static_cast<int>(m_notebook->GetPageCount()); ++i)
    {
        if (CScintillaView* view = GetScintillaView(i))
        {
            view->Initialize(false);
            view->RestyleWhenIdle();
        }
    }
}

void CEditorManager::CheckExternalModification(std::vector<wxString>& paths)
{
    std::vector<bool> unsaved;
    CheckExternalModification(paths, unsaved);
}

void CEditorManager::CheckExternalModification(std::vector<wxString>& paths, std::vector<bool>& unsaved)
{
    LookForChanges([](const wxString&) { return true; }, paths, unsaved);
}

// A large file's bytes are read on a thread of their own: its change is
// asked about once they are read, not at the user's next return.
void CEditorManager::CheckChangesRead(std::vector<wxString>& paths, std::vector<bool>& unsaved)
{
    std::vector<wxString> read;
    std::vector<wxString> reading;
    for (int i = 0; m_notebook && i < static_cast<int>(m_notebook->GetPageCount()); ++i)
    {
        const CScintillaView* view = GetScintillaView(i);
        const wxString path = view ? view->GetFileFullPath() : wxString();
        if (!view || std::find(m_changesBeingRead.begin(), m_changesBeingRead.end(), path) == m_changesBeingRead.end())
            continue;
        (view->IsChangeBeingRead() ? reading : read).push_back(path);
    }
    LookForChanges([&read](const wxString& path) { return std::find(read.begin(), read.end(), path) != read.end(); },
                   paths, unsaved);
    m_changesBeingRead.insert(m_changesBeingRead.end(), reading.begin(), reading.end());
}

void CEditorManager::LookForChanges(const std::function<bool(const wxString&)>& among, std::vector<wxString>& paths,
                                    std::vector<bool>& unsaved)
{
    paths.clear();
    unsaved.clear();
    m_changesBeingRead.clear();
    if (!m_notebook)
        return;
    for (int i = 0; i < static_cast<int>(m_notebook->GetPageCount()); ++i)
    {
        const CScintillaView* view = GetScintillaView(i);
        if (!view || !among(view->GetFileFullPath()))
            continue;
        switch (view->OutsideChange())
        {
        case CFileVersion::EVerdict::Changed:
            paths.push_back(view->GetFileFullPath());
            unsaved.push_back(view->GetModify());
            break;
        case CFileVersion::EVerdict::Unknown:
            m_changesBeingRead.push_back(view->GetFileFullPath());
            break;
        case CFileVersion::EVerdict::Same:
            break;
        }
    }
}

// Paths are matched exactly: they are the views' own, handed back by the
// reload dialog. A file kept is not offered again at its version as asked;
// one changed since, and a file neither reloaded nor kept (the question did
// not list it: it changed while the question was up), is offered at the next
// return. A tab the user closed while it reloaded closes once its reload has
// returned, asking first as any close does (the view sees to it).
void CEditorManager::Reload(const std::vector<wxString>& paths, const std::map<wxString, CFileVersion>& kept)
{
    if (!m_notebook)
        return;
    std::vector<wxWeakRef<CScintillaView>> views;
    for (int i = 0; i < static_cast<int>(m_notebook->GetPageCount()); ++i)
        if (CScintillaView* view = GetScintillaView(i))
        {
            const auto keptOver = kept.find(view->GetFileFullPath());
            if (keptOver != kept.end())
                view->KeepTextOver(keptOver->second);
            views.emplace_back(view);
        }
    for (const wxWeakRef<CScintillaView>& view : views)
    {
        if (!view)
            continue;
        if (std::find(paths.begin(), paths.end(), view->GetFileFullPath()) == paths.end())
            continue;
        view->ProcessModified(true);
    }
}

// Every door that opens a file in a new tab (an open, the navigation
// history) makes its view here. The view guards its own load; a tab the
// user closed meanwhile goes once it is built.
CScintillaView* CEditorManager::LoadNewView(const wxString& fullPath)
{
    auto* view = new CScintillaView(m_notebook, fullPath, this);
    if (!view->ClosedWhileLoading())
        return view;
    CloseClosedWhileLoading(*view);
    return nullptr;
}

// The tab held nothing of the user's: it goes without a question.
void CEditorManager::CloseClosedWhileLoading(CScintillaView& view)
{
    const wxString path = view.GetFileFullPath();
    if (m_notebook->GetPageIndex(&view) != wxNOT_FOUND)
        m_notebook->ClosePage(&view);
    else
        view.Destroy();
    AnnounceTabsChanged();
    CLuaErrorLog::Write(CLuaText::ToLua(wxString::Format(
        _("%s was not opened: its tab was closed while it loaded."), CLuaText::ForLabel(path))));
}

// A close that stopped loads and then did not happen (the user's Cancel, a
// plugin that kept a tab) must not leave tabs that look like their files
// and hold nothing: each such file is opened again, in a tab of its own.
void CEditorManager::LoadStoppedAgain()
{
    if (!m_notebook)
        return;
    std::vector<CScintillaView*> stopped;
    for (int i = 0; i < static_cast<int>(m_notebook->GetPageCount()); ++i)
        if (CScintillaView* view = GetScintillaView(i); view && view->LoadStopped())
            stopped.push_back(view);
    for (CScintillaView* view : stopped)
    {
        const wxString path = view->GetFileFullPath();
        m_notebook->ClosePage(view);
        CLuaErrorLog::Write(CLuaText::ToLua(wxString::Format(
            _("%s is opened again: its load was stopped for a close that did not happen."),
            CLuaText::ForLabel(path))));
        Open(path);
    }
}

// ---- recent files ----

void CEditorManager::LoadHistory()
{
    LoadFileHistory(m_history, wxT("Quillmere"));
}

void CEditorManager::SaveHistory()
{
    SaveFileHistory(m_history, wxT("Quillmere"));
}

// A file the plugins did not take (a binary, a file too large) is no file
// the user will want to open again from the list.
void CEditorManager::RememberOpened(const CScintillaView& view)
{
    if (!view.IsRefused())
        m_history.AddFileToHistory(view.GetFileFullPath());
}

void CEditorManager::RemoveFileHistory(const std::string& path)
{
    const wxString wanted = CLuaText::PathToWx(path.c_str());
    for (size_t i = 0; i < m_history.GetCount(); ++i)
    {
        if (PathEqual(m_history.GetHistoryFile(i), wanted))
        {
            m_history.RemoveFileFromHistory(i);
            return;
        }
    }
}

void CEditorManager::ClearFileHistory()
{
    while (m_history.GetCount() > 0)
        m_history.RemoveFileFromHistory(0);
}

// Rows alternate white and light cyan, the first white. Every text taken
// from a path is escaped.
wxString CEditorManager::CreateFilesTable()
{
    const wxString font = wxT("<font size=2 face=\"Verdana\">");
    wxString table = wxT("<table width=100% border=0 bgcolor=\"") +
                     HtmlColour(DrawingUtils::LightColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE), 10)) +
                     wxT("\">");
    if (m_history.GetCount() == 0)
        table += wxT("<tr><td>") + font + HtmlEscape(_("No files found.")) + wxT("</font></td></tr>");
    wxColour row(208, 255, 255);
    for (size_t i = 0; i < m_history.GetCount(); ++i)
    {
        row = row.Red() == 255 ? wxColour(208, 255, 255) : *wxWHITE;
        row = DrawingUtils::LightColour(row, 1);
        const wxFileName file(m_history.GetHistoryFile(i));
        const wxString path = HtmlEscape(file.GetFullPath());
        table += wxT("<tr bgcolor=\"") + HtmlColour(row) + wxT("\">");
        table += wxT("<td>") + font + wxT("<a href=\"action:open-file:") + path + wxT("\" >") +
                 HtmlEscape(CLuaText::ForLabel(file.GetFullName())) + wxT("</a></font></td>");
        table += wxT("<td>") + font + HtmlEscape(CLuaText::ForLabel(file.GetFullPath())) + wxT("</font></td>");
        table += wxT("</tr>");
    }
    return table + wxT("</table>");
}

// A line "tab <name> <x> <y> <tab x> <tab y>" for each tab, named by its
// file's path or its text: the middle of its close button on the screen (0
// 0 where it shows none) and a point on the tab left of the button.
bool CEditorManager::TellHeldTestWhereTheTabsAre(const std::string& path) const
{
    const int index = GetIndexByFilePath(path);
    if (index < 0 || m_notebook->CloseButtonOf(m_notebook->GetPage(static_cast<size_t>(index))).IsEmpty())
        return false;
    std::string lines;
    for (size_t i = 0; i < m_notebook->GetPageCount(); ++i)
    {
        const CScintillaView* view = GetScintillaView(static_cast<int>(i));
        const std::string name = view ? std::string(view->GetFileFullPath().fn_str())
                                      : std::string(m_notebook->GetPageText(i).utf8_str());
        const wxRect button = m_notebook->CloseButtonOf(m_notebook->GetPage(i));
        const wxRect tab = m_notebook->TabOf(m_notebook->GetPage(i));
        const wxPoint middle = button.IsEmpty() ? wxPoint() : button.GetPosition() + button.GetSize() / 2;
        const int tabRight = button.IsEmpty() ? tab.GetRight() : button.x;
        lines += (i ? "\ntab " : "tab ") + name + " " + std::to_string(middle.x) + " " + std::to_string(middle.y) +
                 " " + std::to_string((tab.x + tabRight) / 2) + " " + std::to_string(tab.y + tab.height / 2);
    }
    return CTestHold::Tell(lines);
}
