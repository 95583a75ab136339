/*
 * Serves the rows of a virtual list from positions into a vector owned by someone else. Update
 * rebuilds the positions and the row count, and the text, image and entry lookups all go through
 * Shown, which turns a row into an entry or null.
 */
#include "workspace/SymbolListCtrl.h"

#include "platform/LuaText.h"

namespace
{
// The image list holds the images 0 to 10; wx asserts on every paint of a
// row whose image index lies past the list.
const int kImageCount = 11;
}

CSymbolListCtrl::CSymbolListCtrl(wxWindow* parent, std::vector<CSymbolItem>& source, int id, const wxPoint& pos,
                                 const wxSize& size, long style, const wxValidator& validator, const wxString& name)
    : wxListCtrl(parent, id, pos, size, style, validator, name), m_source(source)
{
}

void CSymbolListCtrl::Update(const wxString& filter)
{
    m_shown.clear();
    m_shown.reserve(m_source.size());
    for (size_t i = 0; i < m_source.size(); ++i)
    {
        if (filter.empty() || m_source[i].name.find(filter) != wxString::npos)
            m_shown.push_back(i);
    }
    SetItemCount(static_cast<long>(m_shown.size()));
}

const CSymbolItem* CSymbolListCtrl::Shown(long item) const
{
    // The second bound matters when the source has shrunk since the last Update: a kept position 4
    // in a source now holding 2 entries gives null.
    if (item < 0 || static_cast<size_t>(item) >= m_shown.size() || m_shown[static_cast<size_t>(item)] >= m_source.size())
        return nullptr;
    return &m_source[m_shown[static_cast<size_t>(item)]];
}

const CSymbolItem& CSymbolListCtrl::GetVirtualItem(long index) const
{
    // Static, so the returned reference stays valid after the call.
    static const CSymbolItem none;
    if (const CSymbolItem* item = Shown(index))
        return *item;
    if (const CSymbolItem* first = Shown(0))
        return *first;
    return m_source.empty() ? none : m_source.front();
}

wxString CSymbolListCtrl::OnGetItemText(long item, long) const
{
    const CSymbolItem* shown = Shown(item);
    return shown ? CLuaText::ForRow(shown->name) : wxString();
}

int CSymbolListCtrl::OnGetItemImage(long item) const
{
    const CSymbolItem* shown = Shown(item);
    if (!shown)
        return 0;
    // Scope 10 gives image 10, while 11 or a negative scope gives -1, which wx draws as no image.
    return shown->scope >= 0 && shown->scope < kImageCount ? shown->scope : -1;
}
