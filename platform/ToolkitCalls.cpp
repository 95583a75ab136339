#include "platform/ToolkitCalls.h"

#include <dlfcn.h>

void* CToolkitCalls::LookupSymbol(const char* name)
{
    return dlsym(RTLD_DEFAULT, name);
}

void CToolkitCalls::RemoveSource(unsigned id)
{
    if (const auto remove = Lookup<int (*)(unsigned)>("g_source_remove"))
        remove(id);
}

int CToolkitCalls::MainLoopDepth()
{
    // Asked for at every event a plugin's call sees: looked up once.
    static const auto depth = Lookup<int (*)()>("g_main_depth");
    return depth ? depth() : 0;
}

void CToolkitCalls::StartReadingFonts()
{
    if (const auto get = Lookup<void* (*)()>("pango_cairo_font_map_get_default"))
        get();
}
