#pragma once

#include <string>
#include <wx/string.h>

// Where the code of a plugin script comes from. A plain path names a file,
// replaced by its compiled twin (main.lua -> main.luc) when the twin is newer
// than its source or has no source beside it. A path
// "<package>#zip:<entry>" names an entry of a zip package, which is read into
// memory; there the compiled twin wins whenever the package holds it.
class CScriptSource
{
public:
    enum class EStatus
    {
        Ready,
        Missing,    // a plain script that does not exist
        Unreadable, // a package or entry that cannot be read
        TooLarge    // an entry that expands beyond kMaxPackageEntryBytes
    };

    // The most a package entry may expand to: a few kilobytes of package can
    // hold an entry of gigabytes, which is refused instead of read.
    static constexpr size_t kMaxPackageEntryBytes = 16 * 1024 * 1024;

    explicit CScriptSource(const wxString& path);

    EStatus GetStatus() const { return m_status; }
    bool IsPackaged() const { return m_packaged; }
    // The plain file to load.
    const wxString& GetFile() const { return m_file; }
    // A packaged script's bytes, and the chunk name to load them under:
    // "@<package>#zip:<entry read>".
    const std::string& GetCode() const { return m_code; }
    const std::string& GetChunkName() const { return m_chunkName; }

    // The path with its last character replaced: main.lua -> main.luc.
    static wxString WithLastCharacter(const wxString& path, wxChar last);

private:
    void ResolvePlain(const wxString& path);
    void ReadPackaged(const wxString& package, const wxString& entry);

    EStatus m_status;
    bool m_packaged;
    wxString m_file;
    std::string m_code;
    std::string m_chunkName;
};
