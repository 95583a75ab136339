#pragma once

#include <wx/colour.h>
#include <wx/string.h>

// One pending edit of a colour scheme: the values one style of one language
// (or one global style) should have once the dialog applies. Its key is the
// scheme, the language and the style number, and whether the style is a
// global one (so that a language that happens to be named like the "Global
// Styles" entry is not mistaken for it).
struct CSyntaxHighlightItem
{
    int styleId = -1;
    int fontSize = -1;   // as the file holds it when the user left the font alone
    int fontStyle = 0;   // 1 bold, 2 italic, 4 underline
    wxColour foreground;
    wxColour background;
    wxString fontName;
    wxString scheme;
    wxString language;
    wxString extension;
    bool global = false;

    bool SameKey(const CSyntaxHighlightItem& other) const
    {
        return scheme == other.scheme && language == other.language && styleId == other.styleId &&
               global == other.global;
    }
    // Whether the style values and the extension are the same.
    bool SameValues(const CSyntaxHighlightItem& other) const
    {
        return fontSize == other.fontSize && fontStyle == other.fontStyle && foreground == other.foreground &&
               background == other.background && fontName == other.fontName && extension == other.extension;
    }
};
