#include "workspace/SymbolItem.h"

#include <algorithm>
#include <numeric>

namespace
{
// Sorting by the secondary key and then, stably, by the primary one is
// sorting once by both keys in turn (ties keep their order): done so, the
// secondary key is compared only where the primary ties. Positions are
// sorted rather than entries, and the entries are put in place at the end.
template <class Primary, class Secondary>
void SortByKeys(std::vector<CSymbolItem>& items, Primary primary, Secondary secondary)
{
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (primary(items[a], items[b]))
            return true;
        if (primary(items[b], items[a]))
            return false;
        return secondary(items[a], items[b]);
    });
    // Puts each entry in its place by following the cycles of the order.
    for (size_t start = 0; start < order.size(); ++start)
    {
        if (order[start] == start)
            continue;
        CSymbolItem held = std::move(items[start]);
        size_t at = start;
        while (order[at] != start)
        {
            const size_t from = order[at];
            items[at] = std::move(items[from]);
            order[at] = at;
            at = from;
        }
        items[at] = std::move(held);
        order[at] = at;
    }
}
}

void SortSymbolItems(std::vector<CSymbolItem>& items, int order)
{
    switch (order)
    {
    case SORT_ALPHABETIC:
        SortByKeys(items, CCompareSymbolItemName(), CCompareSymbolItemLineNo());
        break;
    case SORT_TYPE:
        SortByKeys(items, CCompareSymbolItemScope(), CCompareSymbolItemLineNo());
        break;
    default:
        SortByKeys(items, CCompareSymbolItemLineNo(), CCompareSymbolItemName());
        break;
    }
}
