#include "platform/Platform.h"

#include <cstdio>
#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

Platform::LibraryHandle Platform::LoadLibraryByName(const std::string& name)
{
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

std::string Platform::UserId()
{
    const passwd* entry = getpwuid(getuid());
    if (entry && entry->pw_name)
        return entry->pw_name;
    return std::to_string(static_cast<unsigned long>(getuid()));
}

unsigned long Platform::UserNumber()
{
    return static_cast<unsigned long>(getuid());
}
