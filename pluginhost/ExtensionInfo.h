#pragma once

#include <memory>
#include <utility>
#include <vector>
#include <wx/string.h>

// What the registry knows of one extension: its script and the name/value
// properties given as child elements of its extension element.
class CExtensionInfo
{
public:
    using Property = std::pair<wxString, wxString>;
    using PropertyList = std::vector<Property>;

    explicit CExtensionInfo(const wxString& scriptPath) : m_scriptPath(scriptPath) {}

    // A file path, or "<package path>#zip:<entry>" for a script inside a package.
    const wxString& GetScriptPath() const { return m_scriptPath; }
    void SetScriptPath(const wxString& path) { m_scriptPath = path; }

    // The properties in document order, or null when the extension has none.
    const PropertyList* GetProperties() const { return m_properties.get(); }
    void SetProperties(std::unique_ptr<PropertyList> properties) { m_properties = std::move(properties); }
    void StripProperties() { m_properties.reset(); }

    // The value of the first property with exactly that name; false when none.
    bool GetProperty(const wxString& name, wxString& value) const;

private:
    wxString m_scriptPath;
    std::unique_ptr<PropertyList> m_properties;
};
