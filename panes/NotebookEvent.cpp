/*
 * Defines the event types of the tabbed book and the constructor of its page event.
 */
#include "panes/NotebookEvent.h"

#include <wx/xrc/xmlres.h>

// The names must differ, because XRCID returns the same id for the same name and two events would
// share handlers.
const wxEventTypeTag<CNotebookEvent> wxEVT_COMMAND_BOOK_PAGE_CHANGING(XRCID("notebook_page_changing"));
const wxEventTypeTag<CNotebookEvent> wxEVT_COMMAND_BOOK_PAGE_CHANGED(XRCID("notebook_page_changed"));
const wxEventTypeTag<CNotebookEvent> wxEVT_COMMAND_BOOK_PAGE_CLOSING(XRCID("notebook_page_closing"));
const wxEventTypeTag<CNotebookEvent> wxEVT_COMMAND_BOOK_PAGE_CLOSED(XRCID("notebook_page_closed"));
const wxEventTypeTag<wxCommandEvent> wxEVT_CMD_DELETE_TAB(XRCID("custom_tab_delete"));

CNotebookEvent::CNotebookEvent(wxEventType type, int id, int selection, int oldSelection)
    : wxNotifyEvent(type, id)
    , m_selection(selection)
    , m_oldSelection(oldSelection)
{
}
