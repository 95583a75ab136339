#include "workspace/ChoiceToolBar.h"

#include <algorithm>
#include <wx/settings.h>

CChoiceToolBar::CChoiceToolBar(wxWindow* parent)
    : wxToolBar(parent, wxID_ANY, wxDefaultPosition, wxSize(16, 16), wxTB_FLAT | wxTB_NODIVIDER,
                wxT("Symbol View Toolbar"))
{
}

void CChoiceToolBar::AddChoice(int id, const wxString& label, const wxBitmap& bitmap, const wxString& shortHelp,
                               const wxString& longHelp)
{
    AddTool(id, label, bitmap, bitmap, wxITEM_CHECK, shortHelp, longHelp);
    m_choices.push_back(id);
    if (m_choices.size() == 1)
        wxToolBar::ToggleTool(id, true);
}

void CChoiceToolBar::Finish()
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    Realize();
    SetInitialSize();
}

void CChoiceToolBar::ToggleTool(int id, bool toggle)
{
    if (!IsChoice(id))
        wxToolBar::ToggleTool(id, toggle);
    else if (toggle)
        TurnOn(id);
}

// The toolkit has already toggled the clicked tool. A click on the choice
// that is on released its button: it is pressed again here and the click
// counts as handled, so that nothing is sent. (Answering false would only
// put back the state kept here, and leave the button drawn released.)
bool CChoiceToolBar::OnLeftClick(int id, bool toggleDown)
{
    if (!IsChoice(id))
        return wxToolBar::OnLeftClick(id, toggleDown);
    if (!toggleDown)
    {
        wxToolBar::ToggleTool(id, true);
        return true;
    }
    TurnOn(id);
    return wxToolBar::OnLeftClick(id, true);
}

bool CChoiceToolBar::IsChoice(int id) const
{
    return std::find(m_choices.begin(), m_choices.end(), id) != m_choices.end();
}

void CChoiceToolBar::TurnOn(int id)
{
    for (const int choice : m_choices)
        wxToolBar::ToggleTool(choice, choice == id);
}
