#pragma once

#include <wx/event.h>
#include <wx/timer.h>

class wxScintilla;

// Styles a control's document without holding the window: Start styles the
// lines a screen can show from the top at once, and the rest of the text
// follows in slices of a few milliseconds whenever the program is idle, so
// that opening a large file never waits for all of it to be lexed and a key
// pressed meanwhile waits for one slice at most. Slices pause for a moment
// after each key or click (in any window), so that its effect is painted
// first, are short while the user goes on and longer once the user has been
// still for a moment, when each idle step's own cost would otherwise weigh
// more than the lexing. A slice repaints only lines on screen and sends one
// style-change notification (see wxScintilla::ColouriseInBackground). Each slice goes on from
// where the control's styles end, exactly as the control itself styles
// before it paints, so the styles and fold levels that result are those of
// one pass over the whole text; styles already in place (a second set-up
// with the same lexer, keywords and properties) are not made again.
//
// The program's own lexers start from a fixed state at every run, so their
// styles equal those of one pass only when the run starts at the top: for
// them the whole text is styled in one idle step.
//
// Once the styles reach the end of the text the styler stops listening;
// after an edit the control styles what it shows, as it always does. A
// lexer that styles nothing (a container with nobody answering) ends the
// slices at once.
class CIdleStyler
{
public:
    explicit CIdleStyler(wxScintilla& control);
    ~CIdleStyler();
    CIdleStyler(const CIdleStyler&) = delete;
    CIdleStyler& operator=(const CIdleStyler&) = delete;

    void Start();
    // Whether idle slices are still to come.
    bool Running() const { return m_running; }

    // Time one idle slice may take while the user gives input, and once the
    // user has been still for kStillMs.
    static constexpr double kPauseMs = 50;
    static constexpr double kSliceMs = 6;
    static constexpr double kStillSliceMs = 40;
    static constexpr double kStillMs = 1000;

private:
    bool StyledToEnd() const;
    void StyleWholeText();
    // Styles from the end of the styles to the end of the line `lines`
    // lines further on; false when the styles did not move.
    bool StyleLines(int lines);
    int LinesAScreenHolds() const;
    void Stop();
    void OnIdle(wxIdleEvent& event);
    // 0 while the slices pause after input.
    double SliceBudgetMs() const;

    // Wakes the idle handling when a pause is over.
    class CWake : public wxTimer
    {
    public:
        void Notify() override;
    };

    wxScintilla& m_control;
    bool m_running = false;
    CWake m_wake;
    // The last slice's speed, from which the next slice's lines are fitted
    // to its budget.
    double m_linesPerMs = 2000 / kSliceMs;
};
