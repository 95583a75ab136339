#include "platform/ReplaceCheck.h"

#include <cstring>
#include <sys/stat.h>

extern "C" {
#include <lua.h>
}

CReplaceCheck* CReplaceCheck::s_open = nullptr;

namespace
{
const char* const kWords[] = {"replace", "keep", "document changed"};

// Whether two paths name one file now: links followed, as the writer
// follows them; names of no file are the same only when spelled alike.
bool SameFile(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    struct stat first;
    struct stat second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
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
        if (SameFile(path, check->m_path))
            return check->m_judge();
    return EAnswer::Replace;
}

const char* CReplaceCheck::Word(EAnswer answer)
{
    return kWords[static_cast<int>(answer)];
}

CReplaceCheck::EAnswer CReplaceCheck::FromWord(const char* word)
{
    for (const EAnswer answer : {EAnswer::Keep, EAnswer::DocumentChanged})
        if (word && std::strcmp(word, Word(answer)) == 0)
            return answer;
    return EAnswer::Replace;
}

void CReplaceCheck::OpenLuaDoor(lua_State* L)
{
    lua_pushcfunction(L, &CReplaceCheck::LuaDoor);
    lua_setfield(L, LUA_REGISTRYINDEX, kLuaDoor);
}

// Any script can reach the registry: a call that names no file is answered
// as a writer with no one to ask is. Nothing may unwind through the
// interpreter: a judge that cannot be run keeps the file as it is.
int CReplaceCheck::LuaDoor(lua_State* L)
{
    std::size_t length = 0;
    const char* path = lua_type(L, 1) == LUA_TSTRING ? lua_tolstring(L, 1, &length) : nullptr;
    EAnswer answer = EAnswer::Replace;
    try
    {
        if (path && std::strlen(path) == length)
            answer = Ask(std::string(path, length));
    }
    catch (...)
    {
        answer = EAnswer::Keep;
    }
    lua_pushstring(L, Word(answer));
    return 1;
}
