// Cost of the editing control's methods called from Lua on a "wxScintilla *"
// object, against the same calls from C++ in the same run (needs a display):
//
//   v:GetLength()               per-call overhead, a number member
//   v:GetCharAt(i) over 1 MB    per-call overhead, a number member with an argument
//   v:GetText() on 1 MB, 50 MB  time against the C++ copy of the text
#include <chrono>
#include <cstdio>
#include <string>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "common/BenchToolkit.h"
#include "editor/wxScintilla.h"
#include "scripting/ModuleTypes.h"
#include "scripting/QuillmereModule.h"

namespace
{
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds for one run of a Lua chunk.
double RunLua(lua_State* L, const std::string& code)
{
    luaL_loadstring(L, code.c_str());
    const auto start = Clock::now();
    if (lua_pcall(L, 0, 0, 0) != 0)
    {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        return 0;
    }
    return Seconds(start);
}

void SetText(wxScintilla& control, size_t bytes)
{
    std::string text;
    text.reserve(bytes);
    while (text.size() < bytes)
        text += "local value = compute(alpha, beta) -- a line of code of some length\n";
    text.resize(bytes);
    control.ClearAll();
    control.AddTextRaw(text.data(), static_cast<int>(text.size()));
}
}

int main(int, char** argv)
{
    if (!bench::StartToolkit("bench_editcontrol", argv))
        return 1;
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"));
    auto* control = new wxScintilla(frame);
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaopen_Quillmere(L);
    SWIG_Lua_NewPointerObj(L, control, SWIGTYPE_p_wxScintilla, 0);
    lua_setglobal(L, "v");

    SetText(*control, 1 << 20);
    const int n = 2000000;
    const double luaLength = RunLua(L, "local v = v for i = 1, " + std::to_string(n) + " do local r = v:GetLength() end");
    auto start = Clock::now();
    volatile long sink = 0;
    for (int i = 0; i < n; ++i)
        sink = sink + control->GetLength();
    const double nativeLength = Seconds(start);
    std::printf("GetLength        lua %.3f us/call  C++ %.3f us/call  overhead %.3f us (goal <= 0.3)\n",
                luaLength / n * 1e6, nativeLength / n * 1e6, (luaLength - nativeLength) / n * 1e6);

    const int length = control->GetLength();
    const double luaChar = RunLua(L, "local v = v for i = 0, v:GetLength() - 1 do local r = v:GetCharAt(i) end");
    start = Clock::now();
    for (int i = 0; i < length; ++i)
        sink = sink + control->GetCharAt(i);
    const double nativeChar = Seconds(start);
    std::printf("GetCharAt 1 MB   lua %.3f us/call  C++ %.3f us/call  overhead %.3f us (goal <= 0.3)\n",
                luaChar / length * 1e6, nativeChar / length * 1e6, (luaChar - nativeChar) / length * 1e6);

    for (size_t megabytes : {1, 50})
    {
        SetText(*control, megabytes << 20);
        const int rounds = megabytes == 1 ? 50 : 3;
        // Each copy is freed before the next is made, as the C++ loop's is.
        const double luaText = RunLua(L, "local v = v for i = 1, " + std::to_string(rounds) +
                                             " do local r = v:GetText() r = nil collectgarbage() end");
        start = Clock::now();
        for (int i = 0; i < rounds; ++i)
        {
            const wxString copy = control->GetText();
            sink = sink + static_cast<long>(copy.length());
        }
        const double nativeText = Seconds(start);
        std::printf("GetText %2zu MB    lua %.2f ms  C++ %.2f ms  ratio %.2f (goal <= 2)\n", megabytes,
                    luaText / rounds * 1e3, nativeText / rounds * 1e3, luaText / nativeText);
    }
    lua_close(L);
    frame->Destroy();
    wxEntryCleanup();
    return 0;
}
