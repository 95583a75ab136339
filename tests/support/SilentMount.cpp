/*
 * Mounts a FUSE file system on the given folder over a device descriptor that is never read here,
 * and takes it down with the object. The constructor stops at the first step that fails and keeps
 * the reason.
 */
#include "support/SilentMount.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace qmtest
{
CSilentMount::CSilentMount(const wxString& at) : m_at(at.fn_str())
{
    if (geteuid() != 0)
    {
        m_refusal = "mounting a file system needs root";
        return;
    }
    m_device = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (m_device < 0)
    {
        m_refusal = std::string("/dev/fuse cannot be opened: ") + std::strerror(errno);
        return;
    }
    // The kernel reads rootmode as octal: 40000 marks the root as a directory.
    const std::string options = "fd=" + std::to_string(m_device) + ",rootmode=40000,user_id=0,group_id=0";
    if (mount("silent", m_at.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        m_refusal = std::string("the mount was refused: ") + std::strerror(errno);
    else
        m_mounted = true;
}

CSilentMount::~CSilentMount()
{
    if (m_device >= 0)
        close(m_device);
    if (m_mounted)
        umount2(m_at.c_str(), MNT_DETACH);
}
}
