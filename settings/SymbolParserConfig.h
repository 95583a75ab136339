#pragma once

#include <map>
#include <utility>
#include <vector>
#include <wx/panel.h>

#include "base/XmlDocumentWrapper.h"

class CChoiceBook;
class CSymbolParserCodePage;
class CSymbolParserRegexPage;
class wxListBox;
class wxRadioBox;
class wxTextCtrl;

// The symbol parser settings page: edits the parsers of "SymbolParser.xml" in
// the user data directory, which plugins read and run. For each parser of the
// file (the page never adds, removes or renames one) the user sets its file
// extension, its kind ("regex", "ctags" or "custom"), and either its list of
// (type, expression) pairs or its parser code. Follows the settings page
// protocol (see CGeneralConfig).
//
// Edits collect in an overlay document while the dialog is open; Apply merges
// them into the file. Only what the user changed is merged: a parser that was
// merely looked at, an unknown kind nobody picked, pairs the list could not
// show (lacking `type` or `exp`) and the code of another kind all stay as the
// file has them, and an Apply that changes nothing writes nothing. Kinds are
// written as their keywords; translated kinds are still read.
//
// A missing file is an empty list. A file that is there but cannot be read
// is an error ("cannot open file " and the path) of Initialize and of Apply.
// A file that does not parse shows the parsers read before the fault and is
// never written: Apply says so and keeps the edits, as it does when the
// write fails, so a later Apply tries again.
class CSymbolParserConfig : public wxPanel
{
public:
    bool m_bInitialized;

    CSymbolParserConfig(wxWindow* parent, const wxString& caption, int id = wxID_ANY);
    ~CSymbolParserConfig() override;

    void CreateGUI(const wxString& caption);
    void Initialize();
    void OnApply();

    void OnListBox(wxCommandEvent& event);
    void OnRadioBox(wxCommandEvent& event);

    // The controls into the overlay element of the shown parser, when the
    // user changed anything of it.
    void SaveConfigItems();
    // Shows the parser selected in the list, from the overlay when it has
    // one, else from the file.
    void DisplayConfigItems();
    void FillDOM(CXmlNodeWrapper& parser);
    void FillControls(CXmlNodeWrapper& parser);

    static wxString FilePath();
    // The kind's keyword ("regex", "ctags", "custom") by radio choice; the
    // choice of a `type` value, keyword or translation, or -1.
    static const char* KindKeyword(int choice);
    static int KindChoice(const wxString& type);

private:
    using Pair = std::pair<wxString, wxString>;

    // What the controls show of one parser.
    struct SValues
    {
        wxString ext;
        int kind = 0;
        std::vector<Pair> items;
        wxString code;
    };

    // What a parser showed when it was last read from the file, and which
    // of its parts the user has changed since.
    struct SEdits
    {
        SValues shown;
        bool knownKind = true;
        bool kindPicked = false;
        bool ext = false;
        bool kindChanged = false;
        bool items = false;
        bool code = false;

        bool Any() const { return ext || kindChanged || items || code; }
    };

    enum class EFileState
    {
        Missing,
        Parsed,
        Unparsable
    };
    // Reads the file into the document; throws when it is there but cannot
    // be read.
    static EFileState ReadFile(CXmlDocumentWrapper& file);
    static CXmlNodeWrapper FindParser(const CXmlNodeWrapper& root, const wxString& name);

    SValues ControlValues() const;
    void ShowSubPage();
    void ShowNothing();
    // The user's changes of one parser, into the file's element.
    static void Merge(CXmlNodeWrapper& target, const CXmlNodeWrapper& overlay, const SEdits& edits);
    void Write(const std::string& text) const;

    wxString m_strCurrent;
    CXmlDocumentWrapper m_overlay;
    wxListBox* m_pList = nullptr;
    wxRadioBox* m_pRadio = nullptr;
    wxTextCtrl* m_pExt = nullptr;
    CChoiceBook* m_pBook = nullptr;
    CSymbolParserRegexPage* m_pRegexPage = nullptr;
    CSymbolParserCodePage* m_pCodePage = nullptr;
    // By parser name; duplicate names share one entry, as they share one
    // overlay element.
    std::map<wxString, SEdits> m_edits;

    wxDECLARE_EVENT_TABLE();
};
