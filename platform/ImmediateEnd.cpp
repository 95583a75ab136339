#include "platform/ImmediateEnd.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A place of the table. `held` claims it for one Removal; `armed` says that
// the path and identity are whole, and is cleared while they are written.
struct SPlace
{
    std::atomic<bool> held{false};
    std::atomic<bool> armed{false};
    char path[PATH_MAX];
    dev_t device;
    ino_t inode;
};

// Static storage: Exit reads it without allocating, from any thread, even
// while static destructors run.
SPlace g_places[CImmediateEnd::kPlaces];

int Claim()
{
    for (int place = 0; place < CImmediateEnd::kPlaces; ++place)
    {
        bool free = false;
        if (g_places[place].held.compare_exchange_strong(free, true))
            return place;
    }
    return -1;
}

// Only calls that are safe on any thread at any moment: lstat and unlink.
void RemoveRegistered()
{
    for (SPlace& place : g_places)
    {
        if (!place.armed.load(std::memory_order_acquire))
            continue;
        struct stat there;
        if (::lstat(place.path, &there) == 0 && there.st_dev == place.device && there.st_ino == place.inode)
            ::unlink(place.path);
    }
}
}

CImmediateEnd::Removal::~Removal()
{
    Forget();
}

bool CImmediateEnd::Removal::Take(const std::string& path, int fd)
{
    struct stat file;
    if (path.size() >= PATH_MAX || ::fstat(fd, &file) != 0)
    {
        Forget();
        return false;
    }
    if (m_slot < 0)
        m_slot = Claim();
    if (m_slot < 0)
        return false;
    SPlace& place = g_places[m_slot];
    place.armed.store(false, std::memory_order_release);
    std::memcpy(place.path, path.c_str(), path.size() + 1);
    place.device = file.st_dev;
    place.inode = file.st_ino;
    place.armed.store(true, std::memory_order_release);
    return true;
}

void CImmediateEnd::Removal::Forget()
{
    if (m_slot < 0)
        return;
    g_places[m_slot].armed.store(false, std::memory_order_release);
    g_places[m_slot].held.store(false, std::memory_order_release);
    m_slot = -1;
}

void CImmediateEnd::Exit(int status)
{
    RemoveRegistered();
    _exit(status);
}
