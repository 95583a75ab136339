#pragma once

#include <map>
#include <vector>
#include <wx/string.h>

#include "platform/FileVersion.h"

// The files the reload question listed, each at the version it had on disk
// as the question was asked. A return the user made while the question was
// up is answered by it for those files: the look that takes that return up,
// once the question has closed, asks about the other changed files, and
// about a listed one only when its version has moved since (another program
// wrote it again meanwhile). A return made after the question closed asks
// about every changed file again, as any return does, but for those the
// user left unchecked at OK: their tabs keep their texts over the versions
// asked about (Unchecked), and no return offers those versions again.
class CAnsweredFiles
{
public:
    // The question lists these paths now; what it listed before is
    // forgotten.
    void Asked(const std::vector<wxString>& paths);
    // Takes out of a look's changed paths, and of the flags beside them, the
    // ones the question answered. A version that cannot be told yet (a large
    // file's bytes still being read) has not moved, as far as is known.
    void LeaveOut(std::vector<wxString>& paths, std::vector<bool>& flags);
    // The files listed and not among the checked ones OK kept, each at the
    // version it was asked about.
    std::map<wxString, CFileVersion> Unchecked(const std::vector<wxString>& checked) const;
    void Forget();

private:
    bool Answers(const wxString& path);

    std::map<wxString, CFileVersion> m_asked;
};
