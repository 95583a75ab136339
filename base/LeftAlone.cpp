#include "base/LeftAlone.h"

#include <cerrno>
#include <wx/intl.h>

#include "base/OutputNotices.h"
#include "platform/FileReplace.h"
#include "platform/LuaText.h"

namespace
{
wxString WhyRefused(const SReplaceOutcome& refusal)
{
    if (refusal.result == EReplaceResult::LinkRefused)
        return CLuaText::ToWx(refusal.ErrorText());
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
                                                         CLuaText::PathToWx(path), WhyRefused(refusal), consequence)));
    return true;
}
