#pragma once

#include <chrono>
#include <functional>
#include <wx/gdicmn.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

class wxDialog;

namespace notebooktest
{
class RealInput;

// Drives the modal dialogs that open while it lives, from inside their modal
// loops, as a user would: once a dialog is on the screen the pointer goes
// over it; once the dialog holds the focus its place is noted and the
// action runs (it types or clicks with real input), however long a busy
// machine takes to get there. A dialog that never takes the focus, or is
// still open after the action, is cancelled and counted as stuck once it
// has had the hang bound (qmtest::kHangBound), so a test that finds a dialog
// deaf to its keys fails instead of hanging.
class ModalDriver : public wxModalDialogHook
{
public:
    using Action = std::function<void(wxDialog& dialog)>;

    ModalDriver(RealInput& input, Action action);
    ~ModalDriver() override;
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // Dialogs the action ran on, and those it had to cancel.
    int driven = 0;
    int stuck = 0;
    bool IsOpen() const { return m_dialog != nullptr; }
    // Where the last dialog stood, on the screen, when the action ran.
    wxRect place;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    void OnTick(wxTimerEvent& event);
    void GiveUp();

    RealInput& m_input;
    Action m_action;
    wxTimer m_timer;
    wxDialog* m_dialog = nullptr;
    enum class EStage
    {
        Showing,
        Focusing,
        Acted
    } m_stage = EStage::Showing;
    std::chrono::steady_clock::time_point m_since;
};
}
