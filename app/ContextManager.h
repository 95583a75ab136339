#pragma once

#include <memory>
#include <wx/event.h>
#include <wx/string.h>

class wxTimer;
class wxTimerEvent;

// Waits until the caret has rested on one word of one file for a second,
// then asks the plugins under "quillmere.ui.context.display" (method
// `onnotify` with the file, the word and the number given with it, the
// caret's line) to show context for it, once. The editor view reports the
// word under the caret at every caret update; a new word or file restarts
// the wait, the same word in the same file (on any line) does not, and a
// word once reported is not reported again until the caret has rested on
// another word in between. UI thread only.
class CContextManager : public wxEvtHandler
{
public:
    // The wait. The program's is a toolkit timer; tests give their own
    // clock.
    class IDwellTimer
    {
    public:
        virtual ~IDwellTimer() = default;
        // Starts (or restarts) a continuous timer that calls Expire on each
        // tick.
        virtual void Start(int milliseconds) = 0;
        virtual void Stop() = 0;
        virtual bool IsRunning() const = 0;
    };

    static const int kDwellMilliseconds = 1000;

    CContextManager();
    ~CContextManager() override;
    CContextManager(const CContextManager&) = delete;
    CContextManager& operator=(const CContextManager&) = delete;

    void DwellStart(const wxString& file, const wxString& text, int value);
    // Stops the wait and forgets the word.
    void DwellEnd();
    // A tick: stops the timer and fires the point.
    void Expire();

    // For tests: the timer to use instead of the toolkit's.
    void UseTimer(std::unique_ptr<IDwellTimer> timer);
    bool IsWaiting() const { return m_timer->IsRunning(); }

private:
    void OnTimer(wxTimerEvent& event);

    std::unique_ptr<IDwellTimer> m_timer;
    int m_value = 0;
    wxString m_file;
    wxString m_text;
};

// Created on first use by the editor view; torn down with the application's
// exit, while the toolkit still lives, so that no timer outlives it.
struct CContextManagerHolder
{
    static CContextManager& Instance();
};
