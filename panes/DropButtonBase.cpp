/*
 * Runs the button: a left click has the subclass fill a menu, pops it up under the button and
 * sends the pick to OnMenuSelection. Painting is buffered and covers the whole client area.
 */
#include "panes/DropButtonBase.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/settings.h>

wxBEGIN_EVENT_TABLE(CDropButtonBase, wxPanel)
    EVT_LEFT_DOWN(CDropButtonBase::OnLeftDown)
    EVT_PAINT(CDropButtonBase::OnPaint)
    EVT_ERASE_BACKGROUND(CDropButtonBase::OnEraseBg)
wxEND_EVENT_TABLE()

namespace
{
// A 16 x 16 down arrow under a bar, black on a masked background.
wxBitmap MakeArrowBitmap()
{
    const unsigned char mask = 123;
    wxImage image(16, 16);
    image.SetRGB(wxRect(0, 0, 16, 16), mask, mask, mask);
    struct Run
    {
        int row, from, to;
    };
    // Each run is a row with its first and last column, both included: {9, 5, 9} blackens columns
    // 5 to 9 of row 9. Row 6 is the bar, and rows 8 to 11 narrow from 7 pixels to 1, centred on
    // column 7.
    const Run runs[] = {{6, 4, 10}, {8, 4, 10}, {9, 5, 9}, {10, 6, 8}, {11, 7, 7}};
    for (const Run& run : runs)
        for (int x = run.from; x <= run.to; ++x)
            image.SetRGB(x, run.row, 0, 0, 0);
    image.SetMaskColour(mask, mask, mask);
    return wxBitmap(image);
}
}

CDropButtonBase::CDropButtonBase(wxWindow* parent)
    : wxPanel()
    , m_busy(0)
{
    // The default base constructor makes no window yet, so the style is set before Create. The
    // buffered paint DC needs this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel"));
    SetMinSize(wxSize(16, 16));
    m_arrow = MakeArrowBitmap();
}

bool CDropButtonBase::BuildMenu(wxMenu& menu)
{
    const size_t count = GetItemCount();
    if (count == 0)
        return false;
    // Menu items cannot carry a font on this toolkit: the check mark alone
    // tells the selected item.
    for (size_t i = 0; i < count; ++i)
    {
        const wxString label = GetItem(i);
        wxMenuItem* item = menu.AppendCheckItem(static_cast<int>(i), label, label);
        item->Check(IsItemSelected(i));
    }
    return true;
}

void CDropButtonBase::OnLeftDown(wxMouseEvent&)
{
    wxMenu menu;
    if (!BuildMenu(menu))
        return;
    // The method is virtual, so the subclass's version runs.
    menu.Bind(wxEVT_MENU, &CDropButtonBase::OnMenuSelection, this);
    m_busy = 1;
    Refresh();
    // The menu is a local object; PopupMenu returns only once it is dismissed. A button 16 high
    // opens it at (0, 16).
    PopupMenu(&menu, 0, GetSize().y);
    m_busy = 0;
    Refresh();
}

void CDropButtonBase::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetPen(wxPen(face));
    dc.SetBrush(wxBrush(face));
    dc.DrawRectangle(wxRect(GetClientSize()));
    if (IsEnabled() && GetItemCount() != 0)
        dc.DrawBitmap(m_arrow, 0, 0, true);
}

// Left empty without Skip, so nothing is erased before OnPaint and the button does not flicker.
void CDropButtonBase::OnEraseBg(wxEraseEvent&)
{
}
