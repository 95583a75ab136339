#pragma once

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <boost/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>
#include <wx/string.h>

#include "pluginhost/ExtensionInfo.h"
#include "pluginhost/PluginInfo.h"

class CXmlNodeWrapper;

// The registry of plugins: which extensions lie under which extension point,
// where each extension's script is, and what its properties are. Filled once
// at start-up by scanning the plugin folders, read-only afterwards.
class CPluginsRegistry
{
public:
    CPluginsRegistry() = default;
    ~CPluginsRegistry();
    CPluginsRegistry(const CPluginsRegistry&) = delete;
    CPluginsRegistry& operator=(const CPluginsRegistry&) = delete;

    static CPluginsRegistry* QueryInstance();
    static void DeleteInstance();

    // Separates a package's path from the path of an entry inside it.
    static const wxString& PackageSeparator();

    // Registers every plugin in the folder and below it: folders holding a
    // plugin.xml, and zip packages. Entries are visited in name order,
    // ignoring case, so the order of extensions is the same on every machine.
    void ScanPlugins(const wxString& folder);

    // Registers one plugin from its plugin.xml (or from the plugin.xml inside
    // a package); false when the plugin was skipped.
    bool ParsePluginDescriptionFile(const wxString& path, bool isPackage);

    // Reads the plugin.xml of a package into memory. When it cannot, the user
    // is told and false is returned.
    bool ReadPluginDescriptionFromPackage(const wxString& packagePath, std::string& text);

    // Registers one extension element; the plugin's script is its default script.
    void ParseExtensionInfo(CXmlNodeWrapper& extension, const wxString& pluginScriptPath);

    // Appends the point's extension ids, in registration order, to the list
    // (which is not cleared); false when the point has no extensions.
    bool GetExtensionsUnderExtensionPoint(const wxString& point, std::vector<wxString>& ids) const;

    // The extension ids under a point, in registration order, with the form
    // Lua sees them in: narrowed with the multibyte conversion of the locale
    // in force when they were added. Shared without locking: like the rest
    // of the plugin host, lists are only used on the UI thread.
    struct SIdList : boost::intrusive_ref_counter<SIdList, boost::thread_unsafe_counter>
    {
        std::vector<wxString> ids;
        std::vector<std::string> narrowIds;
        // All ids are ASCII, which every locale narrows alike.
        bool ascii = true;
        // A number standing for each registered id for the whole life of the
        // process, never given to another id, under which a user of the list
        // may keep what it derived from the id; 0 for ids not registered.
        std::vector<int> serials;

        void Add(const wxString& id, int serial = 0);
    };
    using IdListPtr = boost::intrusive_ptr<const SIdList>;

    // The point's list, made when its extensions were registered and shared
    // rather than copied, so that firing a point costs no copies. A list
    // taken keeps its content when later registrations add to the point.
    // Never null: a point without extensions gives an empty list.
    IdListPtr GetIdListUnder(const wxString& point) const;

    // Null for an unknown id; the registry keeps ownership.
    CExtensionInfo* GetExtensionInformation(const wxString& id) const;

    // The point the extension is registered under; empty for an unknown id.
    wxString GetPointOf(const wxString& id) const;

    // False, leaving the path untouched, for an unknown id.
    bool GetPluginScriptFilePath(const wxString& id, wxString& path) const;

    // Lists the plugins: StartPluginsInfo, then GetPluginsInfo while
    // EndPluginsInfo is false. GetPluginsInfo past the end throws std::out_of_range.
    void StartPluginsInfo() { m_cursor = 0; }
    bool EndPluginsInfo() const { return m_cursor >= m_pluginInfos.size(); }
    CPluginInfo& GetPluginsInfo();

    void Clear();
    void StripExtensionInformations();

private:
    using FolderId = std::pair<unsigned long long, unsigned long long>;

    void ScanFolder(const wxString& folder, std::set<FolderId>& visited);
    wxString UniqueId(const wxString& id);
    void AddToIdList(const wxString& point, const wxString& id);

    size_t m_cursor = 0;
    std::deque<CPluginInfo> m_pluginInfos;
    std::map<wxString, std::unique_ptr<CExtensionInfo>> m_extensions;
    std::map<wxString, std::vector<wxString>> m_points;
    std::map<wxString, boost::intrusive_ptr<SIdList>> m_idLists;
    // Counts the suffixes given to duplicate ids, across every scanned file.
    int m_duplicateCounter = 0;
};
