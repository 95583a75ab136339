#include "base/LeftAlone.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <wx/intl.h>

#include "base/OutputNotices.h"
#include "platform/FileReplace.h"
#include "platform/LuaText.h"

namespace
{
wxString WhyRefused(const std::string& path, const SReplaceOutcome& refusal)
{
    if (refusal.result == EReplaceResult::LinkRefused)
        return CLuaText::ToWx(refusal.ErrorText());
    // Not the file's state: its folder may not be entered (mode 0000).
    struct stat there;
    if (::lstat(path.c_str(), &there) != 0 && errno != ENOENT)
        return wxString::Format(_("its folder cannot be entered: %s"), CLuaText::ToWx(std::strerror(errno)));
    switch (refusal.error)
    {
    case EISDIR:
        return _("it is a folder");
    case EINVAL:
        return _("it is not a regular file");
    case ENOENT:
        return _("it is a link to nothing");
    case ELOOP:
        return _("it is a link that leads round in a loop");
    case EACCES:
        return _("it is read-only");
    default:
        return CLuaText::ToWx(refusal.ErrorText());
    }
}
}

bool CLeftAlone::SayWhenRefused(const std::string& path, const wxString& what, const wxString& consequence)
{
    const SReplaceOutcome refusal = CFileReplace::Refusal(path);
    if (refusal.Done())
        return false;
    COutputNotices::Say(CLuaText::ToLua(wxString::Format(_("%s %s is left alone (%s): %s"), what,
                                                         CLuaText::PathToWx(path), WhyRefused(path, refusal),
                                                         consequence)));
    return true;
}

bool CLeftAlone::IsNoFile(const std::string& path)
{
    struct stat there;
    return ::lstat(path.c_str(), &there) == 0 && (::stat(path.c_str(), &there) != 0 || !S_ISREG(there.st_mode));
}
