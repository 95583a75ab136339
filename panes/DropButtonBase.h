#pragma once

#include <wx/bitmap.h>
#include <wx/menu.h>
#include <wx/panel.h>

// A small button that drops down a menu of items its subclass supplies, one
// check item per item (menu id = item index), the selected one checked.
class CDropButtonBase : public wxPanel
{
public:
    explicit CDropButtonBase(wxWindow* parent);

    virtual size_t GetItemCount() = 0;
    virtual wxString GetItem(size_t index) = 0;
    virtual bool IsItemSelected(size_t index) = 0;

    // The menu the button drops down; false when there are no items.
    virtual bool BuildMenu(wxMenu& menu);
    const wxBitmap& GetArrowBitmap() const { return m_arrow; }

    virtual void OnMenuSelection(wxCommandEvent& event) = 0;

protected:
    virtual void OnLeftDown(wxMouseEvent& event);
    virtual void OnPaint(wxPaintEvent& event);
    virtual void OnEraseBg(wxEraseEvent& event);

private:
    int m_busy;
    wxBitmap m_arrow;

    wxDECLARE_EVENT_TABLE();
};
