/*
 * Describes the plugin registry and the plugin records to Lua as one scope, which the caller
 * registers.
 */
#include "scripting/PluginHostRegistrations.h"

#include "pluginhost/LuaClass.h"
#include "pluginhost/PluginInfo.h"
#include "pluginhost/PluginsRegistry.h"

luabind::scope PluginHostRegistrations()
{
    using R = CPluginsRegistry;
    // QueryInstance sits in the class's scope, so Lua calls it on the class itself to get started;
    // the other functions need an object. A plugin's description can be read but not assigned.
    return LuaClass<CPluginsRegistry>("CPluginsRegistry")
               .scope[luabind::def("QueryInstance", &R::QueryInstance)]
               .def("GetPluginsInfo", &R::GetPluginsInfo)
               .def("StartPluginsInfo", &R::StartPluginsInfo)
               .def("EndPluginsInfo", &R::EndPluginsInfo),
           LuaClass<CPluginInfo>("CPluginInfo").def_readonly("strDescription", &CPluginInfo::strDescription);
}
