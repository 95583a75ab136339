// Kept for future use; nothing in the program uses it yet.
#pragma once

#include <wx/hashmap.h>
#include <wx/string.h>

// The toolkit's string-keyed hash map of strings.
WX_DECLARE_STRING_HASH_MAP(wxString, StringMap);
