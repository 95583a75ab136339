#include "pluginhost/ExtensionPoint.h"

#include "pluginhost/LuaErrorLog.h"
#include "pluginhost/LuaInterpreter.h"
#include "pluginhost/PluginsRegistry.h"

namespace
{
using SAnswer = CExtensionPoint::SAnswer;

bool Never(lua_State*, int)
{
    return false;
}

bool Always(lua_State*, int)
{
    return true;
}

// How each mode walks the extensions: whether only the first is asked, and
// which answer ends the firing.
struct SModeRule
{
    bool firstOnly;
    bool (*endsAt)(lua_State* L, int index);
};

const SModeRule kModeRules[] = {
    /* CallAll                   */ {false, Never},
    /* StopAtFirstTrue           */ {false, [](lua_State* L, int i) { return lua_toboolean(L, i) != 0; }},
    /* FirstOnly                 */ {true, Always},
    /* StopAtFirstNonEmptyString */ {false, [](lua_State* L, int i) { return lua_objlen(L, i) > 0; }},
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
    /* None    */ {0, "nothing", Never, nullptr},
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

struct SKeeper
{
    const SKindRule* kind;
    std::vector<SAnswer>* answers;
};

void KeepAnswer(lua_State* L, int index, void* context)
{
    auto* keeper = static_cast<SKeeper*>(context);
    SAnswer answer;
    keeper->kind->read(L, index, answer);
    keeper->answers->push_back(answer);
}

std::shared_ptr<const CPluginsRegistry::SIdList> ListOf(const std::vector<wxString>& ids)
{
    auto list = std::make_shared<CPluginsRegistry::SIdList>();
    for (const wxString& id : ids)
        list->Add(id);
    return list;
}
}

CExtensionPoint::CExtensionPoint(const wxString& point)
    : m_ids(CPluginsRegistry::QueryInstance()->GetIdListUnder(point)), m_errorSink(&CLuaErrorLog::Write)
{
}

CExtensionPoint::CExtensionPoint(std::vector<wxString> ids) : m_ids(ListOf(ids)), m_errorSink(&CLuaErrorLog::Write)
{
}

// The answers are read by the rules of the site's kind; a Lua error, a
// missing script, table or method, and an answer of the wrong kind all end
// the firing with the error logged and the stack as it was.
bool CExtensionPoint::Fire(EFireMode mode, const char* method, ResultKind kind, Pusher push, const void* args,
                           std::vector<SAnswer>* answers, SAnswer& answer) const
{
    if (m_ids->ids.empty())
        return false;
    const SModeRule& modeRule = kModeRules[static_cast<int>(mode)];
    const SKindRule& kindRule = kKindRules[static_cast<int>(kind)];
    const CLuaInterpreter::SCallRules rules = {kindRule.results, kindRule.name, kindRule.accepts, modeRule.endsAt,
                                               modeRule.firstOnly};
    SKeeper keeper = {&kindRule, answers};

    CLuaInterpreter& interpreter = CLuaInterpreterHolder::Instance();
    lua_State* L = interpreter.GetLuaState();
    const int base = lua_gettop(L);
    try
    {
        const bool ended = interpreter.CallModuleMethods(m_ids->narrowIds, method, rules, push, args,
                                                         answers ? KeepAnswer : nullptr, &keeper);
        if (ended)
            kindRule.read(L, -1, answer);
        lua_settop(L, base);
        return ended;
    }
    catch (const luabind::error&)
    {
        const std::string text = CLuaErrorLog::TextOf(L, -1);
        lua_settop(L, base);
        m_errorSink(text);
        return false;
    }
}
