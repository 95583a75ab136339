#pragma once

#include <cstddef>

struct LuaKeyword
{
    const char* name;
    int token;
};

// The parser's token for a name: its keyword token, or NAME.
int LuaKeywordToken(const char* text, size_t length);
