// The binding library on a Lua state of its own: overload choice, properties,
// references to core objects, errors crossing the boundary, and the class
// records that the member inspector module reads.
#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

#include "platform/luabind/luabind.hpp"

namespace
{
// Left out of the fixture's registration on purpose of the tests: handing one to Lua fails until a
// test registers the class itself.
class CForeign
{
};

// Stands for a settings store and an editing control: overloads chosen by
// the kinds of the Lua arguments.
class CProbe
{
public:
    // Each setter writes its own name into the shared record, so a test can tell which overload
    // ran and how the value was converted.
    void SetString(const std::string& key, const std::string& value) { last = "SetString " + key + "=" + value; }
    void SetInt(const std::string& key, int value) { last = "SetInt " + key + "=" + std::to_string(value); }
    void SetBoolean(const std::string& key, bool value)
    {
        last = "SetBoolean " + key + "=" + (value ? "true" : "false");
    }
    // The three results differ by design: the message number, the length of one text, or both
    // lengths packed into one number, so 'abc' and 'de' give 3 * 100 + 2 = 302.
    long SendMsg(int message, long, long) { return message; }
    long SendConstString(int, long, const std::string& text) { return static_cast<long>(text.size()); }
    long SendConstConstString(int, const std::string& first, const std::string& second)
    {
        return static_cast<long>(first.size() * 100 + second.size());
    }
    std::string Last() const { return last; }
    void Fail() { throw std::runtime_error("member failed"); }
    CProbe* Self() { return this; }
    CProbe* Null() { return nullptr; }
    bool IsNull(CProbe* other) { return other == nullptr; }
    CForeign* Foreign() { return &foreign; }
    double Half(double value) const { return value / 2; }

    // One object serves the whole process, so the last call recorded survives from test to test; a
    // test has to make its own call before reading it.
    static CProbe* Instance()
    {
        static CProbe probe;
        return &probe;
    }

    std::string last;
    CForeign foreign;
};

class CInfo
{
public:
    std::string strDescription = "plugin.xml";
    int count = 3;
};

// The object is shared by every test in the process: a count written by one test is still there in
// the next.
CInfo* GetInfo()
{
    static CInfo info;
    return &info;
}

// A Lua exception-safety witness: counts live objects on the C++ side.
int g_alive = 0;
struct SWitness
{
    SWitness() { ++g_alive; }
    ~SWitness() { --g_alive; }
};
// The witness is alive when the exception leaves. The count returns to zero only if the C++ stack
// is unwound before the Lua error is raised, because a Lua error that jumps past C++ frames may
// skip their destructors.
void FailWithWitness(const std::string& text)
{
    SWitness witness;
    throw std::invalid_argument(text);
}

class BindingTest : public testing::Test
{
protected:
    // Every test gets a fresh state, while the C++ objects behind it are shared. The library is
    // opened before anything is registered, and the Quillmere table is already in place when the
    // module statement runs.
    void SetUp() override
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        luabind::open(L);
        lua_newtable(L);
        lua_setglobal(L, "Quillmere");
        luabind::module(L, "Quillmere")
            [luabind::class_<CProbe>("CProbe")
                 .def("Set", &CProbe::SetString)
                 .def("Set", &CProbe::SetInt)
                 .def("Set", &CProbe::SetBoolean)
                 .def("SendMsg", &CProbe::SendMsg)
                 .def("SendMsg", &CProbe::SendConstString)
                 .def("SendMsg", &CProbe::SendConstConstString)
                 .def("Last", &CProbe::Last)
                 .def("Fail", &CProbe::Fail)
                 .def("Self", &CProbe::Self)
                 .def("Null", &CProbe::Null)
                 .def("IsNull", &CProbe::IsNull)
                 .def("Foreign", &CProbe::Foreign)
                 .def("Half", &CProbe::Half)
                 .enum_("constants")[luabind::value("FIRST", 1), luabind::value("SECOND", 2)]
                 .scope[luabind::def("QueryInstance", &CProbe::Instance)],
             luabind::class_<CInfo>("CInfo")
                 .def_readonly("strDescription", &CInfo::strDescription)
                 .def_readwrite("count", &CInfo::count),
             luabind::def("GetInfo", &GetInfo), luabind::def("FailWithWitness", &FailWithWitness)];
        // Nearly every test uses this global. A failure here is reported but does not stop the
        // test.
        RunOk("probe = Quillmere.CProbe.QueryInstance()");
    }
    // Closing the state runs the finalisers of everything still alive in it, so each test also
    // exercises clean-up.
    void TearDown() override { lua_close(L); }

    // Runs a chunk; returns "" on success, else the error text.
    std::string Run(const std::string& code)
    {
        if (luaL_dostring(L, code.c_str()) == 0)
        {
            lua_settop(L, 0);
            return std::string();
        }
        // An error value need not be a string, and lua_tostring gives null for a table or nil,
        // hence the substitute text. The message is copied before the stack is cleared; both ways
        // out leave the stack empty.
        std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "<non-string error>";
        lua_settop(L, 0);
        return text;
    }
    void RunOk(const std::string& code) { EXPECT_EQ("", Run(code)) << code; }
    std::string Value(const std::string& expression)
    {
        // Run throws away what a chunk returns, so the value travels through the global "result".
        // Because tostring is applied in Lua, nil, booleans and objects also arrive as text.
        const std::string error = Run("result = tostring(" + expression + ")");
        if (!error.empty())
            return "error: " + error;
        lua_getglobal(L, "result");
        std::string value = lua_tostring(L, -1);
        lua_pop(L, 1);
        return value;
    }

    lua_State* L = nullptr;
};

// The match goes by the argument's actual kind, without Lua's usual coercions: '5' stays a string
// although it reads as a number. A number given for an int loses its fraction, so 5.9 is stored as
// 5, whereas Half keeps the fraction of a double.
TEST_F(BindingTest, OverloadsAreChosenByTheKindsOfTheLuaArguments)
{
    const struct
    {
        const char* call;
        const char* expected;
    } cases[] = {
        {"probe:Set('k', 5)", "SetInt k=5"},
        {"probe:Set('k', 5.9)", "SetInt k=5"},
        {"probe:Set('k', '5')", "SetString k=5"},
        {"probe:Set('k', 'text')", "SetString k=text"},
        {"probe:Set('k', true)", "SetBoolean k=true"},
        {"probe:Set('k', false)", "SetBoolean k=false"},
    };
    for (const auto& one : cases)
    {
        RunOk(one.call);
        EXPECT_EQ(one.expected, CProbe::Instance()->last) << one.call;
    }
    EXPECT_EQ("7", Value("probe:SendMsg(7, 1, 2)"));
    EXPECT_EQ("4", Value("probe:SendMsg(7, 1, 'text')"));
    EXPECT_EQ("302", Value("probe:SendMsg(7, 'abc', 'de')"));
    EXPECT_EQ("1.25", Value("probe:Half(2.5)"));
}

// The calls fail in different ways: a nil value, a missing value, a number as the key, a table
// plus one argument too many, and a number in place of the object. Each time the message must list
// all three signatures.
TEST_F(BindingTest, WrongKindsOrCountsRaiseALuaErrorNamingTheCandidates)
{
    for (const char* call : {"probe:Set('k', nil)", "probe:Set('k')", "probe:Set(5, 5)", "probe:Set('k', {}, 1)",
                             "probe.Set(5, 'k', 5)"})
    {
        const std::string error = Run(call);
        EXPECT_NE(std::string::npos, error.find("No matching overload found for 'Set'")) << call << ": " << error;
        EXPECT_NE(std::string::npos, error.find("Set(CProbe, string, string)")) << error;
        EXPECT_NE(std::string::npos, error.find("Set(CProbe, string, number)")) << error;
        EXPECT_NE(std::string::npos, error.find("Set(CProbe, string, boolean)")) << error;
    }
    // A method called on an object of another class does not match either.
    EXPECT_NE(std::string::npos, Run("probe.Last(Quillmere.GetInfo())").find("called with (CInfo)"));
    EXPECT_EQ(0, lua_gettop(L));
}

// Reading and writing treat unknown names differently: reading one gives nil, assigning to one is
// an error. A writable property still checks the kind, so 'nine' is refused for an int.
TEST_F(BindingTest, PropertiesReadAndOnlyWritablePropertiesTakeAssignments)
{
    EXPECT_EQ("plugin.xml", Value("Quillmere.GetInfo().strDescription"));
    const std::string error = Run("Quillmere.GetInfo().strDescription = 'changed'");
    EXPECT_NE(std::string::npos, error.find("read-only")) << error;
    EXPECT_EQ("plugin.xml", GetInfo()->strDescription);

    RunOk("Quillmere.GetInfo().count = 9");
    EXPECT_EQ(9, GetInfo()->count);
    EXPECT_NE("", Run("Quillmere.GetInfo().count = 'nine'"));
    EXPECT_NE("", Run("Quillmere.GetInfo().anything = 1"));
    EXPECT_EQ("nil", Value("Quillmere.GetInfo().absent"));
}

TEST_F(BindingTest, ClassTablesHaveNoConstructorButOfferTheirScope)
{
    EXPECT_NE(std::string::npos, Run("Quillmere.CProbe()").find("no constructor"));
    EXPECT_NE(std::string::npos, Run("Quillmere.CInfo()").find("no constructor"));
    EXPECT_EQ("1", Value("Quillmere.CProbe.FIRST"));
    EXPECT_EQ("true", Value("Quillmere.CProbe.QueryInstance() == probe"));
    // Lua's getmetatable returns the __metatable field when there is one. The false seen here
    // means that ordinary scripts do not get hold of the real metatable; only the debug library
    // reaches it.
    EXPECT_EQ("false", Value("getmetatable(Quillmere.CProbe)"));
}

TEST_F(BindingTest, NullBecomesNilAndObjectsAreNonOwningReferences)
{
    EXPECT_EQ("nil", Value("probe:Null()"));
    EXPECT_EQ("true", Value("probe:IsNull(nil)"));
    EXPECT_EQ("false", Value("probe:IsNull(probe)"));
    // Every return of the object makes a new userdata, so rawequal tells the two apart while ==
    // compares the objects behind them. Scripts may therefore compare references with ==, but
    // using them as table keys would not find the same entry.
    EXPECT_EQ("true", Value("probe:Self() == probe"));
    EXPECT_EQ("true", Value("rawequal(probe:Self(), probe) == false"));
    EXPECT_EQ("userdata", Value("type(probe)"));

    // Many references come and go; the object behind them is never touched.
    const int before = lua_gc(L, LUA_GCCOUNT, 0);
    RunOk("for i = 1, 200000 do local p = probe:Self() end collectgarbage('collect')");
    EXPECT_LT(lua_gc(L, LUA_GCCOUNT, 0), before + 64);
    EXPECT_EQ(CProbe::Instance(), CProbe::Instance()->Self());
}

TEST_F(BindingTest, CppExceptionsBecomeLuaErrorsAfterTheCppSideIsCleanedUp)
{
    // The comparison is exact: the exception's text arrives alone, with no script position in
    // front of it.
    EXPECT_EQ("member failed", Run("probe:Fail()"));
    EXPECT_EQ("bad argument", Run("Quillmere.FailWithWitness('bad argument')"));
    EXPECT_EQ(0, g_alive);
    // Fail is passed to pcall as a plain function, so the object has to be given explicitly as its
    // first argument.
    EXPECT_EQ("true member failed", Value("select(1, pcall(probe.Fail, probe)) == false and 'true ' .. "
                                          "select(2, pcall(probe.Fail, probe))"));
    // The same through a coroutine, whose stack is not the main one.
    EXPECT_EQ("false member failed",
              Value("(function() local ok, e = coroutine.resume(coroutine.create(function() probe:Fail() end)) "
                    "return tostring(ok) .. ' ' .. e end)()"));
}

namespace
{
// Stands for another binding's push: a table naming the object's address.
void PushElsewhere(lua_State* L, void* object)
{
    // Leaves exactly one value on the stack, the table, since setting the field pops the string.
    // The address is kept as text because a Lua number may not hold every 64-bit value exactly.
    lua_newtable(L);
    lua_pushstring(L, std::to_string(reinterpret_cast<std::uintptr_t>(object)).c_str());
    lua_setfield(L, -2, "elsewhere");
}
}

// A class pushed by another binding reaches Lua as that binding makes it,
// whoever hands it over (a function's result, the host's own push); null
// stays nil.
TEST_F(BindingTest, AClassPushedByAnotherBindingReachesLuaAsThatBindingMakesIt)
{
    // Registers the class that the fixture leaves out, in the same module, so that the already
    // bound Foreign method starts to work without being bound again.
    luabind::module(L, "Quillmere")[luabind::class_<CForeign>("CForeign").pushed_by(&PushElsewhere)];
    const std::string address = std::to_string(reinterpret_cast<std::uintptr_t>(&CProbe::Instance()->foreign));
    EXPECT_EQ(address, Value("probe:Foreign().elsewhere"));
    luabind::detail::push(L, &CProbe::Instance()->foreign);
    lua_setglobal(L, "pushed");
    EXPECT_EQ(address, Value("pushed.elsewhere"));
    // A null must not reach the other binding's push function, which would make a table for
    // address 0 instead of nil.
    luabind::detail::push(L, static_cast<CForeign*>(nullptr));
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST_F(BindingTest, AnObjectOfAnUnregisteredClassIsALuaErrorNamingItReadably)
{
    // The text expected is the readable C++ name with its namespace, not the mangled form that
    // typeid yields on some compilers.
    const std::string error = Run("probe:Foreign()");
    EXPECT_NE(std::string::npos, error.find("trying to use unregistered class: (anonymous namespace)::CForeign"))
        << error;
}

TEST_F(BindingTest, IndexAssignmentsReachTheTableThroughItsMetamethods)
{
    luabind::globals(L)["answer"] = 42;
    luabind::globals(L)["name"] = "quill";
    EXPECT_EQ("42 quill", Value("answer .. ' ' .. name"));

    // __newindex runs only for a key the table lacks, which is why the table starts empty. A raw
    // assignment would store the value and leave "seen" empty; the handler's own rawset is what
    // makes the later read of guarded.k give 42.
    RunOk("seen = {} guarded = setmetatable({}, {__newindex = function(t, k, v) seen[#seen + 1] = k .. '=' .. "
          "tostring(v) rawset(t, k, v) end})");
    luabind::object guarded = luabind::globals(L)["guarded"];
    // Both sides are index expressions here, so the value must be read from one table and stored
    // in the other.
    guarded["k"] = luabind::globals(L)["answer"];
    EXPECT_EQ("k=42 42", Value("seen[1] .. ' ' .. guarded.k"));

    RunOk("strict = setmetatable({}, {__newindex = function() error('read-only table', 0) end})");
    try
    {
        luabind::globals(L)["strict"]["k"] = 1;
        ADD_FAILURE() << "no error";
    }
    catch (const luabind::error&)
    {
        // The exception carries no text of its own here: the Lua error value stays on top of the
        // stack, and whoever catches it has to pop it. Level 0 in the script's error call keeps
        // the position out of the message.
        EXPECT_STREQ("read-only table", lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    EXPECT_EQ(0, lua_gettop(L));
}

// One scope may serve several states, each getting working classes.
TEST_F(BindingTest, AScopeRegistersIntoEveryStateItIsGiven)
{
    const luabind::scope classes = luabind::class_<CProbe>("CProbe")
                                       .def("Set", &CProbe::SetInt)
                                       .def("Last", &CProbe::Last)
                                       .scope[luabind::def("QueryInstance", &CProbe::Instance)];
    // Each round closes its state before the next begins. The second would fail if registering
    // used up the scope, or if closing the first state released something the scope still needs.
    for (int round = 0; round < 2; ++round)
    {
        lua_State* other = luaL_newstate();
        luaL_openlibs(other);
        luabind::module(other, "Other")[classes];
        EXPECT_EQ(0, luaL_dostring(other, "local p = Other.CProbe.QueryInstance() p:Set('k', 3) "
                                          "result = p:Last()"));
        lua_getglobal(other, "result");
        EXPECT_STREQ("SetInt k=3", lua_tostring(other, -1));
        lua_close(other);
    }
}

// Scripts reach every finaliser through the debug library. Called by hand,
// on any value, none frees memory that is still in use.
TEST_F(BindingTest, FinalisersCalledByHandAreHarmless)
{
    // Gathers class tables, objects, functions, registry entries and first upvalues, then calls
    // each finaliser found on each value, including values it was not made for. A value gathered
    // twice is finalised twice. debug.getmetatable is needed because it ignores the __metatable
    // field, and the assert keeps the test from passing with nothing to call.
    RunOk(R"(
        local values = {Quillmere.CProbe, Quillmere.CInfo, probe, Quillmere.GetInfo(), probe.Set, 1, 'text'}
        for _, v in pairs(debug.getregistry()) do values[#values + 1] = v end
        for _, f in ipairs({probe.Set, Quillmere.GetInfo}) do values[#values + 1] = debug.getupvalue(f, 1) end
        local finalisers = {}
        for _, v in ipairs(values) do
            local meta = debug.getmetatable(v)
            if type(meta) == 'table' and meta.__gc then finalisers[#finalisers + 1] = meta.__gc end
        end
        assert(#finalisers >= 3)
        for _, gc in ipairs(finalisers) do
            for _, v in ipairs(values) do pcall(gc, v) end
        end)");
    // Whatever still works or now fails, it fails as a Lua error.
    for (const char* call : {"probe:Set('k', 1)", "Quillmere.GetInfo().strDescription", "Quillmere.CProbe.QueryInstance()",
                             "tostring(Quillmere.CProbe)", "probe:Foreign()"})
        Run(call);
    // A full collection now runs the regular finalisers on objects already finalised by hand, so a
    // second release would happen here.
    lua_gc(L, LUA_GCCOLLECT, 0);
}

// A class whose objects can go is given a watch per reference; a reference
// to a gone object fails every use with a Lua error.
class CFlagWatch : public luabind::object_watch
{
public:
    // One flag stands for all watched objects, so a single assignment makes every one of them
    // count as gone. The other counter tells how many watches exist and so whether they are
    // released.
    static bool s_alive;
    static int s_live;
    CFlagWatch() { ++s_live; }
    ~CFlagWatch() override { --s_live; }
    bool alive() const override { return s_alive; }
};
bool CFlagWatch::s_alive = true;
int CFlagWatch::s_live = 0;

// Called once for each reference handed to Lua, not once per object. The watch then belongs to
// that reference and is deleted with it.
luabind::object_watch* MakeFlagWatch(void*)
{
    return new CFlagWatch;
}

class CWindowLike
{
public:
    int Number() const { return 7; }
    std::string name = "window";
    static CWindowLike* Instance()
    {
        static CWindowLike one;
        return &one;
    }
    // Takes a second reference, so that a gone object can be tested as an argument as well as the
    // object called upon.
    bool Same(CWindowLike* other) { return other == this; }
};

TEST_F(BindingTest, ReferencesToGoneObjectsFailWithALuaError)
{
    CFlagWatch::s_alive = true;
    luabind::module(L, "Quillmere")[luabind::class_<CWindowLike>("CWindowLike")
                                        .def("Number", &CWindowLike::Number)
                                        .def("Same", &CWindowLike::Same)
                                        .def_readonly("name", &CWindowLike::name)
                                        .scope[luabind::def("Instance", &CWindowLike::Instance)]
                                        .watched_by(&MakeFlagWatch)];
    RunOk("kept = Quillmere.CWindowLike.Instance() other = Quillmere.CWindowLike.Instance()");
    EXPECT_EQ("7 window true", Value("kept:Number() .. ' ' .. kept.name .. ' ' .. tostring(kept:Same(other))"));
    // Both references name the same object, yet each has its own watch.
    EXPECT_EQ(2, CFlagWatch::s_live);

    CFlagWatch::s_alive = false;
    // Covers a method, a property and an argument. The C++ object itself still exists throughout;
    // only the watch's answer changes, so the errors come from asking the watch before use.
    for (const char* use : {"kept:Number()", "kept.name", "other:Same(kept)", "kept:Same(other)"})
    {
        const std::string error = Run(std::string("return ") + use);
        EXPECT_NE(std::string::npos, error.find("the CWindowLike object no longer exists")) << use << ": " << error;
    }
    // A watch released by hand counts as a gone object, too.
    CFlagWatch::s_alive = true;
    // Releases only the watch of "fresh". With the flag true again, "kept" works as before, which
    // shows that the state of a reference is its own and that being gone is asked anew at each
    // use.
    RunOk("fresh = Quillmere.CWindowLike.Instance() debug.getmetatable(fresh).__gc(fresh)");
    EXPECT_NE(std::string::npos, Run("fresh:Number()").find("no longer exists"));
    EXPECT_EQ("7", Value("kept:Number()"));

    // The globals are the last things holding the references; once cleared, a full collection must
    // delete every watch.
    RunOk("kept, other, fresh = nil, nil, nil");
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(0, CFlagWatch::s_live);
}

// The member inspector reads class records through the library's own
// functions: the class table is a record whose metatable has a true
// __luabind_classrep, methods and properties sit in its member table, and a
// property is a closure of property_tag whose first upvalue is the getter.
TEST_F(BindingTest, ClassRecordsHaveTheShapeTheMemberInspectorReads)
{
    using namespace luabind::detail;
    lua_getglobal(L, "Quillmere");
    lua_getfield(L, -1, "CInfo");
    // Reads the record from the class table on top of the stack and leaves the stack as it is. The
    // index-based steps below rely on that balance.
    class_rep* info = get_class_rep(L, -1);
    ASSERT_NE(nullptr, info);
    EXPECT_STREQ("CInfo", info->name());
    ASSERT_TRUE(lua_getmetatable(L, -1));
    lua_getfield(L, -1, "__luabind_classrep");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 2);

    info->get_table(L);
    std::string properties, methods;
    for (lua_pushnil(L); lua_next(L, -2); lua_pop(L, 1))
    {
        // Converting the key in place is allowed only because the keys are strings: lua_tostring
        // would turn a number key into a string and confuse lua_next.
        const std::string name = lua_tostring(L, -2);
        // Properties and methods are both functions in the member table; only the address of the C
        // function tells them apart, so this test has to come first.
        if (lua_tocfunction(L, -1) == &property_tag)
        {
            ASSERT_NE(nullptr, lua_getupvalue(L, -1, 1));
            EXPECT_TRUE(lua_isfunction(L, -1));
            // Removes the getter, so that the loop's own pop takes the member and leaves the key
            // for lua_next.
            lua_pop(L, 1);
            properties += name + " ";
        }
        else if (lua_isfunction(L, -1))
            methods += name + " ";
    }
    lua_pop(L, 1);
    // Lua gives no order for the keys of a table, so both orders are accepted.
    EXPECT_TRUE(properties == "strDescription count " || properties == "count strDescription ") << properties;
    EXPECT_EQ("", methods);

    info->get_default_table(L);
    EXPECT_TRUE(lua_istable(L, -1));
    // Pops the default table and the CInfo class table, leaving the Quillmere table on top for the
    // next lookup.
    lua_pop(L, 2);

    lua_getfield(L, -1, "CProbe");
    class_rep* probe = get_class_rep(L, -1);
    ASSERT_NE(nullptr, probe);
    EXPECT_EQ(1, probe->static_constants().at("FIRST"));
    EXPECT_EQ(2, probe->static_constants().at("SECOND"));
    probe->get_table(L);
    lua_getfield(L, -1, "Set");
    EXPECT_TRUE(lua_iscfunction(L, -1));
    EXPECT_NE(&property_tag, lua_tocfunction(L, -1));
    // The Set function is now on top, so the member table has moved to -2. The four values popped
    // below are the two functions, the member table and the class table.
    lua_getfield(L, -2, "QueryInstance");
    EXPECT_TRUE(lua_iscfunction(L, -1));
    lua_pop(L, 4);

    // An instance is not a class record.
    lua_getglobal(L, "probe");
    EXPECT_EQ(nullptr, get_class_rep(L, -1));
    ASSERT_TRUE(lua_getmetatable(L, -1));
    lua_getfield(L, -1, "__luabind_classrep");
    EXPECT_FALSE(lua_toboolean(L, -1));
    lua_settop(L, 0);
}

TEST_F(BindingTest, ProtectedCallsWithATypedResult)
{
    RunOk("function twice(x) return x * 2 end function fails() error('failed here', 0) end "
          "function name() return 'quill' end");
    EXPECT_EQ(14, luabind::call_function<int>(L, "twice", 7));
    EXPECT_EQ("quill", luabind::call_function<std::string>(L, "name"));
    // The function returns the number 14. Lua itself would turn it into a string on request, but
    // the typed call refuses the wrong kind and still leaves the stack balanced, as the next check
    // shows.
    EXPECT_THROW(luabind::call_function<std::string>(L, "twice", 7), luabind::cast_failed);
    EXPECT_EQ(0, lua_gettop(L));
    try
    {
        luabind::call_function<void>(L, "fails");
        ADD_FAILURE() << "no error";
    }
    catch (const luabind::error& failure)
    {
        // The exception names the state whose stack holds the message, so a handler can fetch it
        // without knowing where the call was made.
        EXPECT_EQ(L, failure.state());
        EXPECT_STREQ("failed here", lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    EXPECT_EQ(0, lua_gettop(L));

    luabind::object globals = luabind::globals(L);
    EXPECT_EQ(LUA_TFUNCTION, luabind::type(globals["twice"]));
    EXPECT_EQ(10.0, luabind::object_cast<double>(globals["twice"](5)));
    EXPECT_EQ(CProbe::Instance(), luabind::object_cast<CProbe*>(globals["probe"]));
    // An object would count as true in a Lua condition, but the cast takes only a real boolean.
    EXPECT_THROW(luabind::object_cast<bool>(globals["probe"]), luabind::cast_failed);
    luabind::rawset_value(globals, "answer", luabind::object(L, 42));
    EXPECT_EQ("42", Value("answer"));
    EXPECT_EQ(0, lua_gettop(L));
}

// A scope's functions keep their overloads when a later module statement
// adds more under the same name.
TEST_F(BindingTest, ModuleStatementsAddToTheExistingTable)
{
    // The new overload takes a string and joins the one without arguments, so the argument count
    // decides between them. Calling it with 1 fits neither, which raises the error that lists the
    // candidates.
    luabind::module(L, "Quillmere")[luabind::def("GetInfo", +[](const std::string&) { return std::string("named"); })];
    // Without a name, the module statement registers into the globals, so the function is called
    // with no prefix.
    luabind::module(L)[luabind::def("Twice", +[](int x) { return 2 * x; })];
    EXPECT_EQ("true", Value("Quillmere.CProbe ~= nil"));
    EXPECT_EQ("named", Value("Quillmere.GetInfo('x')"));
    EXPECT_EQ("plugin.xml", Value("Quillmere.GetInfo().strDescription"));
    EXPECT_NE(std::string::npos, Run("Quillmere.GetInfo(1)").find("candidates"));
    EXPECT_EQ("6", Value("Twice(3)"));
}
}
