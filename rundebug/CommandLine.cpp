/*
 * Splits a command into words and predicts whether its program can be executed. CheckStart tests
 * for an empty command, then the directory, then the program, and returns the first problem as
 * text. Relative paths are resolved against the child's directory, not the editor's, unless none
 * is given.
 */
#include "rundebug/CommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include "platform/LuaText.h"

namespace
{
// execvp's search list when PATH is not set.
const char* const kDefaultSearchPath = "/bin:/usr/bin";

// 0 when `path` names an executable file, else the error execve would give.
int ExecutableProblem(const wxString& path)
{
    const std::string narrow = CLuaText::PathToLua(path);
    struct stat info;
    errno = 0;
    if (stat(narrow.c_str(), &info) != 0)
        return errno ? errno : ENOENT;
    // A directory can pass the X_OK test, so anything but a regular file is refused first.
    if (!S_ISREG(info.st_mode) || access(narrow.c_str(), X_OK) != 0)
        return EACCES;
    return 0;
}

wxString Under(const wxString& directory, const wxString& path)
{
    if (path.StartsWith(wxT("/")))
        return path;
    const wxString base = directory.empty() ? wxGetCwd() : directory;
    return base + wxT("/") + path;
}
}

CCommandLine::CCommandLine(const wxString& command)
    : m_arguments(wxCmdLineParser::ConvertStringToArgs(command, wxCMD_LINE_SPLIT_UNIX))
{
}

wxString CCommandLine::GetProgram() const
{
    return m_arguments.empty() ? wxString() : m_arguments[0];
}

wxString CCommandLine::CheckStart(const wxString& directory) const
{
    if (m_arguments.empty() || m_arguments[0].empty())
        return _("the command is empty");
    if (!directory.empty() && !wxFileName::DirExists(directory))
        return wxString::Format(_("the working directory '%s' does not exist"), directory);
    return FindProblemOfProgram(directory);
}

wxString CCommandLine::FindProblemOfProgram(const wxString& directory) const
{
    // Needs at least one argument, which CheckStart has made sure of.
    const wxString& program = m_arguments[0];
    if (program.Find(wxT('/')) != wxNOT_FOUND)
    {
        const int problem = ExecutableProblem(Under(directory, program));
        return problem ? wxSysErrorMsgStr(problem) : wxString();
    }

    const char* path = std::getenv("PATH");
    bool denied = false;
    // Empty entries must be kept, since an empty PATH entry means the current directory:
    // "/bin::/usr/bin" yields "/bin", "." and "/usr/bin".
    wxStringTokenizer entries(CLuaText::PathToWx(path ? path : kDefaultSearchPath), wxT(":"), wxTOKEN_RET_EMPTY_ALL);
    while (entries.HasMoreTokens())
    {
        wxString entry = entries.GetNextToken();
        if (entry.empty())
            entry = wxT(".");
        // With directory "/work", entry "." and program "tool" this tests "/work/./tool".
        const int problem = ExecutableProblem(Under(directory, entry + wxT("/") + program));
        if (problem == 0)
            return wxString();
        // A refused file does not end the search, as a later entry may hold a usable one; it only
        // decides the final message.
        denied = denied || problem == EACCES;
    }
    return denied ? wxSysErrorMsgStr(EACCES) : _("not found on the search path");
}
