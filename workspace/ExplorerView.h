#pragma once

#include <wx/panel.h>

// The file explorer page. The Workspace pane never creates one: the pane
// accessor's getter always answers null.
class CExplorerView : public wxPanel
{
};
