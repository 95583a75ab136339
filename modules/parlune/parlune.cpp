// The Lua outline parser module: parlune.parse(text) and
// parlune.parse_file(path) return the XML outline of the functions a Lua
// source defines (see OutlineTree.h for the form). A syntax error ends the
// parse: the outline of the functions completed before it is still returned,
// and its root names the error.
#include <cstring>
#include <exception>
#include <string>

#include "modules/parlune/ParseSession.h"
#include "platform/FileBytes.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace
{
// Pushes the outline, or the message of a failure; no C++ object is alive
// when the caller raises that message as a Lua error.
bool PushOutline(lua_State* L, std::string_view source)
{
    try
    {
        const std::string xml = ParseSession(source).Run();
        lua_pushlstring(L, xml.data(), xml.size());
        return true;
    }
    catch (const std::exception& failure)
    {
        lua_pushfstring(L, "parlune: %s", failure.what());
        return false;
    }
}

// A file that cannot be read reads as empty input.
bool PushOutlineOfFile(lua_State* L, const char* path)
{
    std::string source;
    try
    {
        CFileBytes::ReadFile(path, source);  // leaves nothing on a failure
    }
    catch (const std::exception& failure)
    {
        lua_pushfstring(L, "parlune: %s", failure.what());
        return false;
    }
    return PushOutline(L, source);
}

// The text ends at its first NUL, as a C string would.
int Parse(lua_State* L)
{
    const char* text = luaL_checkstring(L, 1);
    return PushOutline(L, std::string_view(text, std::strlen(text))) ? 1 : lua_error(L);
}

int ParseFile(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    return PushOutlineOfFile(L, path) ? 1 : lua_error(L);
}

const luaL_Reg kFunctions[] = {{"parse", Parse}, {"parse_file", ParseFile}, {nullptr, nullptr}};
}

extern "C" __attribute__((visibility("default"))) int luaopen_parlune(lua_State* L)
{
    luaL_register(L, "parlune", kFunctions);
    lua_pushliteral(L, "parlune v0.1, outline of the functions of Lua 5.1 sources");
    lua_setfield(L, -2, "_VERSION");
    return 1;
}
