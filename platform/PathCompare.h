#pragma once

#include <wx/string.h>

// Whether two paths name the same file, for every place that compares them.
//
// The toolkit's own comparison (wxFileName::SameAs) normalises with every
// rule it has, the expansion of environment variables included: a file
// named "a$HOME.txt" would compare equal to another folder's file, and a
// name holding "$(" with no closing bracket makes the toolkit warn in a
// modal box of its own. A file name is never a template: here paths are
// made absolute, with "." and ".." resolved and a leading "~" read as the
// home folder, and are then compared as strings; failing that, two paths
// that reach the same file (links, different spellings) still match by the
// file's identity on disk. Nothing is expanded and nothing is logged.
class CPathCompare
{
public:
    // The path in the form compared: absolute, dots resolved.
    static wxString Normalized(const wxString& path);
    // Equal strings always match; an empty path matches only another.
    static bool SameFile(const wxString& first, const wxString& second);
};
