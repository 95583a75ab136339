#pragma once

#include <wx/listctrl.h>

// The snippets of the current lexer; plugins fill it.
class CSnippetView : public wxListCtrl
{
public:
    explicit CSnippetView(wxWindow* parent);
    void Clear() { DeleteAllItems(); }
};
