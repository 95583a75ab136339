#pragma once

#include <wx/panel.h>

class wxAuiManager;
class wxAuiManagerEvent;
class wxBookCtrlEvent;
class CChoiceBook;
class qmToolBar;

// The strip of page buttons below the main panel: each button shows its page
// of the Output pane; the button of the page showing hides the pane.
class COutputViewControlBar : public wxPanel
{
public:
    COutputViewControlBar(wxWindow* parent, CChoiceBook* book, wxAuiManager* manager, int id);

    // One check button per page of the book, in page order.
    void AddAllButtons();
    qmToolBar* GetToolBar() const { return m_toolBar; }

private:
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnButtonClicked(wxCommandEvent& event);
    void OnRender(wxAuiManagerEvent& event);
    void DoMarkActive(const wxString& caption);
    void DoTogglePane(bool hide);
    void MarkButton(const wxString& caption);

    wxAuiManager* m_manager;
    CChoiceBook* m_book;
    qmToolBar* m_toolBar;
};
