#include "editor/HotfieldManager.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace
{
// Every live manager, for finding the list that holds an entry (UI thread only).
std::vector<const CHotfieldManager*>& Managers()
{
    static std::vector<const CHotfieldManager*> managers;
    return managers;
}
}

namespace
{
// A field's value moved by a change, held within int: a script may have set
// it anywhere, and a field pushed past the end of what int holds stays there.
int Moved(int value, long long change)
{
    const long long moved = value + change;
    return static_cast<int>(std::clamp<long long>(moved, INT_MIN, INT_MAX));
}
}

bool HFCompare(const CHotfield& a, const CHotfield& b)
{
    return a.num < b.num;
}

CHotfieldManager::CHotfieldManager()
{
    MembershipChanged();
    Managers().push_back(this);
}

CHotfieldManager::~CHotfieldManager()
{
    auto& managers = Managers();
    managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
}

const CHotfieldManager* CHotfieldManager::FindOwner(const CHotfield* entry)
{
    const std::less<const CHotfield*> before;
    for (const CHotfieldManager* manager : Managers())
    {
        const std::vector<CHotfield>& fields = manager->m_fields;
        if (!fields.empty() && !before(entry, fields.data()) && before(entry, fields.data() + fields.size()))
            return manager;
    }
    return nullptr;
}

void CHotfieldManager::MembershipChanged()
{
    m_membership = std::make_shared<char>(0);
}

void CHotfieldManager::Append(int num, int start_pos, int hotfield_len, int value_len)
{
    m_fields.push_back({num, start_pos, hotfield_len, value_len});
    std::sort(m_fields.begin(), m_fields.end(), HFCompare);
    MembershipChanged();
}

void CHotfieldManager::Clear()
{
    m_index = -1;
    // An empty list has handed out nothing (and the view clears it at every
    // caret move, which needs no allocation).
    if (m_fields.empty())
        return;
    m_fields.clear();
    MembershipChanged();
}

CHotfield* CHotfieldManager::Next()
{
    return Step(+1, true);
}

CHotfield* CHotfieldManager::Previous()
{
    return Step(-1, false);
}

// A gap in the numbering wraps as well: stepping runs through consecutive
// numbers only.
CHotfield* CHotfieldManager::Step(int delta, bool wrapToLowest)
{
    if (m_fields.empty())
        return nullptr;
    // A script may have set the index to either end of int.
    const long long wanted = static_cast<long long>(m_index) + delta;
    const auto found = std::find_if(m_fields.begin(), m_fields.end(),
                                    [wanted](const CHotfield& field) { return field.num == wanted; });
    if (found != m_fields.end())
    {
        m_index = found->num;
        return &*found;
    }
    CHotfield& wrapped = wrapToLowest ? m_fields.front() : m_fields.back();
    m_index = wrapped.num;
    return &wrapped;
}

bool CHotfieldManager::IsValid(int position)
{
    const bool inside = std::any_of(m_fields.begin(), m_fields.end(),
                                    [position](const CHotfield& field) { return field.Contains(position); });
    if (!inside)
        Clear();
    return inside;
}

void CHotfieldManager::Fix(int position, bool deleting, int length)
{
    const auto edited = std::find_if(m_fields.begin(), m_fields.end(),
                                     [position](const CHotfield& field) { return field.Contains(position); });
    if (edited == m_fields.end())
        return;
    const long long change = deleting ? -static_cast<long long>(length) : length;
    edited->value_len = Moved(edited->value_len, change);
    for (auto later = edited + 1; later != m_fields.end(); ++later)
    {
        if (later->num > edited->num)
            later->start_pos = Moved(later->start_pos, change);
    }
}
