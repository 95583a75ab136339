/*
 * Wraps the dynamic loader and standard error.
 */
#include "platform/Platform.h"

#include <cstdio>
#include <dlfcn.h>

Platform::LibraryHandle Platform::LoadLibraryByName(const std::string& name)
{
    // RTLD_NOW makes a library with unresolved symbols fail here rather than at a later call.
    return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void Platform::FreeLibrary(LibraryHandle handle)
{
    if (handle)
        dlclose(handle);
}

void Platform::DebugOutput(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}
