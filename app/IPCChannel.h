#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <pthread.h>
#include <string>
#include <sys/types.h>

#include "platform/ImmediateEnd.h"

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

    // A start, before it takes the instance lock: makes the private folder
    // when missing and sets a fresh channel up beside the path, where no
    // sender looks for it (PendingPath). From the moment the start holds the
    // lock, a later start finds it there and knows that an editor holds the
    // lock and is about to publish. Throws std::runtime_error saying why
    // when that is not possible.
    static std::unique_ptr<CIPCChannel> Prepare(const std::string& path);
    // Running instance, holding the instance lock (so nobody else owns the
    // channel): puts the prepared channel in its place at once, fully set up,
    // replacing one left behind. Throws std::runtime_error saying why when
    // that is not possible; the prepared channel is then withdrawn.
    void Publish();
    // Sender: the channel at the path, or null when there is none of ours
    // or the process that published it is gone.
    static std::unique_ptr<CIPCChannel> Open(const std::string& path);
    // Where the process sets up the channel it is about to publish at the path.
    static std::string PendingPath(const std::string& path, pid_t owner);
    // Whether the process has a channel set up for the path, not yet published.
    static bool IsPending(const std::string& path, pid_t owner);

    // Takes the lock before the deadline; false when it could not.
    bool Lock(Clock::time_point deadline);
    void Unlock();
    // With the lock held: waits for a broadcast, at most until the deadline,
    // and holds the lock again on return. False on time-out.
    bool Wait(Clock::time_point deadline);
    void Broadcast();
    // Valid while the lock is held.
    SState& State();
    // The process that published the channel, and whether it still exists.
    pid_t Owner() const;
    bool OwnerAlive() const;

    // Removes the channel's file, prepared or published, when it is still
    // this channel's.
    void Unpublish();

private:
    struct SShared;

    CIPCChannel(int fd, SShared* shared, const std::string& path);

    int m_fd;
    SShared* m_shared;
    // Where senders find the channel, and where its file is now: beside
    // that place until it is published.
    std::string m_path;
    std::string m_at;
    // The file goes even when the process ends at once.
    CImmediateEnd::Removal m_removal;
};
