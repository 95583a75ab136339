#include "base/ConfigManager.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <boost/property_tree/xml_parser.hpp>
#include <wx/intl.h>

#include "platform/FileReplace.h"
#include "platform/LuaText.h"
#include "platform/Platform.h"
#include "platform/XmlNesting.h"
#include "base/AppPaths.h"
#include "base/FileAside.h"
#include "base/MessageBox.h"
#include "base/OutputNotices.h"
#include "base/ProgramObjects.h"
#include "base/RegularFile.h"
#include "base/XmlDocumentWrapper.h"

namespace pt = boost::property_tree;

wxString CConfigManager::s_stopGap;
wxString CConfigManager::s_stopGapReason;
wxString CConfigManager::s_defaults;
bool CConfigManager::s_completeOnLoad = false;
bool CConfigManager::s_refusalSaid = false;

namespace
{
bool IsNameStart(unsigned char c)
{
    return std::isalpha(c) || c == '_' || c == ':' || c >= 0x80;
}

bool IsNameChar(unsigned char c)
{
    return IsNameStart(c) || std::isdigit(c) || c == '-' || c == '.';
}

// Each "/"-separated part of a key becomes an element name in the file, so
// it must be an XML name: "config/my key", "config//x" and "config/a/" would
// make a file that cannot be read back.
bool IsXmlNamePath(const std::string& key)
{
    size_t start = 0;
    for (;;)
    {
        const size_t end = std::min(key.find('/', start), key.size());
        if (end == start || !IsNameStart(static_cast<unsigned char>(key[start])))
            return false;
        for (size_t i = start + 1; i < end; ++i)
            if (!IsNameChar(static_cast<unsigned char>(key[i])))
                return false;
        if (end == key.size())
            return true;
        start = end + 1;
    }
}

pt::ptree::path_type Path(const std::string& key)
{
    if (!IsXmlNamePath(key))
        throw std::invalid_argument("settings key \"" + key + "\" is not a \"/\"-separated path of XML names");
    return pt::ptree::path_type(key, '/');
}

// XML cannot carry a zero byte or the other control characters but tab and
// line ends, not even escaped.
void CheckValue(const std::string& key, const std::string& value)
{
    for (const char c : value)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            throw std::invalid_argument("the value for settings key \"" + key +
                                        "\" holds a control character that the settings file cannot keep");
}

// The store's own errors for a failed replacement: "cannot open file" (also
// for a target that is read-only, not a file or a link to nothing) and "write
// error", each followed by the system's reason, so the user learns whether
// the disk is full or the file is locked; the old file stays as it was.
void ReplaceFile(const std::string& path, const std::string& bytes)
{
    const SReplaceOutcome outcome = ReplaceFileContents(path, bytes);
    switch (outcome.result)
    {
    case EReplaceResult::Done:
        return;
    case EReplaceResult::CannotOpen:
    case EReplaceResult::LinkRefused:
    case EReplaceResult::FolderRefused:
        throw pt::xml_parser_error("cannot open file: " + outcome.ErrorText(), path, 0);
    case EReplaceResult::WriteFailed:
    case EReplaceResult::Replaced:
    case EReplaceResult::Kept:
        throw pt::xml_parser_error("write error: " + outcome.ErrorText(), path, 0);
    }
}

// Paths reach the file system in the toolkit's file-name encoding, which
// names every file, whatever the locale.
std::string FileName(const wxString& path)
{
    return std::string(path.fn_str());
}

void Report(const wxString& text, wxWindow* parent = nullptr)
{
    Platform::DebugOutput(CLuaText::ToLua(text));
    CMessageBox::Show(text, wxT("Message"), wxOK | wxCENTRE | wxICON_WARNING, parent);
}

wxString SystemReason(int error)
{
    return CLuaText::ToWx(std::strerror(error));
}

// Whether a failure in the data folder is the folder's own: it cannot be
// made, entered or written (mode 0000 or 0555, another user's, a read-only
// file system), or it is full (`error`).
bool DataFolderRefuses(int error)
{
    return error == ENOSPC || error == EDQUOT ||
           ::access(FileName(CAppPaths::UserDataDir()).c_str(), W_OK | X_OK) != 0;
}

bool ReadBytes(const std::string& path, std::string& bytes)
{
    return CRegularFile::Read(path, bytes) == CRegularFile::EResult::Read;
}

// The shipped file is a few kilobytes; one far larger is no settings file
// but a damaged one (see CFileAside).
const size_t kMaxSettingsBytes = CFileAside::kLargestKeptFile;

// The property tree's reader, on bytes read without blocking and measured
// first; its errors name the file as when it reads the file itself.
void ReadSettings(const std::string& path, pt::ptree& tree)
{
    std::string bytes;
    const CRegularFile::EResult read = CRegularFile::Read(path, bytes, kMaxSettingsBytes);
    if (read == CRegularFile::EResult::TooLarge)
        throw pt::xml_parser_error("larger than " + std::to_string(kMaxSettingsBytes) + " bytes", path, 0);
    if (read != CRegularFile::EResult::Read)
        throw pt::xml_parser_error("cannot open file", path, 0);
    if (!CXmlNesting::IsWithinLimit(bytes.data(), bytes.size()))
        throw pt::xml_parser_error("elements nested more than " + std::to_string(CXmlNesting::kLimit) + " deep", path,
                                   0);
    std::istringstream text(bytes);
    try
    {
        pt::read_xml(text, tree);
    }
    catch (const pt::xml_parser_error& error)
    {
        throw pt::xml_parser_error(error.message(), path, error.line());
    }
    // The tree's reader takes any end tag as the end of the element it is
    // in: one whose name was damaged would read as another tree, and the
    // user's values in it would be lost at the next save.
    CXmlDocumentWrapper whole;
    if (!whole.LoadFromText(bytes, true))
    {
        const size_t at = std::min(whole.ErrorOffset(), bytes.size());
        throw pt::xml_parser_error(whole.ErrorText(), path,
                                   1 + static_cast<unsigned long>(std::count(bytes.begin(), bytes.begin() + at, '\n')));
    }
}

// The text of a tree, read back first: a good file is never replaced by one
// that the next start could not read.
std::string PrintChecked(const pt::ptree& tree)
{
    std::ostringstream text;
    pt::write_xml(text, tree);
    std::istringstream probe(text.str());
    pt::ptree readBack;
    pt::read_xml(probe, readBack);
    return text.str();
}

// The shipped defaults; without them the program is not whole, which the
// user is told after what was found (if anything).
bool ReadDefaults(const wxString& source, const wxString& found, std::string& bytes)
{
    if (ReadBytes(FileName(source), bytes))
        return true;
    const wxString missing = wxString::Format(
        _("The default settings file %s cannot be read; the program is not installed completely."), source);
    Report(found.empty() ? missing : found + wxT("\n\n") + missing);
    return false;
}

}

wxString CConfigManager::SettingsFilePath()
{
    return CAppPaths::UserDataDir() + wxT("/ScintillaConfig.xml");
}

wxString CConfigManager::DefaultSettingsFilePath()
{
    return GetExeDirectory() + wxT("/rc/ScintillaConfig.xml");
}

bool CConfigManager::PrepareSettingsFile(const wxString& defaults)
{
    s_stopGap.clear();
    s_stopGapReason.clear();
    s_completeOnLoad = false;
    s_refusalSaid = false;
    s_defaults = defaults;
    if (!CAppPaths::EnsureUserDataDir())
    {
        const int error = errno;
        const wxString why = SystemReason(error);
        return ServeDefaultsWithANotice(wxString::Format(_("The folder %s for your settings cannot be created (%s)"),
                                                         CAppPaths::UserDataDir(), why),
                                        why, defaults, error);
    }
    // A folder the user may not enter (mode 0000) is the folder's state, as
    // a full or read-only one is, not the settings file's.
    if (::access(FileName(CAppPaths::UserDataDir()).c_str(), X_OK) != 0)
    {
        const int error = errno;
        const wxString why = SystemReason(error);
        return ServeDefaultsWithANotice(
            wxString::Format(_("The folder %s for your settings cannot be read (%s)"), CAppPaths::UserDataDir(), why),
            why, defaults, error);
    }
    const std::string path = FileName(SettingsFilePath());
    struct stat link;
    if (::lstat(path.c_str(), &link) != 0 && errno == ENOENT)
        return InstallDefaults(path, defaults);

    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
    {
        const int error = errno;
        return ServeDefaultsWithABox(UnreachedTarget(error), SystemReason(error), defaults);
    }
    if (!S_ISREG(info.st_mode))
        return ServeDefaultsWithABox(wxString::Format(_("Your settings file %s is not a file."), SettingsFilePath()),
                                     _("it is not a file"), defaults);

    try
    {
        pt::ptree probe;
        ReadSettings(path, probe);
        if (!probe.get_child_optional("config"))
            throw pt::xml_parser_error("no settings in the file", path, 0);
        CompleteFromDefaults(path, probe);
        return true;
    }
    catch (const pt::xml_parser_error& error)
    {
        // A file that exists but cannot be read is not ours to move away.
        if (error.message() == "cannot open file")
            return ServeDefaultsWithABox(
                wxString::Format(_("Your settings file %s cannot be opened."), SettingsFilePath()),
                _("it cannot be opened"), defaults);
        return ReplaceDamaged(path, CLuaText::ToWx(error.what()), defaults);
    }
}

// What a settings path that reaches no file is, as the system says it.
wxString CConfigManager::UnreachedTarget(int error)
{
    if (error == ELOOP)
        return wxString::Format(_("Your settings file %s is a link that leads round in a loop."), SettingsFilePath());
    if (error == ENOENT || error == ENOTDIR)
        return wxString::Format(_("Your settings file %s is a link to a file that does not exist."),
                                SettingsFilePath());
    return wxString::Format(_("Your settings file %s cannot be opened (%s)."), SettingsFilePath(),
                            CLuaText::ToWx(std::strerror(error)));
}

// A file that does not read whole is kept for the user to mend, and the
// defaults take its place. Where they cannot (a link whose target takes no
// writing, a file that could not be kept), they serve this session only and
// the file stays as it is: the program runs, and says so once. Only without
// the defaults themselves does the start end, with a box that names the
// damage and the copy.
bool CConfigManager::ReplaceDamaged(const std::string& path, const wxString& damage, const wxString& defaults)
{
    const CFileAside::SKept kept = CFileAside::KeepAside(path);
    const wxString found =
        kept.Kept() ? wxString::Format(_("Your settings file could not be read (%s): it is kept as %s"), damage,
                                       CLuaText::PathToWx(kept.name))
                    : wxString::Format(_("Your settings file could not be read (%s) and cannot be kept aside (%s)"),
                                       damage, kept.why);
    std::string bytes;
    if (!ReadDefaults(defaults, found.EndsWith(wxT(".")) ? found : found + wxT("."), bytes))
        return false;
    const SReplaceOutcome installed = kept.Kept() ? CFileAside::WriteInItsPlace(path, kept, bytes)
                                                  : SReplaceOutcome{EReplaceResult::CannotOpen, 0, false};
    if (installed.Done())
    {
        COutputNotices::Say(CLuaText::ToLua(found + _(", and the default settings were installed.")));
        return true;
    }
    const wxString why = kept.Kept() ? CLuaText::ToWx(installed.ErrorText()) : kept.why;
    return ServeDefaultsWithANotice(
        found + (kept.Kept() ? wxString::Format(_("; the default settings cannot be written in its place (%s)"), why)
                             : wxString(_("; it is left as it is"))),
        why, defaults, kept.Kept() ? installed.error : 0);
}

// A data folder that takes no writing (a full or read-only file system, a
// folder of another user's) installs nothing: the shipped defaults are read
// in place of the file for this session, and the user reads why once, in
// Plugins Output, rather than in a box before the window about what cannot
// be mended there.
bool CConfigManager::InstallDefaults(const std::string& path, const wxString& defaults)
{
    std::string bytes;
    if (!ReadDefaults(defaults, wxString(), bytes))
        return false;
    const SReplaceOutcome installed = ReplaceFileContents(path, bytes);
    if (installed.Done())
        return true;
    const wxString why = CLuaText::ToWx(installed.ErrorText());
    return ServeDefaultsWithANotice(
        wxString::Format(_("The default settings cannot be installed as %s (%s)"), SettingsFilePath(), why), why,
        defaults, installed.error);
}

// The one way the program runs on its defaults without a usable settings
// file: they are read from the program's folder for the session, and every
// save is refused with `why`. False, said in a box, when the defaults
// themselves cannot be read.
bool CConfigManager::ServeDefaults(const wxString& found, const wxString& why, const wxString& defaults)
{
    std::string bytes;
    if (!ReadDefaults(defaults, found.EndsWith(wxT(".")) ? found : found + wxT("."), bytes))
        return false;
    s_stopGap = defaults;
    s_stopGapReason = why;
    return true;
}

// What the user cannot mend from the editor (the data folder's state, a
// file only a damaged target could take): said once, in Plugins Output.
// `error`, the system's, tells a full folder.
bool CConfigManager::ServeDefaultsWithANotice(const wxString& found, const wxString& why, const wxString& defaults,
                                              int error)
{
    if (!ServeDefaults(found, why, defaults))
        return false;
    s_refusalSaid = DataFolderRefuses(error);
    COutputNotices::Say(CLuaText::ToLua(
        found + _(": the default settings are used for this session, and changes to them cannot be saved until "
                  "that is mended.")));
    return true;
}

// Something else in the settings file's place (a folder, a pipe, a link to
// nothing or in a loop, a file the user may not read): a box before the
// window, since the program runs on defaults until that file is mended.
bool CConfigManager::ServeDefaultsWithABox(const wxString& problem, const wxString& why, const wxString& defaults)
{
    if (!ServeDefaults(problem, why, defaults))
        return false;
    Report(problem + wxT("\n\n") +
           _("The default settings are used for this session; changes to them cannot be saved until the file is "
             "repaired."));
    return true;
}

const pt::ptree& CConfigManager::ShippedDefaults()
{
    static wxString s_readFrom;
    static pt::ptree s_tree;
    const wxString path = s_defaults.empty() ? DefaultSettingsFilePath() : s_defaults;
    if (path != s_readFrom)
    {
        s_readFrom = path;
        s_tree.clear();
        try
        {
            ReadSettings(FileName(path), s_tree);
        }
        catch (const pt::xml_parser_error& error)
        {
            Platform::DebugOutput(std::string("default settings not read: ") + error.what());
            s_tree.clear();
        }
    }
    return s_tree;
}

// Matches nodes by name, the first of a name on each side; comments and
// attributes of the defaults are not settings and are not copied.
bool CConfigManager::AddMissingDefaults(pt::ptree& user, const pt::ptree& defaults)
{
    bool added = false;
    for (const auto& child : defaults)
    {
        if (child.first == "<xmlcomment>" || child.first == "<xmlattr>")
            continue;
        const auto found = user.find(child.first);
        if (found == user.not_found())
        {
            user.push_back(child);
            added = true;
        }
        else
        {
            added = AddMissingDefaults(found->second, child.second) || added;
        }
    }
    return added;
}

void CConfigManager::CompleteFromDefaults(const std::string& path, pt::ptree& user)
{
    if (!AddMissingDefaults(user, ShippedDefaults()))
        return;
    try
    {
        ReplaceFile(path, PrintChecked(user));
    }
    catch (const std::exception& error)
    {
        // A data folder that takes no writing: said as the defaults served
        // for a file that cannot be installed are, once and with no box.
        s_completeOnLoad = true;
        s_refusalSaid = DataFolderRefuses(0);
        COutputNotices::Say(CLuaText::ToLua(
            wxString::Format(_("Your settings file %s lacks settings that this version reads, and the completed file "
                               "cannot be saved (%s): the missing settings take their default values for this "
                               "session."),
                             SettingsFilePath(), CLuaText::ToWx(error.what()))));
    }
}

CConfigManager* CConfigManager::QueryInstance()
{
    return &CProgramObjects::Get<CConfigManager>(EProgramObject::ConfigManager, [] {
        std::unique_ptr<CConfigManager> store(new CConfigManager);
        store->Load();
        return store.release();
    });
}

void CConfigManager::DeleteInstance()
{
    CProgramObjects::Reset(EProgramObject::ConfigManager);
}

CConfigManager::~CConfigManager()
{
    if (m_bModified)
        SaveTellingTheUserOnce(nullptr);
}

bool CConfigManager::SaveTellingTheUserOnce(wxWindow* parent)
{
    try
    {
        Save();
        return true;
    }
    catch (const std::exception& error)
    {
        if (m_toldOfChange && *m_toldOfChange == m_changes)
        {
            Platform::DebugOutput(std::string("Quillmere: settings not saved again: ") + error.what());
            return false;
        }
        try
        {
            Report(wxString::Format(_("Your settings could not be saved:\n%s"), CLuaText::ToWx(error.what())), parent);
            m_toldOfChange = m_changes;
        }
        catch (...)
        {
            Platform::DebugOutput(std::string("Quillmere: settings not saved: ") + error.what());
        }
        return false;
    }
}

void CConfigManager::Load()
{
    pt::ptree fresh;
    ReadSettings(FileName(s_stopGap.empty() ? SettingsFilePath() : s_stopGap), fresh);
    if (s_completeOnLoad)
        AddMissingDefaults(fresh, ShippedDefaults());
    m_tree.swap(fresh);
}

void CConfigManager::Save()
{
    // The defaults stand in for a file that could not be used; they never
    // replace it.
    if (!s_stopGap.empty())
        throw pt::xml_parser_error("cannot open file: " + CLuaText::ToLua(s_stopGapReason),
                                   FileName(SettingsFilePath()), 0);
    ReplaceFile(FileName(SettingsFilePath()), PrintChecked(m_tree));
    m_bModified = false;
}

bool CConfigManager::GetBoolean(const std::string& key) const
{
    return m_tree.get<bool>(Path(key));
}

int CConfigManager::GetInt(const std::string& key) const
{
    return m_tree.get<int>(Path(key));
}

std::string CConfigManager::GetString(const std::string& key) const
{
    return m_tree.get<std::string>(Path(key));
}

void CConfigManager::SetBoolean(const std::string& key, bool value)
{
    Put(key, value ? "true" : "false");
}

void CConfigManager::SetInt(const std::string& key, int value)
{
    Put(key, std::to_string(value));
}

void CConfigManager::SetString(const std::string& key, const std::string& value)
{
    CheckValue(key, value);
    Put(key, value);
}

// Every setter marks the store modified; only another value is a change.
void CConfigManager::Put(const std::string& key, const std::string& text)
{
    const pt::ptree::path_type path = Path(key);
    const boost::optional<std::string> was = m_tree.get_optional<std::string>(path);
    m_tree.put(path, text);
    m_bModified = true;
    if (!was || *was != text)
        ++m_changes;
}
