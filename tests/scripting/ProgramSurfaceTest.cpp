// The table of every class Lua sees against what the two mechanisms bind:
// each registration's classes, the module's classes, and which face a class
// bound both ways shows under its name. No window is made: registering binds
// only names and function pointers.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/luabind/luabind.hpp"
#include "scripting/ProgramSurface.h"
#include "scripting/QuillmereModule.h"

namespace
{
using Names = std::vector<std::string>;
using Registration = luabind::scope (*)();

Names Sorted(Names names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// The names under which the table on top of the stack holds a value that
// the predicate accepts.
template <class Accept>
Names KeysOfTop(lua_State* L, Accept accept)
{
    Names names;
    lua_pushnil(L);
    while (lua_next(L, -2))
    {
        if (lua_type(L, -2) == LUA_TSTRING && accept(L))
            names.push_back(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    return Sorted(names);
}

bool IsRegisteredClass(lua_State* L)
{
    return luabind::detail::get_class_rep(L, -1) != nullptr;
}

bool IsTable(lua_State* L)
{
    return lua_istable(L, -1);
}

// A state closed at the end of the scope.
struct SState
{
    lua_State* L = luaL_newstate();
    SState() { luaL_openlibs(L); }
    ~SState() { lua_close(L); }
};

// The classes a registration puts into the module table of a fresh state.
Names ClassesRegisteredBy(Registration registration)
{
    SState state;
    luabind::module(state.L, "Quillmere")[registration()];
    lua_getglobal(state.L, "Quillmere");
    return KeysOfTop(state.L, IsRegisteredClass);
}

// The classes the module's runtime keeps a metatable for.
Names ClassesOfTheModule()
{
    SState state;
    luaopen_Quillmere(state.L);
    lua_getfield(state.L, LUA_REGISTRYINDEX, "SWIG");
    return KeysOfTop(state.L, IsTable);
}

template <class Accept>
Names Rows(Accept accept)
{
    Names names;
    for (const qmscript::SLuaClass& row : qmscript::kLuaClasses)
        if (accept(row))
            names.push_back(row.name);
    return Sorted(names);
}
}

TEST(ProgramSurface, EachRegistrationBindsTheClassesTheTableNamesForIt)
{
    for (const qmscript::SLuaRegistration& registration : qmscript::kLuaRegistrations)
        EXPECT_EQ(Rows([&](const qmscript::SLuaClass& row) { return row.registration == registration.scope; }),
                  ClassesRegisteredBy(registration.scope))
            << registration.name;
}

TEST(ProgramSurface, EveryRowIsBoundByTheModuleOrARegistrationOfTheList)
{
    for (const qmscript::SLuaClass& row : qmscript::kLuaClasses)
    {
        const bool listed = std::any_of(std::begin(qmscript::kLuaRegistrations),
                                        std::end(qmscript::kLuaRegistrations),
                                        [&](const auto& registration) { return registration.scope == row.registration; });
        EXPECT_TRUE(row.module || listed) << row.name;
    }
}

TEST(ProgramSurface, TheModuleBindsTheClassesTheTableMarks)
{
    EXPECT_EQ(Rows([](const qmscript::SLuaClass& row) { return row.module; }), ClassesOfTheModule());
}

// A point pushes the registered class of its argument's type, so a class a
// point passes must be registered, and a class bound both ways must show its
// registered face under its name in the program's module table; a class
// whose registration pushes the module's object must be bound by the module.
TEST(ProgramSurface, PointsPassTheRegisteredFace)
{
    SState state;
    const SLuaSurface surface = qmscript::ProgramSurface();
    for (lua_CFunction open : surface.modules)
    {
        lua_pushcfunction(state.L, open);
        ASSERT_EQ(0, lua_pcall(state.L, 0, 0, 0));
    }
    luabind::scope registrations;
    for (Registration registration : surface.registrations)
        registrations, registration();
    luabind::module(state.L, "Quillmere")[registrations];

    lua_getglobal(state.L, "Quillmere");
    const Names registered = KeysOfTop(state.L, IsRegisteredClass);
    for (const qmscript::SLuaClass& row : qmscript::kLuaClasses)
    {
        const bool isRegistered = std::binary_search(registered.begin(), registered.end(), row.name);
        EXPECT_EQ(row.registration != nullptr, isRegistered) << row.name;
        if (row.pointFace != qmscript::EPointFace::None)
        {
            EXPECT_TRUE(isRegistered) << row.name;
        }
        if (row.pointFace == qmscript::EPointFace::Module)
        {
            EXPECT_TRUE(row.module) << row.name;
        }
    }
}
