#include "rundebug/ProcessExecuter.h"

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/select.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "platform/LuaText.h"
#include "platform/UiThreadSignals.h"
#include "rundebug/CommandLine.h"

namespace
{
const size_t kReadSize = 64 * 1024;
// One poll reads at most one buffer from each stream, so that the lines it
// gives are sent before more is read.
const size_t kPollBytes = kReadSize;
// What the end may still find in the pipes: the pipe's own buffer and more,
// but not an endless stream from a child's child that holds the pipe.
const size_t kDrainBytes = 16 * 1024 * 1024;

// The toolkit closes the descriptors below FD_SETSIZE in the child; the ones
// above must not reach it either.
void MarkHighDescriptorsCloseOnExec()
{
    DIR* fds = opendir("/proc/self/fd");
    if (!fds)
        return;
    const int own = dirfd(fds);
    while (const dirent* entry = readdir(fds))
    {
        const int fd = std::atoi(entry->d_name);
        if (fd >= FD_SETSIZE && fd != own)
            fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
    }
    closedir(fds);
}
}

CProcessExecuter::CProcessExecuter(int id, const wxString& command, bool redirect)
    : wxProcess(nullptr, id), m_wantsRedirect(redirect), m_command(command)
{
    SetPid(-1);
}

long CProcessExecuter::Start(bool hide)
{
    m_startProblem = CCommandLine(m_command).CheckStart(m_directory);
    if (!m_startProblem.empty())
    {
        SetPid(0);
        return 0;
    }
    if (m_wantsRedirect)
        Redirect();
    MarkHighDescriptorsCloseOnExec();

    // The program gets the very bytes of each word of the command, including
    // those the code page cannot read.
    const CCommandLine command(m_command);
    std::vector<std::string> arguments;
    for (const wxString& argument : command.GetArguments())
        arguments.push_back(CLuaText::ToLua(argument));
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);

    wxExecuteEnv environment;
    environment.cwd = m_directory;
    const int flags = wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER | (hide ? 0 : wxEXEC_SHOW_CONSOLE);
    long pid = 0;
    {
        wxLogNull quiet;
        pid = wxExecute(argv.data(), flags, this, &environment);
    }
    CUiThreadSignals::KeepOnUiThread(SIGCHLD);
    if (pid <= 0)
    {
        m_startProblem = wxSysErrorMsgStr();
        pid = 0;
    }
    SetPid(pid);
    return pid;
}

void CProcessExecuter::Terminate()
{
    if (GetPid() <= 0)
        return;
    wxLogNull quiet;
    wxKill(GetPid(), wxSIGKILL, nullptr, wxKILL_CHILDREN);
}

void CProcessExecuter::Abandon()
{
    if (m_exited)
    {
        delete this;
        return;
    }
    Terminate();
    Detach();
    m_abandoned = true;
}

void CProcessExecuter::OnTerminate(int pid, int status)
{
    m_exited = true;
    if (m_abandoned)
    {
        delete this;
        return;
    }
    QueueEvent(new wxProcessEvent(m_id, pid, status));
}

bool CProcessExecuter::HasInput(wxString& out, wxString& err)
{
    if (!m_wantsRedirect)
        return false;
    const bool readOut = ReadStream(GetInputStream(), m_outLines, out, kPollBytes);
    const bool readErr = ReadStream(GetErrorStream(), m_errLines, err, kPollBytes);
    return readOut || readErr;
}

bool CProcessExecuter::ReadAll(wxString& out, wxString& err)
{
    if (!m_wantsRedirect)
        return false;
    const bool readOut = ReadStream(GetInputStream(), m_outLines, out, kDrainBytes);
    const bool readErr = ReadStream(GetErrorStream(), m_errLines, err, kDrainBytes);
    const size_t before = out.length() + err.length();
    m_outLines.Flush(out);
    m_errLines.Flush(err);
    return readOut || readErr || out.length() + err.length() != before;
}

bool CProcessExecuter::ReadStream(wxInputStream* stream, COutputLineSplitter& lines, wxString& text,
                                  size_t byteLimit)
{
    if (!stream)
        return false;
    m_buffer.resize(kReadSize);
    size_t total = 0;
    while (total < byteLimit && stream->CanRead())
    {
        stream->Read(m_buffer.data(), m_buffer.size());
        const size_t got = stream->LastRead();
        if (got == 0)
            break;
        lines.Add(m_buffer.data(), got, text);
        total += got;
    }
    return total > 0;
}
