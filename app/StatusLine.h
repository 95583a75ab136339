#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <wx/statusbr.h>
#include <wx/timer.h>

#include "platform/WorkProgress.h"

// The frame's status line: field 0 carries messages, field 1 the caret's
// place, as wide as the place needs (it grows for a longer one), field 0
// taking the rest. A field is written only when its text changes (the
// toolkit compares it). The caret field is drawn with the window's next
// paint: the toolkit's status bar repaints itself on the spot, which on
// every key that moves the caret painted the window before the typed
// character showed. A message is still shown at once, as it may precede a
// long operation.
//
// A load or save (or the undo or redo of a reload) that runs past
// kWorkShownAfter, or of at least kWorkShownFrom bytes (one that takes a
// good part of a second at the least: it is shown from its first step, so
// that its frame, tab and progress are painted from its start), is shown in
// field 0 as it goes ("Loading /path/file... 42%", "Undoing the reload of
// /path/file... 42%"), and the frame painted as it goes
// (see CPaintPump: the work holds the UI thread, and a frame shown just
// before it would otherwise stay unpainted to its end). The message that
// stood there comes back when the work ends. What the line says of a work
// is read whole: a path too long for field 0 loses its first folders
// ("…/folder/file.c"), and a text that still does not fit ends in "…"
// instead of being cut mid-word at the field's end.
class CStatusLine : public wxStatusBar
{
public:
    CStatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name);

    static constexpr std::chrono::milliseconds kWorkShownAfter{500};
    static constexpr std::uint64_t kWorkShownFrom = 32 * 1024 * 1024;
    // How long the first showing waits for the display to expose a frame
    // shown just before the work.
    static constexpr std::chrono::milliseconds kFirstPaintWait{1000};
    // The least time between two paints of the frame during a work: painting
    // after every piece would cost a large load a good part of its time.
    static constexpr std::chrono::milliseconds kRepaintEvery{50};
    // How long what a load did not take is still said after it.
    static constexpr std::chrono::milliseconds kNoticeShownFor{8000};

    // The message of field 0 (the frame's own go here).
    void SetMessage(const wxString& text);

    // A step of the work under way (platform/WorkProgress.h).
    void ShowWork(const SWorkStep& step);
    // The text shown for a step, fitted to field 0; with notTaken, it says
    // that keys and clicks given meanwhile were not taken.
    wxString WorkText(const SWorkStep& step, bool notTaken = false) const;
    // The room field 0 gives its text, in pixels.
    int MessageRoom() const;
    // A key or click given while the file loaded was not taken: said with
    // the load's progress while it is shown, and once it has ended.
    void InputNotTaken(const wxString& loading);

    // Whoever wants to hear each message field 0 shows (one listener).
    using MessageListener = void (*)(const wxString& text);
    static void ListenToMessages(MessageListener listener) { s_messageListener = listener; }

    // The margin the toolkit's bar leaves on each side of a field's text.
    static constexpr int kTextMargin = 5;

protected:
    void DoUpdateStatusText(int number) override;

private:
    static MessageListener s_messageListener;
    struct SWork
    {
        std::chrono::steady_clock::time_point began;
        std::chrono::steady_clock::time_point painted;
        bool shown = false;
        bool notTaken = false;
        int percent = -1;
        SWorkStep last;
        wxString before;
        // The file whose load did not take the input.
        wxString loading;
    };
    struct SNotice
    {
        // The message to show once the notice goes.
        wxString after;
    };
    void ShowStep(SWork& work, const SWorkStep& step);
    void ShowEnd(const wxString& text, const wxString& before);
    void Show(const wxString& text);
    // The message field 0 shows once no notice stands.
    wxString Message() const;
    void HoldNotice(const wxString& text, const wxString& after);
    void EndNotice();
    // Said of the last work shown (a load, or the undo or redo of a reload).
    wxString NotTakenText(const wxString& loading) const;
    // The text `say` makes of the path, fitted to field 0.
    wxString Fitted(const wxString& path, const std::function<wxString(const wxString&)>& say) const;
    // Field 1 widened to the text it is given, where it needs more room.
    void FitCaretField();

    std::optional<SWork> m_work;
    std::optional<SNotice> m_notice;
    wxTimer m_noticeEnds;
    unsigned m_paints = 0;
    int m_caretWidth = 0;
    SWorkStep::EWork m_lastWork = SWorkStep::EWork::Loading;
};
