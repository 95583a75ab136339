#pragma once

#include <wx/treebase.h>

// The data of a hit node of the relation view: where the hit is and what.
class CRelationDetailInfo : public wxTreeItemData
{
public:
    CRelationDetailInfo(int line, const wxString& path, const wxString& symbol, const wxString& text)
        : m_line(line), m_path(path), m_symbol(symbol), m_text(text)
    {
    }
    int GetLine() const { return m_line; }
    const wxString& GetPath() const { return m_path; }
    const wxString& GetSymbol() const { return m_symbol; }
    const wxString& GetText() const { return m_text; }

private:
    int m_line;
    wxString m_path;
    wxString m_symbol;
    wxString m_text;
};
