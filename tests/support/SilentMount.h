#pragma once

#include <string>
#include <wx/string.h>

namespace qmtest
{
// A file system whose server never answers, mounted on an empty folder:
// /dev/fuse opened and mounted there, and nothing ever reads the device, so
// whatever looks inside waits in the kernel until it is killed. The test
// process itself must never look. It goes with the object whatever the test
// did: closing the device ends the connection, which wakes every waiter
// with an error, and the mount is detached. Only root may mount, and only
// where /dev/fuse exists; Refusal says why there is no mount.
class CSilentMount
{
public:
    explicit CSilentMount(const wxString& at);
    ~CSilentMount();
    CSilentMount(const CSilentMount&) = delete;
    CSilentMount& operator=(const CSilentMount&) = delete;

    // Empty when mounted.
    const std::string& Refusal() const { return m_refusal; }

private:
    std::string m_at;
    int m_device = -1;
    bool m_mounted = false;
    std::string m_refusal;
};
}
