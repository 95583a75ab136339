/*
 * Compares two paths in steps of rising cost: the strings as given, then their normalized forms,
 * and last the files they reach on disk.
 */
#include "platform/PathCompare.h"

#include <string>
#include <wx/filename.h>

#include "platform/FileStamp.h"

namespace
{
// wxPATH_NORM_ALL without wxPATH_NORM_ENV_VARS.
constexpr int kEveryRuleButVariables =
    wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_CASE | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG |
    wxPATH_NORM_SHORTCUT;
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
    // An empty path names no file, so it is refused before Normalized could make it absolute.
    if (first.empty() || second.empty())
        return false;
    const wxString a = Normalized(first);
    const wxString b = Normalized(second);
    return a == b || SFileStamp::ReachOneFile(std::string(a.fn_str()), std::string(b.fn_str()));
}
