#include "scripting/ProgramSurface.h"

#include "scripting/QuillmereModule.h"

namespace
{
// The opening is a plain native call that pushes nothing; run through Lua it
// must return no results.
int OpenModule(lua_State* L)
{
    luaopen_Quillmere(L);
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
