#include "scripting/ProgramSurface.h"

#include "scripting/QuillmereModule.h"

namespace
{
// The opening is a plain native call that pushes nothing; run through Lua it
// must return no results. The door through which the suite's native module
// tells a view its text's version goes with the module that knows views.
int OpenModule(lua_State* L)
{
    luaopen_Quillmere(L);
    qmscript::OpenTextVersionDoor(L);
    return 0;
}
}

SLuaSurface qmscript::ProgramSurface()
{
    SLuaSurface surface;
    surface.modules.push_back(&OpenModule);
    for (const SLuaRegistration& registration : kLuaRegistrations)
        surface.registrations.push_back(registration.scope);
    return surface;
}
