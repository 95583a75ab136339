#pragma once

#include <string>

// The few operating-system services the program needs, kept behind one small
// class so that nothing else in the tree calls the system directly.
class Platform
{
public:
    using LibraryHandle = void*;

    // Loads a shared library by name; a missing library is not an error and
    // gives a null handle without any output.
    static LibraryHandle LoadLibraryByName(const std::string& name);
    static void FreeLibrary(LibraryHandle handle);

    // Debug output for developers: goes to standard error, one line per call.
    static void DebugOutput(const std::string& text);
};
