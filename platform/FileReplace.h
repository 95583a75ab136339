#pragma once

#include <string>

// Replaces a user file in one step; every writer of the user's files goes
// through here.
//
// The bytes go to a temporary file created exclusively, under a name no other
// file has, in the target's own folder; it is flushed to disk and renamed over
// the target, so a reader never sees half a file. A linked target is written
// where the link points, so the link survives, and the permission bits of the
// old file are kept. A target that is not a regular file, a link to nothing
// and a file without write permission are refused before anything is created.
// On any failure the old file stays whole, the temporary file is removed and
// the result carries the system's error.
enum class EReplaceResult
{
    Done,
    CannotOpen,   // the target is refused or the temporary file cannot be created
    WriteFailed   // writing, flushing or renaming failed
};

struct SReplaceOutcome
{
    EReplaceResult result = EReplaceResult::Done;
    int error = 0;   // the system's error number when not Done

    bool Done() const { return result == EReplaceResult::Done; }
    // The system's own description of the error, such as "Permission denied".
    std::string ErrorText() const;
};

SReplaceOutcome ReplaceFileContents(const std::string& path, const std::string& bytes);
