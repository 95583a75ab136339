// Cost of a call into the scripting module from Lua, next to a bare C
// function doing the same work called from Lua in the same run, and the
// allocations each call makes (Lua's and the native heap's).
//
//   int getter     ev:GetPosition()      vs  bare(ev), pushing a number
//   string arg     s:assign("text")      vs  bare(s, "text"), reading the string
//   string result  s:c_str()             vs  bare(s), pushing a string
//   owned text     ev:GetText()          vs  bare(ev), pushing a new userdata
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "scripting/QuillmereModule.h"

namespace
{
using Clock = std::chrono::steady_clock;

long g_nativeAllocations = 0;
long g_luaAllocations = 0;

void* CountingAlloc(void*, void* block, size_t, size_t size)
{
    if (size == 0)
    {
        std::free(block);
        return nullptr;
    }
    if (!block)
        ++g_luaAllocations;
    return std::realloc(block, size);
}

int BareNumber(lua_State* L)
{
    lua_pushnumber(L, lua_touserdata(L, 1) ? 0 : 1);
    return 1;
}

int BareStringArgument(lua_State* L)
{
    size_t length = 0;
    lua_tolstring(L, 2, &length);
    return 0;
}

int BareStringResult(lua_State* L)
{
    lua_pushstring(L, lua_touserdata(L, 1) ? "text" : "");
    return 1;
}

int BareUserdata(lua_State* L)
{
    lua_newuserdata(L, 3 * sizeof(void*));
    return 1;
}

struct SRow
{
    const char* name;
    const char* bare;
    const char* bound;
};

// Runs a loop of n calls; nanoseconds per call.
double Run(lua_State* L, const std::string& call, int n)
{
    const std::string code = "local n = ... for i = 1, n do local r = " + call + " end";
    luaL_loadstring(L, code.c_str());
    lua_pushinteger(L, n);
    const auto start = Clock::now();
    if (lua_pcall(L, 1, 0, 0) != 0)
    {
        std::fprintf(stderr, "%s: %s\n", call.c_str(), lua_tostring(L, -1));
        std::exit(1);
    }
    const std::chrono::duration<double, std::nano> spent = Clock::now() - start;
    return spent.count() / n;
}

// Allocations per call over n calls, Lua's and native, garbage collection off.
std::pair<double, double> Allocations(lua_State* L, const std::string& call, int n)
{
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCSTOP, 0);
    const long lua0 = g_luaAllocations, native0 = g_nativeAllocations;
    Run(L, call, n);
    const double lua = double(g_luaAllocations - lua0) / n, native = double(g_nativeAllocations - native0) / n;
    lua_gc(L, LUA_GCRESTART, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    return {lua, native};
}
}

void* operator new(size_t size)
{
    ++g_nativeAllocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 2000000;
    lua_State* L = lua_newstate(CountingAlloc, nullptr);
    luaL_openlibs(L);
    luaopen_Quillmere(L);
    lua_register(L, "bare_number", BareNumber);
    lua_register(L, "bare_string_argument", BareStringArgument);
    lua_register(L, "bare_string_result", BareStringResult);
    lua_register(L, "bare_userdata", BareUserdata);
    luaL_dostring(L, "ev = Quillmere.wxScintillaEvent(); s = Quillmere.string('text')");

    const SRow rows[] = {
        {"int getter", "bare_number(ev)", "ev:GetPosition()"},
        {"string argument", "bare_string_argument(s, 'text')", "s:assign('text')"},
        {"string result", "bare_string_result(s)", "s:c_str()"},
        {"owned text result", "bare_userdata(ev)", "ev:GetText()"},
    };
    std::printf("%-18s %10s %10s %7s   %s\n", "call", "bare ns", "bound ns", "ratio", "allocations per bound call");
    for (const SRow& row : rows)
    {
        double bare = 1e300, bound = 1e300;
        // The best of several rounds of each, taking turns.
        for (int round = 0; round < 7; ++round)
        {
            bare = std::min(bare, Run(L, row.bare, n));
            bound = std::min(bound, Run(L, row.bound, n));
        }
        const auto bareAlloc = Allocations(L, row.bare, 10000);
        const auto boundAlloc = Allocations(L, row.bound, 10000);
        std::printf("%-18s %10.1f %10.1f %6.2fx   Lua %.2f native %.2f (bare: Lua %.2f native %.2f)\n", row.name,
                    bare, bound, bound / bare, boundAlloc.first, boundAlloc.second, bareAlloc.first,
                    bareAlloc.second);
    }
    lua_close(L);
    return 0;
}
