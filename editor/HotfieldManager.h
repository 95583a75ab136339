#pragma once

#include <memory>
#include <vector>

// One snippet field: where its text starts, the length the plugin gave it
// when it was registered (kept for the plugin, never read here) and the
// current length of its text, which follows typing inside the field.
struct CHotfield
{
    int num;
    int start_pos;
    int hotfield_len;
    int value_len;

    // Both ends count: the caret just after the field's text is still in it.
    // Scripts may set any values, so the end is summed wider than int.
    bool Contains(int position) const
    {
        return start_pos <= position && position <= static_cast<long long>(start_pos) + value_len;
    }
};

// Fields are ordered by number.
bool HFCompare(const CHotfield& a, const CHotfield& b);

// The snippet fields of one editor view. A plugin registers the fields of a
// snippet it inserted, picks the current one and steps through them by
// number (wrapping at both ends); the view keeps them in place while text is
// typed or deleted inside the current field, and drops them all once the
// caret leaves every field. Positions, lengths and numbers only: what the
// fields hold is the plugin's business.
class CHotfieldManager
{
public:
    CHotfieldManager();
    ~CHotfieldManager();
    CHotfieldManager(const CHotfieldManager&) = delete;
    CHotfieldManager& operator=(const CHotfieldManager&) = delete;

    void Append(int num, int start_pos, int hotfield_len, int value_len);
    void Clear();
    void SetIndex(int index) { m_index = index; }
    int GetIndex() const { return m_index; }

    // The field numbered one above (below) the index, or, when there is none,
    // the lowest (highest) numbered field, whose number becomes the index.
    // Null without fields; the index is then left as it was. The pointer is
    // valid until the list changes.
    CHotfield* Next();
    CHotfield* Previous();

    // Whether some field contains the position; when none does, every field
    // is dropped.
    bool IsValid(int position);

    // Before `length` characters are inserted at (or deleted from) the
    // position: the first field containing it grows (shrinks) by the whole
    // length, and the fields after it in the list with a greater number move.
    void Fix(int position, bool deleting, int length);

    const std::vector<CHotfield>& GetFields() const { return m_fields; }

    // For holders of an entry's address (scripts): expires when the list
    // gains or loses entries, which may move or free every entry, and when
    // the manager goes. Edits of an entry's values keep it.
    std::weak_ptr<const void> GetMembership() const { return m_membership; }
    // The live manager whose list holds the entry, or null.
    static const CHotfieldManager* FindOwner(const CHotfield* entry);

private:
    CHotfield* Step(int delta, bool wrapToLowest);
    void MembershipChanged();

    int m_index = -1;
    std::vector<CHotfield> m_fields;
    std::shared_ptr<const void> m_membership;
};
