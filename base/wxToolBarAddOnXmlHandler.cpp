/*
 * Turns XML resource nodes into toolbars. An accepted node arrives in DoCreateResource(), which
 * chooses by m_class; CreateToolBar() then walks its child nodes and sends them through
 * CreateResFromNode(), so tools and separators re-enter this same handler. m_isInside and
 * m_toolbar carry the state between these nested calls: the first lets CanHandle() accept the
 * child classes, the second is the toolbar being filled.
 */
#include "base/wxToolBarAddOnXmlHandler.h"

#include <cstring>
#include <wx/artprov.h>
#include <wx/image.h>
#include <wx/toolbar.h>
#include <wx/xml/xml.h>

namespace
{
// Half the difference, rounded down also when the bitmap is the larger one.
int CentreOffset(int canvas, int bitmap)
{
    const int difference = canvas - bitmap;
    // Plain integer division would round a negative half towards zero. A 16 pixel canvas and a 21
    // pixel bitmap give -5, and -((1 + 5) / 2) is -3 rather than -2.
    return difference >= 0 ? difference / 2 : -((1 - difference) / 2);
}
}

wxToolBarAddOnXmlHandler::wxToolBarAddOnXmlHandler()
{
    // GetStyle() can only translate style names registered here; AddWindowStyles() adds the
    // general window ones.
    XRC_ADD_STYLE(wxTB_FLAT);
    XRC_ADD_STYLE(wxTB_DOCKABLE);
    XRC_ADD_STYLE(wxTB_VERTICAL);
    XRC_ADD_STYLE(wxTB_HORIZONTAL);
    // No longer a style of the toolkit; still accepted in resources, meaning nothing.
    AddStyle(wxT("wxTB_3DBUTTONS"), 0);
    XRC_ADD_STYLE(wxTB_TEXT);
    XRC_ADD_STYLE(wxTB_NOICONS);
    XRC_ADD_STYLE(wxTB_NODIVIDER);
    XRC_ADD_STYLE(wxTB_NOALIGN);
    AddWindowStyles();
}

bool wxToolBarAddOnXmlHandler::CanHandle(wxXmlNode* node)
{
    return IsOfClass(node, wxT("wxToolBarAddOn")) ||
           (m_isInside && (IsOfClass(node, wxT("tool")) || IsOfClass(node, wxT("separator"))));
}

wxObject* wxToolBarAddOnXmlHandler::DoCreateResource()
{
    if (m_class == wxT("tool"))
        return AddTool();
    if (m_class == wxT("separator"))
        return AddSeparator();
    return CreateToolBar();
}

wxObject* wxToolBarAddOnXmlHandler::CreateToolBar()
{
    const long style = GetStyle(wxT("style"), wxNO_BORDER | wxTB_HORIZONTAL) | wxNO_BORDER;
    wxToolBar* toolbar = new wxToolBar(m_parentAsWindow, GetID(), GetPosition(), GetSize(), style, GetName());
    SetupWindow(toolbar);

    // Has to precede the children, because AddTool() centres its bitmaps on the size the toolbar
    // reports at that moment.
    if (HasParam(wxT("bitmapsize")))
        toolbar->SetToolBitmapSize(GetSize(wxT("bitmapsize")));
    if (HasParam(wxT("margins")))
        toolbar->SetMargins(GetSize(wxT("margins")));
    if (HasParam(wxT("packing")))
        toolbar->SetToolPacking(GetLong(wxT("packing")));
    if (HasParam(wxT("separation")))
        toolbar->SetToolSeparation(GetLong(wxT("separation")));

    // Children are created with this handler marked as filling the toolbar,
    // so that their tools and separators come back here.
    const bool wasInside = m_isInside;
    // The previous values are put back after the loop, so a toolbar nested somewhere below another
    // one does not end the filling of the outer one.
    wxToolBar* const outer = m_toolbar;
    m_isInside = true;
    m_toolbar = toolbar;
    for (wxXmlNode* child = m_node->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE ||
            (child->GetName() != wxT("object") && child->GetName() != wxT("object_ref")))
            continue;
        wxObject* created = CreateResFromNode(child, toolbar, nullptr);
        wxControl* control = wxDynamicCast(created, wxControl);
        // AddTool() and AddSeparator() return the toolbar itself, which is a wxControl too.
        // Without the class checks the toolbar would be added to itself as a control.
        if (control && !IsOfClass(child, wxT("tool")) && !IsOfClass(child, wxT("separator")))
            toolbar->AddControl(control);
    }
    m_isInside = wasInside;
    m_toolbar = outer;

    toolbar->Realize();
    return toolbar;
}

wxObject* wxToolBarAddOnXmlHandler::AddTool()
{
    if (!m_toolbar)
    {
        ReportError(wxT("tool only allowed inside a wxToolBarAddOn"));
        return nullptr;
    }
    const wxSize size = m_toolbar->GetToolBitmapSize();
    const wxBitmap bitmap = GetCenteredBitmap(wxT("bitmap"), wxART_TOOLBAR, size);
    const wxBitmap bitmap2 = GetCenteredBitmap(wxT("bitmap2"), wxART_TOOLBAR, size);
    const int id = GetID();
    if (HasParam(wxT("pos")))
    {
        // The toolkit lays its tools out itself; a position only marks the
        // older form of a tool, whose "toggle" makes it a check tool.
        m_toolbar->AddTool(id, wxEmptyString, bitmap, bitmap2, GetBool(wxT("toggle")) ? wxITEM_CHECK : wxITEM_NORMAL,
                           GetText(wxT("tooltip")), GetText(wxT("longhelp")));
    }
    else
    {
        wxItemKind kind = wxITEM_NORMAL;
        if (GetBool(wxT("radio")))
            kind = wxITEM_RADIO;
        // Tested after "radio", so a tool with both flags becomes a check tool.
        if (GetBool(wxT("toggle")))
            kind = wxITEM_CHECK;
        m_toolbar->AddTool(id, GetText(wxT("label")), bitmap, bitmap2, kind, GetText(wxT("tooltip")),
                           GetText(wxT("longhelp")));
    }
    if (GetBool(wxT("disabled")))
    {
        // On some platforms a tool reaches the native toolbar only in Realize(), so this comes
        // before the change of its enabled state. CreateToolBar() realizes again once the
        // remaining children are in.
        m_toolbar->Realize();
        m_toolbar->EnableTool(id, false);
    }
    return m_toolbar;
}

wxObject* wxToolBarAddOnXmlHandler::AddSeparator()
{
    if (!m_toolbar)
    {
        ReportError(wxT("separator only allowed inside a wxToolBarAddOn"));
        return nullptr;
    }
    m_toolbar->AddSeparator();
    return m_toolbar;
}

wxBitmap wxToolBarAddOnXmlHandler::GetCenteredBitmap(const wxString& param, const wxArtClient& client,
                                                     const wxSize& size)
{
    const wxBitmap bitmap = GetBitmap(param, client);
    if (!bitmap.IsOk() || bitmap.GetSize() == size || size.x <= 0 || size.y <= 0)
        return bitmap;

    // A 16x16 bitmap on a 24x24 canvas lands at (4, 4). For a bitmap larger than the canvas the
    // offsets are negative and its edges are cut off.
    const wxPoint offset(CentreOffset(size.x, bitmap.GetWidth()), CentreOffset(size.y, bitmap.GetHeight()));
    wxImage image = bitmap.ConvertToImage();
    if (image.HasAlpha())
    {
        wxImage canvas(size.x, size.y, true);
        canvas.InitAlpha();
        // InitAlpha() starts out opaque; clearing it makes the margin transparent, and Paste()
        // then brings in the bitmap's own alpha.
        std::memset(canvas.GetAlpha(), 0, static_cast<size_t>(size.x) * static_cast<size_t>(size.y));
        canvas.Paste(image, offset.x, offset.y);
        return wxBitmap(canvas);
    }
    // Without a fill colour, Resize() fills the margin with the mask colour, choosing one if the
    // image has none, so it shows as transparent.
    image.Resize(size, offset);
    return wxBitmap(image);
}
