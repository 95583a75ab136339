#pragma once

#include <string>
#include <vector>
#include <wx/window.h>
#include <wx/string.h>

class CMainFrm;
class CScintillaView;

namespace suitetest
{
// The bundled suite as the program stages it.
wxString SuiteFolder();

// A shown main frame with the bundled suite as its only plugins.
CMainFrm* MakeSuiteFrame();
// Opens the file in a tab through the editor manager; the tab's view.
CScintillaView* Open(CMainFrm* frame, const wxString& path);
// The Plugins Output text, and emptied.
wxString TakePluginsOutput();
// A file with exactly these bytes in a fresh folder.
wxString MakeFile(const wxString& name, const std::string& bytes);
// The control's bytes (its UTF-8 text as stored).
std::string ControlBytes(CScintillaView* view);

// Every window of the type below `root`, depth first in creation order.
template <typename T>
std::vector<T*> Controls(wxWindow* root)
{
    std::vector<T*> found;
    for (wxWindow* child : root->GetChildren())
    {
        if (T* control = dynamic_cast<T*>(child))
            found.push_back(control);
        for (T* inner : Controls<T>(child))
            found.push_back(inner);
    }
    return found;
}
}
