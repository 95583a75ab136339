#include "settings/SymbolParserCodePage.h"

#include "pluginhost/ExtensionPoint.h"

const char* const CSymbolParserCodePage::kMockPath = "C:\\mockups.lua";

CSymbolParserCodePage::CSymbolParserCodePage(wxWindow* parent, const wxString& /*caption*/, int id)
    : wxScintilla(parent, id, wxDefaultPosition, wxDefaultSize, 0, wxT("SCIwindow"))
{
}

CSymbolParserCodePage::~CSymbolParserCodePage() = default;

void CSymbolParserCodePage::Initialize()
{
    // All four lists are taken before the first call.
    const CExtensionPoint initScintilla(wxT("quillmere.ui.context.init_scintilla"));
    const CExtensionPoint initBuffer(wxT("quillmere.ui.context.init_buffer"));
    const CExtensionPoint initStyles(wxT("quillmere.ui.editor.init_styles"));
    const CExtensionPoint initLexer(wxT("quillmere.ui.editor.init_lexer"));

    CSymbolParserCodePage* self = this;
    const std::string path = kMockPath;
    const CExtensionPoint::Live<int> lexer{[self] { return self->GetLexer(); }};
    if (initScintilla.Call(EFireMode::CallAll, "init", self) && initBuffer.Call(EFireMode::CallAll, "init", self) &&
        initStyles.Call(EFireMode::CallAll, "init", self, path))
        initLexer.Call(EFireMode::CallAll, "init", self, lexer, path);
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
