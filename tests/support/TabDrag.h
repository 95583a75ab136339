#pragma once

#include <wx/gdicmn.h>

class CNotebook;
class wxWindow;

namespace notebooktest
{
// Drags a page's tab with the real pointer onto the middle of the tab at
// `place`, in small steps along the tab row (side by side or one above the
// other), each step waited for until the tab has heard of it. The press is
// made `grip` away from the tab's middle: a second press where the last one
// was, on the same tab, would be a double click. Fails the running test
// when the tab stops hearing of the pointer.
void DragTab(CNotebook* book, wxWindow* page, size_t place, const wxPoint& grip = wxPoint());
}
