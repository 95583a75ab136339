// Moving a list's selection a row at a time, as the filter boxes do.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include "workspace/ListCtrlOperator.h"

namespace
{
// The search starts after the row given, so -1 begins at row 0; the result is -1 when no row is
// selected.
long Selected(wxListCtrl* list)
{
    return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

TEST(ListCtrlOperator, MovesOneRowAndStopsAtBothEnds)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("list operator"));
    auto* list = new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    list->AppendColumn(wxT("row"));
    CListCtrlOperator op(list);

    // A list without rows is left alone.
    op.SelectNext();
    // Each of the three moves has to cope with zero rows, where there is no row 0 to fall back on.
    op.SelectPrevious();
    op.SelectFirst();
    EXPECT_EQ(-1, Selected(list));

    for (int row = 0; row < 3; ++row)
        list->InsertItem(row, wxString::Format(wxT("%d"), row));
    const struct
    {
        // A before of -1 stands for no selection, from which every move goes to row 0.
        long before;
        void (CListCtrlOperator::*move)();
        long after;
    } cases[] = {
        {-1, &CListCtrlOperator::SelectNext, 0},     {0, &CListCtrlOperator::SelectNext, 1},
        {2, &CListCtrlOperator::SelectNext, 2},      {-1, &CListCtrlOperator::SelectPrevious, 0},
        {0, &CListCtrlOperator::SelectPrevious, 0},  {2, &CListCtrlOperator::SelectPrevious, 1},
        {-1, &CListCtrlOperator::SelectFirst, 0},    {2, &CListCtrlOperator::SelectFirst, 0},
    };
    for (const auto& each : cases)
    {
        // Sets every row's state, so nothing is left from the case before; with -1 no row matches
        // and all are cleared.
        for (long row = 0; row < list->GetItemCount(); ++row)
            list->SetItemState(row, row == each.before ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        (op.*each.move)();
        EXPECT_EQ(each.after, Selected(list)) << "from row " << each.before;
        // The row left behind must lose its selection too.
        EXPECT_EQ(1, list->GetSelectedItemCount()) << "from row " << each.before;
    }
    // Destroying the frame takes the list with it, so op must not be used after this.
    frame->Destroy();
}
}
