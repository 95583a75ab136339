#pragma once

#include <optional>
#include <string>
#include <boost/property_tree/ptree.hpp>
#include <wx/string.h>

class wxWindow;

// The user's settings: one tree of text values under "/"-separated keys
// ("config/tab/width"), kept in memory and stored as "ScintillaConfig.xml" in
// the user data directory. The store knows no keys or defaults; the shipped
// default file holds every key the settings pages read.
//
// Failures reach the caller as the property tree's exceptions: a missing key
// (ptree_bad_path), a value of the wrong type (ptree_bad_data), an unreadable
// or malformed file (xml_parser_error). Keys must be "/"-separated XML names
// and string values must not hold control characters other than tab and line
// ends: the file could not keep them. Getters and setters refuse others with
// std::invalid_argument naming the key, and change nothing.
class CConfigManager
{
public:
    // Created and loaded on first use; when loading fails the error
    // propagates and no instance is kept.
    static CConfigManager* QueryInstance();

    // Saves a modified store, then ends it. Never throws: a failed save is
    // told to the user as SaveTellingTheUserOnce tells it, since the
    // program is closing.
    static void DeleteInstance();

    // Start-up step before the first QueryInstance: makes sure a readable
    // settings file exists. Creates the user data directory; installs the
    // program's default file when the user has none. A file that does not
    // read whole (malformed, an end tag that names another element, no
    // config element, such as an empty file left by a crash, or more than
    // 4 MiB, which no settings ever fill) is kept aside as the damaged recent
    // lists are (CFileAside::KeepAside: the first free "….bak" name, a link
    // staying a link, bytes already kept not kept again), the defaults are
    // installed in its place, and Plugins Output says so once
    // (COutputNotices). Where they cannot be installed (a link to a target
    // that takes no writing, a file that could not be kept), the store
    // serves them for the session without saving, the file as it was, and
    // Plugins Output says that once instead.
    // False when the defaults themselves cannot be read (the user has been
    // told why, the damage and the copy named). The defaults come from the
    // program's rc folder.
    // A usable file from an older version gains every key of the defaults it
    // lacks, with the default value, and is saved once; values, comments and
    // keys the defaults do not know stay. A file that lacks nothing is not
    // written. When the completed file cannot be saved the user is told once
    // (Plugins Output) and the store completes the file in memory for this
    // session.
    // Something that is no usable file at the path (a folder, a pipe, a link
    // to nothing or in a loop, a file this user cannot read) is left alone:
    // the user is told in a box and the store serves the defaults for the
    // session without saving. A data folder that takes no writing (full,
    // read-only, another user's, not to be made) or that the user may not
    // enter (mode 0000) serves them too, said once in Plugins Output.
    // While the defaults serve, every save fails with the reason found here
    // ("cannot open file: No space left on device").
    static bool PrepareSettingsFile(const wxString& defaults = DefaultSettingsFilePath());

    // Whether PrepareSettingsFile told the user that the settings cannot be
    // written because the data folder itself takes none (not to be made or
    // entered, read-only, another user's, full), and why: the other files a
    // start writes there (the default shortcuts, the shipped scheme) then
    // fail for the same reason, which is not said again, not even on
    // standard error.
    static bool DataFolderRefusalSaid() { return s_refusalSaid; }

    static wxString SettingsFilePath();
    static wxString DefaultSettingsFilePath();

    // The shipped defaults last given to PrepareSettingsFile (the program's
    // own when none was), read once; empty when they cannot be read.
    static const boost::property_tree::ptree& ShippedDefaults();

    // Adds to `user` every node of `defaults` it lacks, recursively, with
    // the default's value; nothing present is changed. True when a node was
    // added.
    static bool AddMissingDefaults(boost::property_tree::ptree& user, const boost::property_tree::ptree& defaults);

    // Replaces the in-memory tree with the file's; the modified flag is kept.
    void Load();

    // Writes the whole tree. The text is read back first and goes to a
    // temporary file beside the settings file, which then replaces it, so a
    // failed save leaves the old file whole; the modified flag stays set on
    // failure. A file without write permission or a link to nothing is not
    // replaced ("cannot open file"). The error's message ends with the
    // system's reason ("cannot open file: Permission denied").
    void Save();
    // Save for the user: a failure is told in one box (over `parent`) with
    // its reason, once for each change: when nothing changed since the user
    // was last told (OK after Apply, the exit after OK), it is only written
    // to the debug output. A setter that stores the value already there is
    // no change. True when saved.
    bool SaveTellingTheUserOnce(wxWindow* parent);

    bool IsModified() const { return m_bModified; }

    bool GetBoolean(const std::string& key) const;
    int GetInt(const std::string& key) const;
    std::string GetString(const std::string& key) const;

    void SetBoolean(const std::string& key, bool value);
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);

    ~CConfigManager();
    CConfigManager(const CConfigManager&) = delete;
    CConfigManager& operator=(const CConfigManager&) = delete;

private:
    CConfigManager() = default;

    void Put(const std::string& key, const std::string& text);
    static bool InstallDefaults(const std::string& path, const wxString& defaults);
    static bool ServeDefaults(const wxString& found, const wxString& why, const wxString& defaults);
    static bool ServeDefaultsWithANotice(const wxString& found, const wxString& why, const wxString& defaults,
                                         int error);
    static bool ServeDefaultsWithABox(const wxString& problem, const wxString& why, const wxString& defaults);
    static wxString UnreachedTarget(int error);
    static bool ReplaceDamaged(const std::string& path, const wxString& damage, const wxString& defaults);
    static void CompleteFromDefaults(const std::string& path, boost::property_tree::ptree& user);

    bool m_bModified = false;
    boost::property_tree::ptree m_tree;
    // Values changed so far, and how many had changed when the user was
    // last told that they could not be saved.
    unsigned long m_changes = 0;
    std::optional<unsigned long> m_toldOfChange;

    // The defaults read in place of the user's file when that one is not
    // usable; empty otherwise.
    static wxString s_stopGap;
    // Why the file could not be used, which each save then gives.
    static wxString s_stopGapReason;
    // The defaults given to PrepareSettingsFile.
    static wxString s_defaults;
    // Set when the completed file could not be saved: each load completes
    // the tree in memory instead.
    static bool s_completeOnLoad;
    // See DataFolderRefusalSaid.
    static bool s_refusalSaid;
};
