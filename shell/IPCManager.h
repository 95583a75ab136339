#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include <loki/Singleton.h>

namespace boost
{
class thread;
}

// Hands a file from a second start of the program to the running instance of
// the same user. The running instance publishes a channel (CIPCChannel) in a
// folder of its own beside the instance lock; a sender writes one path there
// and wakes the listener thread, which takes the path, tells the sender, and
// posts an "open-file" action to the main frame.
//
// The channel never holds start-up or shutdown: when it cannot be set up the
// program runs without it (saying so on the debug output), every wait on it
// is bounded, and stopping waits a bounded time for the listener thread.
class CIPCManager
{
public:
    CIPCManager();
    ~CIPCManager();
    CIPCManager(const CIPCManager&) = delete;
    CIPCManager& operator=(const CIPCManager&) = delete;

    // Running instance, holding the instance lock: publishes a fresh channel
    // and starts the listener thread. False, with the reason on the debug
    // output, when the program has to run without the channel.
    bool StartListen();
    // Stops the listener and withdraws the channel; returns once the thread
    // has ended, or after a few seconds when it does not (that is logged).
    // Does nothing when no listener runs.
    void StopListen();

    // Sending instance: hands the path (in the file-name encoding) to the
    // running instance and returns once its listener has taken it. A running
    // instance still starting up is waited for up to `patience`. Throws
    // std::runtime_error when the path does not fit or is not taken.
    void Notify(const std::string& path, std::chrono::milliseconds patience = std::chrono::seconds(5));

    // Where the channel lives: a private folder in the home folder the
    // instance lock uses, however HOME is spelled (or when it is unset).
    static std::string ChannelPath();

private:
    struct SListener;
    static void ListenThread(std::shared_ptr<SListener> listener);

    std::shared_ptr<SListener> m_listener;
    std::shared_ptr<boost::thread> m_thread;
    std::future<void> m_ended;
};

typedef Loki::SingletonHolder<CIPCManager> IPCManagerHolder;
