#include "workspace/PropertyView.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>

#include "platform/LuaText.h"

namespace
{
// Labels and values are shown with control characters as their pictures (the
// grid is only shown: nothing is read back); a long text keeps its lines,
// which the grid shows escaped.
wxString Row(const std::string& text)
{
    return CLuaText::RowFromLua(text);
}

// Modified values in bold, the splitter kept centred.
const long kGridStyle = wxPG_BOLD_MODIFIED | wxPG_SPLITTER_AUTO_CENTER;
}

CPropertyView::CPropertyView(wxWindow* parent, const wxString& caption, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_caption(caption)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_grid = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxSize(400, 400), kGridStyle);
    sizer->Add(m_grid, 1, wxEXPAND | wxALL, 2);
    m_grid->SetExtraStyle(wxPG_EX_HELP_AS_TOOLTIPS);
}

// The grid refuses a second row of the same name; the names are ours and
// never shown.
wxString CPropertyView::NextRowName()
{
    return wxString::Format(wxT("row%lu"), m_rows++);
}

void CPropertyView::Clear()
{
    m_grid->Clear();
}

void CPropertyView::AppendBoolean(const std::string& label, bool value)
{
    m_grid->Append(new wxBoolProperty(Row(label), NextRowName(), value));
}

void CPropertyView::AppendInt(const std::string& label, int value)
{
    m_grid->Append(new wxIntProperty(Row(label), NextRowName(), value));
}

void CPropertyView::AppendFloat(const std::string& label, double value)
{
    m_grid->Append(new wxFloatProperty(Row(label), NextRowName(), value));
}

void CPropertyView::AppendTime(const std::string& label, const std::string& value)
{
    m_grid->Append(new wxStringProperty(Row(label), NextRowName(), Row(value)));
}

void CPropertyView::AppendFile(const std::string& label, const std::string& path)
{
    m_grid->Append(new wxFileProperty(Row(label), NextRowName(), CLuaText::ForRow(CLuaText::PathToWx(path))));
}

void CPropertyView::AppendDir(const std::string& label, const std::string& path)
{
    m_grid->Append(new wxDirProperty(Row(label), NextRowName(), CLuaText::ForRow(CLuaText::PathToWx(path))));
}

void CPropertyView::AppendText(const std::string& label, const std::string& value)
{
    m_grid->Append(new wxStringProperty(Row(label), NextRowName(), Row(value)));
}

void CPropertyView::AppendLongText(const std::string& label, const std::string& value)
{
    m_grid->Append(new wxLongStringProperty(Row(label), NextRowName(), CLuaText::ToWx(value)));
}
