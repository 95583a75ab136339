#pragma once

#include <string>

#include "platform/FileStamp.h"
#include "platform/WorkStep.h"

// When a load is stopped, and each load's own answer to whether it was.
//
// The policy: a load is asked to stop, between its pieces, while a request
// to end waits or once the user asked for what it must not hold up (its
// tab closed, the window closed: AskToStop, forgotten as that load ends).
// Only a step that can still be stopped is answered so (a load until a
// reload begins to replace its text; never a save).
//
// Each load's own answer: whoever runs a load through the plugins (an
// editor view reading its file) makes a CLoadStop for as long as it runs
// them; every load that begins meanwhile and that no inner CLoadStop took
// tells its answer there. A load a plugin's handler starts in between for
// a view of its own (another file opened) answers to that view's, not to
// the one around it. Steps come on the UI thread, one work at a time.
class CLoadStop
{
public:
    CLoadStop();
    ~CLoadStop();
    CLoadStop(const CLoadStop&) = delete;
    CLoadStop& operator=(const CLoadStop&) = delete;

    // Whether a load that answered here was asked to stop (and so stopped,
    // unless it had already begun to replace a reloaded text).
    bool Stopped() const { return m_stopped; }
    // The file as the load of `path` that answered here found it at its
    // first step, which native code tells once it has the file open (not
    // valid when none did): the version a load that completed read, since
    // such a load finds a change made after it opened the file and fails.
    SFileStamp Began(const std::string& path) const { return path == m_beganPath ? m_began : SFileStamp(); }

    // The user asked for what the load under way must not hold up: its
    // next step that can stop is answered true.
    static void AskToStop();
    // A step of a work comes (CWorkProgress::Tell): noted before it is
    // shown, where the user may ask to stop the load under way; then
    // answered, true when the work is to stop.
    static void Note(const SWorkStep& step);
    static bool Answer(const SWorkStep& step);

private:
    CLoadStop* m_outer;
    bool m_stopped = false;
    std::string m_beganPath;
    SFileStamp m_began;

    // The innermost answer open.
    static CLoadStop* s_open;
    // The answer of the work under way, taken at its first step.
    static CLoadStop* s_working;
    // Between a work's first step and its last.
    static bool s_running;
    static bool s_stopAsked;
};
