#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

// Pictures of the panes' pages, tools and tree nodes, read as PNG files from
// the program directory followed by a path that begins with "/". A missing or
// unreadable file is never reported: the page or tool simply has no picture.
wxBitmap LoadPaneImage(const wxString& relative);

// As LoadPaneImage for a slot of an image list: a missing file gives a blank,
// transparent picture of the list's size, so that the slots after it keep
// their indexes.
wxBitmap LoadListImage(const wxString& relative, int width, int height);
