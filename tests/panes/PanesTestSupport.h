#pragma once

#include <string>
#include <vector>
#include <wx/gdicmn.h>

#include "support/LuaTestSupport.h"
#include "support/TestSupport.h"

class CMainFrm;
namespace notebooktest
{
class RealInput;
}
class wxWindow;

namespace panestest
{
using qmtest::RunLua;

// What the recorder fixture's extensions recorded, in order; emptied by the call.
std::vector<std::string> TakeLog();

// A real main frame over a fixture suite (by default the recorder, its
// record and behaviour emptied); destroyed with the object.
class ViewsFrame
{
public:
    explicit ViewsFrame(const char* suite = "/views");
    ~ViewsFrame();
    ViewsFrame(const ViewsFrame&) = delete;
    ViewsFrame& operator=(const ViewsFrame&) = delete;

    // The Plugins Output's text, narrowed, emptied by the call.
    std::string TakePluginsOutput();

    qmtest::MessageBoxRecorder boxes;
    CMainFrm* frame;
};

// A real double click at the window's client point: two presses a few
// pixels apart within the double-click time, once the window under the
// pointer has seen it arrive.
void DoubleClick(notebooktest::RealInput& input, wxWindow* window, const wxPoint& point);

// The window's client point on the screen is under the pointer and the
// window is in the front: Xvfb runs no window manager.
wxPoint Centre(wxWindow* window);
}
