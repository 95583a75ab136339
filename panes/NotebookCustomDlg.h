#pragma once

#include "panes/NotebookCustomDlgBase.h"

class CNotebook;

// Moves a book's tabs to another side and switches fixed-width tabs; applied
// on OK, nothing changes on Cancel.
class CNotebookCustomDlg : public CNotebookCustomDlgBase
{
public:
    CNotebookCustomDlg(wxWindow* parent, CNotebook* book, unsigned fixedWidth);

protected:
    void OnOK(wxCommandEvent& event) override;

private:
    CNotebook* m_book;
    unsigned m_fixedWidth;
};
