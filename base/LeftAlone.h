#pragma once

#include <string>
#include <wx/string.h>

// A file the program writes in the user's folders (a recent list, the
// default shortcuts) is replaced as a document save replaces it
// (platform/FileReplace.h), through a link the user owns. Whatever else
// stands in its place (a folder, a pipe, a device, a link to nothing or in a
// loop, a read-only file) is the user's: it is left alone, and the user is
// told once, in Plugins Output (COutputNotices), rather than in a box at
// every start or exit.
class CLeftAlone
{
public:
    // True when `path` would not be replaced; then says so, naming the file
    // as `what` ("The recent list"), why, and what follows from it. A name
    // that cannot even be looked at is its folder's doing, and said so.
    static bool SayWhenRefused(const std::string& path, const wxString& what, const wxString& consequence);

    // Whether something stands at `path` that reads as no file: a folder, a
    // pipe, a device, a link to nothing or in a loop. Nothing there is not.
    static bool IsNoFile(const std::string& path);
};
