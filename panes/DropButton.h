#pragma once

#include "panes/DropButtonBase.h"

class CTabContainer;

// The tab strip's drop-down list: every tab in strip order, scrolled-away ones
// included, then a separator and "Customize..." (the customise dialog). A
// pick selects the tab with both page events, even when it is already
// selected; an id without a tab does nothing.
class CDropButton : public CDropButtonBase
{
public:
    CDropButton(wxWindow* parent, CTabContainer* strip);

    size_t GetItemCount() override;
    wxString GetItem(size_t index) override;
    bool IsItemSelected(size_t index) override;
    bool BuildMenu(wxMenu& menu) override;
    void OnMenuSelection(wxCommandEvent& event) override;

    // The button as OnPaint draws it: the strip's flat background and margin
    // run on under it.
    void Render(wxDC& dc);

protected:
    void OnPaint(wxPaintEvent& event) override;

private:
    CTabContainer* m_strip;
};
