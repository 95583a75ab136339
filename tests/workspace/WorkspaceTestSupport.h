#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/string.h>

#include "support/TestSupport.h"

class CMainFrm;
class wxButton;
class wxDialog;
class wxListCtrl;
class wxWindow;

namespace wstest
{
// The program's main frame, as itself.
CMainFrm& Frame();

// Runs Lua code in the program's state; fails the test on a Lua error.
void Lua(const std::string& code);
std::string LuaText(const std::string& expression);

// What the recording fixture extensions were asked, comma-separated, and a
// fresh start for them (the outline and browse answers are reset too).
std::string Calls();
void ResetCalls();

// The text of the Plugins Output view, and a fresh one.
wxString PluginsLog();
void ClearPluginsLog();

// A button press as the toolkit sends it.
void Click(wxButton* button);

// The texts of a list's rows (column 0), and the first selected row.
std::vector<wxString> Rows(wxListCtrl* list);
long SelectedRow(wxListCtrl* list);

// Shows the dialog modally; `drive` runs inside its modal loop and must end
// it (or make it end). Returns the modal result.
int DriveModal(wxDialog& dialog, const std::function<void()>& drive);

// The shown top-level dialog of the type, or null.
template <class Dialog>
Dialog* FindDialog();
wxWindow* FindTopLevel(const std::function<bool(wxWindow*)>& matches);

// Saves what the screen shows of a window as a PNG among the test artefacts.
void SaveScreenshot(wxWindow* window, const wxString& name);

// One view alone in a shown frame of its own, with the recording fixtures
// reset: the fixture of each view's tests.
template <class View>
class ViewInFrame : public testing::Test
{
protected:
    ViewInFrame(const wxString& caption, const wxPoint& at, const wxSize& size)
        : m_caption(caption), m_at(at), m_size(size)
    {
    }
    void SetUp() override
    {
        ResetCalls();
        m_frame = new wxFrame(nullptr, wxID_ANY, m_caption + wxT(" view test"), m_at, m_size);
        m_view = new View(m_frame, m_caption, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_view, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        m_frame->Raise();
        qmtest::PumpPending();
    }
    void TearDown() override
    {
        m_frame->Destroy();
        qmtest::PumpPending();
    }

    wxFrame* m_frame = nullptr;
    View* m_view = nullptr;

private:
    const wxString m_caption;
    const wxPoint m_at;
    const wxSize m_size;
};
}

template <class Dialog>
Dialog* wstest::FindDialog()
{
    return dynamic_cast<Dialog*>(FindTopLevel([](wxWindow* window) { return dynamic_cast<Dialog*>(window); }));
}
