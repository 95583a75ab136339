#pragma once

#include <chrono>
#include <deque>
#include <string>
#include <unordered_set>
#include <vector>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/timer.h>

class CTextCtrl;

// What a plugin read of a file when it found it: its size in bytes and its
// modification time in seconds since the epoch.
struct SFileFacts
{
    bool known = false;
    long long size = 0;
    long long modified = 0;
};

// One file of the list: its full path and the index of its tag in the tag
// table. The name's start is kept so that filtering never parses paths.
// A file a plugin found with its facts shows them; any other is looked at
// when its row is shown.
struct SFileEntry
{
    wxString path;
    unsigned tag;
    size_t nameStart;
    SFileFacts facts;
};

// The virtual list of the file finder: rows are the view's entries that pass
// the filter, kept as indexes into the view's entries; each cell is computed
// when it is shown (the size and date from the file's metadata then).
class CFileListCtrl : public wxListCtrl
{
public:
    CFileListCtrl(wxWindow* parent, const std::vector<std::string>& tags, const std::vector<SFileEntry>& entries,
                  wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                  const wxValidator& validator, const wxString& name);

    // Keeps the entries whose file name (with extension, not the folder)
    // contains the filter, case-sensitively; all of them for an empty one.
    void Update(const wxString& filter);
    using wxListCtrl::Update;
    // The row's entry; the first row's for a row out of range.
    const SFileEntry& GetVirtualPath(long row) const;
    // The row of the path, -1 when no row shows it.
    long RowOf(const wxString& path) const;
    void ClearRows();

    wxString OnGetItemText(long row, long column) const override;
    int OnGetItemImage(long row) const override;
    int OnGetItemColumnImage(long row, long column) const override;
    wxItemAttr* OnGetItemAttr(long row) const override;

private:
    const std::vector<std::string>& m_tags;
    const std::vector<SFileEntry>& m_entries;
    std::vector<size_t> m_filtered;
};

// The quick file finder of the Solution page: a filter box above the list of
// the files plugins added. Typing filters; Up and Down move through the
// matches, Escape empties the filter, Enter (or a double-click) hands the
// row's path to the plugins under "quillmere.ui.filelist.view.item.activated"
// and empties the filter.
//
// Add keeps a file once per tag and does not refresh the rows: plugins call
// Update when they are done. Remove refreshes them. The tag table only grows.
// The refresh is a member of its own (UpdateList), not the window's Update,
// which the toolkit calls for every repaint.
//
// Each added path is taken later, in slices at idle time, so that a folder
// of thousands of files never holds the keys: Update refreshes at once when
// what is waiting fits in one slice, else once the last slice is done. A
// path given by Add is looked at on disk then (is it a regular file?); one
// given by AddFile comes with what its plugin read of it on a worker, so the
// view never looks at it (a folder that does not answer cannot hold the UI).
//
// A refill (Clear, the adds, Update) keeps the row the user had selected
// when the new rows hold its path; the filter box keeps its text.
//
// A plugin whose files are not ready yet (a folder still being read on a
// worker) asks the view to call it again: LookAgainIn fires
// "quillmere.ui.filelist.view.again" once that many milliseconds are over,
// so the list fills when the files come without the user doing anything.
// A later ask replaces one still waiting; the wait goes with the view.
class CFilelistView : public wxPanel
{
public:
    CFilelistView(wxWindow* parent, const wxString& caption, wxWindowID id);

    const wxString& GetCaption() const { return m_caption; }
    CFileListCtrl* GetList() const { return m_list; }
    CTextCtrl* GetFilterBox() const { return m_filter; }

    // For plugins (narrow strings in the locale's encoding).
    void Add(const std::string& path, const std::string& tag);
    // A regular file the plugin found, with its size in bytes and its
    // modification time in seconds since the epoch.
    void AddFile(const std::string& path, const std::string& tag, double size, double modified);
    void Remove(const std::string& path, const std::string& tag);
    void Clear();
    // Filters the rows anew with the box's text and selects the first row.
    void UpdateList();
    // Fires "quillmere.ui.filelist.view.again" in that many milliseconds
    // (10 to 60000).
    void LookAgainIn(double milliseconds);
    bool IsLookingAgain() const { return m_again.IsRunning(); }

    // At most this many waiting paths are looked at in one slice, and no
    // more once the slice's time is up.
    static constexpr size_t kSliceFiles = 500;
    static constexpr std::chrono::milliseconds kSliceTime{8};
    // Whether added paths wait to be looked at.
    bool IsFilling() const { return !m_waiting.empty(); }

    // The focus goes to the filter box.
    void SetFocus() override;

private:
    // The set of entries holds their indexes and compares what they index.
    struct SEntryHash
    {
        const std::vector<SFileEntry>* entries;
        size_t operator()(size_t index) const
        {
            const SFileEntry& entry = (*entries)[index];
            return wxStringHash()(entry.path) * 31 + entry.tag;
        }
    };
    struct SEntryEqual
    {
        const std::vector<SFileEntry>* entries;
        bool operator()(size_t first, size_t second) const
        {
            const SFileEntry& a = (*entries)[first];
            const SFileEntry& b = (*entries)[second];
            return a.tag == b.tag && a.path == b.path;
        }
    };

    // A path as the plugin gave it, with its tag's index.
    struct SWaitingFile
    {
        std::string path;
        unsigned tag;
        SFileFacts facts;
    };

    void CreateGUI();
    unsigned TagIndex(const std::string& tag);
    void Wait(SWaitingFile file);
    // Keeps the path when it names a file and is not kept yet.
    void Keep(const SWaitingFile& file);
    // Looks at waiting paths for one slice, or at all of them; true when
    // none is left.
    bool TakeWaiting(bool oneSlice);
    void ShowRows();

    void OnIdle(wxIdleEvent& event);
    void OnLookAgain(wxTimerEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnTextEnter(wxCommandEvent& event);
    void OnTextUpdated(wxCommandEvent& event);
    void OnItemActivated(wxListEvent& event);

    CFileListCtrl* m_list = nullptr;
    CTextCtrl* m_filter = nullptr;
    // Tags as the plugins' bytes: two tags that differ in a byte are two.
    std::vector<std::string> m_tags;
    std::vector<SFileEntry> m_entries;
    // Beside the entries, so that adding many files stays linear.
    std::unordered_set<size_t, SEntryHash, SEntryEqual> m_known;
    // The tag of the last Add, as plugins pass it, and its index: files
    // mostly come in runs of one tag.
    std::string m_lastTag;
    unsigned m_lastTagIndex = 0;
    bool m_hasLastTag = false;
    std::deque<SWaitingFile> m_waiting;
    // Update was asked for while paths were waiting.
    bool m_refreshWanted = false;
    // The path of the row selected when the list was cleared: the next
    // refresh selects it again.
    wxString m_reselect;
    wxString m_caption;
    wxTimer m_again;

    wxDECLARE_EVENT_TABLE();
};
