#pragma once

#include <memory>
#include <string>

#include <loki/Singleton.h>

namespace boost
{
class thread;
}

// Hands a file from a second start of the program to the running instance of
// the same user. The running instance listens on a named shared-memory
// segment that only its user may open; a sender writes one path there and
// wakes the listener, which posts an "open-file" action to the main frame.
class CIPCManager
{
public:
    CIPCManager();
    ~CIPCManager();
    CIPCManager(const CIPCManager&) = delete;
    CIPCManager& operator=(const CIPCManager&) = delete;

    // Running instance: discards a segment left by an instance that crashed
    // (the caller holds the per-user instance lock, so nobody else owns it),
    // creates a fresh one and starts the listener thread.
    void StartListen();
    // Asks the listener to stop, wakes it and waits for its end; the listener
    // then removes the segment. Does nothing when no listener runs.
    void StopListen();

    // Sending instance: writes the path (local code page) and wakes the
    // listener. Throws when no instance listens or the path does not fit.
    void Notify(const std::string& path);

    // The per-user names of the segment and its mutex and condition; the
    // segment's also carries a tag of the home folder, as the instance lock does.
    static std::string SegmentName();
    static std::string MutexName();
    static std::string ConditionName();

    // Runs on the listener thread.
    void ListenThread();

private:
    std::shared_ptr<boost::thread> m_thread;
    int m_linkActionId = 0;
};

typedef Loki::SingletonHolder<CIPCManager> IPCManagerHolder;
