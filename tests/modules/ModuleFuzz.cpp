// A seeded fuzz run of parlune.parse and rapidxml.parse: the fixtures of the
// module tests, mutated with bytes and tokens of both languages, are fed to
// both parsers; every document that parses is walked and printed. Any Lua
// error counts as a failure; crashes and leaks are the sanitizers' to report.
//   module_fuzz [iterations] [seed]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace
{
const char* const kTokens[] = {"function", "end", "local", "(", ")", "[[", "]]", "--[[", "--", "'", "\"", "\\",
                               "{", "}", "=", ".", ":", "...", "\n", "\r", "\0", "<", ">", "</", "/>",
                               "<![CDATA[", "]]>", "&amp;", "&#x41;", "&", "<!--", "-->", "<?xml ?>", "<!DOCTYPE x>",
                               "='", "\"v\"", "<a>", "</a>", "\xef\xbb\xbf", "\xff"};

std::vector<std::string> LoadSamples()
{
    std::vector<std::string> samples;
    for (const char* folder : {QM_TEST_FIXTURES "/parlune", QM_TEST_FIXTURES "/rapidxml"})
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
        {
            std::ifstream file(entry.path(), std::ios::binary);
            samples.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
    }
    return samples;
}

class Mutator
{
public:
    Mutator(unsigned seed, const std::vector<std::string>& samples) : m_random(seed), m_samples(samples) {}

    std::string Next()
    {
        std::string text = m_samples[Below(m_samples.size())];
        for (size_t steps = 1 + Below(8); steps > 0; --steps)
            Mutate(text);
        return text;
    }

private:
    size_t Below(size_t bound) { return bound ? std::uniform_int_distribution<size_t>(0, bound - 1)(m_random) : 0; }

    void Mutate(std::string& text)
    {
        const size_t at = Below(text.size() + 1);
        switch (Below(5))
        {
        case 0:
            if (!text.empty())
                text[Below(text.size())] = static_cast<char>(Below(256));
            break;
        case 1:
        {
            const std::string token = kTokens[Below(std::size(kTokens))];
            text.insert(at, token.empty() ? std::string(1, '\0') : token);
            break;
        }
        case 2:
            text.erase(at, Below(32));
            break;
        case 3:
            text.insert(at, text.substr(Below(text.size() + 1), Below(64)));
            break;
        default:
        {
            const std::string& other = m_samples[Below(m_samples.size())];
            text.insert(at, other.substr(Below(other.size() + 1), Below(256)));
            break;
        }
        }
    }

    std::mt19937 m_random;
    const std::vector<std::string>& m_samples;
};

// Calls module.function(text) and, for a document, walks it: every node's
// name, text and attributes, then the printed form.
const char* const kDriver = R"(
local parlune, rapidxml = require "parlune", require "rapidxml"
local function walk(node, depth)
  if depth > 200 then return end
  node:name() node:text() node:attribute("a") node:type()
  for _, child in ipairs(node:children()) do walk(child, depth + 1) end
end
return function(text)
  assert(type(parlune.parse(text)) == "string")
  local doc = rapidxml.parse(text)
  if doc then
    local root = doc:root()
    if root:valid() then walk(root, 0) root:append("added"):set_text(text) end
    doc:xml()
  end
end
)";
}

int main(int argc, char** argv)
{
    const long iterations = argc > 1 ? std::atol(argv[1]) : 3000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1;
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_getglobal(L, "package");
    lua_pushstring(L, QM_STAGE_DIR "/?.so");
    lua_setfield(L, -2, "cpath");
    lua_pop(L, 1);
    if (luaL_loadstring(L, kDriver) != 0 || lua_pcall(L, 0, 1, 0) != 0)
    {
        std::fprintf(stderr, "driver: %s\n", lua_tostring(L, -1));
        lua_close(L);
        return 1;
    }
    const int driver = luaL_ref(L, LUA_REGISTRYINDEX);

    // Nearly every mutated text is a syntax error, which the outline parser
    // reports on stderr. Its reports go to /dev/null (glibc's stderr is an
    // assignable stream); the sanitizers write to file descriptor 2 directly
    // and are still seen.
    FILE* const report = stderr;
    FILE* const silent = std::fopen("/dev/null", "w");
    if (silent)
        stderr = silent;

    const std::vector<std::string> samples = LoadSamples();
    Mutator mutator(seed, samples);
    int failures = 0;
    for (long i = 0; i < iterations; ++i)
    {
        const std::string text = mutator.Next();
        lua_rawgeti(L, LUA_REGISTRYINDEX, driver);
        lua_pushlstring(L, text.data(), text.size());
        if (lua_pcall(L, 1, 0, 0) != 0)
        {
            std::fprintf(report, "input %ld: %s\n", i, lua_tostring(L, -1));
            lua_pop(L, 1);
            ++failures;
        }
        if (i % 64 == 0)
            lua_gc(L, LUA_GCCOLLECT, 0);
    }
    lua_close(L);
    stderr = report;
    if (silent)
        std::fclose(silent);
    std::fprintf(stderr, "%ld inputs, seed %u, %d failures\n", iterations, seed, failures);
    return failures == 0 ? 0 : 1;
}
