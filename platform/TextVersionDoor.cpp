/*
 * Carries a file version through Lua as text: Tell formats it with Write and hands it to the
 * function kept in the registry, and Read turns such text back into a version, taking each number
 * with ReadNumber.
 */
#include "platform/TextVersionDoor.h"

#include <cstdio>

extern "C" {
#include <lua.h>
}

namespace
{
bool ReadNumber(const char*& at, const char* end, unsigned long long& value)
{
    if (at == end || *at < '0' || *at > '9')
        return false;
    value = 0;
    for (; at != end && *at >= '0' && *at <= '9'; ++at)
    {
        const unsigned long long digit = static_cast<unsigned long long>(*at - '0');
        // Tested before multiplying, so value never wraps: with 64 bits, 1844674407370955161 may
        // take a final 5 but not a 6.
        if (value > (~0ULL - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return true;
}

unsigned long long Unsigned(long long value)
{
    return static_cast<unsigned long long>(value);
}
}

void CTextVersionDoor::Tell(lua_State* L, int control, const char* path, const SKnownVersion& version)
{
    const int top = lua_gettop(L);
    // Made absolute before the pushes below shift what a negative index names: with top 3, -1
    // becomes 3.
    if (control < 0)
        control = top + 1 + control;
    char text[kTextSize];
    Write(version, text);
    lua_getfield(L, LUA_REGISTRYINDEX, kLuaDoor);
    if (lua_isfunction(L, -1))
    {
        lua_pushvalue(L, control);
        lua_pushstring(L, path);
        lua_pushstring(L, text);
        lua_pcall(L, 3, 0, 0);
    }
    // Also drops a value that is no function, or the error message of a failed call.
    lua_settop(L, top);
}

// The signed numbers go as their unsigned forms and come back whole.
void CTextVersionDoor::Write(const SKnownVersion& version, char (&text)[kTextSize])
{
    const SFileStamp& stamp = version.stamp;
    // With 64-bit numbers the longest text is six times 20 digits, five spaces and the NUL: 126
    // bytes.
    std::snprintf(text, sizeof text, "%llu %llu %llu %llu %llu %llu", stamp.device, stamp.inode,
                  Unsigned(stamp.modified), Unsigned(stamp.changed), Unsigned(stamp.size),
                  static_cast<unsigned long long>(version.digest));
}

bool CTextVersionDoor::Read(const char* text, std::size_t length, SKnownVersion& version)
{
    if (!text)
        return false;
    const char* at = text;
    const char* end = text + length;
    unsigned long long numbers[6] = {};
    for (int i = 0; i < 6; ++i)
    {
        if (i > 0 && (at == end || *at++ != ' '))
            return false;
        if (!ReadNumber(at, end, numbers[i]))
            return false;
    }
    if (at != end)
        return false;
    // Written only once the whole text has parsed, so a false return leaves the caller's version
    // untouched.
    version.stamp = SFileStamp();
    version.stamp.valid = true;
    version.stamp.device = numbers[0];
    version.stamp.inode = numbers[1];
    version.stamp.modified = static_cast<long long>(numbers[2]);
    version.stamp.changed = static_cast<long long>(numbers[3]);
    version.stamp.size = static_cast<long long>(numbers[4]);
    version.digest = numbers[5];
    return true;
}
