#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>
#include <wx/string.h>
#include <wx/tracker.h>

#include "base/NavigationEditor.h"
#include "base/RowFileHistory.h"
#include "editor/CloseAnswer.h"
#include "platform/FileVersion.h"

class CScintillaView;
class IEditorObserver;
class wxFlatNotebook;
class wxWindow;

// The documents open in the editor notebook. Each tab is an editor view or
// the welcome page, which is known only by its tab text (the translation of
// "Welcome!"): every loop over the tabs passes over it, and closing it needs
// nobody's consent. The manager opens files in new views (or selects the
// tab that shows them), saves and closes tabs, re-runs the plugins' styling,
// finds documents changed by other programs, and keeps the recent-files list
// (9 entries, menu ids from 5051) in the user's configuration store.
//
// Paths are compared as files, not as texts: "..", relative forms and
// symbolic links naming one file find the same tab. Case counts.
//
// What changes in the tabs and views is announced to the one observer (see
// IEditorObserver.h); the views the manager makes know it as theirs, by a
// weak reference, since they outlive it when the frame goes.
class CEditorManager : public wxTrackable, public INavigationEditor
{
public:
    CEditorManager();
    ~CEditorManager() override;
    CEditorManager(const CEditorManager&) = delete;
    CEditorManager& operator=(const CEditorManager&) = delete;

    void Initialize(wxFlatNotebook* notebook);
    // Null: nobody is told any more.
    void SetObserver(IEditorObserver* observer) { m_observer = observer; }
    IEditorObserver* GetObserver() const { return m_observer; }

    void New();
    // Selects the file's tab, or opens it in a new one; false for a file
    // that does not exist.
    bool Open(const wxString& path);
    bool Open(const char* path);
    // The selected view's full path and caret position; false without one.
    bool GetCurrentPlace(wxString& file, int& pos) override;
    void Navigate(const wxString& path, int position) override;
    // Opens the file and selects a whole line (counted from 0).
    bool GotoLine(const std::string& path, long line);

    // The selected view's result; false without a named selected view.
    bool Save();
    void Save(const char* path);
    // False, changing nothing, for a path that another tab shows.
    bool SaveAs(const char* path);
    // Saves every modified view whose text came from its file.
    void SaveAll();

    bool QueryClose(CScintillaView* view);
    bool QueryClose(int index);
    ECloseAnswer AskToClose(int index);
    void ClosePage(int index);
    void Close();
    // Closes every tab that agrees (the welcome page always does); false
    // when a tab stayed open.
    bool CloseAll();
    // Quitting: every tab is asked first, in turn, and the tabs close only
    // once all have agreed. The first tab that stays open ends the round and
    // leaves every tab open with its text; the answer says who kept it (a
    // tab a plugin opened meanwhile counts as kept by that plugin).
    ECloseAnswer CloseAllIfEveryTabAgrees();
    void CloseFile(const std::string& path);
    void Select(const char* path);

    CScintillaView* GetScintillaView(int index) const;
    // The file's view, opening the file when needed; null when it is
    // neither open nor can be opened.
    CScintillaView* GetScintillaView(const char* path);
    CScintillaView* GetCurrentScintillaView() const;
    int GetEditorCount() const;
    int GetIndexByFilePath(const std::string& path) const;
    int GetIndexByFilePath(const wxString& path) const;
    wxWindow* PageExists(const wxString& path);
    static bool PathEqual(const wxString& first, const wxString& second);

    void ApplyStyles();
    void CheckExternalModification(std::vector<wxString>& paths);
    // With, for each path, whether its tab holds edits not yet saved. A file
    // whose change is still being read (its size is the same, and it is too
    // large to read on the UI thread) is left out and noted:
    // CheckChangesRead lists it once it is read.
    void CheckExternalModification(std::vector<wxString>& paths, std::vector<bool>& unsaved);
    // Whether files the last look left out are still being read.
    bool ChangesBeingRead() const { return !m_changesBeingRead.empty(); }
    // Of the files the last look left out, those read since and changed, as
    // that look lists them; those still being read stay noted. The others'
    // tabs, already asked about or not changed, are not listed again.
    void CheckChangesRead(std::vector<wxString>& paths, std::vector<bool>& unsaved);
    // The answer to the reload question: the files to reload, and those it
    // listed that the user left unchecked at OK, each at the version it was
    // asked about, which their tabs keep their texts over.
    void Reload(const std::vector<wxString>& paths, const std::map<wxString, CFileVersion>& kept = {});
    // Opens again, each in a new tab, the files whose first load was
    // stopped for a close that then did not happen.
    void LoadStoppedAgain();

    // The welcome page's table of recent files.
    wxString CreateFilesTable();
    void RemoveFileHistory(const std::string& path);
    void ClearFileHistory();
    wxFileHistory& GetFileHistory() { return m_history; }

    bool IsWelcomePage(int index) const;

    // A view made for a file takes its tab, not yet selected, before its
    // file loads: a long load shows the tab it fills from its start.
    void PlaceLoadingView(CScintillaView& view);

    // Tells a held program test where the tabs are (platform/TestHold.h),
    // once the tab of the file a held work fills or saves shows its close
    // button; whether it told.
    bool TellHeldTestWhereTheTabsAre(const std::string& path) const;

private:
    bool IsValidIndex(int index) const;
    void AddView(CScintillaView* view, const wxString& text);
    void RecordPath(wxWindow* page, const wxString& path);
    // Asks the page and closes it when it agrees; false when it stays.
    bool ClosePageWindow(wxWindow* page);
    void RemovePageWindow(wxWindow* page);
    void LoadHistory();
    void SaveHistory();
    void RememberOpened(const CScintillaView& view);
    void AnnounceTabsChanged();
    // Lists the tabs changed on disk among those the filter takes, and notes
    // in place of the listing those whose change is still being read.
    void LookForChanges(const std::function<bool(const wxString&)>& among, std::vector<wxString>& paths,
                        std::vector<bool>& unsaved);

    // A new view of the file, loaded; null when its tab was closed while
    // it loaded.
    CScintillaView* LoadNewView(const wxString& fullPath);
    void CloseClosedWhileLoading(CScintillaView& view);

    wxFlatNotebook* m_notebook = nullptr;
    IEditorObserver* m_observer = nullptr;
    std::map<wxWindow*, wxString> m_pagePaths;
    CRowFileHistory m_history;
    // The tabs (by their paths) the last look for changes left out.
    std::vector<wxString> m_changesBeingRead;
};
