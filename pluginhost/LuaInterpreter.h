#pragma once

#include <loki/Singleton.h>
#include <string>
#include <wx/string.h>

#include "platform/luabind/lua_include.hpp"

// The program's one Lua state. Every call from the core into a plugin goes
// through it: it prepares the state, runs an extension's script the first
// time the extension is needed, and finds the Lua function a firing calls.
// It lives in CLuaInterpreterHolder, created on first use and destroyed at
// process exit; all of it runs on the UI thread.
class CLuaInterpreter
{
public:
    ~CLuaInterpreter();
    CLuaInterpreter(const CLuaInterpreter&) = delete;
    CLuaInterpreter& operator=(const CLuaInterpreter&) = delete;

    // Loads and runs one script (a file path, or "<package>#zip:<entry>"),
    // leaving the chunk's results on the stack. Returns true, or throws
    // luabind::error with the message on top of the stack.
    bool ExecuteScriptFile(const wxString& path);

    // Leaves the extension's table and its method (a function) on the stack,
    // running the extension's script first when its global table does not
    // exist. Returns true, or throws luabind::error with only the message
    // pushed.
    bool GetModuleMethod(const wxString& id, const wxString& method);
    // The same with the id already narrowed (the locale's multibyte form).
    bool GetModuleMethod(const std::string& id, const char* method);

    // Pushes the arguments of a call; returns how many it pushed.
    using ArgumentPusher = int (*)(lua_State* L, const void* args);

    // Finds the method as GetModuleMethod does and calls it in protected
    // mode with the pushed arguments, leaving `results` results (0 or 1)
    // and nothing else. Throws luabind::error with only the message pushed.
    void CallModuleMethod(const std::string& id, const char* method, int results, ArgumentPusher push,
                          const void* args);

    // Pops n values.
    void AdjustLuaStack(int n);

    // Publishes the suite names of the extensions under
    // "quillmere.ui.splash" in Quillmere_suite_name_collection.
    void PrepareSuiteNames();

    // For the firing helper and the registrations, which push and read values
    // around their calls.
    lua_State* GetLuaState() const { return m_L; }

private:
    friend struct Loki::CreateUsingNew<CLuaInterpreter>;
    CLuaInterpreter();

    void FixPackageCPath();
    void AddStartupModulePath();
    void OpenScriptingModule();
    void RegisterExtraClasses();
    void RequireStartupModule();

    void LoadPlainScript(const wxString& path);
    void LoadPackagedScript(const wxString& path, int separator);
    void CallLookup(int function, const std::string& id, const char* method, int results, ArgumentPusher push,
                    const void* args);
    void RunExtensionScript(const std::string& id);
    // Throws luabind::error with the message made of the format and the path.
    [[noreturn]] void Raise(const char* format, const std::string& path);

    lua_State* m_L;
    // The Lua-side lookup functions, kept in the registry.
    int m_findMethod;
    int m_callMethod;
};

using CLuaInterpreterHolder =
    Loki::SingletonHolder<CLuaInterpreter, Loki::CreateUsingNew, Loki::DefaultLifetime, Loki::SingleThreaded>;
