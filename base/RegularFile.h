#pragma once

#include <cstddef>
#include <string>

// Reads a file the program parses (settings, plugin descriptions, other XML
// files) in one go. Only a regular file is read: a pipe, a device or a folder
// at such a path would hang or fail the reader, so it is refused before any
// byte is read, without blocking.
class CRegularFile
{
public:
    enum class EResult
    {
        Read,
        Unopenable,  // missing, or not readable by this user
        NotRegular,  // a folder, pipe, socket or device
        TooLarge     // more bytes than the caller allows
    };

    static EResult Read(const std::string& path, std::string& bytes, size_t limit = static_cast<size_t>(-1));
};
