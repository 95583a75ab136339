/*
 * Tracks the one work under way in static state and ties a load to the innermost CLoadStop open at
 * its first step. Note runs first for each step and picks that object; Answer then decides on the
 * stop and clears the state at the last step.
 */
#include "platform/LoadStop.h"

#include "platform/ProcessDeadline.h"

CLoadStop* CLoadStop::s_open = nullptr;
CLoadStop* CLoadStop::s_working = nullptr;
bool CLoadStop::s_running = false;
bool CLoadStop::s_stopAsked = false;

CLoadStop::CLoadStop() : m_outer(s_open)
{
    s_open = this;
}

// A work still running as its answer goes (a script that never told its
// last step) is over: the next step begins another work.
CLoadStop::~CLoadStop()
{
    // Restores the enclosing object, so these objects must be destroyed in the reverse order of
    // their making.
    s_open = m_outer;
    if (s_working != this)
        return;
    s_working = nullptr;
    s_running = false;
    s_stopAsked = false;
}

void CLoadStop::AskToStop()
{
    // With no work running the request is discarded, so it cannot stop a later load.
    s_stopAsked = s_running;
}

void CLoadStop::Note(const SWorkStep& step)
{
    if (!s_running)
    {
        s_working = step.work == SWorkStep::EWork::Loading ? s_open : nullptr;
        if (s_working)
        {
            s_working->m_beganPath = step.path;
            s_working->m_began = SFileStamp::Of(step.path);
        }
    }
    s_running = !step.Ends();
}

bool CLoadStop::Answer(const SWorkStep& step)
{
    const bool loading = step.work == SWorkStep::EWork::Loading;
    const bool stop = loading && step.stoppable && !step.Ends() && (s_stopAsked || CProcessDeadline::RequestPending());
    if (stop && s_working)
        s_working->m_stopped = true;
    if (step.Ends())
    {
        s_working = nullptr;
        s_stopAsked = false;
    }
    return stop;
}
