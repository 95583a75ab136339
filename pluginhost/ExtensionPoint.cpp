#include "pluginhost/ExtensionPoint.h"

#include "pluginhost/LuaErrorLog.h"
#include "pluginhost/LuaInterpreter.h"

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

// Every mode with every kind, as the interpreter takes them, made once.
struct SCallRulesTable
{
    static constexpr int kModes = sizeof kModeRules / sizeof kModeRules[0];
    static constexpr int kKinds = sizeof kKindRules / sizeof kKindRules[0];
    CLuaInterpreter::SCallRules rules[kModes][kKinds];

    SCallRulesTable()
    {
        for (int m = 0; m < kModes; ++m)
            for (int k = 0; k < kKinds; ++k)
                rules[m][k] = {kKindRules[k].results, kKindRules[k].name, kKindRules[k].accepts,
                               kModeRules[m].endsAt, kModeRules[m].firstOnly};
    }
};

const SCallRulesTable kCallRules;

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

CPluginsRegistry::IdListPtr ListOf(const std::vector<wxString>& ids)
{
    boost::intrusive_ptr<CPluginsRegistry::SIdList> list(new CPluginsRegistry::SIdList);
    for (const wxString& id : ids)
        list->Add(id);
    return list;
}

// Ids other than ASCII are narrowed again under the locale in force now,
// which may not be the one they were registered under.
CPluginsRegistry::IdListPtr ListUnder(const wxString& point)
{
    CPluginsRegistry::IdListPtr list = CPluginsRegistry::QueryInstance()->GetIdListUnder(point);
    return list->ascii ? list : ListOf(list->ids);
}
}

CExtensionPoint::CExtensionPoint(const wxString& point) : m_ids(ListUnder(point)), m_errorSink(&CLuaErrorLog::Write)
{
}

CExtensionPoint::CExtensionPoint(std::vector<wxString> ids) : m_ids(ListOf(ids)), m_errorSink(&CLuaErrorLog::Write)
{
}

// The answers are read by the rules of the site's kind; a Lua error, a
// missing script, table or method, and an answer of the wrong kind all end
// the firing with the error logged and the stack as it was. A firing in
// which an extension overran and no later one answered failed.
EFireOutcome CExtensionPoint::Fire(EFireMode mode, const char* method, ResultKind kind, Pusher push,
                                   Refresher refresh, const void* args, std::vector<SAnswer>* answers,
                                   SAnswer& answer) const
{
    if (m_ids->ids.empty())
        return EFireOutcome::Declined;
    const SKindRule& kindRule = kKindRules[static_cast<int>(kind)];
    const CLuaInterpreter::SCallRules& rules = kCallRules.rules[static_cast<int>(mode)][static_cast<int>(kind)];
    SKeeper keeper = {&kindRule, answers};

    CLuaInterpreter& interpreter = CLuaInterpreterHolder::Instance();
    lua_State* L = interpreter.GetLuaState();
    try
    {
        const CLuaInterpreter::ECallsEnd end = interpreter.CallModuleMethods(
            *m_ids, method, rules, push, args, m_errorSink, answers ? KeepAnswer : nullptr, &keeper, refresh,
            m_repeated);
        if (end != CLuaInterpreter::ECallsEnd::Answered)
            return end == CLuaInterpreter::ECallsEnd::Overran ? EFireOutcome::Failed : EFireOutcome::Declined;
        kindRule.read(L, -1, answer);
        lua_pop(L, 1);
        return EFireOutcome::Answered;
    }
    catch (const luabind::error&)
    {
        const std::string text = CLuaErrorLog::TextOf(L, -1);
        lua_pop(L, 1);
        m_errorSink(text);
        return EFireOutcome::Failed;
    }
}
