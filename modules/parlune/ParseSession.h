#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "modules/parlune/OutlineToken.h"
#include "modules/parlune/OutlineTree.h"

// One parse of one source text: the input, the names met, the outline built.
// Everything a parse touches lives here, so parses do not share state and
// may run at the same time on different Lua states.
class ParseSession
{
public:
    explicit ParseSession(std::string_view source);
    ParseSession(const ParseSession&) = delete;
    ParseSession& operator=(const ParseSession&) = delete;

    // Scans and parses the whole input, or up to its first syntax error (or
    // the parser's stack limit). Returns the outline of the functions
    // completed; a parse that stopped early says so in the outline's root
    // (see OutlineTree.h). A module writes nothing of its own to the host's
    // streams. Failures of the scanner itself (out of memory) throw.
    std::string Run();

    // Called by the grammar.
    void AddFunction(const char* name, int length, int line, bool local);
    OutlineToken JoinName(const OutlineToken& left, char separator, const OutlineToken& right);
    void ReportError(const char* message, int line);

private:
    // flex scans the buffer in place; it must end in two NULs.
    std::string m_buffer;
    std::deque<std::string> m_joinedNames;
    OutlineTree m_tree;
    // What stopped the parse, and on which line; empty when nothing did.
    std::string m_failure;
    int m_failureLine = 0;
};
