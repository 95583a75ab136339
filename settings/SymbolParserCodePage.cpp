#include "settings/SymbolParserCodePage.h"

CSymbolParserCodePage::CSymbolParserCodePage(wxWindow* parent)
    : wxScintilla(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("SCIwindow"))
{
}
