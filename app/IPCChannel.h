#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <pthread.h>
#include <string>

// The shared state of the hand-over channel: one small file, mapped by the
// running instance and by each sender, holding a lock, a condition and one
// path. The file lives in a folder that only the user may enter, so no other
// user can create it first or read what is handed over.
//
// Nothing here waits without a limit: every lock and wait takes a deadline.
// A process that dies holding the lock leaves it to the next taker (the lock
// is robust); a file that is not a channel of this user (another owner, other
// permissions, another size, no channel mark) counts as no channel at all.
class CIPCChannel
{
public:
    using Clock = std::chrono::steady_clock;

    // Longest path (in bytes, without the terminating zero) the channel carries.
    static constexpr size_t kPathCapacity = 4095;

    // The fields the lock guards.
    struct SState
    {
        // Paths written by senders, and paths taken by the listener; they
        // differ while a path waits in the channel.
        std::uint64_t written;
        std::uint64_t taken;
        // Set once the listener runs: before that the running instance is
        // still starting and takes nothing yet.
        std::uint32_t listening;
        std::uint32_t length;
        char path[kPathCapacity + 1];
    };

    ~CIPCChannel();
    CIPCChannel(const CIPCChannel&) = delete;
    CIPCChannel& operator=(const CIPCChannel&) = delete;

    // Running instance: makes the private folder when missing, replaces a
    // channel left behind (the caller holds the instance lock, so nobody else
    // owns it) and publishes a fresh one, fully set up before it appears.
    // Throws std::runtime_error saying why when that is not possible.
    static std::unique_ptr<CIPCChannel> Create(const std::string& path);
    // Sender: the channel at the path, or null when there is none of ours
    // or the process that published it is gone.
    static std::unique_ptr<CIPCChannel> Open(const std::string& path);

    // Takes the lock before the deadline; false when it could not.
    bool Lock(Clock::time_point deadline);
    void Unlock();
    // With the lock held: waits for a broadcast, at most until the deadline,
    // and holds the lock again on return. False on time-out.
    bool Wait(Clock::time_point deadline);
    void Broadcast();
    // Valid while the lock is held.
    SState& State();
    // Whether the process that published the channel still exists.
    bool OwnerAlive() const;

    // Removes the channel's file when it is still this channel's.
    void Unpublish();

private:
    struct SShared;

    CIPCChannel(int fd, SShared* shared, const std::string& path);

    int m_fd;
    SShared* m_shared;
    std::string m_path;
};
