// Members of a C++ base class bound on a derived class, as an editing
// control's messages are bound on the views built on it.
#include <gtest/gtest.h>
#include <string>

#include "platform/luabind/luabind.hpp"

namespace
{
// Sits first in the derived class, so the control part lives at an offset:
// the object must be converted, not reinterpreted.
struct SOtherBase
{
    virtual ~SOtherBase() = default;
    // Gives this base a size of its own, so that the control part cannot start at the same address
    // as the whole view.
    int padding[4] = {1, 2, 3, 4};
};

class CControl
{
public:
    virtual ~CControl() = default;
    // Adding the marker shows whether the object pointer was converted: 2 + 10 + 1000 is 1012,
    // whereas a pointer to the wrong part would read some other memory as the marker.
    long SendMsg(int message, long wParam, long) { return message + wParam + marker; }
    long SendText(int, long, const char* text) { return static_cast<long>(std::string(text).size()) + marker; }
    virtual std::string Describe() const { return "control"; }
    long marker = 1000;
};

class CView : public SOtherBase, public CControl
{
public:
    std::string Describe() const override { return "view"; }
    std::string GetFilePath() const { return "/tmp/a.lua"; }
};

// Both objects outlive every test's Lua state, so the references that scripts hold cannot outlast
// them.
CView g_view;
CControl g_control;

class BindingBaseMembers : public testing::Test
{
protected:
    // The two classes are registered independently, with no base declared between them. The
    // control's member pointers are given to the view's registration directly, so the conversion
    // from view to control has to happen inside the bound call.
    void SetUp() override
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        luabind::open(L);
        luabind::module(L, "Quillmere")
            [luabind::class_<CView>("CView")
                 .def("SendMsg", &CControl::SendMsg)
                 .def("SendMsg", &CControl::SendText)
                 .def("Describe", &CControl::Describe)
                 .def("GetFilePath", &CView::GetFilePath)
                 .scope[luabind::def("Get", +[]() { return &g_view; })],
             luabind::class_<CControl>("CControl")
                 .def("SendMsg", &CControl::SendMsg)
                 .scope[luabind::def("Get", +[]() { return &g_control; })]];
    }
    void TearDown() override { lua_close(L); }

    // Gives the expression's value as text, or the error message behind "error: ", so one helper
    // serves both kinds of test. The text is copied before the stack is cleared, because Lua may
    // free a string once nothing refers to it.
    std::string Value(const std::string& expression)
    {
        if (luaL_dostring(L, ("return tostring(" + expression + ")").c_str()) != 0)
        {
            std::string error = std::string("error: ") + lua_tostring(L, -1);
            lua_settop(L, 0);
            return error;
        }
        std::string value = lua_tostring(L, -1);
        lua_settop(L, 0);
        return value;
    }

    lua_State* L = nullptr;
};
}

TEST_F(BindingBaseMembers, ABaseMemberIsAMethodOfTheDerivedClass)
{
    // The third argument picks the overload: a number reaches SendMsg and gives 1012, while the
    // four letters of 'text' reach SendText and give 4 + 1000.
    EXPECT_EQ("1012", Value("Quillmere.CView.Get():SendMsg(2, 10, 0)"));
    EXPECT_EQ("1004", Value("Quillmere.CView.Get():SendMsg(2, 10, 'text')")) << "overloads still chosen by kinds";
    EXPECT_EQ("view", Value("Quillmere.CView.Get():Describe()")) << "virtual members dispatch on the object";
    EXPECT_EQ("/tmp/a.lua", Value("Quillmere.CView.Get():GetFilePath()"));
}

// The method is taken from the view's class table and handed a plain control. Although the C++
// member belongs to the control class, the call is refused, since a control need not be a view;
// the message names the class registered.
TEST_F(BindingBaseMembers, TheObjectMustBeOfTheClassTheMethodIsRegisteredOn)
{
    EXPECT_EQ("1012", Value("Quillmere.CControl.Get():SendMsg(2, 10, 0)"));
    const std::string error = Value("Quillmere.CView.SendMsg(Quillmere.CControl.Get(), 2, 10, 0)");
    EXPECT_NE(std::string::npos, error.find("No matching overload")) << error;
    EXPECT_NE(std::string::npos, error.find("SendMsg(CView, number, number, number)")) << error;
}
