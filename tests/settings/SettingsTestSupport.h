#pragma once

#include <string>
#include <utility>
#include <vector>
#include <wx/window.h>

#include "support/TestSupport.h"

class CMainFrm;
class wxCheckBox;

namespace settingstest
{
// A main frame over the given fixture suite (none when empty), titled apart
// from the windows the start-up tests look for.
CMainFrm* MakeFrame(const wxString& suite = wxString());

// The user's settings file becomes the shipped defaults with each `from`
// text replaced by its `to` text, and the store reads it again.
void SeedStore(const std::vector<std::pair<std::string, std::string>>& replacements = {});
// The text the store holds under the key ("" when missing).
std::string Stored(const std::string& key);

using qmtest::Controls;
wxCheckBox* Check(wxWindow* root, const wxString& label);

// Sends the control's command event as a click would.
void Click(wxWindow* control, wxEventType type);

// The Plugins Output text, and emptied.
wxString TakePluginsOutput();

// Runs Lua in the program's state and returns its one result as text.
std::string Lua(const std::string& code);

// Saves what the screen shows of the window in the test artefacts.
void Screenshot(wxWindow* window, const wxString& name);
}
