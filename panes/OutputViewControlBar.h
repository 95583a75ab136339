#pragma once

#include <wx/panel.h>

class wxAuiManager;
class wxAuiManagerEvent;
class wxBookCtrlEvent;
class CChoiceBook;
class qmToolBar;

// The strip of page buttons below the main panel: each button shows its page
// of the Output pane; the button of the page showing hides the pane. The
// pane's dock keeps its size across hiding and showing: hiding saves the
// dock's size item of the docking manager's perspective, and showing puts it
// back when the layout has lost it. Exactly the current page's button is on
// while the pane shows, none while it is hidden, whoever hid or showed it.
class COutputViewControlBar : public wxPanel
{
public:
    COutputViewControlBar(wxWindow* parent, CChoiceBook* book, wxAuiManager* manager, int id);

    // One check button per page of the book, in page order.
    void AddAllButtons();
    qmToolBar* GetToolBar() const { return m_toolBar; }

    // The perspective's first "|"-separated item that begins with the
    // prefix, or the empty string.
    static wxString FindDockSizeItem(const wxString& perspective, const wxString& prefix);
    // The perspective with the saved item appended, unless it holds the
    // prefix somewhere already (then unchanged).
    static wxString WithDockSizeItem(const wxString& perspective, const wxString& prefix, const wxString& item);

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

    // The Output dock's size item saved at the last hide, for every bar.
    static wxString s_dockSizeItem;
};
