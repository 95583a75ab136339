#pragma once

#include <wx/event.h>

// What a child process run for a view reports to it, as plain command events
// with id 0 and the sending adapter as event object; the text is in the
// event's string, line ends included:
//   STARTED     "Current working directory: <dir>\nRunning program: <command>\n"
//   ADDLINE     one line of the child's standard output, "\n" appended
//   ADDERRLINE  one line of its standard error, "\n" appended
//   ENDED       "Program exited with return code: <code>\n"
// Views handle them with EVT_COMMAND(wxID_ANY, <type>, handler).
wxDECLARE_EVENT(wxEVT_QM_CMD_ADDLINE, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_QM_CMD_ADDERRLINE, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_QM_CMD_STARTED, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_QM_CMD_ENDED, wxCommandEvent);
