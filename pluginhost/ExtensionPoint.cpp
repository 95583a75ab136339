#include "pluginhost/ExtensionPoint.h"

#include "pluginhost/LuaErrorLog.h"
#include "pluginhost/LuaInterpreter.h"
#include "pluginhost/PluginsRegistry.h"

namespace
{
using SAnswer = CExtensionPoint::SAnswer;

// How each mode walks the extensions: whether only the first is asked, and
// which answer ends the firing.
struct SModeRule
{
    bool firstOnly;
    bool (*endsAt)(const SAnswer& answer);
};

const SModeRule kModeRules[] = {
    /* CallAll                   */ {false, [](const SAnswer&) { return false; }},
    /* StopAtFirstTrue           */ {false, [](const SAnswer& a) { return a.boolean; }},
    /* FirstOnly                 */ {true, [](const SAnswer&) { return true; }},
    /* StopAtFirstNonEmptyString */ {false, [](const SAnswer& a) { return !a.text.empty(); }},
};

// How each kind of answer is checked and read, and how it is named when an
// extension answers something else.
struct SKindRule
{
    int results;
    const char* name;
    bool (*accepts)(lua_State* L, int index);
    void (*read)(lua_State* L, int index, SAnswer& answer);
};

const SKindRule kKindRules[] = {
    /* None    */ {0, "nothing", nullptr, nullptr},
    /* Boolean */
    {1, "a boolean", [](lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; },
     [](lua_State* L, int i, SAnswer& a) { a.boolean = lua_toboolean(L, i) != 0; }},
    /* String  */
    {1, "a string", [](lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; },
     [](lua_State* L, int i, SAnswer& a) {
         size_t length = 0;
         const char* text = lua_tolstring(L, i, &length);
         a.text.assign(text, length);
     }},
    /* Number  */
    {1, "a number", [](lua_State* L, int i) { return lua_isnumber(L, i) != 0; },
     [](lua_State* L, int i, SAnswer& a) { a.number = lua_tonumber(L, i); }},
};

// Ids are narrowed with the locale's multibyte conversion. Every locale the
// program runs in extends ASCII, so ASCII ids (nearly all of them) are
// copied directly: the general conversion costs more than a Lua call.
std::string Narrow(const wxString& id)
{
    std::string narrow;
    narrow.reserve(id.length());
    for (const wxUniChar c : id)
    {
        if (!c.IsAscii())
            return std::string(id.mb_str(wxConvLibc));
        narrow += static_cast<char>(c.GetValue());
    }
    return narrow;
}

std::vector<std::string> Narrowed(const std::vector<wxString>& ids)
{
    std::vector<std::string> narrow;
    narrow.reserve(ids.size());
    for (const wxString& id : ids)
        narrow.push_back(Narrow(id));
    return narrow;
}

std::vector<wxString> IdsUnder(const wxString& point)
{
    std::vector<wxString> ids;
    CPluginsRegistry::QueryInstance()->GetExtensionsUnderExtensionPoint(point, ids);
    return ids;
}
}

CExtensionPoint::CExtensionPoint(const wxString& point) : CExtensionPoint(IdsUnder(point))
{
}

CExtensionPoint::CExtensionPoint(std::vector<wxString> ids)
    : m_ids(std::move(ids)), m_narrowIds(Narrowed(m_ids)), m_errorSink(&CLuaErrorLog::Write)
{
}

bool CExtensionPoint::Fire(EFireMode mode, const char* method, ResultKind kind, Pusher push, const void* args,
                           std::vector<SAnswer>* answers, SAnswer& answer) const
{
    const SModeRule& rule = kModeRules[static_cast<int>(mode)];
    for (size_t i = 0; i < m_ids.size(); ++i)
    {
        answer = SAnswer();
        if (!CallExtension(i, method, kind, push, args, answer))
            return false;
        if (answers)
            answers->push_back(answer);
        if (kind != ResultKind::None && rule.endsAt(answer))
            return true;
        if (rule.firstOnly)
            return false;
    }
    return false;
}

// One extension's call. On failure its error is logged, the stack restored,
// and false returned.
bool CExtensionPoint::CallExtension(size_t index, const char* method, ResultKind kind, Pusher push,
                                    const void* args, SAnswer& answer) const
{
    CLuaInterpreter& interpreter = CLuaInterpreterHolder::Instance();
    lua_State* L = interpreter.GetLuaState();
    const int base = lua_gettop(L);
    const SKindRule& rule = kKindRules[static_cast<int>(kind)];
    try
    {
        interpreter.CallModuleMethod(m_narrowIds[index], method, rule.results, push, args);
        if (rule.results)
        {
            if (!rule.accepts(L, -1))
            {
                lua_pushfstring(L, "%s of %s returned %s where %s was expected", method, m_narrowIds[index].c_str(),
                                luaL_typename(L, -1), rule.name);
                throw luabind::error(L);
            }
            rule.read(L, -1, answer);
        }
        lua_settop(L, base);
        return true;
    }
    catch (const luabind::error&)
    {
        const std::string text = CLuaErrorLog::TextOf(L, -1);
        lua_settop(L, base);
        m_errorSink(text);
        return false;
    }
}
