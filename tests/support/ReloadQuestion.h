#pragma once

#include <vector>
#include <wx/modalhook.h>
#include <wx/string.h>

class CMainFrm;

namespace edittest
{
// Answers the reload question while it lives: notes each line as it is
// offered (its text and whether it starts checked), checks the lines given,
// as a user would, then presses OK from inside the dialog's modal loop.
class ReloadQuestion : public wxModalDialogHook
{
public:
    explicit ReloadQuestion(std::vector<unsigned> check = {});
    ~ReloadQuestion() override;

    int shown = 0;
    std::vector<wxString> lines;
    std::vector<bool> checked;

    // Whether a test answers the question now.
    static bool Answered() { return s_alive > 0; }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    std::vector<unsigned> m_check;
    static int s_alive;
};

// While a test does not answer the reload question itself, one that comes
// anyway is turned down as Escape would, instead of waiting for a user who
// never comes: the test's frame is a real window, and on a display shared
// with tests that move the pointer it may be left and activated again at
// any moment, which counts as the user coming back.
class StrayReloadQuestions : public wxModalDialogHook
{
public:
    StrayReloadQuestions() { Register(); }
    ~StrayReloadQuestions() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}
};

// The frame is left and becomes active again, as when the user goes to
// another window and comes back: it looks for files that changed on disk and
// asks about them.
void ComeBackToFrame(CMainFrm* frame);

// Only the frame's activation (or deactivation), as when a dialog over it
// closes.
void ActivateFrame(CMainFrm* frame, bool active);

// Another program writes the file: the new text, with a modification time
// one second after the file's last one, so that every change is a new
// version whatever the clock's resolution.
void WriteAsAnotherProgram(const wxString& path, const std::string& text);

// The file system stamps a change with the clock's coarse time: waits until
// that time has passed the file's change time, so that another change gets
// a later one.
void WaitForTheChangeTimeToMove(const wxString& path);

// Another program writes other bytes of the same size and puts the file's
// modification time back (as `touch -r` after a rewrite): only the change
// time, which no user can set, tells that it moved.
void RewriteUnderTheOldTime(const wxString& path, const std::string& text);
}
