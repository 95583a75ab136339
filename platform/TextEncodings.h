#pragma once

// The encodings the suite's file module reads and writes, by the names
// plugins see (the encoding a load finds, the one a save is given), listed
// once: the module reads and names them from here, and a reload's marks
// carry them by their place in the list (platform/ReloadMark.h). The list
// ends with null, as the interpreter's list of options does.
namespace TextEncodings
{
// The places in the list.
enum EName : int
{
    Utf8,
    Utf8Bom,
    Latin1,
    kCount
};

inline constexpr const char* kNames[kCount + 1] = {"UTF-8", "UTF-8 BOM", "Latin-1", nullptr};
}
