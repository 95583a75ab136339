/*
 * Text reaches this log by two routes, command output events and direct AppendLog calls, and both
 * end in Append. Nothing on the way adds a line end, so senders supply their own.
 */
#include "rundebug/DebugRunLogView.h"

#include "platform/LuaText.h"
#include "panes/CommandOutputEvents.h"

wxBEGIN_EVENT_TABLE(CDebugRunLogView, wxScintilla)
    EVT_COMMAND(wxID_ANY, wxEVT_QM_CMD_STARTED, CDebugRunLogView::OnStarted)
    EVT_COMMAND(wxID_ANY, wxEVT_QM_CMD_ADDLINE, CDebugRunLogView::OnOutput)
    EVT_COMMAND(wxID_ANY, wxEVT_QM_CMD_ADDERRLINE, CDebugRunLogView::OnError)
    EVT_COMMAND(wxID_ANY, wxEVT_QM_CMD_ENDED, CDebugRunLogView::OnEnded)
wxEND_EVENT_TABLE()

CDebugRunLogView::CDebugRunLogView(wxWindow* parent, const wxString& caption, wxWindowID id)
    : wxScintilla(parent, id, wxDefaultPosition, wxDefaultSize, 0, wxT("SCIwindow")), m_caption(caption)
{
}

void CDebugRunLogView::Append(const wxString& text)
{
    // Adding text leaves the caret where it was, so it is then moved to the end, even if the user
    // had placed it elsewhere.
    AppendText(text);
    DocumentEnd();
}

void CDebugRunLogView::OnStarted(wxCommandEvent& event)
{
    Append(event.GetString());
}

void CDebugRunLogView::OnOutput(wxCommandEvent& event)
{
    Append(event.GetString());
}

void CDebugRunLogView::OnError(wxCommandEvent& event)
{
    // Error text is appended just like normal output, with no styling.
    Append(event.GetString());
}

void CDebugRunLogView::OnEnded(wxCommandEvent& event)
{
    Append(event.GetString());
}

void CDebugRunLogView::AppendLog(const std::string& text, int)
{
    Append(CLuaText::ToWx(text));
}

void CDebugRunLogView::ClearLog()
{
    ClearAll();
}
