#pragma once

#include <string>
#include <vector>
#include <wx/panel.h>

class wxListCtrl;
class wxListEvent;
namespace ExtensionPoints
{
struct SFiredPoint;
}

// The Snippet page: a two-column list (abbreviation, snippet) that plugins
// fill for the current editor, and tell of the user's choice: selecting a row
// calls `onselected`, activating it (double-click, Enter) `onactivated`, each
// with the row's abbreviation and snippet. The rows show the texts with
// control characters as their pictures; the plugins' bytes are kept beside
// them, row for row, and are what plugins get back and what RemoveSnippet
// compares.
// Odd rows (1st, 3rd, ...) are striped when added; removing rows does not
// restripe. The lexer number is the plugins' own and never read here.
class CSnippetView : public wxPanel
{
public:
    CSnippetView(wxWindow* parent, const wxString& caption, wxWindowID id);
    const wxString& GetCaption() const { return m_caption; }

    int GetLexer() const { return m_lexer; }
    void SetLexer(int lexer) { m_lexer = lexer; }
    void AddSnippet(const std::string& abbreviation, const std::string& snippet);
    // Removes the uppermost row with exactly that abbreviation, if any.
    void RemoveSnippet(const std::string& abbreviation);
    void ClearSnippet();

    wxListCtrl* GetList() const { return m_list; }

private:
    // Reads the selected row (none: nothing is fired) and fires the point.
    void OnListEvent(wxListEvent& event, const ExtensionPoints::SFiredPoint& point);
    void OnItemActivated(wxListEvent& event);
    void OnItemSelected(wxListEvent& event);

    struct SSnippet
    {
        std::string abbreviation;
        std::string snippet;
    };

    wxListCtrl* m_list = nullptr;
    // Row i's texts as the plugin gave them.
    std::vector<SSnippet> m_snippets;
    int m_lexer = 0;
    wxString m_caption;

    wxDECLARE_EVENT_TABLE();
};
