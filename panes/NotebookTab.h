#pragma once

#include <wx/bitmap.h>
#include <wx/panel.h>

class CTabContainer;

// One tab of a CNotebook: a child window of the tab strip that carries its
// page's text, tooltip and bitmap, measures and paints itself for the strip's
// side, and turns mouse input into selection, closing and drag reordering.
//
// Sizes: along the strip hgap (6), the bitmap plus a gap, a gap plus the text
// and 16 for a close button (kBookCloseButton) -- or the strip's fixed width
// under kBookFixedWidthTabs; across, the larger of the bitmap and the text
// height plus margins. Closing is always queued (wxEVT_CMD_DELETE_TAB to the strip), so a
// tab is never destroyed inside its own handler.
class CNotebookTab : public wxPanel
{
public:
    CNotebookTab(CTabContainer* parent, wxWindowID id, const wxString& text, const wxString& tooltip,
                 const wxBitmap& bitmap, bool selected, int orientation, long style);
    ~CNotebookTab() override;

    // Re-measures the tab (its minimum size) and sets the tooltip.
    void Initialize();
    // The extent along the strip (a height on a vertical strip) and across it.
    int CalcTabHeight();
    int CalcTabWidth();

    bool GetSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    void SetText(const wxString& text, const wxString& tooltip);
    const wxString& GetText() const { return m_text; }
    void SetBmp(const wxBitmap& bitmap);
    void SetOrientation(int orientation) { m_orientation = orientation; }
    int GetOrientation() const { return m_orientation; }
    void SetPage(wxWindow* page) { m_page = page; }
    wxWindow* GetPage() const { return m_page; }
    long GetStyle() const { return m_style; }
    const wxRect& GetCloseRect() const { return m_closeRect; }

    const wxBitmap& GetXBmp() const;
    CTabContainer* GetTabContainer() const;
    bool IsFixedWidthTabs() const;
    long GetBookStyle() const;

    // The whole tab, face and outline, as OnPaint draws it.
    void Render(wxDC& dc);
    void DoDrawVerticalTab(wxDC& dc);
    void DoDrawHorizontalTab(wxDC& dc);

protected:
    virtual void OnPaint(wxPaintEvent& event);
    virtual void OnErase(wxEraseEvent& event);
    virtual void OnLeftDown(wxMouseEvent& event);
    virtual void OnMouseEnterWindow(wxMouseEvent& event);
    virtual void OnMouseLeaveWindow(wxMouseEvent& event);
    virtual void OnMouseMove(wxMouseEvent& event);
    virtual void OnLeftUp(wxMouseEvent& event);
    virtual void OnMouseMiddleButton(wxMouseEvent& event);
    virtual void OnRightDown(wxMouseEvent& event);

private:
    bool IsVerticalStrip() const;
    void UpdateMinSize();
    void QueueDelete();
    void EnterTab(CNotebookTab* tab);
    // Draws the face into the off-screen bitmap (lying down for a vertical
    // strip) and returns the close button's place in it, empty when none.
    wxRect DrawFace(wxDC& dc, const wxSize& size, bool drawClose);
    void DrawOutline(wxDC& dc, const wxSize& size);

    wxString m_text;
    wxString m_tooltip;
    wxBitmap m_bitmap;
    bool m_selected;
    int m_hgap;
    int m_vgap;
    int m_orientation;
    wxWindow* m_page;
    bool m_pressed;
    wxRect m_closeRect;
    wxBitmap m_closeImage;
    wxBitmap m_closePressedImage;
    long m_style;
    int m_closeState;
    int m_closeMargin;
    // The tab last found under the pointer while this tab is pressed: the
    // toolkit grabs the pointer for the pressed window, so crossing into
    // another tab is seen here as motion rather than as an enter event.
    CTabContainer* m_strip;
    CNotebookTab* m_underPointer;

    wxDECLARE_EVENT_TABLE();
};
