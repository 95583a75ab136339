/*
 * Gives the dockable AUI toolbar positional insert and delete calls in the style of wxToolBar. An
 * inserted tool without its own disabled picture gets a faded copy of the normal one. The calls
 * only change the item list, so the caller has to call Realize afterwards.
 */
#include "pluginui/qmToolBar.h"

#include <algorithm>
#include <wx/image.h>

qmToolBar::qmToolBar(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style,
                     const wxString& name)
    : wxAuiToolBar(parent, id, pos, size, style)
{
    // The base constructor takes no name, so it is set here; the code that builds plugin toolbars
    // finds them by it.
    SetName(name);
}

qmToolBar::~qmToolBar() = default;

wxBitmap qmToolBar::FadeBitmap(const wxBitmap& bitmap)
{
    wxImage image = bitmap.ConvertToImage();
    const bool masked = image.HasMask();
    const unsigned char mr = image.GetMaskRed(), mg = image.GetMaskGreen(), mb = image.GetMaskBlue();
    unsigned char* data = image.GetData();
    const long pixels = static_cast<long>(image.GetWidth()) * image.GetHeight();
    for (long i = 0; i < pixels; ++i)
    {
        unsigned char* p = data + i * 3;
        // Pixels in the mask colour stay as they are, since a faded one would no longer match the
        // mask and would turn visible.
        if (masked && p[0] == mr && p[1] == mg && p[2] == mb)
            continue;
        for (int c = 0; c < 3; ++c)
        {
            // Towards white: 255 + (c - 255) * 0.4, so white stays white and black becomes 153.
            const double faded = 255.0 + (p[c] - 255.0) * 0.4;
            p[c] = static_cast<unsigned char>(std::min(255.0, std::max(0.0, faded)));
        }
    }
    return wxBitmap(image);
}

void qmToolBar::InsertTool(unsigned int pos, int id, const wxBitmap& bitmap, const wxBitmap& disabledBitmap, bool,
                           wxObject*, const wxString& shortHelp, const wxString& longHelp)
{
    wxAuiToolBarItem item;
    item.SetWindow(nullptr);
    item.SetId(id);
    item.SetLabel(wxEmptyString);
    item.SetBitmap(bitmap);
    if (disabledBitmap.IsOk())
        item.SetDisabledBitmap(disabledBitmap);
    else if (bitmap.IsOk())
        item.SetDisabledBitmap(FadeBitmap(bitmap));
    item.SetShortHelp(shortHelp);
    item.SetLongHelp(longHelp);
    item.SetKind(wxITEM_NORMAL);
    item.SetActive(true);
    item.SetHasDropDown(false);
    item.SetSticky(false);
    item.SetSpacerPixels(0);
    item.SetProportion(0);
    item.SetState(0);
    item.SetUserData(0);
    item.SetSizerItem(nullptr);
    // A position past the end appends: with three tools, 10 becomes 3.
    const size_t at = std::min<size_t>(pos, m_items.GetCount());
    m_items.Insert(item, at);
}

bool qmToolBar::DeleteToolByPos(unsigned int pos)
{
    return DeleteByIndex(static_cast<int>(pos));
}

unsigned int qmToolBar::GetToolsCount() const
{
    return static_cast<unsigned int>(GetToolCount());
}
