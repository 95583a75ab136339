#pragma once

#include "editor/wxScintilla.h"

// The code editor of the symbol-parser settings page, where the parser code
// of a "ctags" or "custom" parser is edited. It only holds the text; its look
// and lexer come from the plugins, through the points that set up the editor
// tabs and the context preview. Initialize fires, each over every extension
// in registration order:
//   1 "quillmere.ui.context.init_scintilla" init(page)
//   2 "quillmere.ui.context.init_buffer"    init(page)
//   3 "quillmere.ui.editor.init_styles"     init(page, "C:\mockups.lua")
//   4 "quillmere.ui.editor.init_lexer"      init(page, lexer, "C:\mockups.lua")
//                                           the lexer is read again before each extension
// The fixed path only tells the plugins to treat the text as Lua: nothing
// opens it. The four points are one unit for errors: the first error is
// logged and skips everything after it. Whatever happened, lines typed in the
// page end with a line feed.
//
// Plugins reach the page only through its raw messages (SendMsg, SendProperty).
class CSymbolParserCodePage : public wxScintilla
{
public:
    CSymbolParserCodePage(wxWindow* parent, const wxString& caption = wxEmptyString, int id = wxID_ANY);
    ~CSymbolParserCodePage() override;

    void Initialize();
    void SetCode(const wxString& text);
    wxString GetCode() const;

    // What the plugins are told the page's file is.
    static const char* const kMockPath;
};
