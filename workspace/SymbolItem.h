#pragma once

#include <vector>
#include <wx/string.h>

// One entry of a document's symbol outline, as the symbol view shows it.
struct CSymbolItem
{
    int line = -1;   // the line the outline gives; -1 when it gives none
    int scope = 0;   // the image index; outside 0..10 no image is shown
    wxString name;   // the text of the row
    wxString kind;   // the name of the XML element that gave the entry

    CSymbolItem() = default;
    CSymbolItem(const CSymbolItem&) = default;
    CSymbolItem& operator=(const CSymbolItem&) = default;
    // wxString has no moves of its own; swapping is what moving would do,
    // and outlines of thousands of entries are moved on every update.
    CSymbolItem(CSymbolItem&& other) noexcept : line(other.line), scope(other.scope)
    {
        name.swap(other.name);
        kind.swap(other.kind);
    }
    CSymbolItem& operator=(CSymbolItem&& other) noexcept
    {
        line = other.line;
        scope = other.scope;
        name.swap(other.name);
        kind.swap(other.kind);
        return *this;
    }

    bool operator==(const CSymbolItem& other) const
    {
        return line == other.line && scope == other.scope && name == other.name && kind == other.kind;
    }
    bool operator!=(const CSymbolItem& other) const { return !(*this == other); }
};

// The symbol view's orders, by the value each tool stores.
enum ESymbolSortOrder
{
    SORT_ALPHABETIC = 0,
    SORT_TYPE = 1,
    SORT_POSITION = 2
};

struct CCompareSymbolItemName
{
    bool operator()(const CSymbolItem& a, const CSymbolItem& b) const { return a.name.compare(b.name) < 0; }
};

struct CCompareSymbolItemScope
{
    bool operator()(const CSymbolItem& a, const CSymbolItem& b) const { return a.scope < b.scope; }
};

struct CCompareSymbolItemLineNo
{
    bool operator()(const CSymbolItem& a, const CSymbolItem& b) const { return a.line < b.line; }
};

// Sorts by the order's secondary key and then by its primary key (position:
// name, then line; alphabetic: line, then name; type: line, then scope).
// Both passes are stable, so entries with equal primary keys keep the
// secondary order and every outline sorts the same way each time.
void SortSymbolItems(std::vector<CSymbolItem>& items, int order);
