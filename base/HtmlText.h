#pragma once

#include <utility>
#include <vector>
#include <wx/string.h>

// Text written into an HTML page (the welcome page and its tables): the
// characters that HTML gives a meaning (& < > " ') become entities, so a
// file name can never add markup or end an attribute.
wxString HtmlEscape(const wxString& text);

// A page template's placeholders: "$(" name ")" for each name given.
using PagePlaceholders = std::vector<std::pair<wxString, wxString>>;

// Fills every placeholder of the template in one pass over the template
// alone. What is put in is never read again, so a path in a table that holds
// "$(FilesTable)" or "$(ACTIVE_CAPTION)" stays as it was. A "$(" that names
// no placeholder is kept as written.
wxString FillPlaceholders(const wxString& page, const PagePlaceholders& placeholders);
