#pragma once

#include <string>
#include <wx/dialog.h>

class wxButton;
class wxStaticText;
class CContextScintilla;
class CEditorManager;

// Shows one symbol a plugin describes: its detail text, where it lives, and
// a preview of that place (the plugins load, colour and style the file).
// Jump opens the place in an editor tab; Reference asks the first extension
// under "quillmere.ui.symbol.info.reference" to `lookup` the detail, after
// the modal loop has been told to end. "Open file in a window" does nothing.
//
// A line below 1 is previewed and jumped to as line 1; the location text
// keeps the number given. Plugin texts are shown as they are ("&" included).
class CSymbolInfoDlg : public wxDialog
{
public:
    // Jumping opens the file in the editors.
    CSymbolInfoDlg(wxWindow* parent, CEditorManager* editors, const std::string& detail, const std::string& file,
                   int line, int id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    wxStaticText* GetDetailLabel() const { return m_detailLabel; }
    wxStaticText* GetLocationLabel() const { return m_locationLabel; }
    CContextScintilla* GetPreview() const { return m_preview; }
    wxButton* GetReferenceButton() const { return m_reference; }
    wxButton* GetOpenButton() const { return m_open; }

private:
    void CreateGUI();
    void InitializeGUI();
    // The line to show and jump to, 1-based.
    int ShownLine() const { return m_line < 1 ? 1 : m_line; }

    void OnJump(wxCommandEvent& event);
    void OnReference(wxCommandEvent& event);
    void OnCloseDialog(wxCommandEvent& event);

    CEditorManager* m_editors;
    int m_line;
    wxString m_file;
    wxString m_detail;
    wxStaticText* m_detailLabel = nullptr;
    wxStaticText* m_locationLabel = nullptr;
    CContextScintilla* m_preview = nullptr;
    wxButton* m_close = nullptr;
    wxButton* m_jump = nullptr;
    wxButton* m_reference = nullptr;
    wxButton* m_open = nullptr;

    wxDECLARE_EVENT_TABLE();
};
