/*
 * Describes the navigation history to Lua as a luabind scope for the caller to register.
 */
#include "editor/EditorBindings.h"

#include "editor/NavigateManager.h"
#include "pluginhost/LuaClass.h"

namespace
{
luabind::scope NavigationHistory()
{
    using N = CNavigateManager;
    // QueryInstance sits in the class scope, so Lua calls it without an object.
    return LuaClass<CNavigateManager>("CNavigateManager")
        .scope[luabind::def("QueryInstance", &N::QueryInstance)]
        .def("Add", &N::AddRecord)
        .def("Load", &N::LoadRecord)
        .def("Save", &N::SaveRecord)
        .def("Forward", &N::Forward)
        .def("Backward", &N::Backward);
}
}

luabind::scope EditorBindings()
{
    return NavigationHistory();
}
