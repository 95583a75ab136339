#pragma once

#include <chrono>
#include <functional>
#include <wx/string.h>
#include <wx/defs.h>

class wxWindow;

// Every message box of the program goes through this one door, so that tests
// can answer the boxes instead of blocking on them: those in the test's own
// process through STestHooks::messageBox, those that start the program
// through its box log (CTestsOnly::kLogBoxes, platform/TestsOnly.h), which
// answers each box with its default button until a request to end the
// program comes: from there on the boxes are the user's.
//
// The default button is part of the style (wxNO_DEFAULT, wxCANCEL_DEFAULT),
// so an interceptor sees which answer Enter would give; button texts that say
// what each answer does travel beside the style and only the real box shows
// them.
//
// A failure (wxICON_ERROR), and a box shown for a while, is told in the
// toolkit's generic box, which draws the error icon where the desktop's own
// draws none; its text is wrapped as the desktop's box wraps a sentence, a
// long name without a space (a path) broken where the line is full, so the
// box stays within the screen and every character shows. An interceptor
// sees the text as given.
class CMessageBox
{
public:
    // What answers in place of the user: receives the text, the caption and
    // the style; returns the button the "user" pressed (wxOK, wxYES, wxNO,
    // wxCANCEL).
    using Interceptor = std::function<int(const wxString& text, const wxString& caption, long style)>;

    // Texts of the buttons the style asks for; an empty one keeps the
    // toolkit's own ("Yes", "No", "OK", "Cancel").
    struct Labels
    {
        wxString yes;
        wxString no;
        wxString ok;
        wxString cancel;
    };

    // Shows the box modally, as wxMessageBox does, and returns its answer.
    static int Show(const wxString& text, const wxString& caption = wxT("Message"),
                    long style = wxOK | wxCENTRE, wxWindow* parent = nullptr, const Labels& labels = Labels());

    // An OK box with the error icon that closes itself once `lifetime` has
    // passed, for a failure told to a user who started the program where no
    // terminal hears it (a desktop launcher): a second start must still end
    // on its own, and a first start's box must not keep the window from the
    // user. It closes as backing out does (COpenDialogs::EndWhenInnermost):
    // only once no dialog opened inside it is still open. Intercepted and
    // logged like any box.
    static void ShowForAWhile(const wxString& text, const wxString& caption, std::chrono::milliseconds lifetime,
                              wxWindow* parent = nullptr);

    // The window title a box shows for a caption: the program's name for an
    // empty caption and for the usual "Message".
    static wxString TitleShown(const wxString& caption);

private:
    static int DefaultAnswer(long style);
    // The interceptor's or the log's answer; false when the box is to be shown.
    static bool Intercept(const wxString& text, const wxString& caption, long style, int& answer);
    static int ShowDialog(const wxString& text, const wxString& caption, long style, wxWindow* parent,
                          const Labels& labels);
};
