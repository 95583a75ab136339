/*
 * Loads the book's side and fixed-width bit into the controls and writes them back on OK.
 */
#include "panes/NotebookCustomDlg.h"

#include "panes/Notebook.h"

namespace
{
// Radio choices in order: Top, Bottom, Left, Right.
const int kSides[] = {kBookTop, kBookBottom, kBookLeft, kBookRight};

int ChoiceOfStyle(long style)
{
    if (style & kBookTop)
        return 0;
    if (style & kBookBottom)
        return 1;
    if (style & kBookLeft)
        return 2;
    return 3;
}
}

CNotebookCustomDlg::CNotebookCustomDlg(wxWindow* parent, CNotebook* book, unsigned fixedWidth)
    : CNotebookCustomDlgBase(parent, wxID_ANY, _("Customize Notebook"))
    , m_book(book)
    , m_fixedWidth(fixedWidth)
{
    const long style = m_book->GetBookStyle();
    m_radioBox->SetSelection(ChoiceOfStyle(style));
    m_checkBox->SetValue((style & kBookFixedWidthTabs) != 0);
}

void CNotebookCustomDlg::OnOK(wxCommandEvent&)
{
    const int choice = m_radioBox->GetSelection();
    m_book->SetOrientation(choice >= 0 && choice < 4 ? kSides[choice] : static_cast<int>(kBookTop));
    // Read after SetOrientation, which has changed the side bits; an earlier copy would put the
    // old side back.
    long style = m_book->GetBookStyle();
    if (m_checkBox->GetValue())
    {
        // The largest unsigned value stands for a strip width of -1. Only then is 120 set, so a
        // width chosen before is kept.
        if (m_fixedWidth == static_cast<unsigned>(-1))
            m_book->SetFixedTabWidth(120);
        style |= kBookFixedWidthTabs;
    }
    else
    {
        style &= ~kBookFixedWidthTabs;
    }
    m_book->SetBookStyle(style);
    EndModal(wxID_OK);
}
