/*
 * Defines the event types, each receiving a unique value at program start.
 */
#include "panes/CommandOutputEvents.h"

wxDEFINE_EVENT(wxEVT_QM_CMD_ADDLINE, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_QM_CMD_ADDERRLINE, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_QM_CMD_STARTED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_QM_CMD_ENDED, wxCommandEvent);
