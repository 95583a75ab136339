/*
 * Has plugins load a file into the preview, then moves to a line of it. GotoLocal compares the
 * request with m_shownFile and m_shownStamp to decide what must be redone, and RunPlugins fires
 * the points in order. A successful load records the new path and stamp; a failed one goes to
 * Empty, which resets both.
 */
#include "panes/ContextScintilla.h"

#include <algorithm>
#include <wx/filename.h>

#include "platform/LuaText.h"
#include "platform/PathCompare.h"
#include "pluginhost/ExtensionPoints.h"
#include "pluginhost/FiredPoint.h"

wxBEGIN_EVENT_TABLE(CContextScintilla, wxScintilla)
    EVT_SCI_DOUBLECLICK(wxID_ANY, CContextScintilla::OnLeftDClick)
wxEND_EVENT_TABLE()

namespace
{
std::string WithoutTrailingBlanks(const std::string& path)
{
    // "a.c \n" becomes "a.c"; a path of nothing but blanks becomes empty.
    const size_t end = path.find_last_not_of(" \t\r\n\v\f");
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

wxString ExtensionOf(const std::string& path)
{
    return path.empty() ? wxString() : wxFileName(CLuaText::PathToWx(path)).GetExt();
}

// Names are compared normalised; they widen with the file-name conversion,
// which keeps every byte, so two names that differ in bytes the locale
// cannot read never widen alike and only ever name themselves.
bool NamesSameFile(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    if (a.empty() || b.empty())
        return false;
    return CPathCompare::SameFile(CLuaText::PathToWx(a), CLuaText::PathToWx(b));
}
}

// The extension lists are read once: extensions registered later are not seen.
CContextScintilla::CContextScintilla(wxWindow* parent, const wxString&, wxWindowID id)
    : wxScintilla(parent, id, wxDefaultPosition, wxDefaultSize, 0, wxT("SCIwindow")),
      m_initScintilla(ExtensionPoints::kContextInitScintilla),
      m_fileLoad(ExtensionPoints::kContextFileLoad),
      m_initBuffer(ExtensionPoints::kContextInitBuffer),
      m_initStyles(ExtensionPoints::kEditorInitStyles),
      m_initLexer(ExtensionPoints::kEditorInitLexer)
{
}

void CContextScintilla::Goto(const wxString& file, long line)
{
    GotoLocal(CLuaText::PathToLua(file), line);
}

void CContextScintilla::GotoLocal(const std::string& file, long line)
{
    const std::string path = WithoutTrailingBlanks(file);
    // Taken before the load: if the file is written meanwhile, the older stamp is kept and the
    // next Goto loads again.
    const SFileStamp stamp = SFileStamp::Of(path);
    const bool changed = m_shownFile.empty() || !NamesSameFile(path, m_shownFile) || stamp != m_shownStamp;
    const wxString shownExtension = ExtensionOf(m_shownFile);
    // Going from a.cpp to b.cpp only loads, while going to b.lua sets up the control again as
    // well.
    const bool reinit = shownExtension.empty() ? changed : shownExtension != ExtensionOf(path);

    if (!changed || RunPlugins(path, changed, reinit))
    {
        // Stored even when nothing changed, so a double click reports the path as it was last
        // requested.
        m_shownFile = path;
        m_shownStamp = stamp;
    }
    else
    {
        Empty();
    }
    Colourise(0, -1);
    ShowLine(line);
}

bool CContextScintilla::RunPlugins(const std::string& path, bool changed, bool reinit)
{
    CContextScintilla* self = this;
    bool going = true;
    bool loaded = false;
    if (reinit)
        going = m_initScintilla.Call(self);
    if (going && changed)
    {
        // Only a failure stops the later steps. Without a true answer they still run, but loaded
        // stays false and the caller empties the preview.
        const EFireOutcome outcome = m_fileLoad.Try(loaded, self, path);
        going = outcome != EFireOutcome::Failed;
        loaded = outcome == EFireOutcome::Answered && loaded;
    }
    if (going && reinit)
        going = m_initBuffer.Call(self);
    if (going && reinit)
        going = m_initStyles.Call(self, path);
    if (going && reinit)
    {
        const CExtensionPoint::Live<int> lexer{[self] { return self->GetLexer(); }};
        m_initLexer.Call(self, lexer, path);
    }
    // An error after the load does not withdraw it: the file still counts as shown.
    return loaded;
}

// Nothing counts as shown: the next Goto starts over as the first one did.
void CContextScintilla::Empty()
{
    // A read-only document ignores changes, so the flag is lifted for the clearing and then put
    // back.
    const bool readOnly = GetReadOnly();
    SetReadOnly(false);
    ClearAll();
    // Otherwise an undo could bring the old file's text back.
    EmptyUndoBuffer();
    SetReadOnly(readOnly);
    m_shownFile.clear();
    m_shownStamp = SFileStamp();
}

// The line shows second from the top (first for line 1) and is selected
// with its line end.
void CContextScintilla::ShowLine(long line)
{
    // std::clamp needs an upper bound no lower than 1.
    const long lines = std::max(1, GetLineCount());
    const int index = static_cast<int>(std::clamp(line, 1L, lines) - 1);
    SetFirstVisibleLine(index > 0 ? index - 1 : 0);
    GotoLine(index);
    const int start = PositionFromLine(index);
    SetSelection(start, start + LineLength(index));
}

void CContextScintilla::OnLeftDClick(wxScintillaEvent& event)
{
    event.Skip();
    // Line and position are read before the plugins run, since one of them may call Goto on this
    // preview and move the caret.
    const int line = GetCurrentLine();
    const int position = GetCurrentPos();
    if (!m_shownFile.empty())
    {
        // A copy, because such a Goto would change m_shownFile during the call.
        const std::string file = m_shownFile;
        CFiredPoint(ExtensionPoints::kContextEditorActivated).Call(file, line);
    }
    // The text may be shorter by now, so the position is limited to its length.
    GotoPos(std::min(position, GetLength()));
}
