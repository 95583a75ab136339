/*
 * Reads single settings for the pages and fits the results to their controls. The three getters
 * differ only in type and share one recovery path: the store first, then the shipped defaults,
 * then the caller's fallback.
 */
#include "settings/PageSettings.h"

#include <algorithm>
#include <boost/property_tree/exceptions.hpp>
#include <boost/property_tree/ptree.hpp>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>

#include "pluginhost/LuaErrorLog.h"
#include "base/ConfigManager.h"

namespace
{
namespace pt = boost::property_tree;

// The getter is passed in so that one try block serves int, bool and string alike.
template <typename T, typename Getter>
T Read(const std::string& key, const T& fallback, Getter get)
{
    try
    {
        return get(*CConfigManager::QueryInstance());
    }
    catch (const pt::ptree_error&)
    {
        // The separator is given because property trees split paths at dots by default; with '/'
        // the key "config/caret/width" is walked as three levels. A default that does not convert
        // to T counts as absent.
        const boost::optional<T> shipped =
            CConfigManager::ShippedDefaults().get_optional<T>(pt::ptree::path_type(key, '/'));
        CLuaErrorLog::Write("Settings: \"" + key + "\" is missing or unreadable in the settings file; " +
                            (shipped ? "its default is shown" : "the page's own value is shown") +
                            " and is stored on Apply.");
        return shipped ? *shipped : fallback;
    }
}
}

int CPageSettings::GetInt(const std::string& key, int fallback)
{
    return Read<int>(key, fallback, [&](const CConfigManager& store) { return store.GetInt(key); });
}

bool CPageSettings::GetBoolean(const std::string& key, bool fallback)
{
    return Read<bool>(key, fallback, [&](const CConfigManager& store) { return store.GetBoolean(key); });
}

std::string CPageSettings::GetString(const std::string& key, const std::string& fallback)
{
    return Read<std::string>(key, fallback, [&](const CConfigManager& store) { return store.GetString(key); });
}

void CPageSettings::Show(wxSpinCtrl* spin, int value)
{
    spin->SetValue(std::clamp(value, spin->GetMin(), spin->GetMax()));
}

void CPageSettings::Show(wxSlider* slider, int value)
{
    slider->SetValue(std::clamp(value, slider->GetMin(), slider->GetMax()));
}

// With four entries, 3 selects the last one, while -1 and 4 both select entry 0.
void CPageSettings::Show(wxChoice* choice, int value)
{
    choice->SetSelection(value >= 0 && value < static_cast<int>(choice->GetCount()) ? value : 0);
}
