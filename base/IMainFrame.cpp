#include "base/IMainFrame.h"

namespace
{
IMainFrame* g_mainFrame = nullptr;
}

IMainFrame* GetMainFrame()
{
    return g_mainFrame;
}

void SetMainFrame(IMainFrame* frame)
{
    g_mainFrame = frame;
}
