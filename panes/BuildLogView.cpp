/*
 * Turns the output events of a running command into log text and plugin notifications. Each event
 * handler only chooses the extension point and whether to scroll; ShowAndNotify then appends,
 * scrolls if asked, and notifies. AppendLog takes another way, through m_appender, and tells the
 * plugins nothing itself.
 */
#include "panes/BuildLogView.h"

#include "pluginhost/ExtensionPoints.h"
#include "pluginhost/FiredPoint.h"
#include "panes/CommandOutputEvents.h"

// wxID_ANY accepts the events whatever id they carry.
wxBEGIN_EVENT_TABLE(CBuildLogView, wxScintilla)
    EVT_COMMAND(wxID_ANY, wxEVT_QM_CMD_STARTED, CBuildLogView::OnBuildingStarted)
    EVT_COMMAND(wxID_ANY, wxEVT_QM_CMD_ADDLINE, CBuildLogView::OnBuildingOutput)
    EVT_COMMAND(wxID_ANY, wxEVT_QM_CMD_ADDERRLINE, CBuildLogView::OnBuildingError)
    EVT_COMMAND(wxID_ANY, wxEVT_QM_CMD_ENDED, CBuildLogView::OnBuildingEnded)
wxEND_EVENT_TABLE()

CBuildLogView::CBuildLogView(wxWindow* parent, const wxString& caption, wxWindowID id)
    : wxScintilla(parent, id, wxDefaultPosition, wxDefaultSize, 0, wxT("SCIwindow")), m_caption(caption),
      m_appender(*this)
{
}

void CBuildLogView::AppendLog(const std::string& text, int)
{
    m_appender.Append(text, "");
}

void CBuildLogView::ClearLog()
{
    ClearAll();
}

void CBuildLogView::PluginsNotify(const ExtensionPoints::SFiredPoint& point, const wxString& text)
{
    // The point is built anew for each call, so extensions registered after this view was created
    // are notified too.
    CFiredPoint(point).Call(text);
}

void CBuildLogView::OnBuildingStarted(wxCommandEvent& event)
{
    ShowAndNotify(event, ExtensionPoints::kBuildStart, false);
}

void CBuildLogView::OnBuildingOutput(wxCommandEvent& event)
{
    ShowAndNotify(event, ExtensionPoints::kBuildNormal, false);
}

void CBuildLogView::OnBuildingError(wxCommandEvent& event)
{
    ShowAndNotify(event, ExtensionPoints::kBuildError, false);
}

void CBuildLogView::OnBuildingEnded(wxCommandEvent& event)
{
    ShowAndNotify(event, ExtensionPoints::kBuildEnd, true);
}

// The text is in the log before plugins see it. While a command runs the log
// does not follow new lines, so a user reading earlier output keeps the place.
void CBuildLogView::ShowAndNotify(const wxCommandEvent& event, const ExtensionPoints::SFiredPoint& point,
                                  bool scrollToEnd)
{
    const wxString text = event.GetString();
    AppendText(text);
    // AppendText moves neither the caret nor the view. DocumentEnd does both, which also drops a
    // selection the user has made.
    if (scrollToEnd)
        DocumentEnd();
    PluginsNotify(point, text);
}
