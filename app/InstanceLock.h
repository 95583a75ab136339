#pragma once

#include <string>
#include <sys/types.h>

// The one instance per user: a lock taken on the file "<home>/<name>", as
// the toolkit's single-instance checker takes it (a write lock of the whole
// file, the locker's process id in it), so that either finds the other.
// Unlike the toolkit's checker it waits for no disk: the process id is not
// flushed, since a crash loses the lock with the process whatever the file
// holds, and the next start takes the file over. The kernel releases the
// lock when the process ends, however it ends.
//
// Where the lock cannot be used (something else at its path: a folder, a
// link, a file this user may not write; a home that takes no new file; a
// file replaced at every try), the start goes on as an editor of its own,
// as the toolkit's checker lets it, and says so once in Plugins Output
// (COutputNotices): files given to a later start are not handed over to it,
// what the user can do about it, and that two editors then save the same
// settings and recent lists over each other's. So does a start that finds
// the lock held by a process that is no editor answering at the hand-over
// channel (CIPCManager::JudgeLockHolder): a backup or indexing tool that
// locked the file, a stale lock of a network file system.
class CInstanceLock
{
public:
    explicit CInstanceLock(const std::string& name);
    // Releases the lock and removes the file.
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // Whether another process held the lock when this start tried it.
    bool IsAnotherRunning() const { return m_anotherRuns; }
    // The process holding the lock now, as the kernel names it: 0 when none
    // does, -1 when one does that it cannot name (a lock of another machine
    // on a network file system, an open file description's lock).
    pid_t Holder() const;
    // Says once that the lock is held by a process that no editor answers
    // for, and that this start runs as an editor of its own.
    void SayHeldWithoutAnEditor(pid_t holder) const;
    // Whether this start holds it: only then do later starts find this one,
    // and only then may it take the files they hand over.
    bool IsHeld() const { return m_fd >= 0; }

    static std::string PathOf(const std::string& name);

    // How often a start opens and locks the file again after finding that
    // the file it locked was no longer the one at the path.
    static constexpr int kTries = 100;

private:
    // Says once that the lock cannot be used, and why.
    void SayUnusable(int error) const;
    void SayReplacedAtEveryTry() const;

    std::string m_path;
    int m_fd = -1;
    bool m_anotherRuns = false;
};
