/*
 * Runs a Lua function in protected mode to learn whether a file may be replaced, and turns its
 * word and reason into an answer, leaving the stack at the height it had.
 */
#include "modules/qmsave/ReplaceDoor.h"

#include <cstring>

namespace
{
// The text of the value at the top, when it is one; a number is not
// converted in place (which could raise).
std::string TextAtTop(lua_State* L, const char* otherwise)
{
    std::size_t length = 0;
    if (lua_type(L, -1) != LUA_TSTRING)
        return otherwise;
    const char* text = lua_tolstring(L, -1, &length);
    return length == 0 ? std::string(otherwise) : std::string(text, length);
}
}

void CReplaceDoor::Push(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, CReplaceCheck::kLuaDoor);
}

CReplaceCheck::EAnswer CReplaceDoor::Ask(lua_State* L, int door, int path, std::string& reason)
{
    if (!lua_isfunction(L, door) || lua_type(L, path) != LUA_TSTRING)
        return CReplaceCheck::EAnswer::Replace;
    const int top = lua_gettop(L);
    // The call consumes what it is given, so copies are pushed. Both indexes must count from the
    // bottom, as this push would shift a negative `path`.
    lua_pushvalue(L, door);
    lua_pushvalue(L, path);
    CReplaceCheck::EAnswer answer = CReplaceCheck::EAnswer::Failed;
    if (lua_pcall(L, 1, 2, 0) != 0)
        reason = "the check raised: " + TextAtTop(L, "an error that is no text");
    else
    {
        const char* word = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : nullptr;
        answer = CReplaceCheck::FromWord(word);
        // Failed covers both the door's own word for it and a word FromWord does not know; only
        // the former comes with a reason worth passing on.
        if (answer == CReplaceCheck::EAnswer::Failed)
            reason = word && std::strcmp(word, CReplaceCheck::Word(answer)) == 0
                         ? TextAtTop(L, "its check of the file failed")
                         : std::string("the check gave no answer it knows");
    }
    lua_settop(L, top);
    return answer;
}
