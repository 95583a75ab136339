#include "pluginhost/PluginsRegistry.h"

#include <algorithm>
#include <stdexcept>
#include <sys/stat.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "platform/LuaText.h"
#include "pluginhost/ScriptSource.h"
#include "base/MessageBox.h"
#include "base/ProgramObjects.h"
#include "base/RapidXMLWrapper.h"
#include "base/RegularFile.h"
#include "base/XmlDocumentWrapper.h"

namespace
{
const wxChar* const kDescriptionName = wxT("plugin.xml");
const wxChar* const kDuplicateSuffix = wxT("_EDA43A6D-C709-4B4D-8D87-0E03FFE41EB2_");

// A plugin.xml is read whole into memory; anything larger than a package
// entry may be is no description but a broken or hostile plugin, in a
// package or in a folder alike.
const size_t kMaxDescriptionBytes = CScriptSource::kMaxPackageEntryBytes;

// Case-insensitive file systems list a folder in the order of the upper-cased
// names; exact order breaks ties so the result never depends on the disk.
bool NameOrder(const wxString& a, const wxString& b)
{
    const int folded = a.Upper().compare(b.Upper());
    return folded != 0 ? folded < 0 : a.compare(b) < 0;
}

std::vector<wxString> SortedEntries(const wxString& folder)
{
    std::vector<wxString> names;
    wxLogNull quiet;
    wxDir dir(folder);
    if (!dir.IsOpened())
        return names;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS); more; more = dir.GetNext(&name))
        names.push_back(name);
    std::sort(names.begin(), names.end(), NameOrder);
    return names;
}

bool IsPackageName(const wxString& name)
{
    const size_t dot = name.rfind(wxT('.'));
    return dot != wxString::npos && name.Mid(dot + 1).Lower() == wxT("zip");
}

// Plugins written elsewhere may use either separator in their codefile.
wxString FileNamePart(const wxString& path)
{
    const size_t slash = path.find_last_of(wxT("/\\"));
    return slash == wxString::npos ? path : path.Mid(slash + 1);
}

wxString FolderOf(const wxString& path)
{
    return wxFileName(path).GetPath();
}
}

// Ids reach Lua through the one conversion of text. Every locale the
// program runs in reads ASCII alike, so only other ids depend on the locale.
void CPluginsRegistry::SIdList::Add(const wxString& id, int serial)
{
    ascii = ascii && id.IsAscii();
    ids.push_back(id);
    narrowIds.push_back(CLuaText::ToLua(id));
    serials.push_back(serial);
}

CPluginsRegistry::~CPluginsRegistry()
{
    Clear();
}

CPluginsRegistry* CPluginsRegistry::QueryInstance()
{
    return &CProgramObjects::Get<CPluginsRegistry>(EProgramObject::PluginsRegistry);
}

void CPluginsRegistry::DeleteInstance()
{
    CProgramObjects::Reset(EProgramObject::PluginsRegistry);
}

const wxString& CPluginsRegistry::PackageSeparator()
{
    static const wxString separator(wxT("#zip:"));
    return separator;
}

void CPluginsRegistry::ScanPlugins(const wxString& folder)
{
    std::set<FolderId> visited;
    ScanFolder(folder, visited);
}

void CPluginsRegistry::ScanFolder(const wxString& folder, std::set<FolderId>& visited)
{
    struct stat info;
    if (::stat(folder.fn_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    // Each real folder is walked once, however many links lead to it: a link
    // into a folder's own parent would be walked for ever, and folders linked
    // to each other many times would be walked once per path.
    if (!visited.insert(FolderId(info.st_dev, info.st_ino)).second)
        return;

    for (const wxString& name : SortedEntries(folder))
    {
        const wxString path = folder + wxT("/") + name;
        if (wxDirExists(path))
            ScanFolder(path, visited);
        else if (name.Lower() == kDescriptionName)
            ParsePluginDescriptionFile(path, false);
        else if (IsPackageName(name))
            ParsePluginDescriptionFile(path, true);
    }
}

bool CPluginsRegistry::ReadPluginDescriptionFromPackage(const wxString& packagePath, std::string& text)
{
    const wxString location = packagePath + PackageSeparator() + kDescriptionName;
    // The archive classes report a broken package through wxLog; the user
    // gets the one box below instead.
    wxLogNull quiet;
    wxFFileInputStream file(packagePath);
    wxZipInputStream zip(file);
    std::unique_ptr<wxZipEntry> entry;
    if (file.IsOk() && zip.IsOk())
    {
        for (entry.reset(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry()))
        {
            if (entry->GetInternalName() == kDescriptionName)
                break;
        }
    }
    if (!entry || !zip.OpenEntry(*entry))
    {
        CMessageBox::Show(location + wxT(" cannot be opened."), wxT("Message"), wxOK | wxCENTRE);
        return false;
    }

    text.clear();
    char buffer[16384];
    bool readable = true;
    while (readable)
    {
        zip.Read(buffer, sizeof buffer);
        text.append(buffer, zip.LastRead());
        if (zip.GetLastError() == wxSTREAM_READ_ERROR || text.size() > kMaxDescriptionBytes)
            readable = false;
        else if (zip.Eof() || zip.LastRead() == 0)
            break;
    }
    if (!readable)
    {
        text.clear();
        CMessageBox::Show(wxT("Can't open destination file '") + location + wxT("' for writing..."), wxT("Message"),
                          wxOK | wxCENTRE);
        return false;
    }
    return true;
}

bool CPluginsRegistry::ParsePluginDescriptionFile(const wxString& path, bool isPackage)
{
    // A pipe or device under a plugin's name would stop the scan.
    struct stat info;
    if (::stat(path.fn_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    CXmlDocumentWrapper document;
    bool parsed = false;
    if (isPackage)
    {
        std::string text;
        if (!ReadPluginDescriptionFromPackage(path, text))
            return false;
        parsed = document.LoadFromText(text);
    }
    else
    {
        std::string text;
        if (CRegularFile::Read(std::string(path.fn_str()), text, kMaxDescriptionBytes) != CRegularFile::EResult::Read)
            return false;
        parsed = document.LoadFromText(text);
    }
    if (!parsed)
        return false;

    CXmlNodeWrapper root = document.AsNode();
    if (root.IsNull() || root.GetValue(wxT("version")) != wxT("2.0"))
        return false;
    m_pluginInfos.emplace_back(CLuaText::PathToLua(isPackage ? path + PackageSeparator() + kDescriptionName : path));

    const wxString codefile = root.GetValue(wxT("codefile"));
    if (codefile.empty())
        return false;
    wxString script;
    if (isPackage)
    {
        script = path + PackageSeparator() + codefile;
    }
    else
    {
        script = FolderOf(path) + wxT("/") + FileNamePart(codefile);
        if (!wxFileName::FileExists(script))
            return false;
    }

    for (CXmlNodeWrapper::Node* node : root.FindNodes(wxT("extension")))
    {
        CXmlNodeWrapper extension(node);
        ParseExtensionInfo(extension, script);
    }
    return true;
}

wxString CPluginsRegistry::UniqueId(const wxString& id)
{
    wxString unique = id;
    // An id given literally with a suffix could meet a generated one; the
    // counter moves on until the id is free.
    while (m_extensions.count(unique))
        unique = id + kDuplicateSuffix + wxString::Format(wxT("%d"), m_duplicateCounter++);
    return unique;
}

void CPluginsRegistry::ParseExtensionInfo(CXmlNodeWrapper& extension, const wxString& pluginScriptPath)
{
    const wxString point = extension.GetValue(wxT("point"));
    const wxString givenId = extension.GetValue(wxT("id"));
    if (point.empty() || givenId.empty())
        return;

    auto record = std::make_unique<CExtensionInfo>(pluginScriptPath);
    const wxString codefile = extension.GetValue(wxT("codefile"));
    if (!codefile.empty())
    {
        const size_t separator = pluginScriptPath.find(PackageSeparator());
        if (separator != wxString::npos)
        {
            record->SetScriptPath(pluginScriptPath.Left(separator) + PackageSeparator() + codefile);
        }
        else
        {
            const wxString own = FolderOf(pluginScriptPath) + wxT("/") + FileNamePart(codefile);
            if (wxFileName::FileExists(own))
                record->SetScriptPath(own);
        }
    }

    auto properties = std::make_unique<CExtensionInfo::PropertyList>();
    for (CXmlNodeWrapper::Node* child : extension.ChildNodes())
    {
        if (child->type() == rapidxml::node_element)
            properties->emplace_back(RapidXMLWrapper::widen(child->name()), CXmlNodeWrapper(child).GetText());
    }
    if (!properties->empty())
        record->SetProperties(std::move(properties));

    const wxString id = UniqueId(givenId);
    m_extensions[id] = std::move(record);
    m_points[point].push_back(id);
    AddToIdList(point, id);
}

void CPluginsRegistry::AddToIdList(const wxString& point, const wxString& id)
{
    // Counted across registries: a registry made again after one was
    // deleted must not give a number out twice.
    static int lastSerial = 0;
    boost::intrusive_ptr<SIdList>& list = m_idLists[point];
    // A list someone holds is left as it was taken; the point gets a new one.
    if (!list || list->use_count() > 1)
        list = new SIdList(list ? *list : SIdList());
    list->Add(id, ++lastSerial);
}

CPluginsRegistry::IdListPtr CPluginsRegistry::GetIdListUnder(const wxString& point) const
{
    static const IdListPtr empty(new SIdList);
    const auto found = m_idLists.find(point);
    return found == m_idLists.end() ? empty : IdListPtr(found->second);
}

bool CPluginsRegistry::GetExtensionsUnderExtensionPoint(const wxString& point, std::vector<wxString>& ids) const
{
    const auto found = m_points.find(point);
    if (found == m_points.end() || found->second.empty())
        return false;
    ids.insert(ids.end(), found->second.begin(), found->second.end());
    return true;
}

CExtensionInfo* CPluginsRegistry::GetExtensionInformation(const wxString& id) const
{
    const auto found = m_extensions.find(id);
    return found == m_extensions.end() ? nullptr : found->second.get();
}

// Asked only to name an extension in a report: a walk is cheap enough.
wxString CPluginsRegistry::GetPointOf(const wxString& id) const
{
    for (const auto& [point, ids] : m_points)
        if (std::find(ids.begin(), ids.end(), id) != ids.end())
            return point;
    return wxString();
}

bool CPluginsRegistry::GetPluginScriptFilePath(const wxString& id, wxString& path) const
{
    const CExtensionInfo* info = GetExtensionInformation(id);
    if (!info)
        return false;
    path = info->GetScriptPath();
    return true;
}

CPluginInfo& CPluginsRegistry::GetPluginsInfo()
{
    if (EndPluginsInfo())
        throw std::out_of_range("no more plugins to list");
    return m_pluginInfos[m_cursor++];
}

void CPluginsRegistry::Clear()
{
    m_extensions.clear();
    m_points.clear();
    m_idLists.clear();
    m_pluginInfos.clear();
    m_cursor = 0;
}

void CPluginsRegistry::StripExtensionInformations()
{
    for (auto& entry : m_extensions)
        entry.second->StripProperties();
}
