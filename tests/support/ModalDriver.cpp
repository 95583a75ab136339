#include "ModalDriver.h"

#include <wx/dialog.h>
#include <wx/window.h>

#include "support/RealInput.h"
#include "support/TestSupport.h"

namespace notebooktest
{

ModalDriver::ModalDriver(RealInput& input, Action action) : m_input(input), m_action(std::move(action))
{
    m_timer.Bind(wxEVT_TIMER, &ModalDriver::OnTick, this);
    Register();
}

ModalDriver::~ModalDriver()
{
    Unregister();
    m_timer.Stop();
}

int ModalDriver::Enter(wxDialog* dialog)
{
    m_dialog = dialog;
    m_stage = EStage::Showing;
    m_since = std::chrono::steady_clock::now();
    m_timer.Start(20);
    return wxID_NONE;
}

void ModalDriver::Exit(wxDialog* dialog)
{
    if (dialog != m_dialog)
        return;
    m_timer.Stop();
    m_dialog = nullptr;
}

void ModalDriver::OnTick(wxTimerEvent&)
{
    if (!m_dialog)
        return;
    const auto now = std::chrono::steady_clock::now();
    switch (m_stage)
    {
    case EStage::Showing:
        if (!m_dialog->IsShownOnScreen())
            return;
        m_input.MoveTo(m_dialog, wxPoint(m_dialog->GetClientSize().x / 2, m_dialog->GetClientSize().y / 2));
        // A window manager gives a new dialog the focus; on a bare display
        // the focus stays where the program last put it, and the test puts
        // it into the dialog instead, as a manager would.
        if (!m_input.Managed())
            m_dialog->Raise();
        m_stage = EStage::Focusing;
        m_since = now;
        return;
    case EStage::Focusing:
    {
        wxWindow* focus = wxWindow::FindFocus();
        if (focus && wxGetTopLevelParent(focus) == m_dialog)
        {
            place = m_dialog->GetScreenRect();
            m_stage = EStage::Acted;
            m_since = now;
            ++driven;
            m_action(*m_dialog);
        }
        else if (now - m_since >= qmtest::kHangBound)
            GiveUp();
        return;
    }
    case EStage::Acted:
        if (now - m_since >= qmtest::kHangBound)
            GiveUp();
        return;
    }
}

// A dialog that never took the focus, or that stayed open after the action,
// is cancelled and counted.
void ModalDriver::GiveUp()
{
    ++stuck;
    m_timer.Stop();
    m_dialog->EndModal(wxID_CANCEL);
}
}
