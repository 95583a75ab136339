#include "settings/SymbolParserCodePage.h"

#include "pluginhost/ExtensionPoint.h"
#include "pluginhost/ExtensionPoints.h"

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
    const CExtensionPoint initScintilla(kContextInitScintilla.name);
    const CExtensionPoint initBuffer(kContextInitBuffer.name);
    const CExtensionPoint initStyles(kEditorInitStyles.name);
    const CExtensionPoint initLexer(kEditorInitLexer.name);

    CSymbolParserCodePage* self = this;
    const std::string path = kMockPath;
    const CExtensionPoint::Live<int> lexer{[self] { return self->GetLexer(); }};
    if (initScintilla.Call(kContextInitScintilla.mode, kContextInitScintilla.method, self) &&
        initBuffer.Call(kContextInitBuffer.mode, kContextInitBuffer.method, self) &&
        initStyles.Call(kEditorInitStyles.mode, kEditorInitStyles.method, self, path))
        initLexer.Call(kEditorInitLexer.mode, kEditorInitLexer.method, self, lexer, path);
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
