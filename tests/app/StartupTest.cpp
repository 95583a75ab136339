// The real program, started as a child process from a program folder of its
// own (it finds rc/, plugins/ and index.html beside itself).
#include <gtest/gtest.h>
#include <csignal>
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

#include "support/TestSupport.h"
#include "shell/EditorApp.h"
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
    EXPECT_TRUE(WaitForWindowTitled(wxT("[ notes for later.txt ] - Vantrel Quillmere")))
        << "the handed file opens in an editor tab of the first instance\n" << first.Errors();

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
    ASSERT_TRUE(WaitForWindowTitled(wxT("Vantrel demo"))) << program.Errors();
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

TEST(Startup, SevenSuitesOnTheSavedSplash)
{
    const wxString folder = MakeProgramFolder(wxT("seven"));
    Program program(folder, wxEmptyString);
    ASSERT_TRUE(WaitForWindowTitled(wxT("Vantrel Quillmere"))) << program.Errors();
    EXPECT_EQ(0, program.Terminate()) << program.Errors();
    wxImage splash;
    ASSERT_TRUE(splash.LoadFile(folder + wxT("/rc/image/aboutlogo.bmp"), wxBITMAP_TYPE_BMP));
    EXPECT_TRUE(HasDarkPixel(splash, wxRect(170, 110, 120, 18))) << "the seventh suite heads the second column";
    EXPECT_FALSE(HasDarkPixel(splash, wxRect(170, 140, 120, 18)));
}

namespace
{
// Where the frame and the splash (480 x 300, no title) stand among the
// root's children as xwininfo lists them, the topmost first; -1 for none.
std::pair<int, int> FrameAndSplashPlaces()
{
    wxArrayString output, errors;
    wxExecute(wxT("xwininfo -root -children"), output, errors, wxEXEC_SYNC);
    int frame = -1, splash = -1;
    for (size_t i = 0; i < output.size(); ++i)
    {
        if (output[i].Contains(wxT("\"Vantrel Quillmere\"")))
            frame = static_cast<int>(i);
        else if (output[i].Contains(wxT("480x300+")))
            splash = static_cast<int>(i);
    }
    return {frame, splash};
}
}

TEST(Splash, StaysAboveTheFrameWhileItShows)
{
    const wxString folder = MakeProgramFolder(wxEmptyString);
    Program program(folder, wxEmptyString);
    ASSERT_TRUE(WaitForWindowTitled(wxT("Vantrel Quillmere"))) << program.Errors();
    // The splash shows for 2.5 s; within that it comes above the frame.
    std::pair<int, int> places;
    EXPECT_TRUE(qmtest::PumpUntil([&] {
        places = FrameAndSplashPlaces();
        return places.first >= 0 && places.second >= 0 && places.second < places.first;
    }, std::chrono::milliseconds(2000))) << "frame " << places.first << ", splash " << places.second;
    EXPECT_EQ(0, program.Terminate()) << program.Errors();
    EXPECT_FALSE(program.Errors().Contains(wxT("Gtk-CRITICAL"))) << program.Errors();
}
