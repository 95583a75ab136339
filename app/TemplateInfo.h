#pragma once

#include <map>
#include <memory>
#include <string>

// One item template offered by a plugin for the New Item dialog: values under
// the keys "product", "category", "icon", "label", "description" and "id",
// narrow text in the local code page. A key the plugin did not supply reads
// as the empty string.
class CTemplateInfo
{
public:
    const std::string& Get(const std::string& key) const;
    // Keeps the first value a key is given.
    void Offer(const std::string& key, const std::string& value) { m_values.emplace(key, value); }

    // A template string as plugins write it: lines split at "\n", fields at
    // "\r", empty lines and fields dropped; the n-th field of a line is
    // offered to the n-th key of the order above, and a later line only fills
    // keys that earlier lines left without a value. An empty string gives no
    // template; separators alone give a template with every value empty.
    static std::unique_ptr<CTemplateInfo> Parse(const std::string& text);

private:
    std::map<std::string, std::string> m_values;
};
