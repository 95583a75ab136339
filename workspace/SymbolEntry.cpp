/*
 * Builds the type list by comparing each entry's type only with the last one kept.
 */
#include "workspace/SymbolEntry.h"

std::vector<wxString> CollapsedTypes(const std::vector<CSymbolEntry>& entries)
{
    std::vector<wxString> types;
    for (const CSymbolEntry& entry : entries)
    {
        if (types.empty() || types.back() != entry.type)
            types.push_back(entry.type);
    }
    return types;
}
