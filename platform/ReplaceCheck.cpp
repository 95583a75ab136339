#include "platform/ReplaceCheck.h"

#include <cstdio>
#include <cstring>
#include <exception>

extern "C" {
#include <lua.h>
}

#include "platform/FileStamp.h"

CReplaceCheck* CReplaceCheck::s_open = nullptr;

namespace
{
const char* const kWords[] = {"replace", "keep", "document changed", "failed"};

// Whether the writer's path and a check's name one file now: spelled alike,
// or reaching one file, links followed as the writer follows them.
bool NameOneFile(const std::string& writer, const std::string& check)
{
    return writer == check || SFileStamp::ReachOneFile(writer, check);
}
}

CReplaceCheck::CReplaceCheck(std::string path, Judge judge)
    : m_outer(s_open), m_path(std::move(path)), m_judge(std::move(judge))
{
    s_open = this;
}

CReplaceCheck::~CReplaceCheck()
{
    s_open = m_outer;
}

CReplaceCheck::EAnswer CReplaceCheck::Ask(const std::string& path)
{
    for (CReplaceCheck* check = s_open; check; check = check->m_outer)
        if (NameOneFile(path, check->m_path))
            return check->m_judge();
    return EAnswer::Replace;
}

const char* CReplaceCheck::Word(EAnswer answer)
{
    return kWords[static_cast<int>(answer)];
}

CReplaceCheck::EAnswer CReplaceCheck::FromWord(const char* word)
{
    for (const EAnswer answer : {EAnswer::Replace, EAnswer::Keep, EAnswer::DocumentChanged})
        if (word && std::strcmp(word, Word(answer)) == 0)
            return answer;
    return EAnswer::Failed;
}

std::string CReplaceCheck::FailureText(const std::string& reason)
{
    return "the editor could not check whether the file may be replaced (" + reason + ")";
}

void CReplaceCheck::OpenLuaDoor(lua_State* L)
{
    lua_pushcfunction(L, &CReplaceCheck::LuaDoor);
    lua_setfield(L, LUA_REGISTRYINDEX, kLuaDoor);
}

// Any script can reach the registry: a call that names no file is answered
// as a writer with no one to ask is. Nothing may unwind through the
// interpreter: a judge that cannot be run keeps the file as it is, and its
// reason goes with the answer.
int CReplaceCheck::LuaDoor(lua_State* L)
{
    std::size_t length = 0;
    const char* path = lua_type(L, 1) == LUA_TSTRING ? lua_tolstring(L, 1, &length) : nullptr;
    EAnswer answer = EAnswer::Replace;
    const char* reason = "its check of the file failed";
    char what[256] = {};
    try
    {
        if (path && std::strlen(path) == length)
            answer = Ask(std::string(path, length));
    }
    catch (const std::exception& error)
    {
        answer = EAnswer::Failed;
        std::snprintf(what, sizeof what, "%s", error.what());
        if (what[0] != '\0')
            reason = what;
    }
    catch (...)
    {
        answer = EAnswer::Failed;
    }
    lua_pushstring(L, Word(answer));
    if (answer != EAnswer::Failed)
        return 1;
    lua_pushstring(L, reason);
    return 2;
}
