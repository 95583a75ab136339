#pragma once

#include <wx/string.h>

class wxFileHistory;

// Recent-file lists kept in the user's configuration store of one
// application of the vendor (CAppPaths::UserConfigFile), as the toolkit's
// entries "file1", "file2" and so on.
//
// An entry is a path's bytes, kept as found whether or not they are UTF-8:
// read, it is the path the file-name conversion gives (CLuaText::PathToWx),
// which opens that very file, and written back it is the same bytes.
//
// Reading keeps every entry that can be read, in the order of its number,
// whatever gaps the numbering has. A line that is no such entry (a byte of
// its key flipped, a NUL byte in it) marks the list damaged: its readable
// entries are kept and the file itself is moved aside to the first free
// "<file>.bak" name (CFileAside; a list that is a link stays one, its bytes
// are copied there), which is said in Plugins Output (COutputNotices), and
// the entries read take its place at once. A store far larger than any list
// is moved aside unread, said there too, and an empty list takes its place.
// What takes a file's place is as the user's file it replaces: the same
// owner, group and permission bits (CFileAside::WriteInItsPlace).
//
// Writing replaces the store in one step as a document save does
// (platform/FileReplace.h): a link the user owns is written where it
// points and stays a link. Anything else in the store's place (a folder, a
// pipe, a device, a link to nothing or in a loop, a read-only file) is left
// alone: the load says so once in Plugins Output and the save writes
// nothing. Any other failed write is told in one line on stderr.
void LoadFileHistory(wxFileHistory& history, const wxString& application);
bool SaveFileHistory(wxFileHistory& history, const wxString& application);
