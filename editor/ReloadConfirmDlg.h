#pragma once

#include <vector>
#include <wx/dialog.h>

class wxButton;
class wxCheckListBox;
class wxStaticLine;

// Asks which open files to reload after other programs changed them: one
// line per file (its name), Select All / Deselect All / Reverse Select, and
// OK, which keeps only the checked paths and ends the modal loop with 1. The
// lines stand for the paths by position, so two files of the same name in
// different folders stay apart.
//
// A file whose tab holds unsaved edits starts unchecked and says so: OK
// alone never replaces the user's edits. Checked, it is reloaded (an undoable
// step in the editor).
//
// Enter answers OK unless the focus is on one of the selection buttons
// (which Enter presses, as it presses any button); Escape answers as the
// close box does, with wxID_CANCEL, and keeps the list as it was filled. The
// dialog opens over its parent.
class CReloadConfirmDlg : public wxDialog
{
public:
    CReloadConfirmDlg(wxWindow* parent, int id, const wxString& title, const wxPoint& position = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);
    ~CReloadConfirmDlg() override;

    void CreateGUI();
    // Called once, before ShowModal: one checked line per path.
    void FileList(const std::vector<wxString>& paths);
    // The same, with, for each path, whether its tab holds unsaved edits.
    void FileList(const std::vector<wxString>& paths, const std::vector<bool>& unsaved);
    std::vector<wxString>& FileList() { return m_fileList; }

    wxCheckListBox* GetCheckList() const { return m_checkList; }

    void OnSelectAll(wxCommandEvent& event);
    void OnDeselectAll(wxCommandEvent& event);
    void OnReverseSelect(wxCommandEvent& event);
    void OnReload(wxCommandEvent& event);

private:
    void CheckEach(bool (*state)(bool checked));
    // The check list takes Enter for itself; the dialog hands it to OK.
    void OnCharHook(wxKeyEvent& event);

    std::vector<wxString> m_fileList;
    wxCheckListBox* m_checkList = nullptr;
    wxStaticLine* m_staticLine = nullptr;
    wxButton* m_btnSelectAll = nullptr;
    wxButton* m_btnDeselectAll = nullptr;
    wxButton* m_btnReverseSelect = nullptr;
    wxButton* m_btnOK = nullptr;

    wxDECLARE_EVENT_TABLE();
};
