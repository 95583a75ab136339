#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>
#include <wx/string.h>

#include "platform/luabind/lua_include.hpp"
#include "pluginhost/LuaSurface.h"
#include "pluginhost/PluginsRegistry.h"

// The program's one Lua state. Every call from the core into a plugin goes
// through it: it prepares the state, runs an extension's script the first
// time the extension is needed, and finds the Lua function a firing calls.
// It lives in CLuaInterpreterHolder, created on first use and destroyed with
// the application's exit; all of it runs on the UI thread.
class CLuaInterpreter
{
public:
    ~CLuaInterpreter();
    CLuaInterpreter(const CLuaInterpreter&) = delete;
    CLuaInterpreter& operator=(const CLuaInterpreter&) = delete;

    // The surface every state made after this call gets.
    static void SetSurface(SLuaSurface surface);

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
    // Receives one kept answer (at `index`).
    using AnswerReader = void (*)(lua_State* L, int index, void* keeper);
    // Replaces, before each extension after the first, the arguments whose
    // value must be read again (they start at stack slot `firstArgument`).
    using ArgumentRefresher = void (*)(lua_State* L, const void* args, int firstArgument);

    // How CallModuleMethods treats the extensions' answers. The functions run
    // outside any protected call: they use only Lua API calls that cannot
    // raise.
    struct SCallRules
    {
        int results;                                // answers read per call: 0 or 1
        const char* kindName;                       // "a boolean", for an answer refused
        bool (*accepts)(lua_State* L, int index);   // the answer is of the right kind
        bool (*endsAt)(lua_State* L, int index);    // the answer ends the calls
        bool firstOnly;                             // only the first extension is called
    };

    // Where an extension's error goes (the Plugins Output log, unless a site
    // names another).
    using ErrorSink = void (*)(const std::string& text);

    // How the calls of a firing ended, short of an error that stopped them.
    enum class ECallsEnd
    {
        Answered,  // an answer ended them; it is left on the stack
        Declined,  // no answer ended them
        Overran    // no answer ended them, and an extension's call overran its budget
    };

    // Calls `method` of each extension of the list, in order, with the
    // pushed arguments, finding each method as GetModuleMethod does; each
    // method runs in a protected call of its own. Gives Answered, leaving
    // that answer on the stack, when an answer ended the calls; otherwise
    // leaves nothing. The first failure (script, table, method, a Lua error,
    // an answer of the wrong kind) throws luabind::error with only its
    // message pushed. Each extension's call has a budget of its own: one
    // that overran it was ended by the budget, not by a fault the later
    // extensions share, so its error goes to `report` and the calls go on
    // (Overran when no later answer ends them). In a firing the program
    // repeats by itself (`repeated`), an extension whose call (or script)
    // overran the call budget has that method stopped: every later call of
    // the method in the process's life skips it, which the Plugins Output is
    // told once; its other methods are still called. With a reader, every
    // accepted answer is handed to it in order, those before a failure
    // included. With a refresher, arguments are read again before each
    // further extension.
    ECallsEnd CallModuleMethods(const CPluginsRegistry::SIdList& ids, const char* method, const SCallRules& rules,
                                ArgumentPusher push, const void* args, ErrorSink report,
                                AnswerReader keep = nullptr, void* keeper = nullptr,
                                ArgumentRefresher refresh = nullptr, bool repeated = false);

    // Runs the pusher inside a protected call and leaves what it pushed on
    // the stack; returns how many values that is. Pushing allocates, and an
    // allocation may run a finaliser that raises: outside a protected call
    // that error would end the process. On failure throws luabind::error
    // with only the message pushed. The pusher may throw luabind::error (its
    // message on top of the stack) or another C++ exception.
    int PushProtected(ArgumentPusher push, const void* args);

    // Whether the extension's method was stopped for overrunning its budget.
    bool IsStopped(const std::string& id, const char* method) const
    {
        return !m_stopped.empty() && m_stopped.count(std::make_pair(id, std::string(method))) != 0;
    }

    // Pops n values.
    void AdjustLuaStack(int n);

    // Publishes the suite names of the extensions under
    // "quillmere.ui.splash" in Quillmere_suite_name_collection.
    void PrepareSuiteNames();

    // For the firing helper and the registrations, which push and read values
    // around their calls.
    lua_State* GetLuaState() const { return m_L; }

private:
    friend struct CLuaInterpreterHolder;
    CLuaInterpreter();

    void FixPackageCPath();
    void AddStartupModulePath();
    void OpenModules(const SLuaSurface& surface);
    void RegisterExtraClasses(const SLuaSurface& surface);
    void RequireStartupModule();

    // What the calls of one firing share.
    struct SCall
    {
        const CPluginsRegistry::SIdList& ids;
        const char* method;
        int idStrings;
        int methodName;
        int firstArgument;
        int arguments;
        int results;
        bool repeated;
    };
    // Calls the extension's method with the firing's arguments, leaving its
    // table and its answers; throws luabind::error with the message. False,
    // with the message on top, when the call overran its own budget.
    bool CallExtension(const SCall& call, size_t i);
    void ReportOverrun(const SCall& call, size_t i, ErrorSink report);
    void PushModuleMethod(const CPluginsRegistry::SIdList& ids, size_t i, int idStrings, int methodName);
    void PushId(const CPluginsRegistry::SIdList& ids, size_t i, int idStrings);
    bool TakeAnswer(const std::string& id, const char* method, const SCallRules& rules, AnswerReader keep,
                    void* keeper);
    void LeaveOnlyTop(int base, bool keepTop);
    void RunExtensionScript(const std::string& id);
    void StopMethod(const std::string& id, const char* method);
    // Runs the refresher in a protected call, as PushProtected does.
    void RefreshProtected(ArgumentRefresher refresh, const void* args, int firstArgument, int count);
    // Throws luabind::error with the message made of the format and the path.
    [[noreturn]] void Raise(const char* format, const std::string& path);

    lua_State* m_L;
    // In the Lua registry: the protected lookup, push and refresh, and the
    // Lua strings of the registered ids under their serial numbers.
    int m_findMethod;
    int m_pushProtected;
    int m_refreshProtected;
    int m_idStrings;
    // The methods stopped for overrunning the budget, by narrowed id and
    // method name.
    std::set<std::pair<std::string, std::string>> m_stopped;
};

// The state goes with the application's exit, while the toolkit still lives:
// Lua objects may hold windows.
struct CLuaInterpreterHolder
{
    static CLuaInterpreter& Instance();
};
