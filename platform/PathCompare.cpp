#include "platform/PathCompare.h"

#include <sys/stat.h>
#include <wx/filename.h>

namespace
{
// wxPATH_NORM_ALL without wxPATH_NORM_ENV_VARS.
constexpr int kEveryRuleButVariables =
    wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_CASE | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG |
    wxPATH_NORM_SHORTCUT;

bool SameInode(const wxString& first, const wxString& second)
{
    struct stat a;
    struct stat b;
    return ::stat(first.fn_str(), &a) == 0 && ::stat(second.fn_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}
}

wxString CPathCompare::Normalized(const wxString& path)
{
    wxFileName name(path);
    name.Normalize(kEveryRuleButVariables);
    return name.GetFullPath();
}

bool CPathCompare::SameFile(const wxString& first, const wxString& second)
{
    if (first == second)
        return true;
    if (first.empty() || second.empty())
        return false;
    const wxString a = Normalized(first);
    const wxString b = Normalized(second);
    return a == b || SameInode(a, b);
}
