#pragma once

#include <wx/event.h>

// The page events of the tabbed book (CNotebook). They are command events with
// the strip's window id and the book as object, sent synchronously to the
// book, so they travel up to its parents; CHANGING and CLOSING can be vetoed.
// Selection and old selection are page indexes, -1 for none.
class CNotebookEvent : public wxNotifyEvent
{
public:
    explicit CNotebookEvent(wxEventType type = wxEVT_NULL, int id = 0, int selection = -1, int oldSelection = -1);

    int GetSelection() const { return m_selection; }
    void SetSelection(int selection) { m_selection = selection; }
    int GetOldSelection() const { return m_oldSelection; }

    // A full copy, so that a queued copy keeps both selections.
    wxEvent* Clone() const override { return new CNotebookEvent(*this); }

private:
    int m_selection;
    int m_oldSelection;
};

// The event types are XRC ids taken at start-up under fixed names; only their
// distinctness matters.
extern const wxEventTypeTag<CNotebookEvent> wxEVT_COMMAND_BOOK_PAGE_CHANGING;
extern const wxEventTypeTag<CNotebookEvent> wxEVT_COMMAND_BOOK_PAGE_CHANGED;
extern const wxEventTypeTag<CNotebookEvent> wxEVT_COMMAND_BOOK_PAGE_CLOSING;
extern const wxEventTypeTag<CNotebookEvent> wxEVT_COMMAND_BOOK_PAGE_CLOSED;
// A tab asks its strip to close it (close button, middle click): a plain
// command event queued to the strip with the tab's id and the tab as object.
extern const wxEventTypeTag<wxCommandEvent> wxEVT_CMD_DELETE_TAB;
