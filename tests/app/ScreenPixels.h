#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

namespace apptest
{
// What the X server shows in the area of the screen now (the toolkit's
// screen context reads nothing back on this platform).
wxImage ScreenArea(const wxRect& area);
}
