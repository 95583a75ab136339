#include "modules/rapidxml/XmlNesting.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <pthread.h>
#include <utility>
#include <vector>

namespace
{
// The largest stack asked for a worker: address space only, since a thread
// touches no more of its stack than its work's real depth needs.
constexpr size_t kLargestStack = size_t(1) << 30;

struct Job
{
    const std::function<void()>* work;
    std::exception_ptr failure;
};

void* RunJob(void* argument)
{
    auto* job = static_cast<Job*>(argument);
    try
    {
        (*job->work)();
    }
    catch (...)
    {
        job->failure = std::current_exception();
    }
    return nullptr;
}

// The text after the first `terminator` in [text, end), or `end`.
const char* After(const char* text, const char* end, const char* terminator)
{
    const size_t length = std::strlen(terminator);
    const void* found = memmem(text, end - text, terminator, length);
    return found ? static_cast<const char*>(found) + length : end;
}

// The text after the '>' that ends a declaration such as <!DOCTYPE ...>,
// counting '[' ']' pairs of an internal subset as RapidXML does.
const char* AfterDeclaration(const char* text, const char* end)
{
    int brackets = 0;
    for (; text < end; ++text)
    {
        if (*text == '[')
            ++brackets;
        else if (*text == ']')
            --brackets;
        else if (*text == '>' && brackets <= 0)
            return text + 1;
    }
    return end;
}

// Past the '>' of a start tag, quoted attribute values skipped; whether the
// tag closes itself ("/>"). Tags are short: a plain loop beats library calls.
std::pair<const char*, bool> AfterStartTag(const char* text, const char* end)
{
    char quote = 0;
    for (; text < end; ++text)
    {
        const char c = *text;
        if (quote)
            quote = c == quote ? 0 : quote;
        else if (c == '>')
            return {text + 1, text[-1] == '/'};
        else if (c == '"' || c == '\'')
            quote = c;
    }
    return {end, false};
}
}

bool XmlNesting::Run(size_t levels, const std::function<void()>& work)
{
    if (levels <= kDirectLevels)
    {
        work();
        return true;
    }
    const size_t bytes = (levels + 64) * kBytesPerLevel;
    if (bytes > kLargestStack)
        return false;
    pthread_attr_t attributes;
    pthread_t worker;
    Job job{&work, nullptr};
    bool started = pthread_attr_init(&attributes) == 0;
    started = started && pthread_attr_setstacksize(&attributes, bytes) == 0 &&
              pthread_create(&worker, &attributes, RunJob, &job) == 0;
    pthread_attr_destroy(&attributes);
    if (!started)
        return false;
    pthread_join(worker, nullptr);
    if (job.failure)
        std::rethrow_exception(job.failure);
    return true;
}

// Counting '<' is a vectorised pass; the exact nesting costs as much as the
// parse itself and is only worked out for texts with very many tags.
size_t XmlNesting::OfText(const char* text, size_t length)
{
    const size_t tags = static_cast<size_t>(std::count(text, text + length, '<'));
    return tags * kBytesPerLevel <= kLargestStack ? tags : Exactly(text, length);
}

size_t XmlNesting::Exactly(const char* text, size_t length)
{
    const char* const end = text + length;
    size_t depth = 0;
    size_t deepest = 0;
    while (text < end)
    {
        if (*text != '<')
        {
            ++text;
            continue;
        }
        if (text[1] == '/')
        {
            depth -= depth > 0;
            text += 2;
        }
        else if (text[1] == '?')
        {
            text = After(text + 2, end, "?>");
        }
        else if (std::strncmp(text, "<!--", 4) == 0)
        {
            text = After(text + 4, end, "-->");
        }
        else if (std::strncmp(text, "<![CDATA[", 9) == 0)
        {
            text = After(text + 9, end, "]]>");
        }
        else if (text[1] == '!')
        {
            text = AfterDeclaration(text + 2, end);
        }
        else
        {
            const auto [next, closed] = AfterStartTag(text + 1, end);
            if (!closed)
                deepest = std::max(deepest, ++depth);
            text = next;
        }
    }
    return deepest;
}

size_t XmlNesting::OfTree(const XmlNode& node)
{
    size_t deepest = 0;
    std::vector<std::pair<const XmlNode*, size_t>> pending{{&node, 0}};
    while (!pending.empty())
    {
        const auto [current, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (const XmlNode* child = current->first_node(); child; child = child->next_sibling())
            pending.emplace_back(child, depth + 1);
    }
    return deepest;
}
