#include "panes/ContextScintilla.h"

CContextScintilla::CContextScintilla(wxWindow* parent)
    : wxScintilla(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("SCIwindow"))
{
}
