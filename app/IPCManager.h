#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <sys/types.h>

namespace boost
{
class thread;
}

// Hands a file from a second start of the program to the running instance of
// the same user. A start sets a channel (CIPCChannel) up in a folder of its
// own beside the instance lock before it takes that lock, and publishes it
// as soon as it holds the lock; a sender writes one path there and wakes the
// listener thread, which takes the path, tells the sender, and posts an
// "open-file" action to the main frame. The listener starts once the main
// frame is up: a path sent while the running instance is still starting
// waits in the channel until then.
//
// A start that finds the lock held tells by the channel whether an editor
// holds it (JudgeLockHolder): the process holding the lock has published
// the channel, or is about to (its channel is set up beside the place).
// Anything else holding the lock (another program, a stale lock of a
// network file system, an editor that runs without a channel) takes no
// file, and the start runs as an editor of its own.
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

    // A start, before it takes the instance lock: sets a fresh channel up
    // beside its place. False when that is not possible (Publish says why).
    bool Prepare();
    // Running instance, holding the instance lock: publishes the channel
    // (preparing it first when that was not done), which keeps what is sent
    // until the listener starts. False, with the reason on the debug output,
    // when the program has to run without it.
    bool Publish();
    // Running instance, once the main frame is up: starts the listener thread
    // on the published channel (publishing it first when that was not done).
    // False when there is no channel or no thread for it.
    bool StartListen();
    // Stops the listener and withdraws the channel, prepared or published;
    // returns once the thread has ended, or after a few seconds when it does
    // not (that is logged). Does nothing when there is no channel.
    void StopListen();

    // What holds the instance lock, for a start that found it held.
    enum class ELockHolder
    {
        // An editor: the process holding the lock has published the channel
        // or is about to; it takes what is sent once it listens.
        Editor,
        // No editor answers: the process holding the lock has no channel of
        // its own and sets none up, or is not one of this machine's.
        NoEditor,
        // Nothing holds the lock any more: the start can take it.
        Nobody
    };
    // Judges the process the kernel names as holding the lock: 0 for none,
    // less than 0 for one it cannot name (a lock of another machine on a
    // network file system).
    static ELockHolder JudgeLockHolder(pid_t holder);

    // Sending instance: hands the path (in the file-name encoding) to the
    // running instance and returns once its listener has taken it. A channel
    // not there yet is looked for up to `patience`; a running instance still
    // starting up is waited for while it lives, up to `startup`; a listening
    // one takes the path within seconds. A second into the wait, and again
    // whenever the wait grows, it says on the standard error that the running
    // instance has not answered yet and how many seconds more it waits.
    // Throws std::runtime_error saying
    // what happened when the path does not fit or is not taken; it is then
    // withdrawn, so it never opens later.
    void Notify(const std::string& path, std::chrono::milliseconds patience = std::chrono::seconds(5),
                std::chrono::milliseconds startup = std::chrono::seconds(60));

    // Where the channel lives: a private folder in the home folder the
    // instance lock uses, however HOME is spelled (or when it is unset).
    static std::string ChannelPath();

private:
    struct SListener;
    // A listener on a channel set up beside its place; throws as
    // CIPCChannel::Prepare does.
    static std::shared_ptr<SListener> SetUp();
    static void ListenThread(std::shared_ptr<SListener> listener);

    std::shared_ptr<SListener> m_listener;
    std::shared_ptr<boost::thread> m_thread;
    std::future<void> m_ended;
};

// Goes at process exit.
struct IPCManagerHolder
{
    static CIPCManager& Instance();
};
