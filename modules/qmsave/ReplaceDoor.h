#pragma once

#include "platform/ReplaceCheck.h"

extern "C" {
#include <lua.h>
}

// Asks the program whether a save may replace its file, through the door
// its interpreter keeps in the registry (platform/ReplaceCheck.h says what
// it answers). The door and the path are pushed by the caller before any
// file is opened, so the question allocates nothing and raises nothing
// through the frames that hold the file: what the door raises is dropped,
// and, like a slot that holds no function (the stock interpreter) or an
// answer that is no word of the door's, lets the file be replaced.
class CReplaceDoor
{
public:
    // Pushes what the registry holds at the door.
    static void Push(lua_State* L);
    // The answer of the door at stack index `door` for the path (a string)
    // at index `path`.
    static CReplaceCheck::EAnswer Ask(lua_State* L, int door, int path);
};
