#pragma once

#include <string>

// Replaces a file in one step: the bytes go to "<file>.tmp" in the same
// folder, are flushed to disk, and the temporary file is renamed over the
// old one, so a reader never sees half a file and a failed write leaves the
// old one as it was. A linked file is written where the link points, so the
// link survives.
enum class EReplaceResult
{
    Done,
    CannotOpen,   // the temporary file could not be created
    WriteFailed   // writing, flushing or renaming failed; the old file stays
};

EReplaceResult ReplaceFileContents(const std::string& path, const std::string& bytes);
