#pragma once

#include <utility>
#include <vector>
#include <wx/panel.h>

class wxButton;
class wxListCtrl;

// The regular-expression list of a "regex" symbol parser: ordered (type,
// expression) pairs in a two-column report list, edited one pair at a time in
// a CRegexDlg through "&Add", "&Modify" and "&Remove". The texts are the
// plugins' business: they are kept as typed, never interpreted. "&Modify"
// and "&Remove" act on the first selected row and do nothing without one.
class CSymbolParserRegexPage : public wxPanel
{
public:
    using Pair = std::pair<wxString, wxString>;  // (type, regex)

    CSymbolParserRegexPage(wxWindow* parent, const wxString& caption, int id = wxID_ANY);
    ~CSymbolParserRegexPage() override;

    void Initialize() {}
    void Clear();
    void Add(const wxString& type, const wxString& regex);
    // The rows, top to bottom; the vector is emptied first.
    void Get(std::vector<Pair>& pairs) const;

    void OnAdd(wxCommandEvent& event);
    void OnModify(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);

private:
    void CreateGUI(const wxString& caption);
    long FirstSelected() const;
    wxString Cell(long row, int column) const;

    wxListCtrl* m_pList = nullptr;
    wxButton* m_pAdd = nullptr;
    wxButton* m_pModify = nullptr;
    wxButton* m_pRemove = nullptr;
};
