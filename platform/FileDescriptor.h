#pragma once

#include <unistd.h>

// Owns an open file descriptor and closes it when it goes out of scope, so
// that no early return of a reader leaks one. A failed open (-1) is held as
// it is and closed by nobody.
class CFileDescriptor
{
public:
    explicit CFileDescriptor(int fd) : m_fd(fd) {}
    ~CFileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};
