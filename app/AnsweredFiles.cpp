/*
 * Records the version of each listed file when the question is asked, then compares the files on
 * disk with those records to filter later lists.
 */
#include "app/AnsweredFiles.h"

#include <algorithm>
#include <string>

#include "platform/FileStamp.h"

void CAnsweredFiles::Asked(const std::vector<wxString>& paths)
{
    m_asked.clear();
    for (const wxString& path : paths)
        m_asked[path].Take(std::string(path.fn_str()));
}

void CAnsweredFiles::LeaveOut(std::vector<wxString>& paths, std::vector<bool>& flags)
{
    std::vector<wxString> keptPaths;
    std::vector<bool> keptFlags;
    for (size_t i = 0; i < paths.size(); ++i)
    {
        if (Answers(paths[i]))
            continue;
        keptPaths.push_back(paths[i]);
        // Flags may be fewer than paths: with three paths and one flag, dropping the first path
        // leaves two paths and no flags.
        if (i < flags.size())
            keptFlags.push_back(flags[i]);
    }
    paths.swap(keptPaths);
    flags.swap(keptFlags);
}

std::map<wxString, CFileVersion> CAnsweredFiles::Unchecked(const std::vector<wxString>& checked) const
{
    std::map<wxString, CFileVersion> unchecked;
    // Paths match by exact text; an empty checked list returns every recorded file.
    for (const auto& asked : m_asked)
        if (std::find(checked.begin(), checked.end(), asked.first) == checked.end())
            unchecked.insert(asked);
    return unchecked;
}

void CAnsweredFiles::Forget()
{
    m_asked.clear();
}

bool CAnsweredFiles::Answers(const wxString& path)
{
    const auto asked = m_asked.find(path);
    if (asked == m_asked.end())
        return false;
    const std::string file(path.fn_str());
    const SFileStamp now = SFileStamp::Of(file);
    // A file without a valid stamp now counts as unanswered, so LeaveOut keeps it.
    return now.valid && asked->second.Compare(file, now) != CFileVersion::EVerdict::Changed;
}
