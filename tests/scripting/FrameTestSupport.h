#pragma once

#include <string>
#include <wx/string.h>

#include "platform/luabind/lua_include.hpp"

class CMainFrm;

// The scripting module in the program's own Lua state, with a real main
// frame and the fixture plugins of fixtures/recorder: an editor plugin that
// loads, saves and answers close queries as the global table `fixture` says,
// Tools-menu extensions, and extensions for calls from scripts. Every call
// they get is recorded in fixture.log.
namespace scriptgui
{
class CFrameTest
{
public:
    CFrameTest();
    ~CFrameTest();
    CFrameTest(const CFrameTest&) = delete;
    CFrameTest& operator=(const CFrameTest&) = delete;

    CMainFrm* Frame() const { return m_frame; }
    lua_State* L() const;

    // Runs a chunk; the error text, or "" when it ran.
    std::string Exec(const std::string& code) const;
    // The value of an expression as tostring gives it, or "error: <text>".
    std::string Value(const std::string& expression) const;
    // The error a chunk raises; fails the test when it raises none.
    std::string Error(const std::string& code) const;
    // fixture.log joined with commas, and emptied.
    std::string TakeLog() const;
    // A file with the given text in a fresh folder; its path.
    static wxString MakeFile(const wxString& name, const std::string& text = "text\n");

private:
    CMainFrm* m_frame;
};
}
