#pragma once

#include <wx/string.h>

// One hit of a cross-reference query, as the relation view lists it.
struct CRelationItem
{
    wxString path;   // the file, as the plugin gave it
    int line = -1;   // -1 when the plugin gave none
    wxString symbol;
    wxString text;
};
