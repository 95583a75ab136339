#pragma once

#include <vector>
#include <wx/string.h>

// One symbol of the Browse Local Symbols dialog, as the plugin lists it.
struct CSymbolEntry
{
    int id = -1;    // the plugin's id for the symbol; -1 when it gave none
    wxString name;  // shown and filtered
    wxString type;  // only handed to the Symbol Types dialog
};

// The entries' types in order, each run of equal neighbours given once
// (A, A, B, A gives A, B, A).
std::vector<wxString> CollapsedTypes(const std::vector<CSymbolEntry>& entries);
