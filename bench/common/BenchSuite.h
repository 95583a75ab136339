#pragma once

// A plugin suite of the size the benchmarks measure with: 50 main-menu items
// over five menus (every fifth with a shortcut) and 20 tools over two
// toolbars, each item with an `onclick` and an `updateui` that answers as a
// plugin commonly does (enabled, checked every third).
#include <fstream>
#include <string>

namespace bench
{
constexpr int kSuiteMenuItems = 50;
constexpr int kSuiteTools = 20;

inline std::string SuiteItemId(bool tool, int index)
{
    return (tool ? "bench_tool" : "bench_menu") + std::to_string(index);
}

// Writes the suite's plugin.xml and script into the folder (which exists).
inline void WriteBenchSuite(const std::string& folder)
{
    std::ofstream xml(folder + "/plugin.xml");
    std::ofstream lua(folder + "/suite.lua");
    xml << "<plugin version=\"2.0\" codefile=\"suite.lua\">\n";
    lua << "bench_updates = 0\n"
           "local function item(state)\n"
           "  local t = { clicks = 0 }\n"
           "  function t.onclick() t.clicks = t.clicks + 1 end\n"
           "  function t.updateui() bench_updates = bench_updates + 1 return state end\n"
           "  return t\n"
           "end\n";
    for (int i = 0; i < kSuiteMenuItems; ++i)
    {
        const std::string id = SuiteItemId(false, i);
        std::string path = "Bench" + std::to_string(i % 5) + " - Item " + std::to_string(i);
        if (i % 5 == 0)
            path += "\\tCtrl+Alt+" + std::to_string(i / 5);
        xml << "  <extension point=\"quillmere.ui.menu\" id=\"" << id << "\"><path>" << path
            << "</path><helpinfo>Bench item</helpinfo></extension>\n";
        lua << id << " = item(" << (i % 3 == 0 ? 3 : 2) << ")\n";
    }
    for (int i = 0; i < kSuiteTools; ++i)
    {
        const std::string id = SuiteItemId(true, i);
        xml << "  <extension point=\"quillmere.ui.toolbar\" id=\"" << id << "\"><path>Bench" << i % 2 << " - Tool "
            << i << "</path></extension>\n";
        lua << id << " = item(1)\n";
    }
    xml << "</plugin>\n";
}
}
