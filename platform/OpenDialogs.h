#pragma once

class wxDialog;

// Every modal dialog the toolkit shows, message boxes and the desktop's own
// dialogs included, from the start of its ShowModal until it returns. A
// request to end the program must never destroy a window under such a loop:
// the dialog is an object on its caller's stack, and the caller goes on once
// the loop returns. So the close a request asks for runs only once no dialog
// is open, and what stands in its way is backed out of:
//
// 1. BackOutOfAll gives each open dialog the answer Escape gives (wxID_CANCEL:
//    the dialog's Cancel, or the box's close); their loops return in turn,
//    innermost first, and their callers go on as after that answer.
// 2. While a request to end is pending (CProcessDeadline::RequestPending) a
//    dialog about to open gets that answer at once and is never shown, unless
//    it is a question of the close (CloseQuestions): those are shown and hold
//    the request's deadline (CProcessDeadline::Question) while they wait.
//
// A dialog that closes by itself (a box whose time is up) ends through
// EndWhenInnermost, the way backing out ends one: only its own loop, once no
// dialog opened inside it is still open.
//
// Watch registers the one hook that sees them all, at its first call: each
// user of the hook calls it before it relies on it (start-up, the user's
// return, a message box), and later calls change nothing.
class COpenDialogs
{
public:
    static void Watch();

    // The dialogs whose loop runs now.
    static int Count();

    // Whether the main loop itself runs now: no dialog open, no other loop
    // nested in it and no yield inside long work. What must not run inside
    // a box or a load (a close, the look at what changed on disk) waits for
    // this.
    static bool AtRest();

    // Gives each open dialog the answer Escape gives. True when any was open.
    static bool BackOutOfAll();

    // Ends the dialog with the answer as soon as its loop is the innermost:
    // now, or once the dialogs opened inside it have returned (the user may
    // still be answering one). Nothing when its loop does not run, or a
    // backing out already gives it the answer Escape gives.
    static void EndWhenInnermost(wxDialog& dialog, int answer);

    // The dialogs shown while this lives are the questions the close asks:
    // a tab's unsaved changes, and what the user's answers bring (the save's
    // own question, the message of a save that failed, a plugin's question
    // while the close asks it about a tab).
    class CloseQuestions
    {
    public:
        CloseQuestions();
        ~CloseQuestions();
        CloseQuestions(const CloseQuestions&) = delete;
        CloseQuestions& operator=(const CloseQuestions&) = delete;
    };
};
