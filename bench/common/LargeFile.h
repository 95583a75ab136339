#pragma once

// What the large-file benchmarks share: a scratch folder, the process's
// memory figures, and the floor they are measured against (one control
// filled from C++ in 1 MiB chunks with undo collection and modification
// notifications off).
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "editor/wxScintilla.h"

namespace bench
{
constexpr int kChunk = 1024 * 1024;

inline std::string MakeFolder()
{
    char pattern[] = "/tmp/quillmere-bench-XXXXXX";
    return mkdtemp(pattern);
}

// A kilobyte figure of /proc/self/status: "VmRSS:" now, "VmHWM:" the peak.
inline long StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key)
    {
        if (key == field)
        {
            status >> value;
            return value;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

// Lets the peak start again from the present use.
inline void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// `room`: bytes allocated beyond the text, for the edits to come.
inline void FillBare(wxScintilla& control, const std::string& path, long room = 0)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    in.seekg(0);
    std::vector<char> chunk(kChunk);
    control.SetUndoCollection(false);
    control.ClearAll();
    // One allocation for the whole text, as any loader that knows the size does.
    control.Allocate(static_cast<int>(size + room) + 1);
    const int mask = control.GetModEventMask();
    control.SetModEventMask(0);
    while (in.read(chunk.data(), kChunk) || in.gcount() > 0)
        control.AppendTextRaw(chunk.data(), static_cast<int>(in.gcount()));
    control.SetModEventMask(mask);
    control.SetUndoCollection(true);
    control.EmptyUndoBuffer();
}
}
