// The file-saving module: qmsave.open(path) starts replacing a file in one
// step (platform/FileReplace.h says how: an exclusive temporary file under an
// unguessable name, synced, attributes kept, renamed over the target) and
// gives a writer object:
//
//   writer:write(bytes)  true, or nil and the system's reason
//   writer:commit()      true once the file is in place, or nil and the reason
//   writer:discard()     the temporary file goes; the target stays as it was
//
// qmsave.open gives nil and the system's reason when the target is refused or
// no temporary file can be made. A writer that is collected, or whose script
// fails, before commit removes its temporary file; one whose process dies
// leaves it to be removed by the next save of that file. After commit or
// discard a writer takes nothing more (a Lua error).
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "modules/rapidxml/LuaGuard.h"
#include "platform/FileReplace.h"

namespace
{
const char kMetatable[] = "qmsave.writer";

struct SWriter
{
    CFileReplace* replace;
};

int Refusal(lua_State* L, const std::string& reason)
{
    lua_pushnil(L);
    lua_pushlstring(L, reason.data(), reason.size());
    return 2;
}

int Answer(lua_State* L, const SReplaceOutcome& outcome)
{
    if (!outcome.Done())
        return Refusal(L, outcome.ErrorText());
    lua_pushboolean(L, 1);
    return 1;
}

SWriter* Check(lua_State* L)
{
    return static_cast<SWriter*>(luaL_checkudata(L, 1, kMetatable));
}

CFileReplace* Open(lua_State* L)
{
    CFileReplace* replace = Check(L)->replace;
    if (!replace)
        luaL_error(L, "the writer is closed");
    return replace;
}

void Close(SWriter* writer)
{
    delete writer->replace;
    writer->replace = nullptr;
}

int OpenWriter(lua_State* L)
{
    std::size_t length = 0;
    const char* path = luaL_checklstring(L, 1, &length);
    // A NUL byte would end the path early and name another file.
    if (std::strlen(path) != length || length == 0)
        return Refusal(L, std::strerror(length == 0 ? ENOENT : EINVAL));
    auto* writer = static_cast<SWriter*>(lua_newuserdata(L, sizeof(SWriter)));
    writer->replace = nullptr;
    luaL_getmetatable(L, kMetatable);
    lua_setmetatable(L, -2);
    return RunGuarded(L, [&] {
        writer->replace = new CFileReplace(path);
        if (writer->replace->Outcome().Done())
            return 1;
        const std::string reason = writer->replace->Outcome().ErrorText();
        Close(writer);
        return Refusal(L, reason);
    });
}

int Write(lua_State* L)
{
    CFileReplace* replace = Open(L);
    std::size_t length = 0;
    const char* bytes = luaL_checklstring(L, 2, &length);
    return RunGuarded(L, [&] {
        if (replace->Write(bytes, length))
        {
            lua_pushboolean(L, 1);
            return 1;
        }
        return Answer(L, replace->Outcome());
    });
}

int Commit(lua_State* L)
{
    SWriter* writer = Check(L);
    CFileReplace* replace = Open(L);
    return RunGuarded(L, [&] {
        const SReplaceOutcome outcome = replace->Commit();
        Close(writer);
        return Answer(L, outcome);
    });
}

int Discard(lua_State* L)
{
    Close(Check(L));
    return 0;
}

int ToString(lua_State* L)
{
    SWriter* writer = Check(L);
    lua_pushfstring(L, writer->replace ? "qmsave writer (%p)" : "qmsave writer (%p, closed)", writer);
    return 1;
}

const luaL_Reg kWriterMethods[] = {{"write", Write},     {"commit", Commit},     {"discard", Discard},
                                   {"__gc", Discard},    {"__tostring", ToString}, {nullptr, nullptr}};
const luaL_Reg kFunctions[] = {{"open", OpenWriter}, {nullptr, nullptr}};
}

extern "C" __attribute__((visibility("default"))) int luaopen_qmsave(lua_State* L)
{
    luaL_newmetatable(L, kMetatable);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    luaL_register(L, nullptr, kWriterMethods);
    lua_pop(L, 1);

    luaL_register(L, "qmsave", kFunctions);
    lua_pushliteral(L, "qmsave v0.1, files replaced in one step");
    lua_setfield(L, -2, "_VERSION");
    return 1;
}
