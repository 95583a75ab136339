/*
 * Copies a source text into a buffer that the scanner reads in place, then lets the grammar call
 * back with names and finished functions. The tree those calls fill is turned into XML after the
 * scanner is gone. Its names are views into the buffer or the joined-name store, so neither may
 * change before then.
 */
#include "modules/parlune/ParseSession.h"

#include "LuaGrammar.hpp"
#include "LuaScanner.hpp"

namespace
{
const std::string_view kAnonymous = "__anonymous__";

// The scanner, released however the parse ends.
class Scanner
{
public:
    Scanner(ParseSession* session, std::string& buffer)
    {
        if (parlune_lex_init_extra(session, &m_scanner) != 0)
            throw std::bad_alloc();
        parlune__scan_buffer(buffer.data(), buffer.size(), m_scanner);
        // Must follow the buffer's creation: a reentrant flex scanner keeps its line counter in
        // the current buffer.
        parlune_set_lineno(1, m_scanner);
    }
    ~Scanner() { parlune_lex_destroy(m_scanner); }
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    yyscan_t Get() const { return m_scanner; }

private:
    yyscan_t m_scanner = nullptr;
};
}

ParseSession::ParseSession(std::string_view source)
{
    m_buffer.reserve(source.size() + 2);
    m_buffer.assign(source.data(), source.size());
    m_buffer.append(2, '\0');
}

std::string ParseSession::Run()
{
    {
        Scanner scanner(this, m_buffer);
        parlune_parse(scanner.Get(), *this);
    }
    return m_failure.empty() ? m_tree.ToXml() : m_tree.ToXml(m_failure, m_failureLine);
}

void ParseSession::AddFunction(const char* name, int length, int line, bool local)
{
    // With a null name, length is ignored.
    m_tree.Add(name ? std::string_view(name, length) : kAnonymous, line, local);
}

OutlineToken ParseSession::JoinName(const OutlineToken& left, char separator, const OutlineToken& right)
{
    std::string joined;
    joined.reserve(left.length + 1 + right.length);
    joined.append(left.text, left.length).append(1, separator).append(right.text, right.length);
    // Appending to a deque moves no element, so earlier tokens' pointers hold, even into short
    // strings. For a.b:c it keeps "a.b", then "a.b:c".
    const std::string& kept = m_joinedNames.emplace_back(std::move(joined));
    return {right.line, static_cast<int>(kept.size()), kept.data()};
}

// Only the first failure counts: the parse ends with it.
void ParseSession::ReportError(const char* message, int line)
{
    if (!m_failure.empty())
        return;
    m_failure = message;
    m_failureLine = line;
}
