#include "base/IMainFrame.h"

#include <mutex>
#include <wx/event.h>
#include <wx/frame.h>

namespace
{
IMainFrame* g_mainFrame = nullptr;
// Guards the register against the single-instance listener thread, which
// posts to the frame while the UI thread may be destroying it. The UI
// thread, the only writer, reads without it.
std::mutex g_mainFrameMutex;
}

IMainFrame* GetMainFrame()
{
    return g_mainFrame;
}

void SetMainFrame(IMainFrame* frame)
{
    std::lock_guard<std::mutex> lock(g_mainFrameMutex);
    g_mainFrame = frame;
}

bool PostToMainFrame(wxEvent& event)
{
    std::lock_guard<std::mutex> lock(g_mainFrameMutex);
    if (!g_mainFrame)
        return false;
    wxFrame* window = g_mainFrame->GetFrameWindow();
    event.SetEventObject(window);
    window->GetEventHandler()->AddPendingEvent(event);
    return true;
}
