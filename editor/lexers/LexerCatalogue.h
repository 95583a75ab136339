#pragma once

#include <vector>

class LexerModule;

// The program's own lexers, found by number or by name. Numbers and names not
// listed here belong to the editing component's stock lexers.
class LexerCatalogue
{
public:
    static const LexerModule* Find(int language);
    static const LexerModule* Find(const char* name);
    static const std::vector<const LexerModule*>& Modules();
};
