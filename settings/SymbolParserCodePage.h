#pragma once

#include "editor/wxScintilla.h"

// The code editor of the symbol-parser settings page: an editing control that
// plugins set up through the context and editor extension points. The page
// that holds it is not built yet.
class CSymbolParserCodePage : public wxScintilla
{
public:
    explicit CSymbolParserCodePage(wxWindow* parent);
};
