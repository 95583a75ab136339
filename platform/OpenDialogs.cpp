#include "platform/OpenDialogs.h"

#include <memory>
#include <vector>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>

#include "platform/ProcessDeadline.h"
#include "platform/ToolkitCalls.h"

namespace
{
struct SOpenDialog
{
    wxDialog* dialog;
    // Held while a question of the close waits.
    std::unique_ptr<CProcessDeadline::Question> question;
    // The answer it ends with once the loops inside it have returned
    // (wxID_NONE: none yet), and whether it was given.
    int endWith = wxID_NONE;
    bool ended = false;
};

// UI thread only, as the dialogs are.
std::vector<SOpenDialog> g_open;
int g_closeQuestions = 0;

void EndInnermost();

// The toolkit pairs each Enter that returns wxID_NONE with an Exit.
class CDialogHook : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        SOpenDialog open{dialog, nullptr};
        if (g_closeQuestions > 0)
            open.question = std::make_unique<CProcessDeadline::Question>();
        else if (CProcessDeadline::RequestPending())
            return wxID_CANCEL;
        g_open.push_back(std::move(open));
        return wxID_NONE;
    }

    void Exit(wxDialog* dialog) override
    {
        for (auto it = g_open.rbegin(); it != g_open.rend(); ++it)
            if (it->dialog == dialog)
            {
                g_open.erase(std::next(it).base());
                break;
            }
        // The loop of the dialog around it is the innermost one now.
        EndInnermost();
    }
};

// A dialog of the toolkit runs its own loop (EndModal ends it); a desktop's
// dialog (the message box) runs the desktop's, which only its own answer ends
// (its close, the answer Escape gives).
void End(wxDialog& dialog, int answer)
{
    if (dialog.IsModal())
        dialog.EndModal(answer);
    else
        CToolkitCalls::CloseNativeDialog(dialog.GetHandle());
}

// Only the innermost loop can be ended: the toolkit ends a loop by quitting
// the innermost one, so an outer dialog's EndModal while a loop runs inside
// it would leave it hidden with its loop still running. The dialogs around
// it are ended in turn as the loops inside them return.
void EndInnermost()
{
    if (g_open.empty() || g_open.back().endWith == wxID_NONE || g_open.back().ended)
        return;
    g_open.back().ended = true;
    End(*g_open.back().dialog, g_open.back().endWith);
}
}

void COpenDialogs::Watch()
{
    static CDialogHook* hook = [] {
        auto* made = new CDialogHook;
        made->Register();
        return made;
    }();
    (void)hook;
}

int COpenDialogs::Count()
{
    return static_cast<int>(g_open.size());
}

bool COpenDialogs::AtRest()
{
    const wxEventLoopBase* active = wxEventLoopBase::GetActive();
    const wxEventLoopBase* main = wxTheApp ? wxTheApp->GetMainLoop() : nullptr;
    const bool nested = main && active != main;
    return g_open.empty() && !nested && !(active && active->IsYielding());
}

bool COpenDialogs::BackOutOfAll()
{
    for (SOpenDialog& open : g_open)
        open.endWith = wxID_CANCEL;
    EndInnermost();
    return !g_open.empty();
}

void COpenDialogs::EndWhenInnermost(wxDialog& dialog, int answer)
{
    for (SOpenDialog& open : g_open)
        if (open.dialog == &dialog && open.endWith == wxID_NONE)
            open.endWith = answer;
    EndInnermost();
}

COpenDialogs::CloseQuestions::CloseQuestions()
{
    ++g_closeQuestions;
}

COpenDialogs::CloseQuestions::~CloseQuestions()
{
    --g_closeQuestions;
}
