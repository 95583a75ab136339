#pragma once

#include <map>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/timer.h>

class CNotebook;
class CNotebookTab;

// The Ctrl+Tab list of a book: its tabs in most-recently-used order with the
// previously used one highlighted. Tab under Ctrl steps forward (with Shift
// backward); releasing Ctrl, or a double click, closes it with the
// highlighted tab as the choice; Escape closes it choosing none. Ctrl's release can be lost before the dialog
// has the keyboard, so a short timer that finds Ctrl up closes it too.
class CNotebookNavDialog : public wxDialog
{
public:
    explicit CNotebookNavDialog(wxWindow* parent);
    ~CNotebookNavDialog() override;

    void Create(wxWindow* parent);
    void PopulateListControl(CNotebook* book);
    // One step through the list, wrapping at the ends.
    void Step(bool forward);
    void CloseDialog();

    // The tab chosen at closing, null until then. Only compare it with the
    // book's tabs: a tab can go while the dialog is open.
    CNotebookTab* GetChosenTab() const { return m_chosenTab; }
    wxListBox* GetListBox() const { return m_listBox; }

    virtual void OnNavigationKey(wxNavigationKeyEvent& event);
    virtual void OnKeyUp(wxKeyEvent& event);
    virtual void OnItemSelected(wxCommandEvent& event);

private:
    void OnCharHook(wxKeyEvent& event);
    void OnCtrlWatch(wxTimerEvent& event);

    wxListBox* m_listBox;
    int m_selectedItem;
    std::map<int, CNotebookTab*> m_tabsIndex;
    CNotebookTab* m_chosenTab;
    wxTimer m_ctrlWatch;
};
