#pragma once

#include <string>

#include "editor/wxScintilla.h"
#include "platform/FileStamp.h"
#include "pluginhost/FiredPoint.h"

// The preview of the context view (and of the symbol information dialog):
// an editing control that holds no text of its own. Goto asks the plugins to
// set it up and load a file, then shows the requested line second from the
// top, selected. The plugins reach it only through its raw messages.
//
// Goto runs, each over the extensions listed when the preview was made:
//   1 "quillmere.ui.context.init_scintilla" init(preview)          on reinit
//   2 "quillmere.ui.context.file.load"      load(preview, path)    on change; the first true ends it
//   3 "quillmere.ui.context.init_buffer"    init(preview)          on reinit
//   4 "quillmere.ui.editor.init_styles"     init(preview, path)    on reinit
//   5 "quillmere.ui.editor.init_lexer"      init(preview, lexer, path)  on reinit;
//                                           the lexer is read again before each extension
// A change is another file, or the same one with another modification time
// (full resolution) or size; reinit is a change of the file's extension, or
// any change while the shown file has none. The five steps are one unit for
// errors: the first error is logged and skips everything after it.
//
// A file counts as shown only once a "load" answered true. Otherwise the
// preview is emptied and nothing counts as shown: the next Goto loads again,
// even to the same file, and a double click reports nothing. The preview
// never shows one file's text under another's name.
//
// A double click hands the shown file and the caret's 0-based line to
// "quillmere.ui.context.editor.activated" (method "onactivated") and puts the
// caret back where the double click left it.
class CContextScintilla : public wxScintilla
{
public:
    explicit CContextScintilla(wxWindow* parent, const wxString& caption = wxEmptyString, wxWindowID id = wxID_ANY);

    // The path in the local code page, line 1-based (clamped to the
    // document). Trailing blanks of the path do not count; the rest reaches
    // the plugins byte for byte.
    void GotoLocal(const std::string& file, long line);
    // The path as a wide string, narrowed for the plugins as the locale does.
    void Goto(const wxString& file, long line);

    // The file the preview shows, as the plugins were given it; empty when
    // none is loaded.
    const std::string& GetShownFile() const { return m_shownFile; }

    void OnLeftDClick(wxScintillaEvent& event);

private:
    // Runs the five steps; true when a "load" answered true.
    bool RunPlugins(const std::string& path, bool changed, bool reinit);
    void Empty();
    void ShowLine(long line);

    CFiredPoint m_initScintilla;
    CFiredPoint m_fileLoad;
    CFiredPoint m_initBuffer;
    CFiredPoint m_initStyles;
    CFiredPoint m_initLexer;
    std::string m_shownFile;
    SFileStamp m_shownStamp;

    wxDECLARE_EVENT_TABLE();
};
