#pragma once

#include <string>

// The one instance per user: a lock taken on the file "<home>/<name>", as
// the toolkit's single-instance checker takes it (a write lock of the whole
// file, the locker's process id in it), so that either finds the other.
// Unlike the toolkit's checker it waits for no disk: the process id is not
// flushed, since a crash loses the lock with the process whatever the file
// holds, and the next start takes the file over. The kernel releases the
// lock when the process ends, however it ends.
//
// Where no lock file can be made (a home that takes no writing), the start
// goes on as the only instance, and says so on the debug output.
class CInstanceLock
{
public:
    explicit CInstanceLock(const std::string& name);
    // Releases the lock and removes the file.
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // Whether another process holds the lock.
    bool IsAnotherRunning() const { return m_anotherRuns; }

    static std::string PathOf(const std::string& name);

private:
    std::string m_path;
    int m_fd = -1;
    bool m_anotherRuns = false;
};
