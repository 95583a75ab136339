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

void CToolkitCalls::StartReadingFonts()
{
    if (const auto get = Lookup<void* (*)()>("pango_cairo_font_map_get_default"))
        get();
}
