#pragma once

#include <cstddef>

#include "platform/FileVersion.h"

struct lua_State;

// How a native Lua module tells the program the version of a file a
// control's text now is (SKnownVersion, platform/FileVersion.h): after a
// load that completed, the file as the load read it; after a save that
// completed, the file as the save put it in place. A module holds
// its own copy of what it compiles of this layer, not the program's: it
// calls the door the program keeps in the Lua registry under kLuaDoor, a C
// function called
//     door(control, path, version)
// with the control (or view) the module filled or saved, the file's path
// as the module was given it, and the version as Write writes it (the
// stamp's numbers do not fit a Lua number whole). The program takes it for
// the editor view the control is, when the path names that view's file;
// anything else it is given it ignores. Where the registry holds no
// function there (the stock interpreter), nothing is told.
class CTextVersionDoor
{
public:
    static constexpr const char* kLuaDoor = "quillmere.text_version";

    // The longest text of a version, its ending NUL included.
    static constexpr std::size_t kTextSize = 128;

    // Calls the door with the value at stack index `control`, and leaves
    // the stack as it was. What the door raises is dropped; like every door
    // of the module's, the call needs no memory of its own but for the
    // version's text (kept on the stack of the caller, so that a lack of it
    // raises through no frame that holds anything).
    static void Tell(lua_State* L, int control, const char* path, const SKnownVersion& version);

    // Six decimal numbers: device, inode, modification and change times in
    // nanoseconds, size, digest.
    static void Write(const SKnownVersion& version, char (&text)[kTextSize]);
    // False for anything Write does not write.
    static bool Read(const char* text, std::size_t length, SKnownVersion& version);
};
