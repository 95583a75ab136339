#pragma once

#include <functional>
#include <string>
#include <wx/string.h>

namespace qmtest
{
// A file system of its own at `folder` (a tmpfs of 512 KiB), made by the
// set-up and then left full to its last byte or read-only, unmounted when
// the object goes. Only root may mount; Refusal says why there is no mount
// (the test then skips what needs it).
class CSmallMount
{
public:
    enum class EState
    {
        Full,
        ReadOnly
    };

    CSmallMount(const wxString& folder, EState state, const std::function<void()>& setUp);
    ~CSmallMount();
    CSmallMount(const CSmallMount&) = delete;
    CSmallMount& operator=(const CSmallMount&) = delete;

    // Empty when mounted as asked.
    const std::string& Refusal() const { return m_refusal; }

private:
    std::string m_folder;
    bool m_mounted = false;
    std::string m_refusal;
};
}
