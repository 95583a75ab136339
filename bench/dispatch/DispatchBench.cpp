// Cost of firing an extension point, per extension called, next to a bare
// lua_pcall of an empty Lua function measured in the same run. The methods of
// the extensions do nothing, so what is measured is the dispatch itself.
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <wx/init.h>

#include "pluginhost/ExtensionPoint.h"
#include "pluginhost/LuaInterpreter.h"
#include "pluginhost/PluginsRegistry.h"
#include "base/MessageBox.h"
#include "base/TestHooks.h"
#include "scripting/ProgramSurface.h"

namespace
{
using Clock = std::chrono::steady_clock;

// Time of one whole run divided by the units of work in it, so the cost of reading the clock is
// spread over many calls.
double Nanoseconds(const std::function<void()>& run, double units)
{
    const auto start = Clock::now();
    run();
    const std::chrono::duration<double, std::nano> spent = Clock::now() - start;
    return spent.count() / units;
}

// The best of several rounds of each, the two taking turns so that a busy
// machine slows both alike.
std::pair<double, double> MeasurePair(const std::function<void()>& reference, double referenceUnits,
                                      const std::function<void()>& subject, double subjectUnits)
{
    // Start values above any real timing, so the first round replaces them. Each minimum is kept
    // by itself; the two may come from different rounds.
    double bestReference = 1e300, bestSubject = 1e300;
    for (int round = 0; round < 9; ++round)
    {
        bestReference = std::min(bestReference, Nanoseconds(reference, referenceUnits));
        bestSubject = std::min(bestSubject, Nanoseconds(subject, subjectUnits));
    }
    return {bestReference, bestSubject};
}

// Writes a plugin with one extension on "bench.one" and twenty on "bench.twenty", each with its
// own empty `run`. Both streams close on return, so the files are complete before ScanPlugins()
// reads them.
std::string MakePlugin()
{
    char pattern[] = "/tmp/quillmere-bench-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    std::ofstream xml(dir + "/plugin.xml");
    std::ofstream lua(dir + "/main.lua");
    xml << "<plugin version=\"2.0\" codefile=\"main.lua\">\n";
    xml << "  <extension point=\"bench.one\" id=\"single\"/>\n";
    lua << "single = { run = function() end }\n";
    for (int i = 1; i <= 20; ++i)
    {
        xml << "  <extension point=\"bench.twenty\" id=\"ext" << i << "\"/>\n";
        lua << "ext" << i << " = { run = function() end }\n";
    }
    xml << "</plugin>\n";
    return dir;
}
}

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    // Handed over before the interpreter is first asked for below.
    CLuaInterpreter::SetSurface(qmscript::ProgramSurface());
    wxInitializer init(argc, argv);
    // Sends message texts to stderr and answers OK, so that no box waits for a click during the
    // run.
    TestHooks().messageBox = [](const wxString& text, const wxString&, long) {
        std::fprintf(stderr, "message box: %s\n", static_cast<const char*>(text.utf8_str()));
        return wxOK;
    };
    const std::string dir = MakePlugin();
    CPluginsRegistry::QueryInstance()->ScanPlugins(wxString(dir.c_str(), wxConvLibc));

    lua_State* L = CLuaInterpreterHolder::Instance().GetLuaState();
    luaL_dostring(L, "return function() end");
    // The chunk leaves its empty function on the stack, and this is its absolute index. It stays
    // valid during the measurement because lua_pcall() removes the copy pushed for each call and
    // asks for no results.
    const int empty = lua_gettop(L);

    // Under a profiler: a smaller count of calls (first argument), and only
    // the row of the given number (second argument, from 0).
    const int calls = argc > 1 ? std::max(20, std::atoi(argv[1])) : 400000;
    // -1 runs all rows.
    const int onlyRow = argc > 2 ? std::atoi(argv[2]) : -1;
    const auto bareCalls = [&] {
        for (int i = 0; i < calls; ++i)
        {
            lua_pushvalue(L, empty);
            lua_pcall(L, 0, 0, 0);
        }
    };

    // One line of the table: the extension point to fire, how many extensions the plugin has on
    // it, and whether one CExtensionPoint serves all firings or a new one is made for each.
    struct Row
    {
        const char* label;
        const wchar_t* point;
        int extensions;
        bool keptList;
    };
    const Row rows[] = {
        {"1 extension, list taken at each firing", L"bench.one", 1, false},
        {"20 extensions, list taken at each firing", L"bench.twenty", 20, false},
        {"1 extension, list kept by the site", L"bench.one", 1, true},
        {"20 extensions, list kept by the site", L"bench.twenty", 20, true},
    };
    std::printf("%-44s %12s %12s %8s\n", "firing", "ns/extension", "ns/pcall", "ratio");
    for (const Row& row : rows)
    {
        // The distance from the start of the array is the row's number.
        if (onlyRow >= 0 && onlyRow != &row - rows)
            continue;
        const wxString point(row.point);
        // Built for the rows without a kept list too, since its first call below keeps the loading
        // of the script out of the timing.
        const CExtensionPoint kept(point);
        kept.Call(EFireMode::CallAll, "run");  // runs the script once
        // Rows make about the same number of extension calls: the default 400000 gives 400000
        // firings of one extension or 20000 of twenty. The minimum of 20 calls leaves at least one
        // firing, so the division by units is never by zero.
        const int firings = calls / row.extensions;
        const auto firing = [&] {
            for (int i = 0; i < firings; ++i)
            {
                if (row.keptList)
                    kept.Call(EFireMode::CallAll, "run");
                else
                    CExtensionPoint(point).Call(EFireMode::CallAll, "run");
            }
        };
        // The units are firings times extensions rather than `calls`, because the division above
        // rounds down: 50 calls over 20 extensions make 2 firings and 40 units. That gives the
        // cost per extension, comparable with one bare lua_pcall().
        const auto [bare, perExtension] =
            MeasurePair(bareCalls, calls, firing, static_cast<double>(firings) * row.extensions);
        std::printf("%-44s %12.1f %12.1f %8.2f\n", row.label, perExtension, bare, perExtension / bare);
    }
    // Drops the empty function that stayed on the stack for the bare calls.
    lua_settop(L, 0);
    std::system(("rm -rf '" + dir + "'").c_str());
    return 0;
}
