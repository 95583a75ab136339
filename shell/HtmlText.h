#pragma once

#include <wx/string.h>

// Text written into an HTML page (the welcome page and its tables): the
// characters that HTML gives a meaning (& < > " ') become entities, so a
// file name can never add markup or end an attribute.
wxString HtmlEscape(const wxString& text);
