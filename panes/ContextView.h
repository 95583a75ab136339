#pragma once

#include <string>
#include <wx/panel.h>

class CChoiceBook;
class CContextCandidate;
class CContextScintilla;

// The Context page of the Output pane: a candidate list (page 0) and a file
// preview (page 1) in a book whose choice control stays hidden. Plugins fill
// it from Lua; it shows the list after each Add or Clear and the preview
// after each Goto.
class CContextView : public wxPanel
{
public:
    CContextView(wxWindow* parent, const wxString& caption, wxWindowID id = wxID_ANY);

    const wxString& GetCaption() const { return m_caption; }
    CChoiceBook* GetBook() const { return m_book; }
    CContextCandidate* GetCandidate() const { return m_candidate; }
    CContextScintilla* GetPreview() const { return m_preview; }

    // The text is in the local code page.
    void Add(const std::string& text);
    void Clear();
    // The file in the local code page, at a 1-based line.
    void Goto(const std::string& file, long line);

private:
    void ShowPage(size_t page);

    CChoiceBook* m_book;
    CContextCandidate* m_candidate;
    CContextScintilla* m_preview;
    wxString m_caption;
};
