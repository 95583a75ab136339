#pragma once

#include <wx/string.h>

class wxFileHistory;

// Recent-file lists kept in the user's configuration store of one
// application of the vendor (CAppPaths::UserConfigFile), as the toolkit's
// entries "file1", "file2" and so on. A list that cannot be read is empty,
// and one that cannot be written is told in one line on stderr; only a store
// far larger than any list is moved aside with a box (CFileAside).
void LoadFileHistory(wxFileHistory& history, const wxString& application);
bool SaveFileHistory(wxFileHistory& history, const wxString& application);
