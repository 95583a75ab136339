#pragma once

#include <wx/string.h>

// One keyboard shortcut entry: a plugin menu item and its shortcut text.
// Across runs an entry is known by its menu and label together; the id
// links it to its menu item within one run and is never written to a file.
struct CAccelEntry
{
    long id = 0;
    wxString menu;      // top-level menu, as the plugin's path names it
    wxString label;     // item text without mnemonic markers and accelerator
    wxString help;
    wxString shortcut;  // empty when the item has no shortcut
};
