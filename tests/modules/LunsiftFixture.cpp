// A Lua module registering one class through the program's binding library,
// for the member inspector's tests in the stock interpreter: a method, a
// read-only property, a static constant and a default-table function, and a
// function that hands out an object of the class.
#include "platform/luabind/luabind.hpp"

namespace
{
struct Gadget
{
    int Spin(int turns) const { return turns * 2; }
    std::string strDescription = "a gadget";
};

Gadget g_gadget;

Gadget* MakeGadget()
{
    return &g_gadget;
}

int OnDefault(lua_State*)
{
    return 0;
}
}

extern "C" __attribute__((visibility("default"))) int luaopen_lunsift_fixture(lua_State* L)
{
    luabind::open(L);
    luabind::module(L)[luabind::class_<Gadget>("Gadget")
                           .def("Spin", &Gadget::Spin)
                           .def_readonly("strDescription", &Gadget::strDescription)
                           .enum_("constants")[luabind::value("KIND", 7)],
                       luabind::def("MakeGadget", &MakeGadget)];
    luabind::detail::find_class(L, typeid(Gadget))->get_default_table(L);
    lua_pushcfunction(L, OnDefault);
    lua_setfield(L, -2, "OnDefault");
    lua_pop(L, 1);
    return 0;
}
