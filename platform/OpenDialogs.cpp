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
    // Given the answer Escape gives once the loops inside it have returned.
    bool backingOut = false;
    bool backedOut = false;
};

// UI thread only, as the dialogs are.
std::vector<SOpenDialog> g_open;
int g_closeQuestions = 0;

void BackOutOfInnermost();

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
        BackOutOfInnermost();
    }
};

// A dialog of the toolkit runs its own loop (EndModal ends it); a desktop's
// dialog (the message box) runs the desktop's, which only its own answer ends.
void BackOutOf(wxDialog& dialog)
{
    if (dialog.IsModal())
        dialog.EndModal(wxID_CANCEL);
    else
        CToolkitCalls::CloseNativeDialog(dialog.GetHandle());
}

// Only the innermost loop can be ended: the toolkit ends a loop by quitting
// the innermost one, so an outer dialog's EndModal while a loop runs inside
// it would leave it hidden with its loop still running. The dialogs around
// it are backed out of in turn as the loops inside them return.
void BackOutOfInnermost()
{
    if (g_open.empty() || !g_open.back().backingOut || g_open.back().backedOut)
        return;
    g_open.back().backedOut = true;
    BackOutOf(*g_open.back().dialog);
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
        open.backingOut = true;
    BackOutOfInnermost();
    return !g_open.empty();
}

COpenDialogs::CloseQuestions::CloseQuestions()
{
    ++g_closeQuestions;
}

COpenDialogs::CloseQuestions::~CloseQuestions()
{
    --g_closeQuestions;
}
