#include "pluginhost/LuaInterpreter.h"

#include <new>

#include "platform/luabind/luabind.hpp"
#include "pluginhost/ExtensionPoint.h"
#include "pluginhost/LuaErrorLog.h"
#include "pluginhost/PluginsRegistry.h"
#include "pluginhost/ScriptSource.h"
#include "scripting/QuillmereModule.h"
#include "shell/AppPaths.h"
#include "shell/MessageBox.h"

namespace
{
const char* const kStartupModule = "Quillmere";
const char* const kSuiteNames = "Quillmere_suite_name_collection";

std::string Narrow(const wxString& text)
{
    return std::string(text.mb_str(wxConvLibc));
}

int OpenModule(lua_State* L)
{
    luaopen_Quillmere(L);
    return 0;
}

// The answer of a lookup whose extension table is missing: its script must
// run first, and that happens in C++, outside the protected call.
char g_scriptNeeded;

// Runs inside a protected call, so that metamethods of the globals (a strict
// mode, say) or of the extension's table may run and raise. Replaces the id
// on top of the stack by the extension's table and pushes its method; false,
// leaving nothing, when the global is not a table and its script has not
// run yet.
bool LookUpMethod(lua_State* L, const char* id, int method, bool scriptRan)
{
    lua_gettable(L, LUA_GLOBALSINDEX);
    if (!lua_istable(L, -1))
    {
        if (scriptRan)
        {
            lua_pushfstring(L, "%s is not a lua table.", id);
            lua_error(L);
        }
        lua_pop(L, 1);
        return false;
    }
    lua_pushvalue(L, method);
    lua_gettable(L, -2);
    if (!lua_isfunction(L, -1))
    {
        lua_pushfstring(L, "function %s is not in table %s.", lua_tostring(L, method), id);
        lua_error(L);
    }
    return true;
}

// (id, method, script ran) -> the table and the method.
int FindMethod(lua_State* L)
{
    lua_pushvalue(L, 1);
    if (LookUpMethod(L, lua_tostring(L, 1), 2, lua_toboolean(L, 3)))
        return 2;
    lua_pushlightuserdata(L, &g_scriptNeeded);
    return 1;
}

// What one protected call of the call loop works on. It lives in the C++
// frame that makes the call and holds nothing that needs destroying, since a
// Lua error leaves the loop by a long jump.
struct SCallLoop
{
    enum EOutcome
    {
        AllCalled,
        ScriptNeeded,  // the table of extension `next` is missing
        AnswerEnded    // the answer of extension `next` ended the calls
    };

    const CPluginsRegistry::SIdList* ids;
    const char* method;
    const CLuaInterpreter::SCallRules* rules;
    bool keepAnswers;  // the answers are kept in the table of the second slot
    size_t next;       // the extension to start with, then the one that stopped the loop
    bool scriptRan;    // the script of the first extension has just run
    EOutcome outcome;
};

// Slots of the call loop's arguments; the site's arguments follow them.
enum ECallSlot
{
    kLoopSlot = 1,
    kAnswersSlot,  // the table the answers are kept in, or nil
    kFirstArgumentSlot
};

// The call loop's upvalue: the Lua strings of the registered ids, under
// their serial numbers. Making a Lua string from its text costs more than
// the rest of an extension's lookup.
const int kIdStrings = lua_upvalueindex(1);

void PushId(lua_State* L, const CPluginsRegistry::SIdList& ids, size_t i)
{
    const int serial = ids.serials[i];
    if (serial)
    {
        lua_rawgeti(L, kIdStrings, serial);
        if (!lua_isnil(L, -1))
            return;
        lua_pop(L, 1);
    }
    lua_pushlstring(L, ids.narrowIds[i].data(), ids.narrowIds[i].size());
    if (serial)
    {
        lua_pushvalue(L, -1);
        lua_rawseti(L, kIdStrings, serial);
    }
}

// Calls the method of each extension from `next` on, all within the one
// protected call that runs this function, and returns the answer that ended
// the calls (nothing otherwise). It stops early when the table of an
// extension is missing: its script must run first, outside Lua.
int CallLoop(lua_State* L)
{
    auto& loop = *static_cast<SCallLoop*>(lua_touserdata(L, kLoopSlot));
    const CLuaInterpreter::SCallRules& rules = *loop.rules;
    const CPluginsRegistry::SIdList& ids = *loop.ids;
    const int method = lua_gettop(L) + 1;
    const int arguments = method - kFirstArgumentSlot;
    lua_pushstring(L, loop.method);
    for (size_t i = loop.next; i < ids.narrowIds.size(); ++i)
    {
        const char* id = ids.narrowIds[i].c_str();
        PushId(L, ids, i);
        if (!LookUpMethod(L, id, method, i == loop.next && loop.scriptRan))
        {
            loop.next = i;
            loop.outcome = SCallLoop::ScriptNeeded;
            return 0;
        }
        for (int a = 0; a < arguments; ++a)
            lua_pushvalue(L, kFirstArgumentSlot + a);
        lua_call(L, arguments, rules.results);
        if (rules.results)
        {
            if (!rules.accepts(L, -1))
            {
                lua_pushfstring(L, "%s of %s returned %s where %s was expected", loop.method, id,
                                luaL_typename(L, -1), rules.kindName);
                lua_error(L);
            }
            if (loop.keepAnswers)
            {
                lua_pushvalue(L, -1);
                lua_rawseti(L, kAnswersSlot, static_cast<int>(lua_objlen(L, kAnswersSlot)) + 1);
            }
            if (rules.endsAt(L, -1))
            {
                loop.next = i;
                loop.outcome = SCallLoop::AnswerEnded;
                return 1;
            }
        }
        // Drops the extension's table and its answer.
        lua_settop(L, method);
        if (rules.firstOnly)
            break;
    }
    loop.outcome = SCallLoop::AllCalled;
    return 0;
}

int Reference(lua_State* L, lua_CFunction function, int upvalues = 0)
{
    lua_pushcclosure(L, function, upvalues);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}
}

CLuaInterpreter::CLuaInterpreter() : m_L(luaL_newstate()), m_findMethod(LUA_NOREF), m_callLoop(LUA_NOREF)
{
    if (!m_L)
        throw std::bad_alloc();
    // Nothing is collected while the libraries and classes are set up.
    lua_gc(m_L, LUA_GCSTOP, 0);
    luaL_openlibs(m_L);
    m_findMethod = Reference(m_L, FindMethod);
    lua_newtable(m_L);
    m_callLoop = Reference(m_L, CallLoop, 1);
    FixPackageCPath();
    AddStartupModulePath();
    OpenScriptingModule();
    luabind::open(m_L);
    RegisterExtraClasses();
    lua_gc(m_L, LUA_GCRESTART, 0);
    RequireStartupModule();
}

CLuaInterpreter::~CLuaInterpreter()
{
    lua_close(m_L);
}

// Plugin scripts load the program's native Lua modules with require from the
// program folder or its clibs and clibs-win subfolders. The templates are
// anchored at the program folder, whatever the working directory is.
void CLuaInterpreter::FixPackageCPath()
{
    const std::string folder = Narrow(GetExeDirectory());
    std::string templates;
    for (const char* sub : {"/", "/clibs/", "/clibs-win/"})
        for (const char* name : {"?.so", "?51.so"})
            templates += ";" + folder + sub + name;

    lua_getglobal(m_L, "package");
    lua_getfield(m_L, -1, "cpath");
    const std::string cpath = lua_tostring(m_L, -1) ? lua_tostring(m_L, -1) : "";
    lua_pop(m_L, 1);
    const std::string value = cpath + templates;
    lua_pushlstring(m_L, value.data(), value.size());
    lua_setfield(m_L, -2, "cpath");
    lua_pop(m_L, 1);
}

// The product's start-up module ships with the bundled plugins, in the
// plugins/startup folder; it is searched first so that no file of the same
// name elsewhere on the Lua path can stand in for it.
void CLuaInterpreter::AddStartupModulePath()
{
    const std::string folder = Narrow(GetExeDirectory()) + "/plugins/startup/?.lua;";
    lua_getglobal(m_L, "package");
    lua_getfield(m_L, -1, "path");
    const std::string value = folder + (lua_tostring(m_L, -1) ? lua_tostring(m_L, -1) : "");
    lua_pop(m_L, 1);
    lua_pushlstring(m_L, value.data(), value.size());
    lua_setfield(m_L, -2, "path");
    lua_pop(m_L, 1);
}

void CLuaInterpreter::OpenScriptingModule()
{
    lua_pushcfunction(m_L, OpenModule);
    if (lua_pcall(m_L, 0, 0, 0) != 0)
    {
        CLuaErrorLog::Write(CLuaErrorLog::TextOf(m_L, -1));
        lua_pop(m_L, 1);
    }
}

// The classes and functions the program registers at run time join the
// scripting module's table here.
void CLuaInterpreter::RegisterExtraClasses()
{
    luabind::module(m_L, kStartupModule)[luabind::scope()];
}

void CLuaInterpreter::RequireStartupModule()
{
    lua_getglobal(m_L, "require");
    lua_pushstring(m_L, kStartupModule);
    if (lua_pcall(m_L, 1, 0, 0) == 0)
        return;
    const std::string text = CLuaErrorLog::TextOf(m_L, -1);
    CMessageBox::Show(wxString(text.c_str(), wxConvLocal), wxT("Message"), wxOK | wxCENTRE);
    lua_pop(m_L, 1);
    lua_gc(m_L, LUA_GCCOLLECT, 0);
}

void CLuaInterpreter::Raise(const char* format, const std::string& path)
{
    lua_pushfstring(m_L, format, path.c_str());
    throw luabind::error(m_L);
}

bool CLuaInterpreter::ExecuteScriptFile(const wxString& path)
{
    const CScriptSource source(path);
    if (source.GetStatus() == CScriptSource::EStatus::Missing)
        Raise("file '%s' does not exist.", Narrow(path));
    if (source.GetStatus() == CScriptSource::EStatus::Unreadable)
        Raise("Cannot open file '%s' for reading.", Narrow(path));
    const int loaded = source.IsPackaged() ? luaL_loadbuffer(m_L, source.GetCode().data(), source.GetCode().size(),
                                                             source.GetChunkName().c_str())
                                           : luaL_loadfile(m_L, Narrow(source.GetFile()).c_str());
    if (loaded != 0)
        throw luabind::error(m_L);
    luabind::detail::pcall(m_L, 0, LUA_MULTRET);
    return true;
}

bool CLuaInterpreter::GetModuleMethod(const wxString& id, const wxString& method)
{
    return GetModuleMethod(Narrow(id), Narrow(method).c_str());
}

// When the extension's table is missing, its script runs here, in C++ and
// outside any Lua frame, and the lookup is made once more.
bool CLuaInterpreter::GetModuleMethod(const std::string& id, const char* method)
{
    const int base = lua_gettop(m_L);
    for (bool scriptRan = false;; scriptRan = true)
    {
        lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_findMethod);
        lua_pushlstring(m_L, id.data(), id.size());
        lua_pushstring(m_L, method);
        lua_pushboolean(m_L, scriptRan);
        luabind::detail::pcall(m_L, 3, LUA_MULTRET);
        if (lua_gettop(m_L) == base + 2)
            return true;
        lua_settop(m_L, base);
        RunExtensionScript(id);
    }
}

bool CLuaInterpreter::CallModuleMethods(const CPluginsRegistry::SIdList& ids, const char* method,
                                        const SCallRules& rules, ArgumentPusher push, const void* args,
                                        AnswerReader keep, void* keeper)
{
    const int base = lua_gettop(m_L);
    if (keep)
        lua_newtable(m_L);
    // The answers table (when kept) lies below the protected call, so that
    // it outlives a failure inside it.
    const int answers = keep ? lua_gettop(m_L) : 0;
    SCallLoop loop = {&ids, method, &rules, keep != nullptr, 0, false, SCallLoop::AllCalled};
    try
    {
        for (;;)
        {
            lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_callLoop);
            lua_pushlightuserdata(m_L, &loop);
            if (answers)
                lua_pushvalue(m_L, answers);
            else
                lua_pushnil(m_L);
            const int arguments = push ? push(m_L, args) : 0;
            luabind::detail::pcall(m_L, kFirstArgumentSlot - 1 + arguments, 1);
            if (loop.outcome != SCallLoop::ScriptNeeded)
                break;
            lua_pop(m_L, 1);
            RunExtensionScript(ids.narrowIds[loop.next]);
            loop.scriptRan = true;
        }
    }
    catch (const luabind::error&)
    {
        ReadAnswers(answers, keep, keeper);
        LeaveOnlyTop(base, true);
        throw;
    }
    ReadAnswers(answers, keep, keeper);
    // The call loop's one result (nil unless an answer ended it) is on top.
    if (loop.outcome != SCallLoop::AnswerEnded)
        lua_settop(m_L, base);
    else if (answers)
        lua_replace(m_L, answers);
    return loop.outcome == SCallLoop::AnswerEnded;
}

// Drops everything above `base` but the top value (when kept).
void CLuaInterpreter::LeaveOnlyTop(int base, bool keepTop)
{
    if (keepTop && lua_gettop(m_L) > base + 1)
        lua_replace(m_L, base + 1);
    lua_settop(m_L, keepTop ? base + 1 : base);
}

// Hands the answers kept so far (in the table at `answers`) to the reader.
void CLuaInterpreter::ReadAnswers(int answers, AnswerReader keep, void* keeper)
{
    if (!keep || !answers)
        return;
    const int count = static_cast<int>(lua_objlen(m_L, answers));
    for (int i = 1; i <= count; ++i)
    {
        lua_rawgeti(m_L, answers, i);
        keep(m_L, lua_gettop(m_L), keeper);
        lua_pop(m_L, 1);
    }
}

// Runs the script of the extension (an unknown id has the empty path, which
// fails as a missing file) and drops whatever the chunk returned.
void CLuaInterpreter::RunExtensionScript(const std::string& id)
{
    wxString path;
    CPluginsRegistry::QueryInstance()->GetPluginScriptFilePath(wxString(id.c_str(), wxConvLibc), path);
    const int top = lua_gettop(m_L);
    ExecuteScriptFile(path);
    lua_settop(m_L, top);
}

void CLuaInterpreter::AdjustLuaStack(int n)
{
    lua_pop(m_L, n);
}

// Extensions whose get_suite_name fails are logged like any failing
// extension; the names gathered before the failure are still published.
void CLuaInterpreter::PrepareSuiteNames()
{
    const std::vector<std::string> names =
        CExtensionPoint(wxT("quillmere.ui.splash")).Collect<std::string>("get_suite_name");
    if (names.empty())
        return;
    lua_pushstring(m_L, kSuiteNames);
    try
    {
        luabind::detail::gettable(m_L, LUA_GLOBALSINDEX);
    }
    catch (const luabind::error&)
    {
        CLuaErrorLog::Write(CLuaErrorLog::TextOf(m_L, -1));
        lua_pop(m_L, 1);
        return;
    }
    if (!lua_istable(m_L, -1))
    {
        lua_pop(m_L, 1);
        CLuaErrorLog::Write(std::string(kSuiteNames) + " is not a lua table.");
        return;
    }
    for (size_t i = 0; i < names.size(); ++i)
    {
        lua_pushlstring(m_L, names[i].data(), names[i].size());
        lua_rawseti(m_L, -2, static_cast<int>(i + 1));
    }
    lua_pop(m_L, 1);
}
