#pragma once

#include <string>
#include <vector>

// The program's one Lua state as tests reach it: chunks run in it and the
// logs that fixture plugins keep in global arrays.
namespace qmtest
{
// Runs a chunk and leaves the stack as it was; "" on success, else the error
// text.
std::string RunLua(const std::string& code);

// The strings of a global array, byte for byte (zero bytes kept); none when
// the global is not a table.
std::vector<std::string> LuaList(const char* global);
// The same, and the global set to an empty table.
std::vector<std::string> TakeLuaList(const char* global);
// The lists joined by the separator.
std::string LuaText(const char* global, const std::string& separator = "|");
std::string TakeLuaText(const char* global, const std::string& separator = "|");
}
