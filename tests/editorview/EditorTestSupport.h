#pragma once

#include <string>
#include <wx/string.h>

class CMainFrm;

namespace edittest
{
// A frame with the recorder plugin of the fixtures (see its editor.lua) and
// its answers reset: loads, second save extension saves, both queries agree.
CMainFrm* MakeEditorFrame();

// Runs Lua in the program's state; fails the test on an error.
void Lua(const std::string& code);
// fixture.log joined with blanks, and emptied.
std::string TakeLog();
// The Plugins Output text, and emptied.
wxString TakePluginsOutput();
// A file with the given text in a fresh folder.
wxString MakeFile(const wxString& name, const std::string& text);
}
