/*
 * Mounts a tmpfs, lets the caller's set-up write to it, then remounts it read-only or fills it
 * with one growing file. A failed remount sets the refusal, but the destructor still unmounts.
 */
#include "support/SmallMount.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/mount.h>

namespace qmtest
{
CSmallMount::CSmallMount(const wxString& folder, EState state, const std::function<void()>& setUp)
    : m_folder(folder.fn_str())
{
    if (::mount("tmpfs", m_folder.c_str(), "tmpfs", 0, "size=512k,mode=0755") != 0)
    {
        m_refusal = std::string("no tmpfs mount: ") + std::strerror(errno);
        return;
    }
    m_mounted = true;
    // The set-up must come first: afterwards the mount is meant to take no new data.
    setUp();
    if (state == EState::ReadOnly)
    {
        if (::mount("tmpfs", m_folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=512k,mode=0755") != 0)
            m_refusal = std::string("no read-only remount: ") + std::strerror(errno);
        return;
    }
    // Filled to its last byte.
    std::FILE* filler = std::fopen((m_folder + "/filler").c_str(), "w");
    const std::string block(4096, 'f');
    // Without the flush a block could sit in the stdio buffer, and running out of space would show
    // late.
    while (filler && std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0)
    {
    }
    if (filler)
        std::fclose(filler);
}

CSmallMount::~CSmallMount()
{
    if (m_mounted)
        ::umount2(m_folder.c_str(), MNT_DETACH);
}
}
