#pragma once

class wxListCtrl;
class wxTextCtrl;

// Moves the selection of a list control one row at a time, for filter boxes
// that steer the list below them with the arrow keys. Setting a row's
// selected state replaces the old selection in a single-selection list; the
// list is not scrolled. A list without rows is left alone.
class CListCtrlOperator
{
public:
    explicit CListCtrlOperator(wxListCtrl* list) : m_list(list) {}

    // The row below the selected one; the first row when none is selected;
    // the last row stays selected.
    void SelectNext();
    // The row above the selected one; the first row when none is selected
    // or the first is.
    void SelectPrevious();
    void SelectFirst();
    // A key pressed in the filter box above the list: Up and Down move the
    // selection, Escape empties the filter. False for any other key, which
    // the box handles itself.
    bool SteerByKey(int keyCode, wxTextCtrl* filter);

private:
    long SelectedRow() const;
    void Select(long row);

    wxListCtrl* m_list;
};
