// The real program, started as a child process from a program folder of its
// own (it finds rc/, plugins/ and index.html beside itself).
#include <gtest/gtest.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <wx/image.h>
#include <wx/dcscreen.h>
#include <wx/dcmemory.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/process.h>
#include <wx/snglinst.h>
#include <wx/sstream.h>
#include <wx/stream.h>
#include <wx/txtstrm.h>
#include <wx/utils.h>

#include "support/AppTestSupport.h"
#include "ScreenPixels.h"
#include "platform/TestsOnly.h"
#include "platform/UiThreadSignals.h"
#include "support/SmallMount.h"
#include "support/TestSupport.h"
#include "app/EditorApp.h"
#include "app/IPCChannel.h"
#include "app/IPCManager.h"
#include "app/InstanceLock.h"

namespace
{
bool CopyTree(const wxString& from, const wxString& to)
{
    if (wxFileName::FileExists(from))
        return wxCopyFile(from, to);
    if (!wxFileName::Mkdir(to, 0755, wxPATH_MKDIR_FULL))
        return false;
    wxDir dir(from);
    wxString name;
    for (bool more = dir.GetFirst(&name); more; more = dir.GetNext(&name))
    {
        if (!CopyTree(from + wxT("/") + name, to + wxT("/") + name))
            return false;
    }
    return true;
}

// A program folder: the executable, its resources and the given plugins.
wxString MakeProgramFolder(const wxString& plugins, bool withMenu = true, const wxString& name = wxT("program"))
{
    const wxString dir = qmtest::MakeTempDir(name);
    const wxString stage = wxT(QM_STAGE_DIR);
    EXPECT_TRUE(CopyTree(stage + wxT("/quillmere"), dir + wxT("/quillmere")));
    // The program's own libraries travel with it.
    wxArrayString libraries;
    wxDir::GetAllFiles(stage, &libraries, wxT("*.so"), wxDIR_FILES);
    for (const wxString& library : libraries)
        EXPECT_TRUE(wxCopyFile(library, dir + wxT("/") + wxFileName(library).GetFullName()));
    wxFileName::Mkdir(dir + wxT("/rc/image"), 0755, wxPATH_MKDIR_FULL);
    CopyTree(stage + wxT("/rc/image/splashscreen.png"), dir + wxT("/rc/image/splashscreen.png"));
    CopyTree(stage + wxT("/rc/image/pane"), dir + wxT("/rc/image/pane"));
    CopyTree(stage + wxT("/rc/ScintillaConfig.xml"), dir + wxT("/rc/ScintillaConfig.xml"));
    CopyTree(stage + wxT("/rc/scheme"), dir + wxT("/rc/scheme"));
    if (withMenu)
        CopyTree(stage + wxT("/rc/menu.xrc"), dir + wxT("/rc/menu.xrc"));
    CopyTree(stage + wxT("/index.html"), dir + wxT("/index.html"));
    wxFileName::Mkdir(dir + wxT("/plugins"), 0755, wxPATH_MKDIR_FULL);
    // The product's start-up module, which plugins rely on.
    CopyTree(stage + wxT("/plugins/startup"), dir + wxT("/plugins/startup"));
    if (!plugins.empty())
    {
        EXPECT_TRUE(CopyTree(wxString(QM_TEST_FIXTURES) + wxT("/") + plugins, dir + wxT("/plugins")));
    }
    wxSetEnv(wxT("QM_TEST_LOG"), dir + wxT("/plugin.log"));
    return dir;
}

bool HasWindowOf(long pid, const wxString& text);

// How a run of the program is started. By default its message boxes go to a
// file and it inherits this process's environment and working folder.
struct SLaunch
{
    wxString folder;                     // working folder; empty: inherited
    std::map<wxString, wxString> env;    // variables set or replaced
    std::vector<wxString> unset;         // variables removed
    bool realBoxes = false;              // show message boxes on the display
    // When set, the program runs through "/bin/sh -c" with this line, the
    // program being "$0": for arguments the shell has to make (raw bytes).
    wxString shellLine;
    // Its standard error is a terminal (one the test reads), as in a start
    // from a shell; otherwise a pipe, as a desktop launcher's log would be.
    bool terminal = false;
    // Run as this user (and group) instead, set before the program starts:
    // one the file system holds to its permissions, unlike root.
    uid_t user = 0;
};

// One run of the program.
class Program : public wxProcess
{
public:
    Program(const wxString& folder, const wxString& arguments, const SLaunch& launch = SLaunch()) : m_folder(folder)
    {
        Redirect();
        wxExecuteEnv env;
        wxGetEnvMap(&env.env);
        if (!launch.realBoxes)
            env.env[wxString(CTestsOnly::kLogBoxes)] = folder + wxT("/boxes.log");
        env.env[wxT("QM_TEST_LOG")] = folder + wxT("/plugin.log");
        for (const auto& variable : launch.env)
            env.env[variable.first] = variable.second;
        for (const wxString& name : launch.unset)
            env.env.erase(name);
        env.cwd = launch.folder;
        const wxString program = folder + wxT("/quillmere");
        wxString shellLine = launch.shellLine;
        if (launch.terminal)
            shellLine = (shellLine.empty() ? arguments : shellLine) + wxT(" 2>") + OpenTerminal();
        if (launch.user != 0)
        {
            const wxString id = wxString::Format(wxT("%u"), static_cast<unsigned>(launch.user));
            m_pid = wxExecute(wxT("setpriv --reuid=") + id + wxT(" --regid=") + id + wxT(" --clear-groups -- ") +
                                  program + wxT(" ") + arguments,
                              wxEXEC_ASYNC, this, &env);
        }
        else if (shellLine.empty())
        {
            m_pid = wxExecute(program + wxT(" ") + arguments, wxEXEC_ASYNC, this, &env);
        }
        else
        {
            const wxString line = wxT("exec \"$0\" ") + shellLine;
            const wchar_t* argv[] = {L"/bin/sh", L"-c", line.wc_str(), program.wc_str(), nullptr};
            m_pid = wxExecute(argv, wxEXEC_ASYNC, this, &env);
        }
        CUiThreadSignals::KeepOnUiThread(SIGCHLD);
        EXPECT_GT(m_pid, 0);
    }

    // A run a failed test leaves behind must not stand in for the next one.
    // The toolkit reports the end to this object, so it waits for that.
    ~Program() override
    {
        if (!m_ended && m_pid > 0)
        {
            wxKill(m_pid, wxSIGKILL);
            qmtest::PumpUntil([this] { return m_ended; });
        }
        if (m_terminal >= 0)
            close(m_terminal);
        if (m_terminalOther >= 0)
            close(m_terminalOther);
    }

    void OnTerminate(int, int status) override
    {
        Drain();
        m_status = status;
        m_ended = true;
    }

    // Waits for the end; the exit status, or -1000 when it did not end.
    int Wait()
    {
        qmtest::PumpUntil([this] {
            Drain();
            return m_ended;
        });
        return m_ended ? m_status : -1000;
    }

    // Asks the program to end as a logout would, and waits.
    int Terminate()
    {
        if (!m_ended)
            wxKill(m_pid, wxSIGTERM);
        return Wait();
    }

    // Ends the program at once, as a crash would.
    void Kill()
    {
        if (!m_ended)
            wxKill(m_pid, wxSIGKILL);
        Wait();
    }

    bool WaitForOutput(const wxString& text) { return WaitForBytes(std::string(text.utf8_str())); }

    bool WaitForWindowTitled(const wxString& title)
    {
        return qmtest::PumpUntil([&] { return HasWindowOf(m_pid, wxT("\"") + title + wxT("\"")); });
    }

    // Standard error holds these bytes, whatever their encoding.
    bool WaitForBytes(const std::string& bytes)
    {
        return qmtest::PumpUntil([&] {
            Drain();
            return m_raw.find(bytes) != std::string::npos || m_ended;
        }) && m_raw.find(bytes) != std::string::npos;
    }

    wxString Errors() const { return wxString(m_raw.c_str(), wxMBConvUTF8(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA)); }
    bool Ended() const { return m_ended; }
    long Pid() const { return m_pid; }
    wxString Boxes() const { return wxString(qmtest::BoxesLogged(m_folder + wxT("/boxes.log")).c_str(), wxConvUTF8); }

    // A box raised after the frame shows, as one from the first use of the
    // interpreter, may come a moment after the title does.
    bool WaitForBox(const wxString& text)
    {
        return qmtest::PumpUntil([&] { return Boxes().Contains(text) || m_ended; }) && Boxes().Contains(text);
    }

private:
    // A pseudo-terminal whose other side the program's standard error is
    // opened on; returns the path of that side.
    wxString OpenTerminal()
    {
        int other = -1;
        char name[256] = {};
        if (openpty(&m_terminal, &other, name, nullptr, nullptr) != 0)
        {
            ADD_FAILURE() << "no pseudo-terminal";
            return wxT("/dev/null");
        }
        // Kept open here too, so that what the program wrote can be read
        // after it ended.
        m_terminalOther = other;
        fcntl(m_terminal, F_SETFL, fcntl(m_terminal, F_GETFL) | O_NONBLOCK);
        fcntl(m_terminal, F_SETFD, FD_CLOEXEC);
        fcntl(other, F_SETFD, FD_CLOEXEC);
        return wxString(name, wxConvLibc);
    }

    void Drain()
    {
        if (m_terminal >= 0)
        {
            char buffer[512];
            ssize_t got;
            while ((got = read(m_terminal, buffer, sizeof buffer)) > 0)
                m_raw.append(buffer, static_cast<size_t>(got));
        }
        for (wxInputStream* stream : {GetErrorStream(), GetInputStream()})
        {
            while (stream && stream->CanRead())
            {
                char buffer[512];
                stream->Read(buffer, sizeof buffer);
                const size_t got = stream->LastRead();
                if (got == 0)
                    break;
                if (stream == GetErrorStream())
                    m_raw.append(buffer, got);
            }
        }
    }

    wxString m_folder;
    int m_terminal = -1;
    int m_terminalOther = -1;
    long m_pid = 0;
    bool m_ended = false;
    int m_status = 0;
    std::string m_raw;
};

// A tool's standard output, once it has ended, and its exit status. The
// tools run without the event loop: a nested loop would dispatch events of
// windows torn down meanwhile.
wxArrayString ToolOutput(const wxString& command, long* status = nullptr)
{
    wxArrayString output, errors;
    const long ended = wxExecute(command, output, errors, wxEXEC_SYNC | wxEXEC_NOEVENTS);
    CUiThreadSignals::KeepOnUiThread(SIGCHLD);
    if (status)
        *status = ended;
    return output;
}

// The root's windows as xwininfo lists them (`how`: -tree or -children).
// Other tests' programs share the display: one of their windows that goes
// while the tool walks the list ends it with an X error and half a list,
// which would read as windows gone. Such a walk is made again.
wxArrayString RootWindows(const wxString& how)
{
    wxArrayString output;
    long status = -1;
    for (int walk = 0; walk < 100 && status != 0; ++walk)
        output = ToolOutput(wxT("xwininfo -root ") + how, &status);
    return output;
}

// The top-level windows of the display, as the X server lists them.
wxString WindowTree()
{
    wxString text;
    for (const wxString& line : RootWindows(wxT("-tree")))
        text += line + wxT("\n");
    return text;
}

// Whether the window's property says so.
bool PropertySays(const wxString& id, const wxString& property, const wxString& value)
{
    for (const wxString& line : ToolOutput(wxT("xprop -id ") + id + wxT(" ") + property))
        if (line.AfterLast(wxT('=')).Strip(wxString::both) == value)
            return true;
    return false;
}

// Whether the window of the line xwininfo gave is the process's own: other
// programs (other tests' included) show the same titles and splashes.
bool LineOwnedBy(const wxString& line, long pid)
{
    const wxString id = line.Strip(wxString::leading).BeforeFirst(wxT(' '));
    return PropertySays(id, wxT("_NET_WM_PID"), wxString::Format(wxT("%ld"), pid));
}

// Whether the process owns a top-level window whose line in the tree holds
// the text.
bool HasWindowOf(long pid, const wxString& text)
{
    for (const wxString& line : wxSplit(WindowTree(), wxT('\n')))
        if (line.Contains(text) && LineOwnedBy(line, pid))
            return true;
    return false;
}

// The process's splash window (480 x 300, no title) as the X server places
// it; an empty rectangle while there is none.
wxRect SplashOnScreen(long pid)
{
    for (const wxString& line : RootWindows(wxT("-children")))
    {
        const int at = line.Find(wxT("480x300+"));
        long x = 0, y = 0;
        if (at != wxNOT_FOUND && line.Mid(at + 8).BeforeFirst(wxT('+')).ToLong(&x) &&
            line.Mid(at + 8).AfterFirst(wxT('+')).BeforeFirst(wxT(' ')).ToLong(&y) && LineOwnedBy(line, pid))
            return wxRect(static_cast<int>(x), static_cast<int>(y), 480, 300);
    }
    return wxRect();
}

bool ListenerIsUp()
{
    return wxFileName::FileExists(wxString(CIPCManager::ChannelPath().c_str(), *wxConvFileName));
}

// The whole screen as the X server shows it, saved as a test artefact.
void SaveScreenshot(const wxString& name)
{
    wxScreenDC screen;
    const wxSize size = screen.GetSize();
    wxBitmap shot(size.x, size.y, 24);
    {
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    wxFileName::Mkdir(wxT(QM_TEST_ARTEFACTS), 0755, wxPATH_MKDIR_FULL);
    EXPECT_TRUE(shot.SaveFile(wxT(QM_TEST_ARTEFACTS "/") + name, wxBITMAP_TYPE_PNG));
}
}

TEST(Startup, MissingMenuResourceEndsBeforeAnyWindow)
{
    const wxString folder = MakeProgramFolder(wxString(), false);
    Program program(folder, wxEmptyString);
    EXPECT_NE(0, program.Wait());
    EXPECT_FALSE(wxFileName::FileExists(folder + wxT("/rc/image/aboutlogo.bmp"))) << "ended before the splash";
    EXPECT_TRUE(program.Boxes().empty()) << "ends without a message";
    EXPECT_FALSE(ListenerIsUp());
}

TEST(Startup, MissingPartIsNamedInFullAndStillTitlesTheFrame)
{
    const wxString folder = MakeProgramFolder(wxString());
    Program program(folder, wxT("-p nosuch"));
    ASSERT_TRUE(program.WaitForWindowTitled(wxT("Vantrel nosuch"))) << program.Errors();
    EXPECT_TRUE(program.Boxes().Contains(folder + wxT("/plugins/nosuch does not exist, start as common mode.")))
        << program.Boxes();
    EXPECT_FALSE(wxFileName::FileExists(folder + wxT("/rc/image/aboutlogo.bmp"))) << "the splash is drawn in memory";
    EXPECT_EQ(0, program.Terminate());
}

TEST(Startup, PartNameThatLeavesThePluginsFolderCountsAsMissing)
{
    const wxString folder = MakeProgramFolder(wxString());
    wxFileName::Mkdir(folder + wxT("/elsewhere"), 0755);
    Program program(folder, wxT("-p ../elsewhere"));
    ASSERT_TRUE(program.WaitForWindowTitled(wxT("Vantrel ../elsewhere"))) << program.Errors();
    EXPECT_TRUE(program.Boxes().Contains(wxT("/plugins/../elsewhere does not exist, start as common mode.")))
        << program.Boxes();
    EXPECT_EQ(0, program.Terminate());
}

TEST(Startup, UnknownOptionEndsStartUp)
{
    const wxString folder = MakeProgramFolder(wxString());
    Program program(folder, wxT("--bogus"));
    EXPECT_NE(0, program.Wait());
    EXPECT_FALSE(ListenerIsUp());
}

TEST(Startup, SecondStartHandsItsFileToTheFirst)
{
    const wxString folder = MakeProgramFolder(wxString());
    const wxString file = qmtest::MakeTempDir() + wxT("/notes for later.txt");
    qmtest::WriteFile(file, "notes\n");

    Program first(folder, wxEmptyString);
    ASSERT_TRUE(first.WaitForWindowTitled(wxT("Vantrel Quillmere"))) << first.Errors();
    ASSERT_TRUE(qmtest::PumpUntil(ListenerIsUp));

    // The main window, once the splash has gone.
    qmtest::PumpUntil([&] { return SplashOnScreen(first.Pid()).IsEmpty(); });
    SaveScreenshot(wxT("main-window.png"));

    Program second(folder, wxT("-f \"") + file + wxT("\""));
    EXPECT_EQ(0, second.Wait()) << second.Errors();
    EXPECT_TRUE(first.WaitForWindowTitled(wxT("[ notes for later.txt ] - Vantrel Quillmere")))
        << "the handed file opens in an editor tab of the first instance\n" << first.Errors();

    Program third(folder, wxEmptyString);
    EXPECT_EQ(0, third.Wait()) << "a second start without a file just ends";
    EXPECT_FALSE(first.Ended());

    EXPECT_EQ(0, first.Terminate()) << first.Errors();
    EXPECT_FALSE(ListenerIsUp()) << "the segment goes with the listener";
}

namespace
{
// Where a start's standard error goes: a terminal (a start from a shell) or
// a pipe, as a desktop launcher's log would be.
struct SFrom
{
    const char* name;
    bool terminal;
};
const SFrom kFromEither[] = {{"from a terminal", true}, {"from a launcher", false}};

// The boxes the runs of the program folder showed so far are forgotten.
void ForgetBoxes(const wxString& folder)
{
    std::remove(std::string((folder + wxT("/boxes.log")).fn_str()).c_str());
}

SLaunch LaunchFrom(const SFrom& from)
{
    SLaunch launch;
    launch.terminal = from.terminal;
    return launch;
}
}

// From a terminal the line is all that is said, and the command ends right
// after it: no box holds the prompt. Without a terminal nobody reads the
// line, so a box says it too.
TEST(Startup, FailedHandOffIsReportedAndEndsNonZero)
{
    const wxString folder = MakeProgramFolder(wxString());
    const wxString file = qmtest::MakeTempDir() + wxT("/lost.txt");
    qmtest::WriteFile(file, "x\n");
    // A running editor that does not answer: stopped once it listens.
    Program first(folder, wxEmptyString);
    ASSERT_TRUE(first.WaitForWindowTitled(wxT("Vantrel Quillmere"))) << first.Errors();
    ASSERT_TRUE(qmtest::PumpUntil(apptest::ChannelListens)) << first.Errors();
    ASSERT_EQ(0, kill(static_cast<pid_t>(first.Pid()), SIGSTOP));
    for (const SFrom& from : kFromEither)
    {
        SCOPED_TRACE(from.name);
        ForgetBoxes(folder);
        Program second(folder, wxT("-f \"") + file + wxT("\""), LaunchFrom(from));
        EXPECT_EQ(1, second.Wait());
        EXPECT_TRUE(second.Errors().Contains(wxT("could not hand the file to the running instance"))) << second.Errors();
        EXPECT_EQ(!from.terminal,
                  second.Boxes().Contains(wxT("Vantrel Quillmere\tcould not hand the file to the running instance")))
            << second.Boxes();
    }
    kill(static_cast<pid_t>(first.Pid()), SIGCONT);
    EXPECT_EQ(0, first.Terminate()) << first.Errors();
}

TEST(Startup, SecondStartWithAPathThatNamesNoFileSaysSoItselfAndEndsNonZero)
{
    const wxString folder = MakeProgramFolder(wxString());
    Program first(folder, wxEmptyString);
    ASSERT_TRUE(first.WaitForWindowTitled(wxT("Vantrel Quillmere"))) << first.Errors();
    ASSERT_TRUE(qmtest::PumpUntil(ListenerIsUp)) << first.Errors();
    const wxString missing = qmtest::MakeTempDir() + wxT("/not there.txt");
    const wxString fifo = qmtest::MakeTempDir() + wxT("/a fifo");
    ASSERT_EQ(0, mkfifo(fifo.fn_str(), 0600));
    for (const SFrom& from : kFromEither)
    {
        for (const wxString& path : {missing, qmtest::MakeTempDir(), fifo})
        {
            SCOPED_TRACE(from.name);
            ForgetBoxes(folder);
            Program second(folder, wxT("-f \"") + path + wxT("\""), LaunchFrom(from));
            EXPECT_EQ(1, second.Wait()) << path;
            EXPECT_TRUE(second.Errors().Contains(path + wxT(" names no file"))) << second.Errors();
            EXPECT_EQ(!from.terminal, second.Boxes().Contains(wxT("Vantrel Quillmere\t") + path + wxT(" names no file")))
                << second.Boxes();
        }
    }
    EXPECT_EQ(0, first.Terminate());
    EXPECT_TRUE(first.Errors().empty()) << "the first instance heard nothing: " << first.Errors();
}

// A first start says it as a hand-over does, and starts without the file.
TEST(Startup, AFirstStartWithAPathThatNamesNoFileSaysSo)
{
    const wxString folder = MakeProgramFolder(wxString());
    const wxString missing = qmtest::MakeTempDir() + wxT("/not there.c");
    const wxString later = qmtest::MakeTempDir() + wxT("/handed later.c");
    qmtest::WriteFile(later, "x\n");
    for (const SFrom& from : kFromEither)
    {
        SCOPED_TRACE(from.name);
        ForgetBoxes(folder);
        Program first(folder, wxT("-f \"") + missing + wxT("\""), LaunchFrom(from));
        EXPECT_TRUE(first.WaitForOutput(missing + wxT(" names no file"))) << first.Errors();
        ASSERT_TRUE(first.WaitForWindowTitled(wxT("Vantrel Quillmere"))) << first.Errors();
        ASSERT_TRUE(qmtest::PumpUntil(ListenerIsUp)) << first.Errors();
        // A box over the frame comes before anything handed over later.
        Program second(folder, wxT("-f \"") + later + wxT("\""));
        EXPECT_EQ(0, second.Wait()) << second.Errors();
        EXPECT_TRUE(first.WaitForWindowTitled(wxT("[ handed later.c ] - Vantrel Quillmere"))) << first.Errors();
        EXPECT_EQ(!from.terminal, first.Boxes().Contains(wxT("Vantrel Quillmere\t") + missing + wxT(" names no file")))
            << first.Boxes();
        EXPECT_EQ(0, first.Terminate()) << first.Errors();
    }
}

// The hand-over's wait is several seconds: it says, before it gives up,
// that it waits and how long. What shows the line came early is what it
// says (seconds still to wait) and that the failure came after it, however
// long the machine took to start either program.
TEST(Startup, AHandOverToAStoppedInstanceSaysThatItWaitsAndHowLongBeforeItGivesUp)
{
    const wxString folder = MakeProgramFolder(wxString());
    const wxString file = qmtest::MakeTempDir() + wxT("/while stopped.txt");
    qmtest::WriteFile(file, "x\n");
    Program first(folder, wxEmptyString);
    ASSERT_TRUE(first.WaitForWindowTitled(wxT("Vantrel Quillmere"))) << first.Errors();
    // Stopped once it listens: one still starting is waited for much longer.
    ASSERT_TRUE(qmtest::PumpUntil(apptest::ChannelListens)) << first.Errors();
    ASSERT_EQ(0, kill(static_cast<pid_t>(first.Pid()), SIGSTOP));
    SLaunch fromTerminal;
    fromTerminal.terminal = true;
    Program second(folder, wxT("-f \"") + file + wxT("\""), fromTerminal);
    const int status = second.Wait();
    kill(static_cast<pid_t>(first.Pid()), SIGCONT);
    EXPECT_EQ(1, status) << second.Errors();
    const wxString errors = second.Errors();
    const wxString opening = wxT("the running instance has not answered yet; waiting up to ");
    const int waiting = errors.Find(opening);
    const int failed = errors.Find(wxT("could not hand the file to the running instance"));
    ASSERT_NE(wxNOT_FOUND, waiting) << errors;
    ASSERT_NE(wxNOT_FOUND, failed) << errors;
    EXPECT_LT(waiting, failed) << errors;
    // How long it waits: a number of seconds still to come.
    const wxString line = errors.Mid(static_cast<size_t>(waiting) + opening.size());
    long seconds = 0;
    EXPECT_TRUE(line.BeforeFirst(wxT(' ')).ToLong(&seconds)) << line;
    EXPECT_GT(seconds, 0) << line;
    EXPECT_TRUE(line.Contains(wxT(" more seconds for it to take the file"))) << line;
    EXPECT_TRUE(second.Boxes().empty()) << "the command ended after its line\n" << second.Boxes();
    EXPECT_EQ(0, first.Terminate()) << first.Errors();
}

// Shown for real, the box goes by itself: the second start still ends.
TEST(Startup, AFailedHandOverShowsABoxThatClosesItself)
{
    const wxString folder = MakeProgramFolder(wxString());
    Program first(folder, wxEmptyString);
    ASSERT_TRUE(first.WaitForWindowTitled(wxT("Vantrel Quillmere"))) << first.Errors();
    ASSERT_TRUE(qmtest::PumpUntil(ListenerIsUp)) << first.Errors();
    SLaunch withBoxes;
    withBoxes.realBoxes = true;
    const wxString folderPath = qmtest::MakeTempDir();
    Program second(folder, wxT("-f \"") + folderPath + wxT("\""), withBoxes);
    EXPECT_TRUE(second.WaitForWindowTitled(wxT("Vantrel Quillmere"))) << "the box shows\n" << second.Errors();
    EXPECT_EQ(1, second.Wait()) << second.Errors();
    EXPECT_EQ(0, first.Terminate()) << first.Errors();
}

namespace
{
// The top-level windows of the process titled so, from one look at the
// tree; `type` (a _NET_WM_WINDOW_TYPE) keeps only the windows of that type.
std::vector<wxString> WindowsTitled(long pid, const wxString& title, const wxString& type = wxString())
{
    std::vector<wxString> ids;
    for (const wxString& line : wxSplit(WindowTree(), wxT('\n')))
    {
        if (!line.Contains(wxT("\"") + title + wxT("\"")))
            continue;
        const wxString id = line.Strip(wxString::leading).BeforeFirst(wxT(' '));
        if (LineOwnedBy(line, pid) && (type.empty() || PropertySays(id, wxT("_NET_WM_WINDOW_TYPE"), type)))
            ids.push_back(id);
    }
    return ids;
}

int WindowsOfTitled(long pid, const wxString& title)
{
    return static_cast<int>(WindowsTitled(pid, title).size());
}
}

// A first start from a desktop launcher (no terminal, no input, its errors
// to a file) whose file is missing shows the reason over the Welcome page in
// a box that goes by itself, as a hand-over's does: the editor is then the
// user's, and still runs.
TEST(Startup, AFirstStartFromALauncherShowsABoxAboutAMissingFileThatClosesItself)
{
    const wxString folder = MakeProgramFolder(wxString());
    const wxString missing = qmtest::MakeTempDir() + wxT("/missing.txt");
    SLaunch launcher;
    launcher.realBoxes = true;
    launcher.shellLine = wxT("-f \"") + missing + wxT("\" </dev/null 2>\"") + folder + wxT("/errors.log\"");
    Program first(folder, wxEmptyString, launcher);
    const wxString title = wxT("Vantrel Quillmere");
    // The frame and the box over it carry the same title; the box is the
    // dialog of the two, and is waited for until its own window is gone.
    std::vector<wxString> boxes;
    ASSERT_TRUE(qmtest::PumpUntil([&] {
        boxes = WindowsTitled(first.Pid(), title, wxT("_NET_WM_WINDOW_TYPE_DIALOG"));
        return (boxes.size() == 1 && WindowsOfTitled(first.Pid(), title) == 2) || first.Ended();
    })) << "the box shows over the frame\n"
        << qmtest::ReadFile(folder + wxT("/errors.log"));
    ASSERT_FALSE(first.Ended()) << "the editor runs on without the file";
    const wxString box = boxes.front();
    // A line of the tree starts with its window's id and a blank.
    EXPECT_TRUE(qmtest::PumpUntil([&] { return first.Ended() || !HasWindowOf(first.Pid(), box + wxT(" ")); }))
        << "the box went by itself";
    EXPECT_FALSE(first.Ended()) << "the editor runs on without the file";
    EXPECT_EQ(1, WindowsOfTitled(first.Pid(), title)) << "the frame stays";
    EXPECT_NE(std::string::npos, qmtest::ReadFile(folder + wxT("/errors.log")).find(" names no file"));
    EXPECT_EQ(0, first.Terminate());
}

namespace
{
// A first instance held in its start-up by the fixture suite until the test
// creates the release file, and a second start that hands it a file meanwhile.
struct SSlowStart
{
    wxString folder = MakeProgramFolder(wxT("slowstart"));
    wxString release = qmtest::MakeTempDir() + wxT("/release");
    wxString file = qmtest::MakeTempDir() + wxT("/sent while starting.txt");

    // Held where the fixture says: as the catalogs load (before the splash
    // is made), or as the frame is built (after).
    SLaunch Held(const wxString& at = wxT("catalogs")) const
    {
        SLaunch held;
        held.env[wxT("QM_TEST_RELEASE")] = release;
        held.env[wxT("QM_TEST_SLOW_AT")] = at;
        return held;
    }
    bool FirstIsStarting() const
    {
        return qmtest::PumpUntil([&] { return qmtest::ReadFile(folder + wxT("/plugin.log")).find("starting") == 0; });
    }
};
}

TEST(Startup, SecondStartDuringASlowStartUpWaitsForTheFirstToTakeItsFile)
{
    SSlowStart slow;
    qmtest::WriteFile(slow.file, "x\n");
    Program first(slow.folder, wxEmptyString, slow.Held());
    ASSERT_TRUE(slow.FirstIsStarting()) << first.Errors();
    Program second(slow.folder, wxT("-f \"") + slow.file + wxT("\""));
    ASSERT_TRUE(qmtest::PumpUntil(apptest::PathWaitsInTheChannel)) << "the file waits for the first instance\n"
                                                          << second.Errors();
    EXPECT_FALSE(second.Ended()) << second.Errors();

    ASSERT_TRUE(qmtest::WriteFile(slow.release, ""));
    EXPECT_EQ(0, second.Wait()) << second.Errors();
    EXPECT_TRUE(first.WaitForWindowTitled(wxT("[ sent while starting.txt ] - Vantrel Quillmere"))) << first.Errors();
    EXPECT_EQ(0, first.Terminate()) << first.Errors();
}

TEST(Startup, SecondStartWhoseFirstDiesWhileStartingSaysSoAndEndsNonZero)
{
    SSlowStart slow;
    qmtest::WriteFile(slow.file, "x\n");
    Program first(slow.folder, wxEmptyString, slow.Held());
    ASSERT_TRUE(slow.FirstIsStarting()) << first.Errors();
    Program second(slow.folder, wxT("-f \"") + slow.file + wxT("\""));
    ASSERT_TRUE(qmtest::PumpUntil(apptest::PathWaitsInTheChannel)) << second.Errors();
    first.Kill();
    EXPECT_EQ(1, second.Wait());
    EXPECT_TRUE(second.Errors().Contains(wxT("the running instance ended before it took the file"))) << second.Errors();
}

namespace
{
// Whether the rectangle of the image holds a dark (text) pixel.
bool HasDarkPixel(const wxImage& image, const wxRect& area)
{
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
            if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 200)
                return true;
    return false;
}
}

TEST(Splash, SuiteNamesStandInColumnsOfSix)
{
    const wxPoint expected[] = {{20, 120}, {20, 140}, {20, 160}, {20, 180}, {20, 200}, {20, 220}, {170, 120},
                                {170, 140}};
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; ++i)
        EXPECT_EQ(expected[i], CEditorApp::SuiteNamePosition(i)) << i;

    wxBitmap bitmap(480, 300, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    }
    std::vector<wxString> names;
    for (int i = 1; i <= 7; ++i)
        names.push_back(wxString::Format(wxT("Suite %d"), i));
    CEditorApp::DrawSuiteNames(bitmap, names);
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_TRUE(HasDarkPixel(image, wxRect(20, 220, 120, 18))) << "sixth name, first column";
    EXPECT_TRUE(HasDarkPixel(image, wxRect(170, 120, 120, 18))) << "seventh name heads the second column";
    EXPECT_FALSE(HasDarkPixel(image, wxRect(170, 140, 120, 18))) << "nothing below the seventh";
    EXPECT_FALSE(HasDarkPixel(image, wxRect(20, 240, 120, 18))) << "the first column holds six";
}

TEST(Splash, SuiteNamesAreBoundToWhatOneLineShows)
{
    EXPECT_EQ(CEditorApp::SuiteName("Suite number 5"), wxT("Suite number 5"));
    const std::string huge(1024 * 1024, 'n');
    EXPECT_EQ(CEditorApp::SuiteName(huge), wxString(wxT('n'), CEditorApp::kMaxSuiteNameChars));
}

TEST(Splash, PartNamesThatStayInsideThePluginsFolder)
{
    EXPECT_TRUE(CEditorApp::IsPlainPartName(wxT("demo")));
    EXPECT_TRUE(CEditorApp::IsPlainPartName(wxT("my part")));
    for (const wxChar* name : {wxT(""), wxT("."), wxT(".."), wxT("../x"), wxT("a/b"), wxT("a\\b"), wxT("x..y")})
        EXPECT_FALSE(CEditorApp::IsPlainPartName(name)) << name;
}

TEST(Startup, PartRegistersCommonFirstAndPublishesTheSuites)
{
    const wxString folder = MakeProgramFolder(wxT("order"));
    Program program(folder, wxT("-p demo"));
    ASSERT_TRUE(program.WaitForWindowTitled(wxT("Vantrel demo"))) << program.Errors();
    ASSERT_TRUE(qmtest::PumpUntil(ListenerIsUp));
    EXPECT_EQ(0, program.Terminate()) << program.Errors();
    EXPECT_TRUE(program.Boxes().empty()) << program.Boxes();
    // Catalogs, splash, the frame's Tools menu, the published names, the exit.
    EXPECT_EQ("suite common\nsuite demo\n"
              "suite common\nsuite demo\n"
              "tools common\ntools demo\n"
              "suite common\nsuite demo\n"
              "exiting common,demo\n",
              qmtest::ReadFile(folder + wxT("/plugin.log")));
}

namespace
{
// What the screen shows of the splash now.
wxImage SplashPicture(const wxRect& splash)
{
    return apptest::ScreenArea(splash);
}

// Whether the splash is on screen, painted, with a suite's name in the
// column at x and nothing below it. Until the splash paints, its window is
// black all over.
bool SplashShowsANameLastAt(long pid, int x)
{
    const wxRect splash = SplashOnScreen(pid);
    if (splash.IsEmpty())
        return false;
    const wxImage picture = SplashPicture(splash);
    return HasDarkPixel(picture, wxRect(x, 110, 120, 18)) && !HasDarkPixel(picture, wxRect(x, 140, 120, 18));
}
}

TEST(Startup, SevenSuitesOnTheSplash)
{
    const wxString folder = MakeProgramFolder(wxT("seven"));
    Program program(folder, wxEmptyString);
    EXPECT_TRUE(qmtest::PumpUntil([&] { return SplashShowsANameLastAt(program.Pid(), 170); }))
        << "the seventh suite heads the second column, with nothing below it\n" << program.Errors();
    EXPECT_EQ(0, program.Terminate()) << program.Errors();
}

// The splash is shown for its time from its first paint, which comes with
// the main loop once the frame is built: a start-up held past that time
// before the loop runs (a heavy suite, a busy machine) still shows it, and
// it goes by itself after.
TEST(Startup, AStartUpSlowerThanTheSplashsTimeStillShowsIt)
{
    SSlowStart slow;
    Program program(slow.folder, wxEmptyString, slow.Held(wxT("frame")));
    ASSERT_TRUE(slow.FirstIsStarting()) << program.Errors();
    // The splash was made before the frame: the start-up is held past its
    // time from there.
    const auto past = std::chrono::steady_clock::now() + std::chrono::milliseconds(CEditorApp::kSplashMilliseconds);
    qmtest::PumpUntil([&] { return std::chrono::steady_clock::now() >= past; });
    ASSERT_TRUE(qmtest::WriteFile(slow.release, ""));
    EXPECT_TRUE(qmtest::PumpUntil([&] { return SplashShowsANameLastAt(program.Pid(), 20); }))
        << "the splash shows its suite\n" << program.Errors();
    EXPECT_TRUE(qmtest::PumpUntil([&] { return SplashOnScreen(program.Pid()).IsEmpty(); })) << "the splash stays";
    EXPECT_EQ(0, program.Terminate()) << program.Errors();
}

namespace
{
// Where the process's frame and splash (480 x 300, no title) stand among
// the root's children as xwininfo lists them, the topmost first; -1 for
// none.
std::pair<int, int> FrameAndSplashPlaces(long pid)
{
    const wxArrayString output = RootWindows(wxT("-children"));
    int frame = -1, splash = -1;
    for (size_t i = 0; i < output.size(); ++i)
    {
        if (output[i].Contains(wxT("\"Vantrel Quillmere\"")) && LineOwnedBy(output[i], pid))
            frame = static_cast<int>(i);
        else if (output[i].Contains(wxT("480x300+")) && LineOwnedBy(output[i], pid))
            splash = static_cast<int>(i);
    }
    return {frame, splash};
}
}

TEST(Splash, StaysAboveTheFrameWhileItShows)
{
    const wxString folder = MakeProgramFolder(wxEmptyString);
    Program program(folder, wxEmptyString);
    ASSERT_TRUE(program.WaitForWindowTitled(wxT("Vantrel Quillmere"))) << program.Errors();
    // While the splash shows (2.5 s from its start) it comes above the
    // frame. A machine so busy that the splash went before the frame came
    // has nothing to show here.
    std::pair<int, int> places;
    bool above = false;
    EXPECT_TRUE(qmtest::PumpUntil([&] {
        places = FrameAndSplashPlaces(program.Pid());
        above = places.first >= 0 && places.second >= 0 && places.second < places.first;
        return above || places.second < 0;
    })) << "frame " << places.first << ", splash " << places.second;
    if (!above)
    {
        EXPECT_EQ(0, program.Terminate()) << program.Errors();
        GTEST_SKIP() << "the splash had gone before the frame was up";
    }
    EXPECT_EQ(0, program.Terminate()) << program.Errors();
    EXPECT_FALSE(program.Errors().Contains(wxT("Gtk-CRITICAL"))) << program.Errors();
}

namespace
{
wxString ChannelFile()
{
    return wxString(CIPCManager::ChannelPath().c_str(), *wxConvFileName);
}

// A first instance with its main window up and its channel listening.
void StartFirst(Program& first)
{
    ASSERT_TRUE(first.WaitForWindowTitled(wxT("Vantrel Quillmere"))) << first.Errors();
    ASSERT_TRUE(qmtest::PumpUntil(ListenerIsUp)) << first.Errors();
}
}

TEST(Startup, RunsFromACopiedProgramFolder)
{
    const wxString folder = MakeProgramFolder(wxString());
    wxString found;
    for (const wxString& line : ToolOutput(wxT("ldd ") + folder + wxT("/quillmere")))
        if (line.Contains(wxT("libqmluabind")))
            found = line;
    EXPECT_TRUE(found.Contains(folder + wxT("/libqmluabind.so"))) << "found as " << found;
}

namespace
{
// The shared objects a running process has mapped, one path per line.
wxString MappedFiles(long pid)
{
    return wxString(qmtest::ReadFile(wxString::Format(wxT("/proc/%ld/maps"), pid)).c_str(), wxConvUTF8);
}
}

// The toolkit is set up without its OpenGL probe, which loads the GL driver
// for drawing the program never does; the switch that turns the probe off is
// gone before the first plugin call, so neither plugins nor the programs they
// start find it, and a user's own setting is what they find.
TEST(Startup, TheToolkitStartsWithoutItsGlProbeAndPluginsFindTheUsersEnvironment)
{
    struct SCase
    {
        const wchar_t* given;   // GDK_GL as the user set it; null: not set
        const char* found;      // what the plugin finds
    };
    const SCase cases[] = {{nullptr, "unset"}, {L"texture-rectangle", "texture-rectangle"}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.found);
        const wxString folder = MakeProgramFolder(wxT("environment"));
        SLaunch launch;
        if (c.given)
            launch.env[wxT("GDK_GL")] = c.given;
        else
            launch.unset.push_back(wxT("GDK_GL"));
        Program program(folder, wxEmptyString, launch);
        ASSERT_TRUE(program.WaitForWindowTitled(wxT("Vantrel Quillmere"))) << program.Errors();
        ASSERT_TRUE(qmtest::PumpUntil(ListenerIsUp));
        if (!c.given)
        {
            EXPECT_FALSE(MappedFiles(program.Pid()).Contains(wxT("libGL"))) << MappedFiles(program.Pid());
        }
        EXPECT_EQ(0, program.Terminate()) << program.Errors();
        const std::string found = c.found;
        EXPECT_EQ("suite " + found + "\nsuite " + found + "\ntools " + found + "\nsuite " + found + "\n",
                  qmtest::ReadFile(folder + wxT("/plugin.log")));
    }
}

TEST(Startup, AFirstStartInstallsTheShippedSchemeAndLeavesAUsersSchemesAlone)
{
    const wxString folder = MakeProgramFolder(wxString());
    SLaunch fresh;
    const wxString data = qmtest::MakeTempDir(wxT("data"));
    fresh.env[wxT("XDG_DATA_HOME")] = data;
    const wxString installed = data + wxT("/Quillmere/scheme/Default.qmscheme");
    {
        Program program(folder, wxEmptyString, fresh);
        ASSERT_TRUE(program.WaitForWindowTitled(wxT("Vantrel Quillmere"))) << program.Errors();
        EXPECT_EQ(0, program.Terminate()) << program.Errors();
    }
    EXPECT_EQ(qmtest::ReadFile(folder + wxT("/rc/scheme/Default.qmscheme")), qmtest::ReadFile(installed));

    // The user removed it and keeps a scheme of their own.
    ASSERT_TRUE(wxRenameFile(installed, data + wxT("/Quillmere/scheme/Mine.qmscheme")));
    Program again(folder, wxEmptyString, fresh);
    ASSERT_TRUE(again.WaitForWindowTitled(wxT("Vantrel Quillmere"))) << again.Errors();
    EXPECT_EQ(0, again.Terminate()) << again.Errors();
    EXPECT_FALSE(wxFileName::Exists(installed));
}

namespace
{
// Every file and folder below the folder with its size and time.
std::map<wxString, wxString> FolderListing(const wxString& folder)
{
    class Lister : public wxDirTraverser
    {
    public:
        std::map<wxString, wxString> entries;
        wxDirTraverseResult OnFile(const wxString& path) override { return Add(path); }
        wxDirTraverseResult OnDir(const wxString& path) override { return Add(path); }

    private:
        wxDirTraverseResult Add(const wxString& path)
        {
            const wxFileName name(path);
            entries[path] = name.GetModificationTime().FormatISOCombined() + wxT(" ") +
                            (name.FileExists() ? name.GetHumanReadableSize() : wxString(wxT("folder")));
            return wxDIR_CONTINUE;
        }
    } lister;
    wxDir(folder).Traverse(lister, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    return lister.entries;
}
}

TEST(Startup, NothingIsWrittenIntoTheProgramFolder)
{
    // The program folder may be installed read-only and shared by users.
    const wxString folder = MakeProgramFolder(wxString());
    const wxString logs = qmtest::MakeTempDir(wxT("logs"));
    SLaunch launch;
    launch.env[wxString(CTestsOnly::kLogBoxes)] = logs + wxT("/boxes.log");
    launch.env[wxT("QM_TEST_LOG")] = logs + wxT("/plugin.log");
    const std::map<wxString, wxString> before = FolderListing(folder);
    {
        Program program(folder, wxEmptyString, launch);
        ASSERT_TRUE(program.WaitForWindowTitled(wxT("Vantrel Quillmere"))) << program.Errors();
        EXPECT_EQ(0, program.Terminate()) << program.Errors();
    }
    EXPECT_TRUE(before == FolderListing(folder)) << "a start changed the program folder";

    // Where nothing can be made, the program starts all the same.
    qmtest::LockedFolder top(folder);
    qmtest::LockedFolder images(folder + wxT("/rc/image"));
    Program locked(folder, wxEmptyString, launch);
    EXPECT_TRUE(locked.WaitForWindowTitled(wxT("Vantrel Quillmere"))) << locked.Errors();
    EXPECT_EQ(0, locked.Terminate()) << locked.Errors();
    EXPECT_EQ("", qmtest::BoxesLogged(logs + wxT("/boxes.log")));
}

TEST(Startup, ChannelRemovedWhileRunningDoesNotHoldTheExit)
{
    const wxString folder = MakeProgramFolder(wxString());
    Program first(folder, wxEmptyString);
    StartFirst(first);
    ASSERT_TRUE(wxRemoveFile(ChannelFile()));
    EXPECT_EQ(0, first.Terminate()) << first.Errors();

    // The user is not locked out: the next start is a first instance again.
    Program next(folder, wxEmptyString);
    StartFirst(next);
    EXPECT_EQ(0, next.Terminate()) << next.Errors();
}

TEST(Startup, RelativeFileIsFoundFromTheLaunchFolder)
{
    const wxString folder = MakeProgramFolder(wxString());
    const wxString here = qmtest::MakeTempDir(wxT("launch"));
    qmtest::WriteFile(here + wxT("/first.txt"), "1\n");
    qmtest::WriteFile(here + wxT("/second.txt"), "2\n");
    SLaunch fromHere;
    fromHere.folder = here;

    Program first(folder, wxT("-f first.txt"), fromHere);
    // The plain title may give way to the file's before it is seen.
    ASSERT_TRUE(first.WaitForWindowTitled(wxT("[ first.txt ] - Vantrel Quillmere"))) << first.Errors();
    ASSERT_TRUE(qmtest::PumpUntil(ListenerIsUp)) << first.Errors();

    Program second(folder, wxT("-f second.txt"), fromHere);
    EXPECT_EQ(0, second.Wait()) << second.Errors();
    EXPECT_TRUE(first.WaitForWindowTitled(wxT("[ second.txt ] - Vantrel Quillmere"))) << first.Errors();
    EXPECT_EQ(0, first.Terminate());
}

TEST(Startup, HandOverFindsTheInstanceHoweverHomeIsSpelled)
{
    const wxString folder = MakeProgramFolder(wxString());
    const wxString file = qmtest::MakeTempDir() + wxT("/home spelled.txt");
    qmtest::WriteFile(file, "x\n");
    Program first(folder, wxEmptyString);
    StartFirst(first);
    SLaunch slashed;
    slashed.env[wxT("HOME")] = qmtest::TestHome() + wxT("/");
    Program second(folder, wxT("-f \"") + file + wxT("\""), slashed);
    EXPECT_EQ(0, second.Wait()) << second.Errors();
    EXPECT_TRUE(first.WaitForWindowTitled(wxT("[ home spelled.txt ] - Vantrel Quillmere"))) << first.Errors();
    EXPECT_EQ(0, first.Terminate());
}

TEST(Startup, FileNameTheLocaleCannotReadIsNotLost)
{
    const wxString folder = MakeProgramFolder(wxString());
    const wxString here = qmtest::MakeTempDir(wxT("latin"));
    // Latin-1 names, not valid in the UTF-8 locale; the tab shows what comes
    // before the odd byte.
    const std::string first_name = std::string(here.fn_str()) + "/first-caf\xe9.txt";
    const std::string second_name = std::string(here.fn_str()) + "/second-caf\xe9.txt";
    std::ofstream(first_name) << "x\n";
    std::ofstream(second_name) << "x\n";
    SLaunch raw;
    raw.shellLine = wxT("-f \"$(printf '") + here + wxT("/first-caf\\351.txt')\"");

    Program first(folder, wxEmptyString, raw);
    // The plain title may give way to the file's before it is seen.
    ASSERT_TRUE(qmtest::PumpUntil([&] { return HasWindowOf(first.Pid(), wxT("\"[ first-caf")); })) << first.Errors();
    ASSERT_TRUE(qmtest::PumpUntil(ListenerIsUp)) << first.Errors();

    raw.shellLine = wxT("-f \"$(printf '") + here + wxT("/second-caf\\351.txt')\"");
    Program second(folder, wxEmptyString, raw);
    EXPECT_EQ(0, second.Wait()) << second.Errors();
    EXPECT_TRUE(qmtest::PumpUntil([&] { return HasWindowOf(first.Pid(), wxT("\"[ second-caf")); })) << first.Errors();
    EXPECT_EQ(0, first.Terminate());
}

namespace
{
// The hand-over files (the channel, published or set up to be) left in the
// channel's folder.
wxArrayString HandOverFilesLeft()
{
    wxArrayString left;
    const wxString place = ChannelFile();
    const wxString folder = wxFileName(place).GetPath();
    if (!wxFileName::DirExists(folder))
        return left;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.GetFirst(&name, wxFileName(place).GetFullName() + wxT("*")); more; more = dir.GetNext(&name))
        left.push_back(name);
    return left;
}

wxString Listed(const wxArrayString& names)
{
    return wxJoin(names, wxT(' '));
}
}

// A request to end before the main loop runs ends the process at once: the
// hand-over channel goes with it, as at an ordinary exit.
TEST(Startup, TerminateWhileAStartupBoxIsUpEndsTheProcess)
{
    const wxString folder = MakeProgramFolder(wxString());
    SLaunch withBoxes;
    withBoxes.realBoxes = true;
    Program program(folder, wxT("-p nosuch"), withBoxes);
    // The toolkit's message box carries no title on this display: it is the
    // program's one window that is not a 10 x 10 group leader.
    ASSERT_TRUE(qmtest::PumpUntil([&] {
        for (const wxString& line : wxSplit(WindowTree(), wxT('\n')))
            if (line.Contains(wxT("(\"quillmere\" \"Quillmere\")")) && !line.Contains(wxT("10x10")) &&
                HasWindowOf(program.Pid(), line.Strip(wxString::both).BeforeFirst(wxT(' '))))
                return true;
        return false;
    })) << program.Errors();
    ASSERT_TRUE(ListenerIsUp()) << "published before the box";
    const int status = program.Terminate();
    EXPECT_NE(-1000, status) << "the process ended";
    EXPECT_NE(0, status);
    EXPECT_TRUE(HandOverFilesLeft().empty()) << Listed(HandOverFilesLeft());

    Program next(folder, wxEmptyString);
    StartFirst(next);
    EXPECT_EQ(0, next.Terminate()) << next.Errors();
}

TEST(Startup, WithoutAPlaceForTheChannelTheProgramStillStarts)
{
    const wxString folder = MakeProgramFolder(wxString());
    const wxString channelFolder = wxFileName(ChannelFile()).GetPath();
    wxFileName::Rmdir(channelFolder, wxPATH_RMDIR_RECURSIVE);
    ASSERT_TRUE(qmtest::WriteFile(channelFolder, "in the way\n"));
    Program program(folder, wxEmptyString);
    EXPECT_TRUE(program.WaitForWindowTitled(wxT("Vantrel Quillmere"))) << program.Errors();
    EXPECT_TRUE(program.WaitForOutput(wxT("running without the hand-over channel"))) << program.Errors();
    EXPECT_EQ(0, program.Terminate()) << program.Errors();
    wxRemoveFile(channelFolder);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(Startup, SecondStartLeavesNothingBehindForTheLeakChecker)
{
    const wxString folder = MakeProgramFolder(wxString());
    Program first(folder, wxEmptyString);
    StartFirst(first);
    SLaunch checked;
    checked.env[wxT("ASAN_OPTIONS")] = wxT("detect_leaks=1");
    Program second(folder, wxEmptyString, checked);
    EXPECT_NE(-1000, second.Wait());
    // The toolkit's libraries keep a few blocks of their own; ours must not.
    for (const wxChar* ours : {wxT("CInstanceLock"), wxT("CIPCManager"), wxT("CIPCChannel")})
        EXPECT_FALSE(second.Errors().Contains(ours)) << second.Errors();
    EXPECT_EQ(0, first.Terminate()) << first.Errors();
}
#endif

TEST(Startup, UnderThePlainLocaleFoldersWithOtherCharactersStillWork)
{
    const wxString folder = MakeProgramFolder(wxT("order"), true, wxT("pr\u00f6gram"));
    ASSERT_TRUE(wxRenameFile(folder + wxT("/plugins/demo"), folder + wxT("/plugins/d\u00ebmo")));
    SLaunch plain;
    plain.env[wxT("LANG")] = wxT("C");
    plain.env[wxT("LC_ALL")] = wxT("C");
    Program program(folder, wxEmptyString, plain);
    ASSERT_TRUE(program.WaitForWindowTitled(wxT("Vantrel Quillmere"))) << program.Errors();
    EXPECT_EQ(0, program.Terminate()) << program.Errors();
    const std::string log = qmtest::ReadFile(folder + wxT("/plugin.log"));
    EXPECT_NE(std::string::npos, log.find("suite common")) << log;
    EXPECT_NE(std::string::npos, log.find("suite demo")) << "the plugin in the folder named beyond ASCII\n" << log;
    EXPECT_TRUE(program.Boxes().empty()) << program.Boxes();
}

TEST(Startup, AFailingStartUpModuleIsToldInAMessageBox)
{
    const wxString folder = MakeProgramFolder(wxString());
    ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/plugins/startup/Quillmere.lua"),
                                  "error('the start-up module failed', 0)\n"));
    Program program(folder, wxT("-p failing"));
    ASSERT_TRUE(program.WaitForWindowTitled(wxT("Vantrel failing"))) << program.Errors();
    EXPECT_TRUE(program.WaitForBox(wxT("Message\tthe start-up module failed"))) << program.Boxes();
    EXPECT_EQ(0, program.Terminate()) << program.Errors();
}

// A plugin stuck before the frame exists holds the program only until the
// user asks it to end: the request ends the plugin's call, and the program.
// One held in native code, which no hook stops, is ended by the request's
// deadline. Either way the hand-over channel goes with the process.
TEST(Startup, TerminateEndsAPluginStuckInStartUp)
{
    const struct
    {
        const char* fixture;
        const char* held;  // what the plugin writes once it is stuck
        bool byTheDeadline;
    } cases[] = {{"stuckstart", "looping", false}, {"nativestart", "finding", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fixture);
        const wxString folder = MakeProgramFolder(wxString(c.fixture, wxConvUTF8));
        Program program(folder, wxEmptyString);
        ASSERT_TRUE(qmtest::PumpUntil([&] {
            return qmtest::ReadFile(folder + wxT("/plugin.log")).find(c.held) != std::string::npos || program.Ended();
        })) << program.Errors();
        ASSERT_FALSE(program.Ended()) << program.Errors();
        ASSERT_TRUE(ListenerIsUp()) << "published before the plugins run";
        const int status = program.Terminate();
        EXPECT_NE(-1000, status) << "the process ended\n" << program.Errors();
        if (c.byTheDeadline)
        {
            // The toolkit hands the status over as a signed byte.
            EXPECT_EQ(128 + SIGTERM, status & 0xFF) << program.Errors();
            EXPECT_TRUE(program.Errors().Contains(wxT("did not end within 5000 ms of a request to terminate")))
                << program.Errors();
        }
        EXPECT_TRUE(HandOverFilesLeft().empty()) << Listed(HandOverFilesLeft());
    }
}

using qmtest::CSmallMount;

namespace
{
const uid_t kOtherUser = 65534;

std::string Bytes(const wxString& path)
{
    return std::string(path.fn_str());
}

// Lets another user pass through the folders from `/` down to `folder`
// (the test's own are private) while the object lives.
class COpenedToOthers
{
public:
    explicit COpenedToOthers(const wxString& folder)
    {
        for (wxString at = folder; at.length() > 1; at = wxFileName(at).GetPath())
        {
            struct stat info;
            if (::stat(Bytes(at).c_str(), &info) == 0 && (info.st_mode & 0001) == 0)
            {
                m_changed.emplace_back(Bytes(at), info.st_mode & 07777);
                ::chmod(Bytes(at).c_str(), (info.st_mode & 07777) | 0011);
            }
        }
    }
    ~COpenedToOthers()
    {
        for (const auto& folder : m_changed)
            ::chmod(folder.first.c_str(), folder.second);
    }

private:
    std::vector<std::pair<std::string, mode_t>> m_changed;
};

size_t Occurrences(const wxString& text, const wxString& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != wxString::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

const wxChar kDefaultsServed[] = wxT("the default settings are used for this session");
const wxChar kNotHandedOver[] = wxT("files given to a later start will not be handed over to this editor");
const char kDamagedSettings[] = "<config><highlXght><guides>0</guides></highlight></config>";

// The user's damaged bytes are still there, in place or kept beside.
bool DamagedBytesKept(const wxString& data)
{
    const wxString settings = data + wxT("/Quillmere/ScintillaConfig.xml");
    return qmtest::ReadFile(settings) == kDamagedSettings ||
           qmtest::ReadFile(settings + wxT(".bak")) == kDamagedSettings;
}

// The name of a user's single-instance lock, as the program forms it.
wxString LockName(uid_t user)
{
    const passwd* entry = ::getpwuid(user);
    return wxT("Quillmere-") + wxString(entry ? entry->pw_name : "", wxConvLibc);
}

// Replaces the single-instance lock file each time the program opens it,
// before its open returns: a permission event of fanotify holds the open
// until it is answered, and the answer comes once another file has been
// renamed into the lock's place. Every lock the program takes is then on a
// file no longer at the path, as when other starts keep replacing it.
class CLockRival
{
public:
    CLockRival(const wxString& home, const wxString& spare, const wxString& lock)
        : m_lock(Bytes(home + wxT("/") + lock)), m_spare(Bytes(spare))
    {
        m_fanotify = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_CLOEXEC);
        if (m_fanotify < 0 || ::pipe2(m_stop, O_CLOEXEC) != 0 ||
            ::fanotify_mark(m_fanotify, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD,
                            Bytes(home).c_str()) != 0)
        {
            m_refusal = std::string("no fanotify permission events: ") + std::strerror(errno);
            return;
        }
        m_thread = std::thread([this] { Run(); });
    }
    ~CLockRival()
    {
        if (m_thread.joinable())
        {
            const char stop = 0;
            EXPECT_EQ(1, ::write(m_stop[1], &stop, 1));
            m_thread.join();
        }
        for (const int fd : {m_fanotify, m_stop[0], m_stop[1]})
            if (fd >= 0)
                ::close(fd);
    }
    const std::string& Refusal() const { return m_refusal; }
    int Replaced() const { return m_replaced; }

private:
    void Run()
    {
        for (;;)
        {
            pollfd waits[] = {{m_fanotify, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            if (::poll(waits, 2, -1) < 0 && errno != EINTR)
                return;
            if (waits[1].revents)
                return;
            alignas(fanotify_event_metadata) char buffer[4096];
            const ssize_t got = ::read(m_fanotify, buffer, sizeof buffer);
            if (got <= 0)
                continue;
            auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
            for (ssize_t left = got; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left))
            {
                if (event->fd < 0)
                    continue;
                if (IsTheLock(event->fd))
                    ReplaceTheLock();
                const fanotify_response answer = {event->fd, FAN_ALLOW};
                EXPECT_EQ(static_cast<ssize_t>(sizeof answer), ::write(m_fanotify, &answer, sizeof answer));
                ::close(event->fd);
            }
        }
    }
    bool IsTheLock(int fd) const
    {
        struct stat opened;
        struct stat there;
        return ::fstat(fd, &opened) == 0 && ::lstat(m_lock.c_str(), &there) == 0 && opened.st_dev == there.st_dev &&
               opened.st_ino == there.st_ino;
    }
    // Made outside the watched folder: no open of the rival's own waits for it.
    void ReplaceTheLock()
    {
        const std::string fresh = m_spare + "/lock-" + std::to_string(m_replaced);
        const int fd = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        ::close(fd);
        if (::rename(fresh.c_str(), m_lock.c_str()) == 0)
            ++m_replaced;
    }

    std::string m_lock;
    std::string m_spare;
    int m_fanotify = -1;
    int m_stop[2] = {-1, -1};
    std::thread m_thread;
    std::atomic<int> m_replaced{0};
    std::string m_refusal;
};
}

namespace
{
// Another program holding the single-instance lock with fcntl, as a backup
// or indexing tool may, or a network file system's lock manager that kept
// a stale lock: a child of the test that locks the file and holds it until
// the object goes.
class CForeignLock
{
public:
    explicit CForeignLock(const wxString& path)
    {
        const std::string file = Bytes(path);
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(m_hold, O_CLOEXEC) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0)
        {
            // Only calls that are safe in the child of a threaded process.
            ::close(m_hold[1]);
            const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            struct flock whole = {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            const char locked = fd >= 0 && ::fcntl(fd, F_SETLK, &whole) == 0;
            if (::write(ready[1], &locked, 1) != 1)
                _exit(1);
            char end;
            while (::read(m_hold[0], &end, 1) < 0 && errno == EINTR)
            {
            }
            _exit(0);
        }
        ::close(ready[1]);
        ::close(m_hold[0]);
        char locked = 0;
        m_locked = m_child > 0 && ::read(ready[0], &locked, 1) == 1 && locked;
        ::close(ready[0]);
    }
    ~CForeignLock()
    {
        // The child's read returns, and it ends.
        ::close(m_hold[1]);
        if (m_child > 0)
            ::waitpid(m_child, nullptr, 0);
    }
    CForeignLock(const CForeignLock&) = delete;
    CForeignLock& operator=(const CForeignLock&) = delete;

    bool Locked() const { return m_locked; }
    pid_t Pid() const { return m_child; }

private:
    int m_hold[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_locked = false;
};

// Whether the process published a hand-over channel, or set one up to
// publish.
bool PublishedAChannel(long pid)
{
    const std::string where = CIPCManager::ChannelPath();
    const std::unique_ptr<CIPCChannel> channel = CIPCChannel::Open(where);
    return CIPCChannel::IsPending(where, static_cast<pid_t>(pid)) || (channel && channel->Owner() == pid);
}

wxString HeldBy(pid_t holder)
{
    return wxString::Format(wxT("is held by process %d, and no running editor answers there"), static_cast<int>(holder));
}
}

// A lock held by another program (a backup or indexing tool that locked the
// file with fcntl, a network file system's stale lock, the toolkit's own
// checker in a program of someone else's) holds no editor that takes files:
// each start runs as an editor of its own with its file and says so once,
// a start without a file too, and none publishes a hand-over channel,
// whatever lies at the channel's place: nothing, the channel of an editor
// that crashed, or one of a live process that does not hold the lock. Only
// a holder that has a channel set up to publish (an editor that has just
// taken the lock) is handed the file: the start waits for it, and ends when
// it does not come, never running as an editor beside it.
TEST(Startup, ALockHeldByAnotherProgramLeavesEachStartAnEditorOfItsOwnWithItsFile)
{
    const wxString folder = MakeProgramFolder(wxString());
    const wxString files = qmtest::MakeTempDir(wxT("files"));
    for (const char* name : {"c.txt", "d.txt"})
        ASSERT_TRUE(qmtest::WriteFile(files + wxT("/") + name, "x\n"));
    const wxString lock = wxString(CInstanceLock::PathOf(Bytes(LockName(::getuid()))).c_str(), *wxConvFileName);
    const std::string channelPath = CIPCManager::ChannelPath();
    enum class EBeside
    {
        Nothing,
        ACrashedEditorsChannel,
        AChannelOfAnotherProcess,
        TheToolkitsChecker,
        AChannelBeingSetUp
    };
    const struct
    {
        const char* name;
        EBeside beside;
        bool allStarts;  // also -f d.txt while c.txt's runs, and a start without a file
    } cases[] = {
        {"another program, nothing at the channel's place", EBeside::Nothing, true},
        {"another program, the channel of an editor that crashed", EBeside::ACrashedEditorsChannel, false},
        {"another program, the channel of a live process", EBeside::AChannelOfAnotherProcess, false},
        {"the toolkit's checker, which writes its id", EBeside::TheToolkitsChecker, false},
        {"another program whose channel is being set up", EBeside::AChannelBeingSetUp, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.beside == EBeside::ACrashedEditorsChannel)
        {
            Program crashed(folder, wxEmptyString);
            StartFirst(crashed);
            crashed.Kill();
            ASSERT_TRUE(ListenerIsUp()) << "left behind";
        }
        CIPCManager another;
        if (c.beside == EBeside::AChannelOfAnotherProcess)
        {
            ASSERT_TRUE(another.Publish());
        }
        std::unique_ptr<CForeignLock> foreign;
        std::unique_ptr<wxSingleInstanceChecker> checker;
        pid_t holder = ::getpid();
        if (c.beside == EBeside::TheToolkitsChecker)
        {
            checker = std::make_unique<wxSingleInstanceChecker>(LockName(::getuid()), wxEmptyString);
            ASSERT_FALSE(checker->IsAnotherRunning());
        }
        else
        {
            foreign = std::make_unique<CForeignLock>(lock);
            ASSERT_TRUE(foreign->Locked());
            holder = foreign->Pid();
        }
        const std::string settingUp = CIPCChannel::PendingPath(channelPath, holder);
        if (c.beside == EBeside::AChannelBeingSetUp)
        {
            ASSERT_TRUE(qmtest::WriteFile(wxString(settingUp.c_str(), *wxConvFileName), ""));
            Program handing(folder, wxT("-f \"") + files + wxT("/c.txt\""));
            EXPECT_EQ(1, handing.Wait()) << handing.Errors();
            EXPECT_TRUE(handing.Errors().Contains(wxT("could not hand the file to the running instance")))
                << handing.Errors();
            EXPECT_FALSE(handing.Errors().Contains(HeldBy(holder))) << handing.Errors();
            ::unlink(settingUp.c_str());
            continue;
        }
        std::vector<std::unique_ptr<Program>> starts;
        const wxString arguments[] = {wxT("-f \"") + files + wxT("/c.txt\""), wxT("-f \"") + files + wxT("/d.txt\""),
                                      wxEmptyString};
        const wxString titles[] = {wxT("[ c.txt ] - Vantrel Quillmere"), wxT("[ d.txt ] - Vantrel Quillmere"),
                                   wxT("Vantrel Quillmere")};
        for (size_t start = 0; start < (c.allStarts ? 3u : 1u); ++start)
        {
            SCOPED_TRACE(titles[start]);
            starts.push_back(std::make_unique<Program>(folder, arguments[start]));
            Program& program = *starts.back();
            ASSERT_TRUE(program.WaitForWindowTitled(titles[start])) << program.Errors();
            EXPECT_TRUE(program.WaitForOutput(HeldBy(holder))) << program.Errors();
        }
        for (const std::unique_ptr<Program>& program : starts)
        {
            EXPECT_FALSE(PublishedAChannel(program->Pid())) << "a start without the lock publishes no channel";
            EXPECT_EQ(0, program->Terminate()) << program->Errors();
            const wxString errors = program->Errors();
            EXPECT_EQ(1u, Occurrences(errors, HeldBy(holder))) << errors;
            EXPECT_EQ(1u, Occurrences(errors, kNotHandedOver)) << errors;
            EXPECT_TRUE(errors.Contains(wxT("remove ") + lock + wxT(" once no editor of yours runs"))) << errors;
            EXPECT_TRUE(program->Boxes().empty()) << program->Boxes();
        }
        another.StopListen();
        ::unlink(channelPath.c_str());
    }
}

// Whatever the state of the data folder (full, read-only, missing and not
// to be made, set up by an earlier start and then closed, another user's
// holding only a damaged settings file), the program starts on its
// defaults, says so once in Plugins Output (and on its standard error),
// shows no box before its window and no log window of the toolkit's, and
// keeps the user's bytes; a later start does the same. Where the folder
// may not be entered, that is the one line said: nothing of the shortcuts
// or the schemes in it. A keyboard shortcut file or a colour scheme that
// is no file is said as left alone, once at each start. Settings, a scheme
// and a recent list of the user's alone, found damaged and kept aside,
// leave files as private in their places. A single-instance
// lock that cannot be used (something else in its place, a home that takes
// no new file, a file replaced at each try), or that another program holds,
// leaves the start an editor of its own, which says so once and publishes
// no hand-over channel. The rows
// a plain user meets are run as another user than root, whom permissions
// do not stop; a full or read-only file system stops root too.
TEST(Startup, ADataFolderThatTakesNoWritingLeavesTheProgramOnItsDefaultsAndSaysSoOnce)
{
    const wxString folder = MakeProgramFolder(wxT("idle"));
    const COpenedToOthers passage(folder);
    // The folders of a row: the data home (XDG_DATA_HOME) and the home
    // folder (HOME), where the lock lies.
    struct SPlaces
    {
        wxString data;
        wxString home;
        wxString lock;  // the lock's path
    };
    struct SRow
    {
        const char* name;
        bool asOtherUser;
        std::optional<CSmallMount::EState> mount;
        bool mountsHome;  // the mount is the home folder rather than the data home
        std::function<void(const SPlaces& at)> setUp;
        // A start of the user's own sets the data folder up first, which is
        // then left with these permissions.
        std::optional<mode_t> afterAnEarlierStart;
        const wxChar* said;   // said once at each start; null: nothing
        const wxChar* why;    // said with it
        bool damaged;         // the user's damaged settings must be kept
        bool rival;           // something replaces the lock at each try
        // The notice is the only line about the user's files on standard
        // error: nothing more about the shortcuts or the schemes.
        bool alone = false;
        // What the starts must leave in the user's folders.
        std::function<void(const SPlaces& at)> leaves = nullptr;
        bool heldByAnother = false;  // another program holds the lock
    };
    const auto makeFolder = [](const SPlaces& at) {
        ASSERT_TRUE(wxFileName::Mkdir(at.data + wxT("/Quillmere"), 0755));
    };
    const auto makeDamaged = [](const SPlaces& at) {
        ASSERT_TRUE(qmtest::WriteFile(at.data + wxT("/Quillmere/ScintillaConfig.xml"), kDamagedSettings));
        ::chmod(Bytes(at.data + wxT("/Quillmere/ScintillaConfig.xml")).c_str(), 0644);
    };
    const auto shortcuts = [&](const std::function<int(const std::string&)>& make) {
        return [&makeFolder, make](const SPlaces& at) {
            makeFolder(at);
            ASSERT_EQ(0, make(Bytes(at.data + wxT("/Quillmere/current.qmacc"))));
        };
    };
    const wxChar* const leftAlone = wxT("current.qmacc is left alone");
    const auto schemes = [&](const std::function<int(const std::string&)>& make) {
        return [&makeFolder, make](const SPlaces& at) {
            makeFolder(at);
            ASSERT_TRUE(wxFileName::Mkdir(at.data + wxT("/Quillmere/scheme"), 0755));
            ASSERT_EQ(0, make(Bytes(at.data + wxT("/Quillmere/scheme/Default.qmscheme"))));
        };
    };
    const wxChar* const schemeLeftAlone = wxT("Default.qmscheme is left alone");
    // The user's files that the first start finds damaged, and their bytes.
    const auto privateFiles = [](const SPlaces& at) {
        const wxString config = wxFileName(at.data).GetPath() + wxT("/config");
        return std::vector<std::pair<wxString, std::string>>{
            {at.data + wxT("/Quillmere/ScintillaConfig.xml"), kDamagedSettings},
            {at.data + wxT("/Quillmere/scheme/Default.qmscheme"), "<Scheme><GlobalStyles></Global></Scheme>"},
            {config + wxT("/Vantrel Software/Quillmere.conf"), "gile1=/a\nfile2=/b\n"}};
    };
    const SRow rows[] = {
        {"full, empty", false, CSmallMount::EState::Full, false, makeFolder, std::nullopt, kDefaultsServed,
         wxT("No space left on device"), false, false},
        {"full, holding a damaged settings file", false, CSmallMount::EState::Full, false,
         [&](const SPlaces& at) {
             makeFolder(at);
             makeDamaged(at);
         },
         std::nullopt, kDefaultsServed, nullptr, true, false},
        {"read-only, empty", false, CSmallMount::EState::ReadOnly, false, makeFolder, std::nullopt, kDefaultsServed,
         wxT("Read-only file system"), false, false},
        {"read-only, the folder missing", false, CSmallMount::EState::ReadOnly, false, [](const SPlaces&) {},
         std::nullopt, kDefaultsServed, nullptr, false, false},
        {"missing, in a folder of another user's", true, std::nullopt, false, [](const SPlaces&) {}, std::nullopt,
         kDefaultsServed, nullptr, false, false},
        {"another user's, mode 0555, holding only a damaged settings file", true, std::nullopt, false,
         [&](const SPlaces& at) {
             makeFolder(at);
             makeDamaged(at);
             ::chmod(Bytes(at.data + wxT("/Quillmere")).c_str(), 0555);
         },
         std::nullopt, kDefaultsServed, nullptr, true, false},
        {"the user's, mode 0555, set up by an earlier start", true, std::nullopt, false, makeFolder, 0555, nullptr,
         nullptr, false, false},
        {"the user's, mode 0000, set up by an earlier start", true, std::nullopt, false, makeFolder, 0000,
         kDefaultsServed, wxT("cannot be read (Permission denied)"), false, false, true},
        {"its shortcut file a folder", false, std::nullopt, false,
         shortcuts([](const std::string& at) { return ::mkdir(at.c_str(), 0700); }), std::nullopt, leftAlone,
         wxT("(it is a folder)"), false, false},
        {"its shortcut file a pipe", false, std::nullopt, false,
         shortcuts([](const std::string& at) { return ::mkfifo(at.c_str(), 0600); }), std::nullopt, leftAlone,
         wxT("(it is not a regular file)"), false, false},
        {"its shortcut file a link to nothing", false, std::nullopt, false,
         shortcuts([](const std::string& at) { return ::symlink((at + ".gone").c_str(), at.c_str()); }),
         std::nullopt, leftAlone, wxT("(it is a link to nothing)"), false, false},
        {"its shortcut file a link in a loop", false, std::nullopt, false,
         shortcuts([](const std::string& at) {
             return ::symlink((at + ".other").c_str(), at.c_str()) | ::symlink(at.c_str(), (at + ".other").c_str());
         }),
         std::nullopt, leftAlone, wxT("(it is a link that leads round in a loop)"), false, false},
        {"its scheme a pipe", false, std::nullopt, false,
         schemes([](const std::string& at) { return ::mkfifo(at.c_str(), 0600); }), std::nullopt, schemeLeftAlone,
         wxT("(it is not a regular file)"), false, false},
        {"its scheme a link to nothing", false, std::nullopt, false,
         schemes([](const std::string& at) { return ::symlink((at + ".gone").c_str(), at.c_str()); }), std::nullopt,
         schemeLeftAlone, wxT("(it is a link to nothing)"), false, false},
        // Not the list's state: its folder's, said as such.
        {"its recent lists' folder mode 0000", true, std::nullopt, false,
         [&](const SPlaces& at) {
             makeFolder(at);
             ASSERT_EQ(0, ::chown(Bytes(at.data + wxT("/Quillmere")).c_str(), kOtherUser, kOtherUser));
             const wxString lists = wxFileName(at.data).GetPath() + wxT("/config/Vantrel Software");
             ASSERT_TRUE(wxFileName::Mkdir(lists, 0700));
             ASSERT_EQ(0, ::chmod(Bytes(lists).c_str(), 0000));
         },
         std::nullopt, wxT("Quillmere.conf is left alone"), wxT("(its folder cannot be entered: Permission denied)"),
         false, false},
        // Kept aside by the first start; what takes their places is as
        // private as they were.
        {"its settings, scheme and recent list damaged, mode 0600", false, std::nullopt, false,
         [&](const SPlaces& at) {
             makeFolder(at);
             for (const auto& file : privateFiles(at))
             {
                 ASSERT_TRUE(wxFileName::Mkdir(wxFileName(file.first).GetPath(), 0700, wxPATH_MKDIR_FULL));
                 ASSERT_TRUE(qmtest::WriteFile(file.first, file.second));
                 ASSERT_EQ(0, ::chmod(Bytes(file.first).c_str(), 0600));
             }
         },
         std::nullopt, nullptr, nullptr, false, false, false,
         [&](const SPlaces& at) {
             for (const auto& file : privateFiles(at))
                 for (const wxString& name : {file.first, file.first + wxT(".bak")})
                 {
                     struct stat info;
                     ASSERT_EQ(0, ::lstat(Bytes(name).c_str(), &info)) << name;
                     EXPECT_EQ(0600u, info.st_mode & 07777) << name << " " << std::oct << (info.st_mode & 07777);
                 }
         }},
        {"the lock a folder", false, std::nullopt, false,
         [](const SPlaces& at) { ASSERT_TRUE(wxFileName::Mkdir(at.lock, 0700)); }, std::nullopt, kNotHandedOver,
         wxT("(it is a folder)"), false, false},
        {"the lock a link to a file", false, std::nullopt, false,
         [](const SPlaces& at) {
             ASSERT_TRUE(qmtest::WriteFile(at.home + wxT("/elsewhere"), ""));
             ASSERT_EQ(0, ::symlink("elsewhere", Bytes(at.lock).c_str()));
         },
         std::nullopt, kNotHandedOver, wxT("(it is a symbolic link)"), false, false},
        {"the lock the user's, mode 0000", true, std::nullopt, false,
         [](const SPlaces& at) {
             ASSERT_EQ(0, ::chown(Bytes(at.data).c_str(), kOtherUser, kOtherUser));
             ASSERT_TRUE(qmtest::WriteFile(at.lock, ""));
             ASSERT_EQ(0, ::chown(Bytes(at.lock).c_str(), kOtherUser, kOtherUser));
             ASSERT_EQ(0, ::chmod(Bytes(at.lock).c_str(), 0000));
         },
         std::nullopt, kNotHandedOver, wxT("(Permission denied)"), false, false},
        {"the lock another user's", true, std::nullopt, false,
         [](const SPlaces& at) {
             ASSERT_EQ(0, ::chown(Bytes(at.data).c_str(), kOtherUser, kOtherUser));
             ASSERT_TRUE(qmtest::WriteFile(at.lock, "1\n"));
             ASSERT_EQ(0, ::chmod(Bytes(at.lock).c_str(), 0644));
         },
         std::nullopt, kNotHandedOver, wxT("(Permission denied)"), false, false},
        {"a read-only home", false, CSmallMount::EState::ReadOnly, true, [](const SPlaces&) {}, std::nullopt,
         kNotHandedOver, wxT("(Read-only file system)"), false, false},
        {"the lock replaced at each try", false, std::nullopt, false, [](const SPlaces&) {}, std::nullopt,
         kNotHandedOver, wxT("was replaced each of the 100 times"), false, true},
        {"the lock held by another program", false, std::nullopt, false, [](const SPlaces&) {}, std::nullopt,
         kNotHandedOver, wxT(", and no running editor answers there"), false, false, false, nullptr, true},
    };
    std::vector<std::string> skipped;
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        const wxString user = qmtest::MakeTempDir(wxT("user"));
        const uid_t runAs = row.asOtherUser ? kOtherUser : ::getuid();
        const SPlaces at{user + wxT("/data"), user + wxT("/home"), user + wxT("/home/") + LockName(runAs)};
        // Where the test hears the program: never in a folder a row closes.
        const wxString logs = user + wxT("/logs");
        const wxString config = user + wxT("/config");
        ASSERT_TRUE(wxFileName::Mkdir(at.data, 0755) && wxFileName::Mkdir(at.home, 0755) &&
                    wxFileName::Mkdir(logs, 0755) && wxFileName::Mkdir(config, 0755) &&
                    wxFileName::Mkdir(user + wxT("/spare"), 0700));
        const wxString note = user + wxT("/note.txt");
        ASSERT_TRUE(qmtest::WriteFile(note, "a note\n"));
        const COpenedToOthers opened(user);
        std::unique_ptr<CSmallMount> mount;
        if (row.mount)
        {
            const wxString mounted = row.mountsHome ? at.home : at.data;
            mount = std::make_unique<CSmallMount>(mounted, *row.mount, [&] { row.setUp(at); });
            if (!mount->Refusal().empty())
            {
                skipped.push_back(std::string(row.name) + ": " + mount->Refusal());
                continue;
            }
        }
        else
        {
            row.setUp(at);
        }
        std::unique_ptr<CLockRival> rival;
        if (row.rival)
        {
            rival = std::make_unique<CLockRival>(at.home, user + wxT("/spare"), LockName(runAs));
            if (!rival->Refusal().empty())
            {
                skipped.push_back(std::string(row.name) + ": " + rival->Refusal());
                continue;
            }
        }
        std::unique_ptr<CForeignLock> foreign;
        if (row.heldByAnother)
        {
            foreign = std::make_unique<CForeignLock>(at.lock);
            ASSERT_TRUE(foreign->Locked());
        }
        SLaunch launch;
        launch.env[wxT("HOME")] = at.home;
        launch.env[wxT("XDG_DATA_HOME")] = at.data;
        launch.env[wxT("XDG_CONFIG_HOME")] = config;
        launch.env[wxString(CTestsOnly::kLogBoxes)] = logs + wxT("/boxes.log");
        launch.env[wxT("QM_TEST_LOG")] = logs + wxT("/plugin.log");
        if (row.asOtherUser)
        {
            launch.user = kOtherUser;
            ASSERT_EQ(0, ::chown(Bytes(logs).c_str(), kOtherUser, kOtherUser));
            ASSERT_EQ(0, ::chown(Bytes(config).c_str(), kOtherUser, kOtherUser));
            if (!row.mountsHome)
            {
                ASSERT_EQ(0, ::chown(Bytes(at.home).c_str(), kOtherUser, kOtherUser));
            }
        }
        if (row.afterAnEarlierStart)
        {
            ASSERT_EQ(0, ::chown(Bytes(at.data + wxT("/Quillmere")).c_str(), kOtherUser, kOtherUser));
            Program earlier(folder, wxEmptyString, launch);
            ASSERT_TRUE(earlier.WaitForWindowTitled(wxT("Vantrel Quillmere"))) << earlier.Errors();
            ASSERT_EQ(0, earlier.Terminate()) << earlier.Errors();
            ASSERT_TRUE(wxFileName::FileExists(at.data + wxT("/Quillmere/ScintillaConfig.xml")));
            ::chmod(Bytes(at.data + wxT("/Quillmere")).c_str(), *row.afterAnEarlierStart);
        }
        const std::string settingsBefore = qmtest::ReadFile(at.data + wxT("/Quillmere/ScintillaConfig.xml"));
        // Where a start that holds the lock publishes its hand-over channel.
        char* realHome = ::realpath(Bytes(at.home).c_str(), nullptr);
        ASSERT_NE(nullptr, realHome);
        const std::string handOver = std::string(realHome) + "/.Quillmere-" + Bytes(LockName(runAs).Mid(10)) + "/handover";
        std::free(realHome);
        for (int start = 1; start <= 2; ++start)
        {
            SCOPED_TRACE("start " + std::to_string(start));
            ::unlink(Bytes(logs + wxT("/plugin.log")).c_str());
            Program program(folder, wxEmptyString, launch);
            // Each row tells its own failure: a start that ends is not waited for.
            const bool shown = qmtest::PumpUntil([&] {
                return program.Ended() || HasWindowOf(program.Pid(), wxT("\"Vantrel Quillmere\""));
            }) && !program.Ended();
            EXPECT_TRUE(shown) << "the window shows\n"
                               << program.Errors() << qmtest::BoxesLogged(logs + wxT("/boxes.log"));
            if (!shown)
                break;
            // The first idle turn: the toolkit has shown what it logged.
            ASSERT_TRUE(qmtest::PumpUntil([&] {
                return qmtest::ReadFile(logs + wxT("/plugin.log")).find("idle") != std::string::npos ||
                       program.Ended();
            })) << program.Errors();
            EXPECT_FALSE(HasWindowOf(program.Pid(), wxT("\"Quillmere Error\""))) << "the toolkit's log window";
            struct stat channel;
            EXPECT_EQ(row.said == kNotHandedOver, ::lstat(handOver.c_str(), &channel) != 0)
                << "a hand-over channel is published only with the lock";
            if (row.said == kNotHandedOver && start == 2)
            {
                // As said: a later start with a file opens it in an editor of its own.
                Program later(folder, wxT("-f \"") + note + wxT("\""), launch);
                EXPECT_TRUE(later.WaitForWindowTitled(wxT("[ note.txt ] - Vantrel Quillmere"))) << later.Errors();
                EXPECT_EQ(0, later.Terminate()) << later.Errors();
            }
            EXPECT_EQ(0, program.Terminate()) << program.Errors();
            EXPECT_EQ("", qmtest::BoxesLogged(logs + wxT("/boxes.log")));
            ::unlink(Bytes(logs + wxT("/boxes.log")).c_str());
            const wxString errors = program.Errors();
            if (row.said)
            {
                EXPECT_EQ(1u, Occurrences(errors, row.said)) << errors;
            }
            if (row.why)
            {
                EXPECT_TRUE(errors.Contains(row.why)) << errors;
            }
            for (const wxChar* notice : {kDefaultsServed, kNotHandedOver})
                if (notice != row.said)
                {
                    EXPECT_EQ(0u, Occurrences(errors, notice)) << errors;
                }
            EXPECT_FALSE(errors.Contains(wxT("couldn't be created"))) << errors;
            if (row.alone)
            {
                EXPECT_FALSE(errors.Contains(wxT(".qmacc"))) << errors;
                EXPECT_FALSE(errors.Contains(wxT("scheme"))) << errors;
                EXPECT_EQ(1u, Occurrences(errors, wxT("Quillmere: "))) << errors;
            }
        }
        if (row.leaves)
            row.leaves(at);
        if (row.damaged)
        {
            EXPECT_TRUE(DamagedBytesKept(at.data));
        }
        else if (row.afterAnEarlierStart)
        {
            EXPECT_EQ(settingsBefore, qmtest::ReadFile(at.data + wxT("/Quillmere/ScintillaConfig.xml")));
        }
        if (rival)
        {
            EXPECT_GE(rival->Replaced(), 2 * CInstanceLock::kTries);
        }
        ::chmod(Bytes(at.data + wxT("/Quillmere")).c_str(), 0755);
        ::chmod(Bytes(at.lock).c_str(), 0600);
    }
    if (!skipped.empty())
        GTEST_SKIP() << "rows not run: " << skipped.front();
}

namespace
{
// Every entry below the folder (the folder included) as the file system
// knows it: a file written again, even with the same bytes, or one made
// and removed beside it, changes its line.
std::map<std::string, std::string> Stamps(const wxString& folder)
{
    std::map<std::string, std::string> stamps;
    std::vector<std::string> pending{Bytes(folder)};
    while (!pending.empty())
    {
        const std::string at = pending.back();
        pending.pop_back();
        struct stat info;
        if (::lstat(at.c_str(), &info) != 0)
            continue;
        stamps[at] = std::to_string(info.st_ino) + " " + std::to_string(info.st_size) + " " +
                     std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + " " +
                     std::to_string(info.st_ctim.tv_sec) + "." + std::to_string(info.st_ctim.tv_nsec);
        if (!S_ISDIR(info.st_mode))
            continue;
        wxDir dir(wxString(at.c_str(), *wxConvFileName));
        wxString name;
        for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
             more = dir.GetNext(&name))
            pending.push_back(at + "/" + Bytes(name));
    }
    return stamps;
}
}

// A start that finds everything as the last one left it writes nothing in
// the data folder: not the default shortcuts (the same bytes), nor a file
// made and removed beside them.
TEST(Startup, ASecondStartWritesNothingInTheDataFolder)
{
    const wxString folder = MakeProgramFolder(wxT("idle"));
    const wxString data = qmtest::MakeTempDir(wxT("data"));
    SLaunch launch;
    launch.env[wxT("XDG_DATA_HOME")] = data;
    {
        Program first(folder, wxEmptyString, launch);
        ASSERT_TRUE(first.WaitForWindowTitled(wxT("Vantrel Quillmere"))) << first.Errors();
        ASSERT_EQ(0, first.Terminate()) << first.Errors();
    }
    ASSERT_TRUE(wxFileName::FileExists(data + wxT("/Quillmere/default.qmacc")));
    const std::map<std::string, std::string> before = Stamps(data + wxT("/Quillmere"));
    Program second(folder, wxEmptyString, launch);
    ASSERT_TRUE(second.WaitForWindowTitled(wxT("Vantrel Quillmere"))) << second.Errors();
    EXPECT_EQ(0, second.Terminate()) << second.Errors();
    const std::map<std::string, std::string> after = Stamps(data + wxT("/Quillmere"));
    for (const auto& entry : before)
    {
        const auto found = after.find(entry.first);
        EXPECT_TRUE(found != after.end() && found->second == entry.second) << entry.first << " changed";
    }
    EXPECT_EQ(before.size(), after.size());
}
