/*
 * Starts, records and tracks child processes for the tests. Process lookups go through ReadStat,
 * which reads /proc: ChildProcesses also lists ended children not yet reaped, while IsAlive counts
 * those as gone. The waiting helpers pump events until their condition holds, so they need an
 * active event loop, which ProcessTest::SetUp supplies where none runs. TearDown then fails a test
 * that leaves a child behind and kills what is left, so that the next test starts without it.
 */
#include "ProcessTestSupport.h"

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pluginhost/LuaInterpreter.h"
#include "pluginhost/PluginsRegistry.h"
#include "panes/CommandOutputEvents.h"
#include "support/LuaTestSupport.h"
#include "support/TestSupport.h"

namespace proctest
{
namespace
{
#ifndef QM_TEST_GUI
// (The group with a display scans its plugins with the main frame.)
class CProcessEnvironment : public testing::Environment
{
public:
    // Runs once, before the first test of the program.
    void SetUp() override
    {
        CPluginsRegistry::QueryInstance()->ScanPlugins(wxString(QM_TEST_FIXTURES "/plugins"));
    }
};

// Registered while globals are initialised, ahead of the test run. The test library owns the
// object and deletes it.
testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new CProcessEnvironment);
#endif

// Makes line ends visible, so that an event's text stays on one row and a missing or extra line
// end shows in a comparison.
std::string Escaped(const wxString& text)
{
    std::string out;
    for (const char c : std::string(text.utf8_str()))
        out += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
    return out;
}

// Fields of /proc/<pid>/stat after the command name: state, parent.
bool ReadStat(int pid, char& state, int& parent)
{
    // A process may go while it is read: plain reads, which fail quietly.
    const int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    char buffer[1024];
    const ssize_t got = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (got <= 0)
        return false;
    const std::string text(buffer, static_cast<size_t>(got));
    // The command name stands in parentheses and may itself hold spaces or a ")", so the last one
    // is searched for: "7 (a) b) S 1" gives state S and parent 1.
    const size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos)
        return false;
    return std::sscanf(text.c_str() + nameEnd + 1, " %c %d", &state, &parent) == 2;
}
}

std::string ChildsimPath()
{
    return QM_CHILDSIM;
}

std::string Childsim(const std::string& actions)
{
    return ChildsimPath() + " " + actions;
}

CRecorder::CRecorder()
{
    Bind(wxEVT_QM_CMD_STARTED, [this](wxCommandEvent& e) { Record("STARTED", e); });
    Bind(wxEVT_QM_CMD_ADDLINE, [this](wxCommandEvent& e) { Record("OUT", e); });
    Bind(wxEVT_QM_CMD_ADDERRLINE, [this](wxCommandEvent& e) { Record("ERR", e); });
    Bind(wxEVT_QM_CMD_ENDED, [this](wxCommandEvent& e) { Record("ENDED", e); });
}

// A start is recorded as the bare kind, with its text kept apart in `started`. Other kinds carry
// their text in the row: an error line "x" with its line end becomes "ERR x\n", the line end
// spelled out.
void CRecorder::Record(const char* kind, wxCommandEvent& event)
{
    EXPECT_EQ(0, event.GetId());
    EXPECT_EQ(0, event.GetInt());
    senders.push_back(event.GetEventObject());
    if (std::string(kind) == "STARTED")
    {
        rows.push_back(kind);
        started.push_back(event.GetString());
    }
    else
        rows.push_back(std::string(kind) + " " + Escaped(event.GetString()));
    if (std::string(kind) == "ENDED")
        ++ended;
    // Called last, so the callback already finds this event in the rows and in the count.
    if (onEvent)
        onEvent(kind);
}

std::string Rows(const std::vector<std::string>& rows)
{
    std::string text;
    for (const std::string& row : rows)
        text += row + "\n";
    return text;
}

std::vector<int> ChildProcesses()
{
    std::vector<int> children;
    DIR* proc = opendir("/proc");
    while (const dirent* entry = readdir(proc))
    {
        // Names that are no number, such as "self", give 0 and are passed over.
        const int pid = std::atoi(entry->d_name);
        char state = 0;
        int parent = 0;
        // The state is not looked at, so an ended child counts until it is reaped. A process that
        // goes during the scan fails ReadStat and is left out.
        if (pid > 0 && ReadStat(pid, state, parent) && parent == getpid())
            children.push_back(pid);
    }
    closedir(proc);
    return children;
}

std::vector<int> ZombieChildren()
{
    std::vector<int> zombies;
    DIR* proc = opendir("/proc");
    while (const dirent* entry = readdir(proc))
    {
        const int pid = std::atoi(entry->d_name);
        char state = 0;
        int parent = 0;
        // State Z is a child that has ended but has not been waited for.
        if (pid > 0 && ReadStat(pid, state, parent) && parent == getpid() && state == 'Z')
            zombies.push_back(pid);
    }
    closedir(proc);
    return zombies;
}

bool IsAlive(int pid)
{
    char state = 0;
    int parent = 0;
    return pid > 0 && ReadStat(pid, state, parent) && state != 'Z' && state != 'X';
}

int WaitForPidFile(const std::string& path)
{
    int pid = 0;
    // The file may be missing or still empty, so it is opened afresh on each try. The pid stays 0
    // if no number ever appears.
    qmtest::PumpUntil([&] {
        std::ifstream in(path);
        return bool(in >> pid);
    });
    return pid;
}

CGate::CGate() : m_path(qmtest::Narrow(qmtest::MakeTempDir(wxT("gate"))) + "/gate")
{
    EXPECT_EQ(0, mkfifo(m_path.c_str(), 0600)) << m_path;
}

// Opened to write without blocking, the pipe has no reader until the child
// opens it.
bool CGate::LetGo() const
{
    int fd = -1;
    qmtest::PumpUntil([&] {
        // Fails while the child has not yet opened the pipe to read, and is then tried again.
        // Close-on-exec keeps a child started meanwhile from holding the write end open.
        fd = open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        return fd >= 0;
    });
    if (fd < 0)
        return false;
    // Nothing is written: the child's open succeeds once there is a writer, and its read then
    // meets the end of the file.
    close(fd);
    return true;
}

std::string Received()
{
    return qmtest::LuaText("received");
}

void ResetReceived()
{
    // The list is taken only to empty it.
    qmtest::TakeLuaList("received");
}

void ProcessTest::SetUp()
{
    // With a loop already active both members stay null, and the resets in TearDown do nothing.
    if (wxEventLoopBase::GetActive())
        return;
    m_loop = std::make_unique<wxConsoleEventLoop>();
    m_activator = std::make_unique<wxEventLoopActivator>(m_loop.get());
}

void ProcessTest::TearDown()
{
    // Children killed by a test are reaped through the loop.
    EXPECT_TRUE(qmtest::PumpUntil([] { return ChildProcesses().empty(); }))
        << "a child of the test process was left behind";
    for (int pid : ChildProcesses())
        kill(pid, SIGKILL);
    // The activator goes first, since it refers to the loop and puts back the one active before.
    m_activator.reset();
    m_loop.reset();
}
}
