#pragma once

#include <string>
#include <wx/panel.h>

class wxListBox;

// The symbol parser settings page. For now it lists the parsers defined in
// "SymbolParser.xml" in the user data directory; editing them comes later.
// A missing file defines no parsers. A file that is there but cannot be
// read is an error ("cannot open file " and the path) of `Initialize` and of
// `OnApply`, which reads the file again before anything could be written to
// it. Follows the settings page protocol (see CGeneralConfig).
class CSymbolParserConfig : public wxPanel
{
public:
    bool m_bInitialized;

    CSymbolParserConfig(wxWindow* parent, const wxString& caption, int id = wxID_ANY);
    ~CSymbolParserConfig() override;

    void Initialize();
    void OnApply();

    static wxString FilePath();

private:
    void CreateGUI(const wxString& caption);
    // The names of the file's parsers, in file order.
    static wxArrayString ReadParserNames();

    wxListBox* m_pParsers = nullptr;
};
