#pragma once

#include <cstdint>

#include "base/QuillmereConstants.h"

// What the debugger link and the UI thread hand each other: commands for the
// debugger agent and its responses. Both are five 32-bit words, the last a
// reference to an optional payload buffer.
//
// A record is a value: copying it copies the payload pointer, not the buffer,
// and exactly one copy owns the buffer at any time. Ownership travels with the
// record through its queue; the owner frees the buffer with Destroy.

// The command codes; the agent and the plugins agree on what each one means.
enum TCommandWord : std::uint32_t
{
    CW_GREETING = 1,
    CW_ADD_BREAKPOINT = 2,
    CW_DISABLE_BREAKPOINT = 3,
    CW_DISABLE_ALL_BREAKPOINTS = 4,
    CW_CLEAR_ALL_BREAKPOINTS = 5,
    CW_REMOVE_BREAKPOINT = 6,
    CW_STEP_OVER = 7,
    CW_STEP_INTO = 8,
    CW_STEP_OUT = 9,
    CW_WATCH_LOCAL = 10,
    CW_WATCH_GLOBAL = 11,
    CW_SET_LOCAL = 12,
    CW_SET_GLOBAL = 13,
    CW_CALL_STACK = 14,
    CW_STOP = 15,
    CW_SUSPEND_THREAD = 16,
    CW_RESUME_THREAD = 17,
    CW_LIST_THREADS = 18,
    CW_EXECUTE = 19,
    CW_CONTINUE = 20,
    CW_POLL = 21,
};

// Response results. Only RR_EXIT means something to the core: the agent ends
// its session with it. The values are the plugins' own constants, so C++ and
// Lua cannot disagree on them.
enum TResponseResult : std::int32_t
{
    RR_OK = qmc::RR_OK,
    RR_ERROR = qmc::RR_ERROR,
    RR_CONFIRM = qmc::RR_CONFIRM,
    RR_EXIT = qmc::RR_EXIT,
};

struct CRemoteCommand
{
    CRemoteCommand() = default;
    CRemoteCommand(TCommandWord word, long param1, unsigned long param2, unsigned int size)
        : word(word), param1(static_cast<std::int32_t>(param1)), param2(static_cast<std::uint32_t>(param2)), size(size)
    {
    }

    // Frees the payload; harmless on a record without one and when repeated.
    void Destroy()
    {
        delete[] payload;
        payload = nullptr;
    }

    TCommandWord word = TCommandWord(0);
    std::int32_t param1 = 0;
    std::uint32_t param2 = 0;
    std::uint32_t size = 0;
    char* payload = nullptr;
};

struct CRemoteResponse
{
    CRemoteResponse() = default;
    CRemoteResponse(TResponseResult result, long param1, unsigned long param2, unsigned int size)
        : result(result), param1(static_cast<std::int32_t>(param1)), param2(static_cast<std::uint32_t>(param2)),
          size(size)
    {
    }

    void Destroy()
    {
        delete[] payload;
        payload = nullptr;
    }

    TResponseResult result = RR_OK;
    std::int32_t param1 = 0;
    std::uint32_t param2 = 0;
    std::uint32_t size = 0;
    char* payload = nullptr;
};
