// The Lua modules against their references, each pair measured in one run:
//   parlune.parse over a generated Lua source of 6 MB, next to `luac5.1 -p`
//   on the same file (a separate process: its start is part of its time);
//   rapidxml.parse of a generated XML text of 6 MB from Lua, next to
//   RapidXML's own parse of a fresh copy of the same text in C++.
//   a walk with node:children() from the top of a nested XML document to its
//   bottom, 40000 levels deep, next to the same walk 10000 levels deep: the
//   time per level of the deep walk over that of the shallow one.
// Goals: parlune at most 2x luac -p; the rapidxml module at most 1.5x the
// raw parse; the walk's time per level at most 1.5x (each step costs the same
// however deep it lies). The best of several rounds taking turns is kept.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <rapidxml.hpp>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace
{
using Clock = std::chrono::steady_clock;
constexpr size_t kSize = 6 * 1024 * 1024;

double Milliseconds(const std::function<void()>& run)
{
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::pair<double, double> BestOf(const std::function<void()>& reference, const std::function<void()>& subject)
{
    double bestReference = 1e300, bestSubject = 1e300;
    for (int round = 0; round < 15; ++round)
    {
        bestReference = std::min(bestReference, Milliseconds(reference));
        bestSubject = std::min(bestSubject, Milliseconds(subject));
    }
    return {bestReference, bestSubject};
}

// Plugin-like code: local helpers, methods, closures, tables, loops and
// comments, wrapped in blocks so that no function holds too many locals.
std::string LuaSource()
{
    std::string source;
    char chunk[1024];
    for (int i = 0; source.size() < kSize; ++i)
    {
        std::snprintf(chunk, sizeof chunk,
                      "do -- helper %d, with a comment running on for a while\n"
                      "local function helper%d(a, b, ...)\n"
                      "  local t = { x = a, y = b, [1] = \"one\", 'two', n = select('#', ...) }\n"
                      "  for k = 1, #t do\n"
                      "    if t[k] and k %% 2 == 0 then t[k] = t[k] .. \"!\" elseif k > 3 then break end\n"
                      "  end\n"
                      "  return t, function(z) return z * 2.5e3 + 0x1F end\n"
                      "end\n"
                      "function module%d.api:method%d(s)\n"
                      "  --[[ a long\n  comment ]]\n"
                      "  local s2 = [[a long string\n  over lines]]\n"
                      "  while s ~= nil do s = self:next(s, \"a\", 'b') end\n"
                      "  repeat s = s - 1 until s <= 0\n"
                      "  return helper%d(s, s2)\n"
                      "end\n"
                      "end\n",
                      i, i, i % 10, i, i);
        source += chunk;
    }
    return source;
}

std::string XmlText()
{
    std::string text = "<?xml version=\"1.0\"?>\n<solution name=\"bench\">\n";
    char chunk[512];
    for (int i = 0; text.size() < kSize; ++i)
    {
        std::snprintf(chunk, sizeof chunk,
                      "  <project name=\"p%d\" kind=\"lua\">\n"
                      "    <file path=\"src/a%d.lua\" open=\"true\">text &amp; more</file>\n"
                      "    <file path=\"src/b%d.lua\"/>\n"
                      "    <!-- settings -->\n"
                      "    <settings><![CDATA[x < y]]></settings>\n"
                      "  </project>\n",
                      i, i, i);
        text += chunk;
    }
    return text + "</solution>\n";
}

lua_State* StateWithModules()
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_getglobal(L, "package");
    lua_pushstring(L, QM_STAGE_DIR "/?.so");
    lua_setfield(L, -2, "cpath");
    lua_pop(L, 1);
    return L;
}

// Calls module.function(text) from Lua, leaving nothing behind.
void CallFromLua(lua_State* L, const char* module, const char* function, int text)
{
    lua_getglobal(L, module);
    lua_getfield(L, -1, function);
    lua_pushvalue(L, text);
    if (lua_pcall(L, 1, 1, 0) != 0)
    {
        std::fprintf(stderr, "%s.%s: %s\n", module, function, lua_tostring(L, -1));
        std::exit(1);
    }
    lua_pop(L, 2);
}
}

int main()
{
    lua_State* L = StateWithModules();
    if (luaL_dostring(L, "require 'parlune' require 'rapidxml'") != 0)
    {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        return 1;
    }

    const std::string source = LuaSource();
    const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/qm-bench-source.lua";
    std::ofstream(path, std::ios::binary) << source;
    const std::string command = "luac5.1 -p '" + path + "'";
    lua_pushlstring(L, source.data(), source.size());
    const int sourceIndex = lua_gettop(L);
    const auto [luac, parlune] = BestOf(
        [&] {
            if (std::system(command.c_str()) != 0)
                std::exit(1);
        },
        [&] { CallFromLua(L, "parlune", "parse", sourceIndex); });
    std::remove(path.c_str());
    std::printf("parlune.parse over %.1f MB: %.1f ms; luac5.1 -p: %.1f ms; ratio %.2f (goal <= 2)\n",
                source.size() / 1048576.0, parlune, luac, parlune / luac);

    const std::string xml = XmlText();
    lua_pushlstring(L, xml.data(), xml.size());
    const int xmlIndex = lua_gettop(L);
    std::vector<char> buffer;
    const auto [raw, module] = BestOf(
        [&] {
            buffer.assign(xml.c_str(), xml.c_str() + xml.size() + 1);
            rapidxml::xml_document<char> document;
            document.parse<0>(buffer.data());
        },
        [&] {
            CallFromLua(L, "rapidxml", "parse", xmlIndex);
            lua_gc(L, LUA_GCCOLLECT, 0);
        });
    std::printf("rapidxml.parse of %.1f MB from Lua: %.1f ms; RapidXML in C++: %.1f ms; ratio %.2f (goal <= 1.5)\n",
                xml.size() / 1048576.0, module, raw, module / raw);

    // Parsed once each; the rounds time the walks only.
    const char* const walk =
        "local depth = ...\n"
        "local doc = rapidxml.parse(('<a>'):rep(depth) .. ('</a>'):rep(depth))\n"
        "return function()\n"
        "  local node = doc:root()\n"
        "  while true do\n"
        "    local children = node:children()\n"
        "    if #children == 0 then break end\n"
        "    node = children[1]\n"
        "  end\n"
        "  collectgarbage()\n"
        "end\n";
    const auto walker = [&](int depth) {
        if (luaL_loadstring(L, walk) != 0 || (lua_pushinteger(L, depth), lua_pcall(L, 1, 1, 0)) != 0)
        {
            std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
            std::exit(1);
        }
        return luaL_ref(L, LUA_REGISTRYINDEX);
    };
    const auto run = [&](int reference) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
        if (lua_pcall(L, 0, 0, 0) != 0)
        {
            std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
            std::exit(1);
        }
    };
    const int shallow = 10000, deep = 40000;
    const int shallowWalk = walker(shallow), deepWalk = walker(deep);
    const auto [shallowTime, deepTime] = BestOf([&] { run(shallowWalk); }, [&] { run(deepWalk); });
    const double perLevel = (deepTime / deep) / (shallowTime / shallow);
    std::printf("rapidxml walk down %d levels: %.1f ms; down %d levels: %.1f ms; time per level ratio %.2f "
                "(goal <= 1.5)\n",
                deep, deepTime, shallow, shallowTime, perLevel);
    lua_close(L);
    return 0;
}
