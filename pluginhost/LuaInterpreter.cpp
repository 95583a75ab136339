#include "pluginhost/LuaInterpreter.h"

#include <new>
#include <utility>

#include "base/AppPaths.h"
#include "base/MessageBox.h"
#include "base/ProgramObjects.h"
#include "platform/LuaText.h"
#include "platform/ProcessDeadline.h"
#include "platform/ReplaceCheck.h"
#include "platform/WorkProgress.h"
#include "platform/luabind/luabind.hpp"
#include "pluginhost/ExtensionPoints.h"
#include "pluginhost/FiredPoint.h"
#include "pluginhost/LuaCallBudget.h"
#include "pluginhost/LuaErrorLog.h"
#include "pluginhost/PluginsRegistry.h"
#include "pluginhost/ScriptSource.h"

namespace
{
const char* const kStartupModule = "Quillmere";
const char* const kSuiteNames = "Quillmere_suite_name_collection";

SLuaSurface& Surface()
{
    static SLuaSurface surface;
    return surface;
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

// What a protected push runs: the pusher and its arguments.
struct SPushJob
{
    CLuaInterpreter::ArgumentPusher push;
    const void* args;
};

// No C++ object may be alive when Lua raises (a long jump), so C++ work that
// pushes onto the stack runs here and a failure only leaves its message.
template <typename Work>
bool RunCatching(lua_State* L, Work work) noexcept
{
    try
    {
        work();
        return true;
    }
    catch (const luabind::error& failure)
    {
        if (failure.state() != L)
            lua_xmove(failure.state(), L, 1);
        return false;
    }
    catch (const std::exception& failure)
    {
        lua_pushstring(L, failure.what());
        return false;
    }
    catch (...)
    {
        lua_pushliteral(L, "unknown C++ exception while pushing arguments");
        return false;
    }
}

// (job) -> everything the job pushed.
int PushJob(lua_State* L)
{
    const SPushJob job = *static_cast<const SPushJob*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    if (!RunCatching(L, [&] { job.push(L, job.args); }))
        return lua_error(L);
    return lua_gettop(L);
}

// What a protected refresh runs: the refresher and the site's arguments.
struct SRefreshJob
{
    CLuaInterpreter::ArgumentRefresher refresh;
    const void* args;
};

// (job, arguments...) -> the arguments, those read anew replaced.
int RefreshJob(lua_State* L)
{
    const SRefreshJob job = *static_cast<const SRefreshJob*>(lua_touserdata(L, 1));
    if (!RunCatching(L, [&] { job.refresh(L, job.args, 2); }))
        return lua_error(L);
    return lua_gettop(L) - 1;
}

int Reference(lua_State* L, lua_CFunction function)
{
    lua_pushcfunction(L, function);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

// What a firing pushes before its calls.
struct SFiringPrologue
{
    int idStrings;
    const char* method;
    CLuaInterpreter::ArgumentPusher push;
    const void* args;
};

int PushFiringPrologue(lua_State* L, const void* args)
{
    const auto* prologue = static_cast<const SFiringPrologue*>(args);
    lua_rawgeti(L, LUA_REGISTRYINDEX, prologue->idStrings);
    lua_pushstring(L, prologue->method);
    return 2 + (prologue->push ? prologue->push(L, prologue->args) : 0);
}

// Stack slots a firing uses besides the site's arguments: the id strings,
// the method name, and the extension's table, method and answer.
const int kFiringSlots = 5;
}

CLuaInterpreter::CLuaInterpreter()
    : m_L(luaL_newstate()), m_findMethod(LUA_NOREF), m_pushProtected(LUA_NOREF), m_refreshProtected(LUA_NOREF),
      m_idStrings(LUA_NOREF)
{
    if (!m_L)
        throw std::bad_alloc();
    // Nothing is collected while the libraries and classes are set up.
    lua_gc(m_L, LUA_GCSTOP, 0);
    luaL_openlibs(m_L);
    CLuaCallBudget::Install(m_L);
    CWorkProgress::OpenLuaDoor(m_L);
    CReplaceCheck::OpenLuaDoor(m_L);
    m_findMethod = Reference(m_L, FindMethod);
    m_pushProtected = Reference(m_L, PushJob);
    m_refreshProtected = Reference(m_L, RefreshJob);
    lua_newtable(m_L);
    m_idStrings = luaL_ref(m_L, LUA_REGISTRYINDEX);
    FixPackageCPath();
    AddStartupModulePath();
    const SLuaSurface& surface = Surface();
    OpenModules(surface);
    luabind::open(m_L);
    RegisterExtraClasses(surface);
    lua_gc(m_L, LUA_GCRESTART, 0);
    RequireStartupModule();
}

// The close runs the plugins' finalisers, which the interpreter runs with its
// hooks off: the budget cannot end one that loops. The close comes with the
// program's end, so past the budget the rest of it is skipped by ending the
// process, whose work is done.
CLuaInterpreter::~CLuaInterpreter()
{
    const std::chrono::milliseconds budget = CLuaCallBudget::Budget();
    const CProcessDeadline::Scope bounded(budget,
                                          "while the program ended, the plugins' finalisers did not finish",
                                          "the rest of their close is skipped", 0);
    lua_close(m_L);
}

CLuaInterpreter& CLuaInterpreterHolder::Instance()
{
    return CProgramObjects::Get<CLuaInterpreter>(EProgramObject::LuaInterpreter, [] { return new CLuaInterpreter; });
}

void CLuaInterpreter::SetSurface(SLuaSurface surface)
{
    Surface() = std::move(surface);
}

// Plugin scripts load the program's native Lua modules with require from the
// program folder or its clibs and clibs-win subfolders. The templates are
// anchored at the program folder, whatever the working directory is.
void CLuaInterpreter::FixPackageCPath()
{
    // Lua opens these paths itself: they are in the file-name encoding.
    const std::string folder(GetExeDirectory().fn_str());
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
    const std::string folder = std::string(GetExeDirectory().fn_str()) + "/plugins/startup/?.lua;";
    lua_getglobal(m_L, "package");
    lua_getfield(m_L, -1, "path");
    const std::string value = folder + (lua_tostring(m_L, -1) ? lua_tostring(m_L, -1) : "");
    lua_pop(m_L, 1);
    lua_pushlstring(m_L, value.data(), value.size());
    lua_setfield(m_L, -2, "path");
    lua_pop(m_L, 1);
}

void CLuaInterpreter::OpenModules(const SLuaSurface& surface)
{
    for (lua_CFunction open : surface.modules)
    {
        lua_pushcfunction(m_L, open);
        if (lua_pcall(m_L, 0, 0, 0) != 0)
        {
            CLuaErrorLog::Write(CLuaErrorLog::TextOf(m_L, -1));
            lua_pop(m_L, 1);
        }
    }
}

// The classes and functions the program registers at run time join the
// scripting module's table here, in the order the surface lists them.
void CLuaInterpreter::RegisterExtraClasses(const SLuaSurface& surface)
{
    luabind::scope registrations;
    for (luabind::scope (*registration)() : surface.registrations)
        registrations, registration();
    luabind::module(m_L, kStartupModule)[registrations];
}

void CLuaInterpreter::RequireStartupModule()
{
    const CLuaCallBudget::Scope running;
    lua_getglobal(m_L, "require");
    lua_pushstring(m_L, kStartupModule);
    if (lua_pcall(m_L, 1, 0, 0) == 0)
        return;
    const std::string text = CLuaErrorLog::TextOf(m_L, -1);
    CMessageBox::Show(CLuaText::ToWx(text.c_str()), wxT("Message"), wxOK | wxCENTRE);
    lua_pop(m_L, 1);
    lua_gc(m_L, LUA_GCCOLLECT, 0);
}

int CLuaInterpreter::PushProtected(ArgumentPusher push, const void* args)
{
    const CLuaCallBudget::Scope running;
    const int base = lua_gettop(m_L);
    const SPushJob job = {push, args};
    // Neither of these allocates.
    lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_pushProtected);
    lua_pushlightuserdata(m_L, const_cast<SPushJob*>(&job));
    luabind::detail::pcall(m_L, 1, LUA_MULTRET);
    return lua_gettop(m_L) - base;
}

// The arguments go into the protected call and come back, those the
// refresher reads anew replaced.
void CLuaInterpreter::RefreshProtected(ArgumentRefresher refresh, const void* args, int firstArgument, int count)
{
    if (!lua_checkstack(m_L, count + 2))
    {
        lua_pushliteral(m_L, "stack overflow");
        throw luabind::error(m_L);
    }
    const SRefreshJob job = {refresh, args};
    lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_refreshProtected);
    lua_pushlightuserdata(m_L, const_cast<SRefreshJob*>(&job));
    for (int a = 0; a < count; ++a)
        lua_pushvalue(m_L, firstArgument + a);
    luabind::detail::pcall(m_L, 1 + count, count);
    for (int a = count - 1; a >= 0; --a)
        lua_replace(m_L, firstArgument + a);
}

void CLuaInterpreter::Raise(const char* format, const std::string& path)
{
    const auto message = std::make_pair(format, &path);
    PushProtected(
        [](lua_State* L, const void* args) {
            const auto* m = static_cast<const std::pair<const char*, const std::string*>*>(args);
            lua_pushfstring(L, m->first, m->second->c_str());
            return 1;
        },
        &message);
    throw luabind::error(m_L);
}

bool CLuaInterpreter::ExecuteScriptFile(const wxString& path)
{
    const CLuaCallBudget::Scope running;
    const CScriptSource source(path);
    if (source.GetStatus() == CScriptSource::EStatus::Missing)
        Raise("file '%s' does not exist.", CLuaText::PathToLua(path));
    if (source.GetStatus() == CScriptSource::EStatus::Unreadable)
        Raise("Cannot open file '%s' for reading.", CLuaText::PathToLua(path));
    if (source.GetStatus() == CScriptSource::EStatus::TooLarge)
        Raise("'%s' expands to more than 16 MB; a packaged script may not be larger.", CLuaText::PathToLua(path));
    const int loaded = source.IsPackaged() ? luaL_loadbuffer(m_L, source.GetCode().data(), source.GetCode().size(),
                                                             source.GetChunkName().c_str())
                                           : luaL_loadfile(m_L, source.GetFile().fn_str());
    if (loaded != 0)
        throw luabind::error(m_L);
    luabind::detail::pcall(m_L, 0, LUA_MULTRET);
    return true;
}

bool CLuaInterpreter::GetModuleMethod(const wxString& id, const wxString& method)
{
    return GetModuleMethod(CLuaText::ToLua(id), CLuaText::ToLua(method).c_str());
}

// When the extension's table is missing, its script runs here, in C++ and
// outside any Lua frame, and the lookup is made once more.
bool CLuaInterpreter::GetModuleMethod(const std::string& id, const char* method)
{
    const CLuaCallBudget::Scope running;
    const int base = lua_gettop(m_L);
    const auto names = std::make_pair(&id, method);
    for (bool scriptRan = false;; scriptRan = true)
    {
        lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_findMethod);
        try
        {
            PushProtected(
                [](lua_State* L, const void* args) {
                    const auto* n = static_cast<const std::pair<const std::string*, const char*>*>(args);
                    lua_pushlstring(L, n->first->data(), n->first->size());
                    lua_pushstring(L, n->second);
                    return 2;
                },
                &names);
        }
        catch (const luabind::error&)
        {
            lua_remove(m_L, -2);
            throw;
        }
        lua_pushboolean(m_L, scriptRan);
        luabind::detail::pcall(m_L, 3, LUA_MULTRET);
        if (lua_gettop(m_L) == base + 2)
            return true;
        lua_settop(m_L, base);
        RunExtensionScript(id);
    }
}

// Errors of the site's pusher, of a script, a lookup or a method, and
// answers refused, all end the calls with only the message left; a call
// that overran is reported and the calls go on.
CLuaInterpreter::ECallsEnd CLuaInterpreter::CallModuleMethods(const CPluginsRegistry::SIdList& ids,
                                                              const char* method, const SCallRules& rules,
                                                              ArgumentPusher push, const void* args,
                                                              ErrorSink report, AnswerReader keep, void* keeper,
                                                              ArgumentRefresher refresh, bool repeated)
{
    const CLuaCallBudget::Scope running;
    const int base = lua_gettop(m_L);
    const int idStrings = base + 1;
    const int methodName = base + 2;
    const int firstArgument = base + 3;
    ECallsEnd end = ECallsEnd::Declined;
    try
    {
        if (!lua_checkstack(m_L, kFiringSlots + LUA_MINSTACK))
        {
            lua_pushliteral(m_L, "stack overflow");
            throw luabind::error(m_L);
        }
        // The id strings, the method name and the site's arguments are
        // pushed in one protected call.
        const SFiringPrologue prologue = {m_idStrings, method, push, args};
        const int arguments = PushProtected(PushFiringPrologue, &prologue) - 2;
        const SCall call = {ids, method, idStrings, methodName, firstArgument, arguments, rules.results, repeated};
        for (size_t i = 0; i < ids.narrowIds.size(); ++i)
        {
            if (IsStopped(ids.narrowIds[i], method))
            {
                if (rules.firstOnly)
                    break;
                continue;
            }
            if (refresh && i > 0)
                RefreshProtected(refresh, args, firstArgument, arguments);
            if (!CallExtension(call, i))
            {
                end = ECallsEnd::Overran;
                ReportOverrun(call, i, report);
            }
            else if (rules.results && TakeAnswer(ids.narrowIds[i], method, rules, keep, keeper))
            {
                lua_replace(m_L, base + 1);
                lua_settop(m_L, base + 1);
                return ECallsEnd::Answered;
            }
            if (rules.firstOnly)
                break;
            // Drops the extension's table and its answer.
            lua_settop(m_L, firstArgument + arguments - 1);
        }
    }
    catch (const luabind::error&)
    {
        LeaveOnlyTop(base, true);
        throw;
    }
    catch (...)
    {
        lua_settop(m_L, base);
        throw;
    }
    lua_settop(m_L, base);
    return end;
}

// The extension's script, its lookup and its call run on the extension's
// own clock: what the extensions before it took is not charged to it.
bool CLuaInterpreter::CallExtension(const SCall& call, size_t i)
{
    const CLuaCallBudget::Clock clock;
    try
    {
        PushModuleMethod(call.ids, i, call.idStrings, call.methodName);
        for (int a = 0; a < call.arguments; ++a)
            lua_pushvalue(m_L, call.firstArgument + a);
        luabind::detail::pcall(m_L, call.arguments, call.results);
        return true;
    }
    catch (const luabind::error&)
    {
        if (!clock.Overran())
            throw;
        return false;
    }
}

// The overrun's message (on top) is the extension's error; a method the
// program repeats by itself is then stopped.
void CLuaInterpreter::ReportOverrun(const SCall& call, size_t i, ErrorSink report)
{
    report(CLuaErrorLog::TextOf(m_L, -1));
    if (call.repeated)
        StopMethod(call.ids.narrowIds[i], call.method);
}

// A call that overran once will overrun again: a callback the program
// repeats (an item's updateui at every idle turn) would hold every input
// back by a whole budget, for ever. Only that method is stopped: the
// extension's other methods (the item's onclick) share its id but not its
// fault.
void CLuaInterpreter::StopMethod(const std::string& id, const char* method)
{
    if (!m_stopped.emplace(id, method).second)
        return;
    const wxString point = CPluginsRegistry::QueryInstance()->GetPointOf(CLuaText::ToWx(id.c_str()));
    CLuaErrorLog::Write("The method " + std::string(method) + " of the extension " + id + " (point " +
                        CLuaText::ToLua(point) + ") ran for more than its budget of " +
                        std::to_string(CLuaCallBudget::Budget().count()) +
                        " ms and was stopped; it is not called again until the program restarts. The "
                        "extension's other methods are still called.");
}

// Pushes the extension's table and method. Where they are plainly there, a
// table holding a function, raw gets find them without a protected call:
// a lookup through metamethods would find the same values. Anything else (a
// table missing until its script runs, a value only a metamethod supplies,
// a value of the wrong kind) is left to GetModuleMethod.
void CLuaInterpreter::PushModuleMethod(const CPluginsRegistry::SIdList& ids, size_t i, int idStrings,
                                       int methodName)
{
    PushId(ids, i, idStrings);
    lua_rawget(m_L, LUA_GLOBALSINDEX);
    if (lua_type(m_L, -1) == LUA_TTABLE)
    {
        lua_pushvalue(m_L, methodName);
        lua_rawget(m_L, -2);
        if (lua_type(m_L, -1) == LUA_TFUNCTION)
            return;
        lua_pop(m_L, 1);
    }
    lua_pop(m_L, 1);
    GetModuleMethod(ids.narrowIds[i], lua_tostring(m_L, methodName));
}

// The Lua strings of registered ids are kept under their serial numbers:
// making a Lua string from its text costs more than the rest of a lookup.
void CLuaInterpreter::PushId(const CPluginsRegistry::SIdList& ids, size_t i, int idStrings)
{
    const int serial = ids.serials[i];
    if (serial)
    {
        lua_rawgeti(m_L, idStrings, serial);
        if (!lua_isnil(m_L, -1))
            return;
        lua_pop(m_L, 1);
    }
    PushProtected(
        [](lua_State* L, const void* args) {
            const auto* id = static_cast<const std::string*>(args);
            lua_pushlstring(L, id->data(), id->size());
            return 1;
        },
        &ids.narrowIds[i]);
    if (serial)
    {
        lua_pushvalue(m_L, -1);
        lua_rawseti(m_L, idStrings, serial);
    }
}

// Checks the answer on top of the stack, hands it to the keeper, and tells
// whether it ends the calls.
bool CLuaInterpreter::TakeAnswer(const std::string& id, const char* method, const SCallRules& rules,
                                 AnswerReader keep, void* keeper)
{
    if (!rules.accepts(m_L, -1))
    {
        const std::string message = std::string(method) + " of " + id + " returned " + luaL_typename(m_L, -1) +
                                    " where " + rules.kindName + " was expected";
        PushProtected(
            [](lua_State* L, const void* args) {
                const auto* text = static_cast<const std::string*>(args);
                lua_pushlstring(L, text->data(), text->size());
                return 1;
            },
            &message);
        throw luabind::error(m_L);
    }
    if (keep)
        keep(m_L, lua_gettop(m_L), keeper);
    return rules.endsAt(m_L, -1);
}

// Drops everything above `base` but the top value (when kept).
void CLuaInterpreter::LeaveOnlyTop(int base, bool keepTop)
{
    if (keepTop && lua_gettop(m_L) > base + 1)
        lua_replace(m_L, base + 1);
    lua_settop(m_L, keepTop ? base + 1 : base);
}

// Runs the script of the extension (an unknown id has the empty path, which
// fails as a missing file) and drops whatever the chunk returned.
void CLuaInterpreter::RunExtensionScript(const std::string& id)
{
    wxString path;
    CPluginsRegistry::QueryInstance()->GetPluginScriptFilePath(CLuaText::ToWx(id.c_str()), path);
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
        CFiredPoint(ExtensionPoints::kSplash).Collect<std::string>();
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
