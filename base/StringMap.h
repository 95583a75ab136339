#pragma once

#include <wx/hashmap.h>
#include <wx/string.h>

// The toolkit's string-keyed hash map of strings.
WX_DECLARE_STRING_HASH_MAP(wxString, StringMap);
