/*
 * Splits a plugin's template text with one splitter used twice, first into lines and then into
 * fields; a field's position picks the key it is offered to.
 */
#include "app/TemplateInfo.h"

#include <algorithm>

namespace
{
const char* const kKeys[] = {"product", "category", "icon", "label", "description", "id"};

// The non-empty pieces of the text between separators.
template <class Take>
void ForEachPiece(const std::string& text, char separator, Take take)
{
    size_t start = 0;
    while (start <= text.size())
    {
        // find gives npos after the last separator; the clamp to the text's size ends the last
        // piece there, and the next start then ends the loop.
        const size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            take(text.substr(start, end - start));
        start = end + 1;
    }
}
}

const std::string& CTemplateInfo::Get(const std::string& key) const
{
    static const std::string empty;
    const auto found = m_values.find(key);
    return found == m_values.end() ? empty : found->second;
}

std::unique_ptr<CTemplateInfo> CTemplateInfo::Parse(const std::string& text)
{
    if (text.empty())
        return nullptr;
    auto info = std::make_unique<CTemplateInfo>();
    ForEachPiece(text, '\n', [&info](const std::string& line) {
        // Counts non-empty fields only: "a\r\rb" gives "b" to "category", not to "icon".
        size_t field = 0;
        ForEachPiece(line, '\r', [&info, &field](const std::string& value) {
            // Fields beyond the six keys have nowhere to go.
            if (field < sizeof kKeys / sizeof kKeys[0])
                info->Offer(kKeys[field], value);
            ++field;
        });
    });
    return info;
}
