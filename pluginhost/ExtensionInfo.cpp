/*
 * Looks up an extension's property by walking its list.
 */
#include "pluginhost/ExtensionInfo.h"

bool CExtensionInfo::GetProperty(const wxString& name, wxString& value) const
{
    if (!m_properties)
        return false;
    for (const Property& property : *m_properties)
    {
        if (property.first == name)
        {
            value = property.second;
            return true;
        }
    }
    // The caller's value stays as it was.
    return false;
}
