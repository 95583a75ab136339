/*
 * Gives a test its own Lua state with the scripting module opened in it, closed again with the
 * object. Value and Error both go through Run, which returns the error text, or an empty string on
 * success.
 */
#include "ScriptingTestSupport.h"

#include <gtest/gtest.h>

#include "scripting/QuillmereModule.h"

namespace scripting
{
CModuleState::CModuleState() : m_L(luaL_newstate())
{
    luaL_openlibs(m_L);
    luaopen_Quillmere(m_L);
}

CModuleState::~CModuleState()
{
    lua_close(m_L);
}

std::string CModuleState::Run(const std::string& code)
{
    const int top = lua_gettop(m_L);
    std::string error;
    if (luaL_loadstring(m_L, code.c_str()) != 0 || lua_pcall(m_L, 0, 0, 0) != 0)
    {
        size_t length = 0;
        const char* text = lua_tolstring(m_L, -1, &length);
        // A script can raise a table or nil, for which lua_tolstring gives null.
        error = text ? std::string(text, length) : std::string("(error object is not a string)");
    }
    lua_settop(m_L, top);
    return error;
}

std::string CModuleState::Value(const std::string& expression)
{
    const std::string error = Run("__value = tostring(" + expression + ")");
    if (!error.empty())
        return "error: " + error;
    lua_getglobal(m_L, "__value");
    size_t length = 0;
    const char* text = lua_tolstring(m_L, -1, &length);
    // Passing the length keeps zero bytes inside the text.
    std::string value(text, length);
    lua_pop(m_L, 1);
    return value;
}

std::string CModuleState::Error(const std::string& code)
{
    const std::string error = Run(code);
    EXPECT_NE("", error) << "no error from: " << code;
    return error;
}
}
