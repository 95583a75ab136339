/*
 * Lets plugins dress a Scintilla editor through four extension points in a fixed order, each fired
 * only when the one before it succeeded, and afterwards passes the text in and out whole.
 */
#include "settings/SymbolParserCodePage.h"

#include "pluginhost/ExtensionPoint.h"
#include "pluginhost/ExtensionPoints.h"
#include "pluginhost/FiredPoint.h"

const char* const CSymbolParserCodePage::kMockPath = "C:\\mockups.lua";

CSymbolParserCodePage::CSymbolParserCodePage(wxWindow* parent, const wxString& /*caption*/, int id)
    : wxScintilla(parent, id, wxDefaultPosition, wxDefaultSize, 0, wxT("SCIwindow"))
{
}

CSymbolParserCodePage::~CSymbolParserCodePage() = default;

void CSymbolParserCodePage::Initialize()
{
    using namespace ExtensionPoints;
    // All four lists are taken before the first call.
    const CFiredPoint initScintilla(kContextInitScintilla);
    const CFiredPoint initBuffer(kContextInitBuffer);
    const CFiredPoint initStyles(kEditorInitStyles);
    const CFiredPoint initLexer(kEditorInitLexer);

    CSymbolParserCodePage* self = this;
    const std::string path = kMockPath;
    const CExtensionPoint::Live<int> lexer{[self] { return self->GetLexer(); }};
    if (initScintilla.Call(self) && initBuffer.Call(self) && initStyles.Call(self, path))
        initLexer.Call(self, lexer, path);
    // Set after the calls and outside their condition, so it overrides an end-of-line mode chosen
    // by a plugin and applies even when a call failed.
    SetEOLMode(wxSTC_EOL_LF);
}

void CSymbolParserCodePage::SetCode(const wxString& text)
{
    SetText(text);
    // Undo must not bring back another parser's code.
    EmptyUndoBuffer();
}

wxString CSymbolParserCodePage::GetCode() const
{
    return GetText();
}
