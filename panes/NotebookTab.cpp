/*
 * Draws and measures one tab and turns mouse input on it into requests to the strip that holds it.
 * Painting goes from OnPaint through Render to DrawFace, which fills an off-screen bitmap and
 * yields the close button's place, and then to DrawOutline. That place, kept in m_closeRect, is
 * what the mouse handlers test, so hits follow the last paint. A press arms the close button or
 * selects the tab, motion while pressed asks the strip to swap tabs, and the release queues the
 * closing or resets the state.
 */
#include "panes/NotebookTab.h"

#include <algorithm>
#include <cmath>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "base/DrawingUtils.h"
#include "panes/Notebook.h"
#include "panes/NotebookEvent.h"
#include "panes/TabContainer.h"

wxBEGIN_EVENT_TABLE(CNotebookTab, wxPanel)
    EVT_PAINT(CNotebookTab::OnPaint)
    EVT_ERASE_BACKGROUND(CNotebookTab::OnErase)
    EVT_LEFT_DOWN(CNotebookTab::OnLeftDown)
    EVT_ENTER_WINDOW(CNotebookTab::OnMouseEnterWindow)
    EVT_LEAVE_WINDOW(CNotebookTab::OnMouseLeaveWindow)
    EVT_LEFT_UP(CNotebookTab::OnLeftUp)
    EVT_MOTION(CNotebookTab::OnMouseMove)
    EVT_MIDDLE_DOWN(CNotebookTab::OnMouseMiddleButton)
    EVT_RIGHT_DOWN(CNotebookTab::OnRightDown)
wxEND_EVENT_TABLE()

namespace
{
const int kCloseSize = 16;

// A dark round button with a light cross, anti-aliased through its alpha; the
// pressed variant has a grey cross.
wxBitmap MakeCloseGlyph(unsigned char cross)
{
    wxImage image(kCloseSize, kCloseSize);
    image.InitAlpha();
    const float centre = (kCloseSize - 1) / 2.0f;
    const float radius = kCloseSize / 2.0f - 0.5f;
    for (int y = 0; y < kCloseSize; ++y)
        for (int x = 0; x < kCloseSize; ++x)
        {
            const float dx = x - centre;
            const float dy = y - centre;
            // Signed distance to the rim, positive inside. Adding a half and clamping fades the
            // rim over one pixel: at (0, 7) the distance from the centre is about 7.52 against a
            // radius of 7.5, so cover is about 0.48 and alpha 123.
            const float edge = radius - std::sqrt(dx * dx + dy * dy);
            const float cover = std::min(1.0f, std::max(0.0f, edge + 0.5f));
            // Offsets are halves such as -3.5 and 3.5, so the cross spans pixels 4 to 11, and
            // differences of -1, 0 and 1 make each stroke three pixels wide in a row.
            const bool onCross = std::fabs(dx) <= 3.6f && std::fabs(dy) <= 3.6f &&
                                 (std::fabs(dx - dy) < 1.1f || std::fabs(dx + dy) < 1.1f);
            const unsigned char level = onCross ? cross : 72;
            image.SetRGB(x, y, level, level, level);
            image.SetAlpha(x, y, static_cast<unsigned char>(cover * 255.0f));
        }
    return wxBitmap(image);
}

const wxBitmap& CloseGlyph()
{
    // Built at the first call, when a tab is being made and the toolkit is therefore running, and
    // shared by later tabs.
    static const wxBitmap glyph = MakeCloseGlyph(240);
    return glyph;
}

const wxBitmap& PressedCloseGlyph()
{
    static const wxBitmap glyph = MakeCloseGlyph(150);
    return glyph;
}

wxFont GuiFont()
{
    return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

wxColour SysColour(wxSystemColour index)
{
    return wxSystemSettings::GetColour(index);
}
}

CNotebookTab::CNotebookTab(CTabContainer* parent, wxWindowID id, const wxString& text, const wxString& tooltip,
                           const wxBitmap& bitmap, bool selected, int orientation, long style)
    : wxPanel()
    , m_text(text)
    , m_tooltip(tooltip)
    , m_bitmap(bitmap)
    , m_selected(selected)
    , m_hgap(6)
    , m_vgap(2)
    , m_orientation(orientation)
    , m_page(nullptr)
    , m_pressed(false)
    , m_style(style)
    , m_closeState(0)
    , m_closeMargin(3)
    , m_strip(parent)
    , m_underPointer(nullptr)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, wxDefaultPosition, wxSize(1, 1), wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel"));
    Initialize();
    // Bound after Create because only then is the id final: wxID_ANY is replaced by a generated
    // one there. The id limits the binding to the requests QueueDelete sends for this tab.
    m_strip->Bind(wxEVT_CMD_DELETE_TAB, &CTabContainer::OnDeleteTab, m_strip, GetId());
}

CNotebookTab::~CNotebookTab()
{
    // The arguments have to repeat those of the Bind in the constructor, or the entry is not found
    // and stays.
    m_strip->Unbind(wxEVT_CMD_DELETE_TAB, &CTabContainer::OnDeleteTab, m_strip, GetId());
}

CTabContainer* CNotebookTab::GetTabContainer() const
{
    return m_strip;
}

long CNotebookTab::GetBookStyle() const
{
    return m_strip->GetBookStyle();
}

bool CNotebookTab::IsFixedWidthTabs() const
{
    return (GetBookStyle() & kBookFixedWidthTabs) && m_strip->GetFixedTabWidth() != -1;
}

bool CNotebookTab::IsVerticalStrip() const
{
    return m_orientation == wxLEFT || m_orientation == wxRIGHT;
}

void CNotebookTab::Initialize()
{
    UpdateMinSize();
    m_closeImage = CloseGlyph();
    m_closePressedImage = PressedCloseGlyph();
    if (m_tooltip.empty())
        UnsetToolTip();
    else
        SetToolTip(m_tooltip);
}

int CNotebookTab::CalcTabHeight()
{
    if (IsFixedWidthTabs())
        return m_strip->GetFixedTabWidth();
    // A bitmap 16 pixels high, 50 pixels of text and a close button give 6 + 22 + 56 + 16 = 100.
    int length = m_hgap;
    if (m_bitmap.IsOk())
        length += m_bitmap.GetHeight() + m_hgap;
    if (!m_text.empty())
    {
        const wxFont font = GuiFont();
        int width = 0;
        int height = 0;
        GetTextExtent(m_text, &width, &height, nullptr, nullptr, &font);
        length += m_hgap + width;
    }
    if (m_style & kBookCloseButton)
        length += kCloseSize;
    return length;
}

int CNotebookTab::CalcTabWidth()
{
    int content = m_bitmap.IsOk() ? m_bitmap.GetHeight() : 0;
    if (!m_text.empty())
    {
        const wxFont font = GuiFont();
        int width = 0;
        int height = 0;
        // A capital and a descender stand in for the real text, so tabs with different letters get
        // the same height.
        GetTextExtent(wxT("Tp"), &width, &height, nullptr, nullptr, &font);
        content = std::max(content, height);
    }
    // With a 16-pixel bitmap and 13-pixel text this is 6 + 16 = 22; without the bitmap it is 4 +
    // 13 = 17.
    return (m_bitmap.IsOk() ? m_vgap + 4 : 2 * m_vgap) + content;
}

void CNotebookTab::UpdateMinSize()
{
    const int along = CalcTabHeight();
    const int across = CalcTabWidth();
    SetMinSize(IsVerticalStrip() ? wxSize(across, along) : wxSize(along, across));
}

void CNotebookTab::SetText(const wxString& text, const wxString& tooltip)
{
    m_text = text;
    m_tooltip = tooltip;
    Initialize();
    Refresh();
}

void CNotebookTab::SetBmp(const wxBitmap& bitmap)
{
    m_bitmap = bitmap;
    Initialize();
    Refresh();
}

const wxBitmap& CNotebookTab::GetXBmp() const
{
    return m_closeState == 1 ? m_closePressedImage : m_closeImage;
}

void CNotebookTab::Render(wxDC& dc)
{
    if (IsVerticalStrip())
        DoDrawVerticalTab(dc);
    else
        DoDrawHorizontalTab(dc);
}

wxRect CNotebookTab::DrawFace(wxDC& dc, const wxSize& size, bool drawClose)
{
    const int bw = size.x;
    const int bh = size.y;
    const wxColour face = SysColour(wxSYS_COLOUR_BTNFACE);
    const wxColour shade2 = DrawingUtils::LightColour(SysColour(wxSYS_COLOUR_BTNSHADOW), 2.0f);
    dc.SetFont(GuiFont());
    dc.SetPen(wxPen(face));
    dc.SetBrush(wxBrush(face));
    dc.DrawRectangle(0, 0, bw, bh);

    int bitmapOffset = 0;
    int textOffset = 0;
    switch (m_orientation)
    {
    case wxTOP:
        dc.DrawRoundedRectangle(m_selected ? wxRect(2, 1, bw - 4, bh - 1) : wxRect(2, 3, bw - 4, bh - 1), 1.0);
        bitmapOffset = 1;
        textOffset = 1;
        break;
    case wxBOTTOM:
        if (m_selected)
            dc.DrawRoundedRectangle(wxRect(0, 0, bw, bh - 1), 1.0);
        else
            DrawingUtils::PaintStraightGradientBox(dc, wxRect(0, -3, bw, bh - 3), face, shade2, true);
        bitmapOffset = -1;
        textOffset = m_selected ? 0 : -3;
        break;
    default:
        if (m_selected)
            dc.DrawRoundedRectangle(m_orientation == wxLEFT ? wxRect(1, 1, bw - 2, bh - 1) : wxRect(0, 1, bw, bh), 1.0);
        else
            DrawingUtils::PaintStraightGradientBox(dc, wxRect(0, 3, bw, bh - 3), face, shade2, true);
        break;
    }

    int x = m_hgap;
    if (m_bitmap.IsOk())
    {
        dc.DrawBitmap(m_bitmap, x, bitmapOffset + (bh - m_bitmap.GetHeight()) / 2, true);
        x += m_hgap + m_bitmap.GetWidth();
    }
    if (!m_text.empty())
    {
        dc.SetTextForeground(SysColour(wxSYS_COLOUR_WINDOWTEXT));
        const int y = textOffset + (bh - dc.GetTextExtent(wxT("Tp")).y) / 2;
        const int room = (m_style & kBookCloseButton) ? m_closeMargin + kCloseSize : 0;
        const int full = IsFixedWidthTabs() ? m_strip->GetFixedTabWidth() : bw;
        // What is left after the leading gap, the bitmap, the close button with its margin and one
        // more gap. In a 120-pixel tab without a bitmap this is 120 - 6 - 19 - 6 = 89; x then
        // becomes 101, and the 16-pixel button ends 3 pixels before the edge.
        const int avail = full - x - room - m_hgap;
        wxString shown;
        DrawingUtils::TruncateText(dc, m_text, avail, shown);
        dc.DrawText(shown, x, y);
        x += avail + m_hgap;
    }
    if (!drawClose)
        return wxRect();
    const wxBitmap& glyph = GetXBmp();
    int y;
    if (IsVerticalStrip())
        y = (bh - kCloseSize) / 2 + 2;
    else
        y = (bh - glyph.GetHeight()) / 2 + (m_orientation == wxTOP ? 2 : 0);
    // Only the selected tab shows the glyph. The others still report a place for it, which
    // OnLeftDown ignores while the tab is unselected.
    if (!m_selected)
        return wxRect(x, 0, glyph.GetWidth(), glyph.GetHeight());
    dc.DrawBitmap(glyph, x, y, true);
    return wxRect(x, y, glyph.GetWidth(), glyph.GetHeight());
}

void CNotebookTab::DoDrawHorizontalTab(wxDC& dc)
{
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    wxBitmap bitmap(size.x, size.y);
    {
        // The inner scope ends the memory DC, which must let go of the bitmap before it is drawn.
        wxMemoryDC memory(bitmap);
        m_closeRect = DrawFace(memory, size, (GetBookStyle() & kBookCloseButton) != 0);
    }
    dc.DrawBitmap(bitmap, 0, 0, true);
    DrawOutline(dc, size);
}

void CNotebookTab::DoDrawVerticalTab(wxDC& dc)
{
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    // Drawn lying down, then turned: a left strip reads bottom to top.
    const int bw = size.y;
    const int bh = size.x;
    wxBitmap lying(bw, bh);
    wxRect close;
    {
        wxMemoryDC memory(lying);
        close = DrawFace(memory, wxSize(bw, bh), (m_style & kBookCloseButton) != 0);
    }
    // Turning the bitmap moves the close button along: (101, 6) in a lying bitmap of 120 by 24
    // becomes (6, 120 - 101 - 16 = 3) on a left strip and (24 - 6 - 16 = 2, 101) on a right one.
    const bool left = m_orientation == wxLEFT;
    if (close.IsEmpty())
        m_closeRect = wxRect();
    else if (left)
        m_closeRect = wxRect(close.y, bw - close.x - kCloseSize, kCloseSize, kCloseSize);
    else
        m_closeRect = wxRect(bh - close.y - kCloseSize, close.x, kCloseSize, kCloseSize);
    const wxBitmap standing(lying.ConvertToImage().Rotate90(!left));
    dc.DrawBitmap(standing, 0, 0, true);
    DrawOutline(dc, size);
}

void CNotebookTab::DrawOutline(wxDC& dc, const wxSize& size)
{
    const int w = size.x;
    const int h = size.y;
    const wxColour dark = CTabContainer::DarkLineColour();
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(dark, 1));
    wxRect r(0, 0, w, h);
    const bool vertical = IsVerticalStrip();
    if (!m_selected)
    {
        // An unselected tab is outlined three pixels short of its outer side and gets a line along
        // the page side.
        switch (m_orientation)
        {
        case wxTOP:
            r.y = 3;
            r.height = h - 3;
            dc.DrawLine(0, h - 1, w, h - 1);
            break;
        case wxBOTTOM:
            r.height = h - 3;
            dc.DrawLine(0, 0, w, 0);
            break;
        case wxLEFT:
            r.x = 3;
            r.width = w - 3;
            dc.DrawLine(w - 1, 0, w - 1, h);
            break;
        default:
            r.width = w - 3;
            dc.DrawLine(0, 0, 0, h);
            break;
        }
        // Neighbouring outlines share a line.
        if (m_strip->TabToIndex(this) != m_strip->GetFirstVisibleTab())
        {
            if (vertical)
            {
                r.y -= 1;
                r.height += 1;
            }
            else
            {
                r.x -= 1;
                r.width += 1;
            }
        }
    }
    // The outline grows one pixel past the window on the page side, so that edge is clipped. For
    // an unselected top tab 24 pixels high it covers rows 3 to 24, while 23 is the last one
    // visible.
    switch (m_orientation)
    {
    case wxTOP:
        r.height += 1;
        break;
    case wxBOTTOM:
        r.height += 1;
        r.y -= 1;
        break;
    case wxLEFT:
        r.width += 1;
        break;
    default:
        r.width += 1;
        r.x -= 1;
        break;
    }
    dc.DrawRoundedRectangle(r, 1.0);
    if (!m_selected)
        return;
    // The selected tab opens into the page.
    dc.SetPen(wxPen(DrawingUtils::LightColour(SysColour(wxSYS_COLOUR_BTNFACE), 3.0f), 1));
    // Deflate shrinks r itself, so the last case below sees the smaller rectangle: for h = 100,
    // r.y + r.height is 1 + 98 = 99. The page side of this inner line is then painted over in the
    // face colour.
    dc.DrawRoundedRectangle(r.Deflate(1), 1.0);
    dc.SetPen(wxPen(SysColour(wxSYS_COLOUR_BTNFACE), 1));
    switch (m_orientation)
    {
    case wxTOP:
        dc.DrawLine(0, h - 1, w, h - 1);
        break;
    case wxBOTTOM:
        dc.DrawLine(0, 0, w, 0);
        break;
    case wxLEFT:
        dc.DrawLine(w - 1, 0, w - 1, h);
        break;
    default:
        dc.DrawLine(0, 0, 0, r.y + r.height);
        break;
    }
}

void CNotebookTab::OnPaint(wxPaintEvent&)
{
    // SetOrientation only stores the side, so the minimum size is brought up to date here.
    UpdateMinSize();
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}

// Left empty, without Skip, so that no background is erased before OnPaint fills the whole tab;
// that would flicker.
void CNotebookTab::OnErase(wxEraseEvent&)
{
}

void CNotebookTab::OnLeftDown(wxMouseEvent& event)
{
    m_pressed = true;
    m_underPointer = this;
    // Closing takes a press and a release on the button. A press on an unselected tab only selects
    // it, so that click cannot close it.
    if (m_selected && m_closeRect.Contains(event.GetPosition()))
    {
        m_closeState = 1;
        Refresh();
        return;
    }
    if (m_selected)
        return;
    CNotebook* book = m_strip->GetBook();
    book->Freeze();
    m_strip->SetSelection(this, true);
    book->Thaw();
}

void CNotebookTab::OnLeftUp(wxMouseEvent& event)
{
    m_pressed = false;
    m_underPointer = nullptr;
    m_strip->SetDraggedTab(nullptr);
    // Sliding off the button before the release cancels the closing.
    if (m_closeState == 1 && m_closeRect.Contains(event.GetPosition()))
    {
        QueueDelete();
        return;
    }
    m_closeState = 0;
    Refresh();
    event.Skip();
}

void CNotebookTab::OnMouseMove(wxMouseEvent& event)
{
    event.Skip();
    // m_pressed keeps out a drag that began elsewhere and only passes over this tab.
    if (!event.LeftIsDown() || !m_pressed)
        return;
    // Set before EnterTab, because SwapTabs is told only which tab was entered.
    m_strip->SetDraggedTab(this);
    // The toolkit sends every motion to the pressed tab while the button is
    // held; crossing into another tab is found here, once per tab entered.
    // The pointer is asked where it is now: a motion queued before the last
    // swap is relative to where this tab was then.
    CNotebookTab* under = m_strip->TabAt(m_strip->ScreenToClient(wxGetMousePosition()));
    if (under == m_underPointer)
        return;
    // Remembered even when null, so that leaving the tabs and coming back to the same one counts
    // as a new entry; ten motions inside one tab still ask for a single swap.
    m_underPointer = under;
    if (under && under != this)
        EnterTab(under);
}

void CNotebookTab::EnterTab(CNotebookTab* tab)
{
    if (!(tab->GetStyle() & kBookNoDragging))
        m_strip->SwapTabs(tab);
    tab->Refresh();
}

void CNotebookTab::OnMouseEnterWindow(wxMouseEvent& event)
{
    // The press may have been on another tab, so m_pressed of this one cannot be asked.
    if (event.LeftIsDown() && !(m_style & kBookNoDragging))
        m_strip->SwapTabs(this);
    Refresh();
    event.Skip();
}

void CNotebookTab::OnMouseLeaveWindow(wxMouseEvent& event)
{
    m_closeState = 0;
    Refresh();
    event.Skip();
}

void CNotebookTab::OnMouseMiddleButton(wxMouseEvent&)
{
    if (m_style & kBookMiddleClickCloses)
        QueueDelete();
}

void CNotebookTab::OnRightDown(wxMouseEvent&)
{
    // Selected first, because ShowPopupMenu is given no tab to act on.
    if (!m_selected)
        m_strip->SetSelection(this, true);
    if (m_strip->GetRightClickMenu())
        m_strip->ShowPopupMenu();
}

void CNotebookTab::QueueDelete()
{
    // AddPendingEvent stores a copy and returns at once, so the local event may go out of scope.
    // The id picks the handler bound in the constructor, and the event object carries the tab.
    wxCommandEvent request(wxEVT_CMD_DELETE_TAB, GetId());
    request.SetEventObject(this);
    m_strip->GetEventHandler()->AddPendingEvent(request);
}
