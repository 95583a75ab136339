#pragma once

#include <string>
#include <vector>
#include <wx/string.h>
#include <wx/weakref.h>

#include "base/NavigationEditor.h"
#include "editor/EditorManager.h"

// One place in the editor: a file and a caret position in it.
struct CBrowseRecord
{
    wxString file;  // full path, as the editor view reports it
    int pos;        // caret position, as the editing control counts
};

// The program-wide back/forward history of editor places. Every release of
// the left mouse button in an editor view adds the selected view's place
// (unless the history already stands there); plugins step through it and
// save and load it beside a path of their choosing, in a "qmnav" file.
//
// Moves wrap around at both ends. A new place goes right after the current
// record; nothing after it is dropped. In memory the list grows without
// limit; saving keeps the last 255 records, in memory too.
//
// Failures reach the caller as exceptions, which the Lua binding turns into
// Lua errors: a history file that exists but cannot be read or is no regular
// file (std::runtime_error "cannot open file <path>"; a pipe is refused
// without waiting for a writer), elements nested deeper than the parser's
// stack allows (std::runtime_error "<path> is nested too deep"), malformed XML
// (rapidxml::parse_error), a position that is not a whole decimal int
// (boost::bad_lexical_cast), a history file that cannot be written
// (std::runtime_error "cannot write file <path>"; the old file stays).
// UI thread only.
class CNavigateManager
{
public:
    static CNavigateManager* QueryInstance();
    static void DeleteInstance();

    // The editor whose places the history keeps and goes back to; the
    // history outlives it and does nothing while there is none.
    void SetEditors(CEditorManager* editors) { m_editors = editors; }

    void AddRecord();
    void Backward();
    void Forward();
    // The path is narrow text in the local code page; the history file is
    // that path with its extension replaced by (or given) "qmnav".
    void LoadRecord(const std::string& path);
    void SaveRecord(const std::string& path);

    // The most records a history file keeps.
    static const size_t kMaxSavedRecords = 255;

    // For tests.
    const std::vector<CBrowseRecord>& GetRecords() const { return m_records; }
    int GetCurrent() const { return m_nCurrent; }
    int GetDirection() const { return m_nDirection; }
    static wxString HistoryFilePath(const std::string& path);

    ~CNavigateManager() = default;
    CNavigateManager(const CNavigateManager&) = delete;
    CNavigateManager& operator=(const CNavigateManager&) = delete;

private:
    enum EDirection
    {
        kBackward = 0,
        kForward = 1,
        kNoMove = 2
    };

    CNavigateManager() = default;

    INavigationEditor* Editor() const;
    bool StandsAt(size_t index, const wxString& file, int pos) const;
    bool NeighbourStandsAt(const wxString& file, int pos) const;
    void MoveTo(size_t index, EDirection direction);
    void TrimForSaving();
    void ClampCurrent();
    std::string HistoryText(const wxString& historyFile) const;

    int m_nCurrent = 0;
    int m_nDirection = kNoMove;
    std::vector<CBrowseRecord> m_records;
    wxWeakRef<CEditorManager> m_editors;
};
