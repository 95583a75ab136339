/*
 * Builds the texts of script errors on the Lua stack and raises them with lua_error, which unwinds
 * to the nearest protected call. The abort after it lets the compiler accept the [[noreturn]]
 * promise. CheckRange and RaiseIfGone return normally when the arguments pass, so a wrapper can
 * call them as plain guards.
 */
#include "scripting/WrapperSupport.h"

#include <cstdlib>

namespace qmwrap
{
void RaiseText(lua_State* L, const char* text)
{
    lua_pushstring(L, text);
    lua_error(L);
    std::abort(); // lua_error does not return
}

void RaiseCount(lua_State* L, const char* member, int expected, int given)
{
    // The one count fills both ends of the range: expected 2, given 3 reads "expected 2..2 args,
    // got 3".
    lua_pushfstring(L, "Error in %s expected %d..%d args, got %d", member, expected, expected, given);
    lua_error(L);
    std::abort();
}

void RaiseArgument(lua_State* L, const char* member, int arg, const char* declared)
{
    lua_pushfstring(L, "Error in %s (arg %d), expected '%s' got '%s'", member, arg, declared,
                    SWIG_Lua_typename(L, arg));
    lua_error(L);
    std::abort();
}

void CheckRange(lua_State* L, const char* member, int arg, int low, int high)
{
    // The test sees the truncated value, so 3.9 passes a high bound of 3 and NaN is tested as 0.
    const int value = ToInteger<int>(L, arg);
    if (value >= low && value <= high)
        return;
    lua_pushfstring(L, "Error in %s (arg %d), expected 'int in %d..%d' got '%d'", member, arg, low, high, value);
    lua_error(L);
    std::abort();
}

void RaiseGone(lua_State* L, const char* wrapper, int arg)
{
    lua_pushfstring(L, "Error in %s (arg %d), the '%s' object no longer exists", wrapper, arg,
                    SWIG_Lua_typename(L, arg));
    lua_error(L);
    std::abort();
}

void RaiseIfGone(lua_State* L, const char* wrapper, int count)
{
    for (int arg = 1; arg <= count; ++arg)
        if (SWIG_Lua_IsGone(L, arg))
            RaiseGone(L, wrapper, arg);
}

void RaiseConversion(lua_State* L, const char* wrapper, int arg, swig_type_info* type)
{
    // Asked first, since a destroyed object would otherwise be reported as a type mismatch.
    if (SWIG_Lua_IsGone(L, arg))
        RaiseGone(L, wrapper, arg);
    lua_pushfstring(L, "Error in %s (arg %d), expected '%s' got '%s'", wrapper, arg, type->str,
                    SWIG_Lua_typename(L, arg));
    lua_error(L);
    std::abort();
}

void RaiseVoidPointer(lua_State* L, const char* wrapper, int arg)
{
    lua_pushfstring(L, "Error in %s, expected a %s at argument number %d\n", wrapper, "void*", arg);
    lua_error(L);
    std::abort();
}
} // namespace qmwrap
