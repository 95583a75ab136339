/*
 * Keeps the settings as one property tree, read from an XML file in the user's data folder and
 * written back as a whole. PrepareSettingsFile has to succeed before the first QueryInstance,
 * because loading throws when the file is absent or unreadable. After that the getters and setters
 * work on the tree in memory, and a setter just marks it modified. The file changes when Save
 * runs, at the latest when DeleteInstance destroys a modified store.
 */
#include "shell/ConfigManager.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <boost/property_tree/xml_parser.hpp>
#include <wx/intl.h>

#include "platform/Platform.h"
#include "shell/AppPaths.h"
#include "shell/FileReplace.h"
#include "shell/MessageBox.h"
#include "shell/RapidXMLWrapper.h"

namespace pt = boost::property_tree;

CConfigManager* CConfigManager::m_pInstance = nullptr;

namespace
{
pt::ptree::path_type Path(const std::string& key)
{
    // Keys are split at slashes instead of the library's default dot, so "config/scheme" means the
    // child scheme of config and a dot can be part of a name.
    return pt::ptree::path_type(key, '/');
}

// The store's own errors for a failed replacement: "cannot open file" and
// "write error"; the old file stays as it was.
void ReplaceFile(const std::string& path, const std::string& bytes)
{
    switch (ReplaceFileContents(path, bytes))
    {
    case EReplaceResult::Done:
        return;
    case EReplaceResult::CannotOpen:
        throw pt::xml_parser_error("cannot open file", path, 0);
    case EReplaceResult::WriteFailed:
        throw pt::xml_parser_error("write error", path, 0);
    }
}

std::string Narrow(const wxString& path)
{
    return RapidXMLWrapper::narrow(path);
}

void Report(const wxString& text)
{
    Platform::DebugOutput(Narrow(text));
    CMessageBox::Show(text, wxT("Message"), wxOK | wxCENTRE | wxICON_WARNING);
}

bool ReadBytes(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file counts as read: the result is true with no bytes.
    bytes = text.str();
    return !in.bad();
}

// A name next to the file that holds nothing yet, for keeping a broken copy.
std::string FreeBackupName(const std::string& path)
{
    std::string candidate = path + ".bak";
    // lstat does not follow links, so a link that points nowhere still counts as a taken name.
    // With .bak and .bak2 present the result ends in .bak3.
    struct stat info;
    for (int n = 2; ::lstat(candidate.c_str(), &info) == 0; ++n)
        candidate = path + ".bak" + std::to_string(n);
    return candidate;
}

bool InstallDefaults(const std::string& path, const wxString& source)
{
    std::string bytes;
    if (!ReadBytes(Narrow(source), bytes))
    {
        Report(wxString::Format(_("The default settings file %s cannot be read; the program is not installed completely."),
                                source));
        return false;
    }
    try
    {
        ReplaceFile(path, bytes);
    }
    catch (const std::exception& error)
    {
        Report(wxString::Format(_("The default settings cannot be installed:\n%s"), RapidXMLWrapper::widen(error.what())));
        return false;
    }
    return true;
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
    if (!CAppPaths::EnsureUserDataDir())
    {
        Report(wxString::Format(_("The folder %s for your settings cannot be created."), CAppPaths::UserDataDir()));
        return false;
    }
    const std::string path = Narrow(SettingsFilePath());
    struct stat info;
    // Only a file that does not exist gets the defaults straight away. Any other stat failure,
    // such as a folder that may not be searched, goes on to the read below, so an existing file is
    // not overwritten unseen.
    if (::stat(path.c_str(), &info) != 0 && errno == ENOENT)
        return InstallDefaults(path, defaults);

    try
    {
        pt::ptree probe;
        pt::read_xml(path, probe);
        // Well-formed XML without a config root is treated as damaged too: the throw lands in the
        // handler below, which moves the file aside.
        if (!probe.get_child_optional("config"))
            throw pt::xml_parser_error("no settings in the file", path, 0);
        return true;
    }
    catch (const pt::xml_parser_error& error)
    {
        // A file that exists but cannot be opened is not ours to move away.
        if (error.message() == "cannot open file")
        {
            Report(wxString::Format(_("Your settings file %s cannot be opened."), SettingsFilePath()));
            return false;
        }
        // The rename comes before the defaults are installed, so the user's damaged file survives
        // under the backup name even if the installation then fails.
        const std::string backup = FreeBackupName(path);
        if (::rename(path.c_str(), backup.c_str()) != 0)
        {
            Report(wxString::Format(_("Your settings file %s is damaged and cannot be moved aside:\n%s"),
                                    SettingsFilePath(), RapidXMLWrapper::widen(error.what())));
            return false;
        }
        if (!InstallDefaults(path, defaults))
            return false;
        Report(wxString::Format(_("Your settings file could not be read:\n%s\n\nIt was kept as %s and the default "
                                  "settings were installed."),
                                RapidXMLWrapper::widen(error.what()), RapidXMLWrapper::widen(backup)));
        return true;
    }
}

CConfigManager* CConfigManager::QueryInstance()
{
    if (!m_pInstance)
    {
        // The store is published only after Load succeeds. If Load throws, the unique_ptr frees
        // it, m_pInstance stays null and the next call tries again.
        std::unique_ptr<CConfigManager> store(new CConfigManager);
        store->Load();
        m_pInstance = store.release();
    }
    return m_pInstance;
}

void CConfigManager::DeleteInstance()
{
    // Deleting writes unsaved changes through the destructor. Without an instance this does
    // nothing, and a later QueryInstance reads the file afresh.
    delete m_pInstance;
    m_pInstance = nullptr;
}

CConfigManager::~CConfigManager()
{
    // Goes through SaveOrReport because an exception leaving a destructor would end the program.
    if (m_bModified)
        SaveOrReport();
}

void CConfigManager::SaveOrReport()
{
    try
    {
        Save();
    }
    catch (const std::exception& error)
    {
        // Showing the message can itself throw, for instance when memory runs out; the debug
        // output is then the last resort.
        try
        {
            Report(wxString::Format(_("Your settings could not be saved:\n%s"), RapidXMLWrapper::widen(error.what())));
        }
        catch (...)
        {
            Platform::DebugOutput(std::string("settings not saved: ") + error.what());
        }
    }
}

void CConfigManager::Load()
{
    // Parsed into a separate tree first, so a read that throws leaves the current settings as they
    // were.
    pt::ptree fresh;
    pt::read_xml(Narrow(SettingsFilePath()), fresh);
    m_tree.swap(fresh);
}

void CConfigManager::Save()
{
    // The whole text is built in memory before the file is touched. The modified mark is cleared
    // last, so after a failed save the changes still count as unsaved.
    std::ostringstream text;
    pt::write_xml(text, m_tree);
    ReplaceFile(Narrow(SettingsFilePath()), text.str());
    m_bModified = false;
}

bool CConfigManager::GetBoolean(const std::string& key) const
{
    // The getters have no default: a missing key or a value that does not convert throws a
    // property tree exception.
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
    // Set even when the value equals the old one. The put that follows creates missing levels of
    // the path.
    m_bModified = true;
    m_tree.put(Path(key), value);
}

void CConfigManager::SetInt(const std::string& key, int value)
{
    m_bModified = true;
    m_tree.put(Path(key), value);
}

void CConfigManager::SetString(const std::string& key, const std::string& value)
{
    m_bModified = true;
    m_tree.put(Path(key), value);
}
