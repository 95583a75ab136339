#pragma once

#include "editor/wxScintilla.h"

// The context view's preview: an editing control that plugins set up and
// fill through the context extension points. The context view does not
// create it yet.
class CContextScintilla : public wxScintilla
{
public:
    explicit CContextScintilla(wxWindow* parent);
};
