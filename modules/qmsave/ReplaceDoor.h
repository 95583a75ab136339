#pragma once

#include <string>

#include "platform/ReplaceCheck.h"

extern "C" {
#include <lua.h>
}

// Asks the program whether a save may replace its file, through the door
// its interpreter keeps in the registry (platform/ReplaceCheck.h says what
// it answers). The door and the path are pushed by the caller before any
// file is opened, so the question raises nothing through the frames that
// hold the file. A slot that holds no function (the stock interpreter) lets
// the file be replaced; a door that raises, or answers no word of the
// door's, has failed: the file is kept, and the reason says why.
class CReplaceDoor
{
public:
    // Pushes what the registry holds at the door.
    static void Push(lua_State* L);
    // The answer of the door at stack index `door` for the path (a string)
    // at index `path`; after Failed, `reason` says why.
    static CReplaceCheck::EAnswer Ask(lua_State* L, int door, int path, std::string& reason);
};
