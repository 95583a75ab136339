#pragma once

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "scripting/ScriptRuntime.h"

// What the generated wrappers share: the argument tests that are more than
// one Lua call, the conversions of numbers and texts, and the error texts.
// Every error is raised with exactly its text, no source position in front,
// and before anything is allocated.
namespace qmwrap
{
[[noreturn]] void RaiseText(lua_State* L, const char* text);
// "Error in <member> expected n..n args, got m"
[[noreturn]] void RaiseCount(lua_State* L, const char* member, int expected, int given);
// An argument of the wrong Lua type: names the declared type.
[[noreturn]] void RaiseArgument(lua_State* L, const char* member, int arg, const char* declared);
// A bound object whose native object was destroyed (a window closed).
[[noreturn]] void RaiseGone(lua_State* L, const char* wrapper, int arg);
// Raises RaiseGone's error for the first of the arguments 1..count that is such an object.
void RaiseIfGone(lua_State* L, const char* wrapper, int count);
// An object argument that did not convert: names the expected type record,
// or says that the object no longer exists.
[[noreturn]] void RaiseConversion(lua_State* L, const char* wrapper, int arg, swig_type_info* type);
[[noreturn]] void RaiseVoidPointer(lua_State* L, const char* wrapper, int arg);

// A string argument: a string, a number, or nil (a null pointer).
inline bool IsText(lua_State* L, int index)
{
    return lua_isstring(L, index) || lua_isnil(L, index);
}

// An object argument taken by pointer: a userdata, or nil.
inline bool IsPointer(lua_State* L, int index)
{
    return lua_isuserdata(L, index) || lua_isnil(L, index);
}

// Overload candidates: nil or a userdata that converts (by pointer), a
// userdata that converts (by value or reference).
inline bool FitsPointer(lua_State* L, int index, swig_type_info* type)
{
    void* ignored;
    return lua_isnil(L, index) || (lua_isuserdata(L, index) && SWIG_Lua_ConvertPtrInWrapper(L, index, &ignored, type) == 0);
}

inline bool FitsValue(lua_State* L, int index, swig_type_info* type)
{
    void* ignored;
    return lua_isuserdata(L, index) && SWIG_Lua_ConvertPtrInWrapper(L, index, &ignored, type) == 0;
}

// A number argument, truncated toward zero; a value outside the type
// saturates at its bounds and NaN becomes 0.
template <class T>
T ToInteger(lua_State* L, int index)
{
    const lua_Number n = lua_tonumber(L, index);
    if (std::isnan(n))
        return 0;
    if (n <= static_cast<lua_Number>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (n >= static_cast<lua_Number>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(n);
}

// A range guard: raises the argument error, naming the allowed range and
// the value given, when the number argument lies outside low..high.
void CheckRange(lua_State* L, const char* member, int arg, int low, int high);

// Clamp guards: both positions into 0..length; a count into 0..available.
inline void ClampRange(int& start, int& end, int length)
{
    start = start < 0 ? 0 : (start > length ? length : start);
    end = end < 0 ? 0 : (end > length ? length : end);
}

inline int ClampCount(int count, std::size_t available)
{
    if (count <= 0)
        return 0;
    return static_cast<std::size_t>(count) > available ? static_cast<int>(available) : count;
}

// A std-string argument: the Lua string's bytes, zero bytes included.
inline std::string ToStdString(lua_State* L, int index)
{
    std::size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return std::string(text, length);
}

// A writable string argument: a private zero-terminated copy, so that
// nothing the callee writes reaches the script's string; null for nil.
class WritableText
{
public:
    WritableText(lua_State* L, int index)
    {
        std::size_t length = 0;
        if (const char* text = lua_tolstring(L, index, &length))
        {
            m_copy.assign(text, text + length);
            m_copy.push_back('\0');
        }
    }
    char* Get() { return m_copy.empty() ? nullptr : m_copy.data(); }
    // The bytes of the copy, the terminating nul not counted.
    std::size_t Size() const { return m_copy.empty() ? 0 : m_copy.size() - 1; }

private:
    std::vector<char> m_copy;
};
} // namespace qmwrap
