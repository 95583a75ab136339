#pragma once

#include <cstdint>
#include <string>

// What the debugger link and the UI thread hand each other: commands for the
// debuggee and the responses to them, each a fixed header and a payload.
using TCommandWord = std::uint32_t;
using TResponseResult = std::int32_t;

// The command the UI thread queues while a debug session waits for news.
constexpr TCommandWord kPollCommand = 21;

struct CRemoteCommand
{
    CRemoteCommand() = default;
    CRemoteCommand(TCommandWord word, long param1, unsigned long param2, unsigned int size)
        : word(word), param1(static_cast<std::int32_t>(param1)), param2(static_cast<std::uint32_t>(param2)),
          payload(size, '\0')
    {
    }

    TCommandWord word = 0;
    std::int32_t param1 = 0;
    std::uint32_t param2 = 0;
    std::string payload;
};

struct CRemoteResponse
{
    TResponseResult result = 0;
    std::int32_t param1 = 0;
    std::uint32_t param2 = 0;
    // Exactly the payload's bytes, zero bytes included; owned by whoever
    // took the response from its queue.
    std::string payload;
};
