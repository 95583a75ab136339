#pragma once

class wxString;

// What the editor announces to whoever shows the state of its documents
// around them (the main frame: its title, status line, Window menu, symbol
// view and popup menus). The editor manager holds one observer; its views
// announce through it, and only views the manager made announce at all.
//
// - Every call comes at the moment the change happens, on the UI thread,
//   before the editor goes on: an observer that fires plugins keeps the
//   order users and plugins have always seen.
// - The observer is told nothing it must answer; it may ask the editor
//   manager for more (the selected view, the tab texts) while it is called.
// - An observer that goes away first hands the manager null.
class IEditorObserver
{
public:
    // A tab's text changed (the "*" of a modified document came or went):
    // the selected tab's text may be shown elsewhere.
    virtual void OnTabTextChanged() = 0;
    // The caret of the selected view moved to this line and column (from 0).
    virtual void OnCaretMoved(int line, int column) = 0;
    // Lines were added to or taken from a view's text.
    virtual void OnLinesChanged() = 0;
    // The caret of the file's view rests on the word; line from 0.
    virtual void OnCaretWord(const wxString& file, const wxString& word, int line) = 0;
    // The user asked for the popup menu of the plugins under the point, at
    // the mouse; the chosen item has run when the call returns.
    virtual void OnPopupMenuAsked(const wxString& point) = 0;
    // A tab was added or renamed: the list of the documents' tabs changed.
    virtual void OnTabsChanged() = 0;
    // A key or click given while the file loaded was not taken (see
    // CInputDuringLoad).
    virtual void OnInputNotTaken(const wxString& loading) = 0;

protected:
    ~IEditorObserver() = default;
};
