#pragma once

#include <cstdint>
#include <string>

#include "platform/WorkProgress.h"

extern "C" {
#include <lua.h>
}

// Tells the program the steps of a long load or save, through the door its
// interpreter keeps in the registry (platform/WorkProgress.h says what a
// step is and what the door takes). Made as the work begins (the first
// step, done 0); Advance after each piece; the last step (done equal to the
// total) is told when the report goes, whichever way the work ends. A
// script that replaced the door cannot end the work by raising: what the
// door raises is dropped.
//
// The door answers each step: true when the program asks the work to stop
// (a request to end waits, or the user closed the loading tab, and neither
// should wait for the rest of a load). Only a load heeds it, between its
// pieces, and is left as a refusal leaves it (a script that replaced the
// door can stop a load so, and no more); a save is never stopped
// half-written, nor a reload once it has begun to replace the text. Each
// step of such a work tells the program that it cannot be stopped, which
// counts it as the close going on.
class CProgressReport
{
public:
    CProgressReport(lua_State* L, SWorkStep::EWork work, const char* path, std::uint64_t total);
    ~CProgressReport();
    CProgressReport(const CProgressReport&) = delete;
    CProgressReport& operator=(const CProgressReport&) = delete;

    // `bytes` more are done; 0 tells the same step again.
    void Advance(std::uint64_t bytes);
    // Whether the program's answer to the latest step asks the work to stop.
    bool StopAsked() const { return m_stopAsked; }
    // `bytes` more are to be done than the total first said (a file read
    // again): the steps go on moving.
    void Grow(std::uint64_t bytes);
    // From here on the work runs to its end: the same step is told again,
    // now as one that cannot be stopped, and so is every later step.
    void CannotStopNow();

private:
    void Tell(std::uint64_t done);

    lua_State* m_L;
    const char* m_work;
    std::string m_path;
    std::uint64_t m_total;
    std::uint64_t m_done = 0;
    bool m_stoppable;
    bool m_stopAsked = false;
};
