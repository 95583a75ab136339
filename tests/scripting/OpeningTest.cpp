// Opening the module: the globals, the module table, the class metatables
// and the constants.
#include <gtest/gtest.h>

#include "ScriptingTestSupport.h"
#include "editor/wxScintilla.h"
#include "base/QuillmereConstants.h"
#include "scripting/QuillmereModule.h"

namespace
{
using scripting::CModuleState;

// A bare state is used so that the test controls the stack: two values are put below, and the
// height must be the same after opening even though the function returns 1.
TEST(ModuleOpening, LeavesTheStackAsItFoundItAndInstallsTheGlobals)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_pushinteger(L, 7);
    lua_pushstring(L, "below");
    const int top = lua_gettop(L);
    EXPECT_EQ(1, luaopen_Quillmere(L));
    EXPECT_EQ(top, lua_gettop(L));
    for (const char* global : {"Quillmere", "swig_type", "swig_equals"})
    {
        lua_getglobal(L, global);
        EXPECT_FALSE(lua_isnil(L, -1)) << global;
        lua_pop(L, 1);
    }
    lua_pushstring(L, "swig_runtime_data_type_pointer4");
    // The SWIG runtime keeps its type table under this registry key as a light userdata, a bare
    // pointer that Lua does not collect.
    lua_rawget(L, LUA_REGISTRYINDEX);
    EXPECT_TRUE(lua_islightuserdata(L, -1));
    lua_pop(L, 1);
    lua_close(L);
}

// The module table behaves as an ordinary one: an unknown key gives nil and not an error, and
// scripts may add keys or overwrite constants.
TEST(ModuleOpening, TheModuleTableHoldsFunctionsConstructorsAndConstants)
{
    CModuleState lua;
    for (const char* name : {"wxScintillaEvent", "string", "GetInstallPath", "GetTranslation", "ShowConfigDialog",
                             "ShowSymbolInfoDialog", "GetMainFrame"})
        EXPECT_EQ("function", lua.Value(std::string("type(Quillmere.") + name + ")")) << name;
    // Classes without a constructor have no entry.
    for (const char* name : {"wxScintilla", "CScintillaView", "CEditorManager", "CHotfield", "StartPageData"})
        EXPECT_EQ("nil", lua.Value(std::string("Quillmere.") + name)) << name;
    EXPECT_EQ("nil", lua.Value("Quillmere.NoSuchKey"));
    EXPECT_EQ("", lua.Run("Quillmere.NewKey = 3"));
    // rawget shows that the new key is stored in the table itself and not behind a metatable.
    EXPECT_EQ("3", lua.Value("rawget(Quillmere, 'NewKey')"));
    // A constant is an ordinary entry: a script may change it, the core keeps its own.
    EXPECT_EQ("", lua.Run("Quillmere.SCI_START = 5"));
    EXPECT_EQ("5", lua.Value("Quillmere.SCI_START"));
    // The C++ constant is separate from the Lua entry, so the script's 5 does not reach it.
    EXPECT_EQ(2000, qmc::SCI_START);
}

// Checks the metatables in the registry's SWIG table, which is keyed by class name. The method
// counts are exact, so adding or removing a bound method means changing the number here.
TEST(ModuleOpening, EveryBoundClassHasItsMetatable)
{
    CModuleState lua;
    for (const char* name : {"CEditorManager", "CExtensionExecuter", "CHotfield", "CMainFrm", "CScintillaView",
                             "StartPageData", "string", "wxScintilla", "wxScintillaEvent"})
    {
        const std::string mt = std::string("debug.getregistry().SWIG.") + name;
        EXPECT_EQ(name, lua.Value(mt + "['.type']"));
        EXPECT_EQ("table", lua.Value("type(" + mt + "['.fn'])")) << name;
        EXPECT_EQ("function", lua.Value("type(" + mt + ".__gc)")) << name;
    }
    const char* count = "local n = 0 for _ in pairs(debug.getregistry().SWIG.%s['.fn']) do n = n + 1 end return n";
    // Puts the class name into the counting chunk and wraps it in a function, because Value takes
    // an expression and not statements. snprintf would cut a text that is too long, so the buffer
    // must have room for the class name.
    auto methods = [&](const char* cls) {
        char code[256];
        std::snprintf(code, sizeof code, count, cls);
        return lua.Value("(function() " + std::string(code) + " end)()");
    };
    EXPECT_EQ("46", methods("wxScintillaEvent"));
    EXPECT_EQ("6", methods("string"));
    EXPECT_EQ("17", methods("CEditorManager"));
    EXPECT_EQ("2", methods("CExtensionExecuter"));
    EXPECT_EQ("7", methods("CMainFrm"));
    EXPECT_EQ("0", methods("CHotfield"));
    // The view's table holds the editing control's methods and its own.
    EXPECT_EQ(std::to_string(std::stoi(methods("wxScintilla")) + 14), methods("CScintillaView"));
    for (const char* name : {"GetFilePath", "GetTarget", "GetEncoding", "SetEncoding", "GetBytes", "RegisterMarkerImage",
                             "RegisterAutoCImage", "InsertSnippet", "AppendHotfield", "ClearHotfield", "NextHotfield",
                             "PrevHotfield", "SetCurrentHotfieldIndex", "GetCurrentHotfieldIndex"})
    {
        EXPECT_EQ("function", lua.Value(std::string("type(debug.getregistry().SWIG.CScintillaView['.fn'].") + name +
                                        ")"))
            << name;
        // The 14 names listed are the difference in the counts above; they must be in the view's
        // table and absent from the control's, so a method that slipped into the base is noticed.
        EXPECT_EQ("nil", lua.Value(std::string("debug.getregistry().SWIG.wxScintilla['.fn'].") + name)) << name;
    }
    // Attributes: a getter each, and a setter each.
    const char* attributes = "(function() local n, m = 0, 0 local mt = debug.getregistry().SWIG.%s "
                             "for _ in pairs(mt['.get']) do n = n + 1 end for _ in pairs(mt['.set']) do m = m + 1 end "
                             "return n .. ' ' .. m end)()";
    for (const char* cls : {"CHotfield", "StartPageData"})
    {
        char code[320];
        std::snprintf(code, sizeof code, attributes, cls);
        // The text is the number of getters, a blank and the number of setters: "4 4" means four
        // attributes that can be both read and written.
        EXPECT_EQ(std::string(cls) == "CHotfield" ? "4 4" : "3 3", lua.Value(code)) << cls;
    }
}

// Opening again in the same state makes a new module table and new
// metatables; objects made before keep theirs.
TEST(ModuleOpening, ASecondOpeningReplacesTheTables)
{
    CModuleState lua;
    // The old table, an event and its metatable are kept in globals, since the second opening
    // replaces the entries they were fetched from.
    ASSERT_EQ("", lua.Run("old = Quillmere; ev = Quillmere.wxScintillaEvent(); oldmt = getmetatable(ev)"));
    luaopen_Quillmere(lua.L());
    EXPECT_EQ("false", lua.Value("old == Quillmere"));
    EXPECT_EQ("false", lua.Value("oldmt == getmetatable(Quillmere.wxScintillaEvent())"));
    EXPECT_EQ("true", lua.Value("oldmt == getmetatable(ev)"));
    // The old event still finds its methods through its own metatable, so the call works after the
    // tables were replaced.
    EXPECT_EQ("0", lua.Value("ev:GetKey()"));
}

// The total covers the entries holding a number, so a new or dropped constant changes it. The
// named rows are spot checks of values.
TEST(ModuleConstants, TheTableHoldsItsRowsWithTheirValues)
{
    CModuleState lua;
    EXPECT_EQ("2408", lua.Value("(function() local n = 0 for k, v in pairs(Quillmere) do "
                                "if type(v) == 'number' then n = n + 1 end end return n end)()"));
    // Values are not unique: SCI_CALLTIPADDHLT and SCI_PRIVATELEXERCALL are both 4013, so a name
    // cannot be looked up from its number. SC_MASK_FOLDERS is 0xFE000000 held as a signed 32-bit
    // int: 4261412864 - 4294967296 = -33554432.
    const struct
    {
        const char* name;
        int value;
    } spots[] = {
        {"INVALID_POSITION", -1}, {"SCI_START", 2000}, {"SC_MASK_FOLDERS", -33554432}, {"SC_CP_UTF8", 65001},
        {"SCLEX_AUTOMATIC", 1000}, {"SCI_CALLTIPADDHLT", 4013}, {"SCI_PRIVATELEXERCALL", 4013},
        {"SCI_SETMOUSECAPTURE", 4017}, {"SCI_DESCRIBEKEYWORDSETS", 4017}, {"SCI_CALLTIPSHOWEXT", 22250},
        {"SCLEX_GCC_ERROR", 1}, {"SCLEX_SVN_UPDATED", 1}, {"SCLEX_BIBTEX", 49}, {"SC_CURSORNORMAL", -1},
        {"SCI_GETTAG", 2616}, {"SCI_CHANGELEXERSTATE", 2617}, {"SCLEX_TXT2TAGS", 99}, {"SCN_AUTOCCHARDELETED", 2026},
        {"SCN_CLICK", 2061}, {"SCN_MOUSEBUTTONUP", 2027}, {"SCN_AUTOCUPDATED", 2038}, {"SCLEX_EUPHORIA", 140},
        {"SCLEX_ABAP", 141}, {"SCLEX_GCC", 150}, {"SCLEX_FIF", 151}, {"SCLEX_SVN", 152}, {"SCLEX_CPPCHECK", 153},
        {"SCE_ABAP_USER4", 12}, {"SCE_BIB_TEXT", 9}, {"SCI_USE_DND", 1}, {"wxSCI_USE_POPUP", 1},
        {"UI_CHECKED", 3}, {"PTIT_INVALID", 4}, {"RR_OK", 1}, {"RR_EXIT", 4}, {"SCE_MAGIK_HYPER_COMMENT", 16},
        {"SCE_MAGIK_STRING", 2}, {"STYLE_MAX", 255}, {"SCE_4GL_COMMENT6_", 31},
    };
    for (const auto& spot : spots)
        EXPECT_EQ(std::to_string(spot.value), lua.Value(std::string("Quillmere.") + spot.name)) << spot.name;
    EXPECT_EQ("nil", lua.Value("Quillmere.SCLEX_TEX"));
    // The program's C++ reads the same table.
    EXPECT_EQ(4, qmc::RR_EXIT);
    EXPECT_EQ(3, qmc::PTIT_FILE);
    EXPECT_EQ(2143, qmc::SCI_GETSELECTIONSTART);
}

// wxWidgets hands out such event types at run time, so the entries are compared with the control's
// own variables and not with fixed numbers.
TEST(ModuleConstants, EventTypesAreTheControlsOwn)
{
    CModuleState lua;
    const struct
    {
        const char* name;
        wxEventType type;
    } events[] = {
        {"wxEVT_SCI_CHANGE", wxEVT_SCI_CHANGE},
        {"wxEVT_SCI_STYLENEEDED", wxEVT_SCI_STYLENEEDED},
        {"wxEVT_SCI_MODIFIED", wxEVT_SCI_MODIFIED},
        {"wxEVT_SCI_AUTOCOMP_CHARDELETED", wxEVT_SCI_AUTOCOMP_CHAR_DELETED},
        {"wxEVT_SCI_INDICATOR_RELEASE", wxEVT_SCI_INDICATOR_RELEASE},
    };
    for (const auto& e : events)
    {
        // Without this, a type that was not set on either side would compare equal as zero.
        EXPECT_NE(0, e.type);
        EXPECT_EQ(std::to_string(e.type), lua.Value(std::string("Quillmere.") + e.name)) << e.name;
    }
    // Five types are compared by value above; the count of names with this prefix notices an entry
    // added or lost among the others.
    EXPECT_EQ("30", lua.Value("(function() local n = 0 for k in pairs(Quillmere) do "
                              "if k:find('^wxEVT_SCI_') then n = n + 1 end end return n end)()"));
}
}
