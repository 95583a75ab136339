// The real program, started as a child process from a program folder of its
// own (it finds rc/, plugins/ and index.html beside itself).
#include <gtest/gtest.h>
#include <csignal>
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

#include "support/TestSupport.h"
#include "shell/IPCManager.h"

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
wxString MakeProgramFolder(const wxString& plugins, bool withMenu = true)
{
    const wxString dir = qmtest::MakeTempDir(wxT("program"));
    const wxString stage = wxT(QM_STAGE_DIR);
    EXPECT_TRUE(CopyTree(stage + wxT("/quillmere"), dir + wxT("/quillmere")));
    wxFileName::Mkdir(dir + wxT("/rc/image"), 0755, wxPATH_MKDIR_FULL);
    CopyTree(stage + wxT("/rc/image/splashscreen.png"), dir + wxT("/rc/image/splashscreen.png"));
    CopyTree(stage + wxT("/rc/image/pane"), dir + wxT("/rc/image/pane"));
    CopyTree(stage + wxT("/rc/ScintillaConfig.xml"), dir + wxT("/rc/ScintillaConfig.xml"));
    if (withMenu)
        CopyTree(stage + wxT("/rc/menu.xrc"), dir + wxT("/rc/menu.xrc"));
    CopyTree(stage + wxT("/index.html"), dir + wxT("/index.html"));
    wxFileName::Mkdir(dir + wxT("/plugins"), 0755, wxPATH_MKDIR_FULL);
    if (!plugins.empty())
    {
        EXPECT_TRUE(CopyTree(wxString(QM_TEST_FIXTURES) + wxT("/") + plugins, dir + wxT("/plugins")));
    }
    wxSetEnv(wxT("QM_TEST_LOG"), dir + wxT("/plugin.log"));
    return dir;
}

// One run of the program; its message boxes go to a file.
class Program : public wxProcess
{
public:
    Program(const wxString& folder, const wxString& arguments) : m_folder(folder)
    {
        Redirect();
        wxExecuteEnv env;
        wxGetEnvMap(&env.env);
        env.env[wxT("QUILLMERE_MESSAGEBOX_LOG")] = folder + wxT("/boxes.log");
        env.env[wxT("QM_TEST_LOG")] = folder + wxT("/plugin.log");
        m_pid = wxExecute(folder + wxT("/quillmere ") + arguments, wxEXEC_ASYNC, this, &env);
        EXPECT_GT(m_pid, 0);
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

    bool WaitForOutput(const wxString& text)
    {
        return qmtest::PumpUntil([&] {
            Drain();
            return m_errors.Contains(text) || m_ended;
        }) && m_errors.Contains(text);
    }

    const wxString& Errors() const { return m_errors; }
    bool Ended() const { return m_ended; }
    wxString Boxes() const { return wxString(qmtest::ReadFile(m_folder + wxT("/boxes.log")).c_str(), wxConvUTF8); }

private:
    void Drain()
    {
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
                    m_errors += wxString(buffer, wxConvUTF8, got);
            }
        }
    }

    wxString m_folder;
    long m_pid = 0;
    bool m_ended = false;
    int m_status = 0;
    wxString m_errors;
};

// The top-level windows of the display, as the X server lists them.
wxString WindowTree()
{
    wxArrayString output, errors;
    wxExecute(wxT("xwininfo -root -tree"), output, errors, wxEXEC_SYNC);
    wxString text;
    for (const wxString& line : output)
        text += line + wxT("\n");
    return text;
}

bool WaitForWindowTitled(const wxString& title)
{
    return qmtest::PumpUntil([&] { return WindowTree().Contains(wxT("\"") + title + wxT("\"")); });
}

bool ListenerIsUp()
{
    return wxFileName::FileExists(wxT("/dev/shm/") + wxString(CIPCManager::SegmentName()));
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
    ASSERT_TRUE(WaitForWindowTitled(wxT("Vantrel nosuch"))) << program.Errors();
    EXPECT_TRUE(program.Boxes().Contains(folder + wxT("/plugins/nosuch does not exist, start as common mode.")))
        << program.Boxes();
    EXPECT_TRUE(wxFileName::FileExists(folder + wxT("/rc/image/aboutlogo.bmp"))) << "the drawn splash is saved";
    EXPECT_EQ(0, program.Terminate());
}

TEST(Startup, PartNameThatLeavesThePluginsFolderCountsAsMissing)
{
    const wxString folder = MakeProgramFolder(wxString());
    wxFileName::Mkdir(folder + wxT("/elsewhere"), 0755);
    Program program(folder, wxT("-p ../elsewhere"));
    ASSERT_TRUE(WaitForWindowTitled(wxT("Vantrel ../elsewhere"))) << program.Errors();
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
    ASSERT_TRUE(WaitForWindowTitled(wxT("Vantrel Quillmere"))) << first.Errors();
    ASSERT_TRUE(qmtest::PumpUntil(ListenerIsUp));

    // The main window, once the splash has gone.
    qmtest::PumpUntil([] { return !WindowTree().Contains(wxT("480x300")); });
    SaveScreenshot(wxT("main-window.png"));

    Program second(folder, wxT("-f \"") + file + wxT("\""));
    EXPECT_EQ(0, second.Wait()) << second.Errors();
    EXPECT_TRUE(first.WaitForOutput(wxT("open-file ") + file)) << first.Errors();

    Program third(folder, wxEmptyString);
    EXPECT_EQ(0, third.Wait()) << "a second start without a file just ends";
    EXPECT_FALSE(first.Ended());

    EXPECT_EQ(0, first.Terminate()) << first.Errors();
    EXPECT_FALSE(ListenerIsUp()) << "the segment goes with the listener";
}

TEST(Startup, FailedHandOffIsReportedAndEndsNonZero)
{
    const wxString folder = MakeProgramFolder(wxString());
    const wxString file = qmtest::MakeTempDir() + wxT("/lost.txt");
    qmtest::WriteFile(file, "x\n");
    // An instance that holds the name but does not listen (yet).
    wxSingleInstanceChecker holder(wxString::Format(wxT("Quillmere-%s"), wxGetUserId()), wxEmptyString);
    ASSERT_FALSE(holder.IsAnotherRunning());
    Program second(folder, wxT("-f \"") + file + wxT("\""));
    EXPECT_EQ(1, second.Wait());
    EXPECT_TRUE(second.Errors().Contains(wxT("could not hand the file to the running instance"))) << second.Errors();
}
