// The real program with the bundled suite, started as a child process from a
// program folder of its own and driven by real key input (XTest): what it
// writes to disk is checked byte for byte.
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/process.h>
#include <wx/utils.h>

#include "support/SilentMount.h"
#include "support/WindowManager.h"
#include "KeyInput.h"
#include "app/EditorApp.h"
#include "base/ConfigManager.h"
#include "platform/UiThreadSignals.h"
#include "support/TestSupport.h"

using notebooktest::WindowManager;
using suitetest::KeyInput;

namespace
{
// How long a step of the program may take before the test gives it up for
// hung: far above a start-up on a machine whose every processor is busy,
// in the sanitizer build too.
const auto kHung = std::chrono::seconds(120);

bool Link(const wxString& from, const wxString& to)
{
    return symlink(std::string(from.fn_str()).c_str(), std::string(to.fn_str()).c_str()) == 0;
}

// The file under a second name, as the program finds itself through it (its
// own place is the name it was started by); a copy where the two folders
// are on different file systems. Some thirty programs are started: copies of
// the executable would fill a small disk.
bool HardLink(const wxString& from, const wxString& to)
{
    if (link(std::string(from.fn_str()).c_str(), std::string(to.fn_str()).c_str()) == 0)
        return true;
    return wxCopyFile(from, to) && chmod(std::string(to.fn_str()).c_str(), 0755) == 0;
}

// A folder of links to the entries of another, but for one.
void LinkEntries(const wxString& from, const wxString& to, const wxString& except)
{
    wxFileName::Mkdir(to, 0755, wxPATH_MKDIR_FULL);
    wxDir dir(from);
    wxString name;
    for (bool more = dir.GetFirst(&name); more; more = dir.GetNext(&name))
    {
        if (name != except)
        {
            EXPECT_TRUE(Link(from + wxT("/") + name, to + wxT("/") + name));
        }
    }
}

// A program folder: a copy of the executable (it finds everything relative
// to its own place), its libraries and resources (without the splash unless
// asked for), the bundled suite and the probe plugin of the fixtures, and
// the hostile plugin named (registered after the probe, so that the probe
// hears every typed character first).
wxString MakeProgramFolder(bool withSplash = false, const wxString& hostile = wxString())
{
    const wxString dir = qmtest::MakeTempDir(wxT("program"));
    const wxString stage = wxT(QM_STAGE_DIR);
    EXPECT_TRUE(HardLink(stage + wxT("/quillmere"), dir + wxT("/quillmere")));
    wxArrayString libraries;
    wxDir::GetAllFiles(stage, &libraries, wxT("*.so"), wxDIR_FILES);
    for (const wxString& library : libraries)
        EXPECT_TRUE(HardLink(library, dir + wxT("/") + wxFileName(library).GetFullName()));
    for (const wxChar* item : {wxT("index.html"), wxT("locale")})
    {
        if (wxFileName::Exists(stage + wxT("/") + item))
        {
            EXPECT_TRUE(Link(stage + wxT("/") + item, dir + wxT("/") + item));
        }
    }
    // Everything of rc but the splash picture: a splash screen stays above
    // the frame for a while after start-up, and a click on it only closes it.
    LinkEntries(stage + wxT("/rc"), dir + wxT("/rc"), wxT("image"));
    LinkEntries(stage + wxT("/rc/image"), dir + wxT("/rc/image"), withSplash ? wxT("") : wxT("splashscreen.png"));
    wxFileName::Mkdir(dir + wxT("/plugins"), 0755);
    for (const wxChar* suite : {wxT("startup"), wxT("common")})
        EXPECT_TRUE(Link(stage + wxT("/plugins/") + suite, dir + wxT("/plugins/") + suite));
    EXPECT_TRUE(Link(wxT(QM_TEST_FIXTURES "/probe"), dir + wxT("/plugins/probe")));
    if (!hostile.empty())
    {
        EXPECT_TRUE(Link(wxT(QM_TEST_FIXTURES "/hostile/") + hostile, dir + wxT("/plugins/zhostile")));
    }
    return dir;
}

// One run of the program; its message boxes are logged and answered.
class Program : public wxProcess
{
public:
    Program(const wxString& folder, const wxString& arguments) : m_folder(folder)
    {
        Redirect();
        const wxExecuteEnv env = Environment(wxEmptyString);
        m_pid = wxExecute(folder + wxT("/quillmere ") + arguments, wxEXEC_ASYNC, this, &env);
        Started();
    }
    // The arguments as bytes, each passed as it is, under the locale named
    // (LANG and LC_ALL).
    Program(const wxString& folder, const std::vector<std::string>& arguments, const wxString& locale)
        : m_folder(folder)
    {
        Redirect();
        const wxExecuteEnv env = Environment(locale);
        const std::string program(std::string((folder + wxT("/quillmere")).fn_str()));
        std::vector<const char*> argv{program.c_str()};
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        m_pid = wxExecute(argv.data(), wxEXEC_ASYNC, this, &env);
        Started();
    }
    ~Program() override
    {
        if (!m_ended && m_pid > 0)
        {
            wxKill(m_pid, wxSIGKILL);
            qmtest::PumpUntil([this] { return m_ended; });
        }
    }
    void OnTerminate(int, int status) override
    {
        m_status = status;
        m_ended = true;
    }
    int Wait()
    {
        qmtest::PumpUntil(
            [this] {
                Drain();
                return m_ended;
            },
            kHung);
        return m_ended ? m_status : -1000;
    }
    // Whether the program ends before the limit passes.
    bool EndsWithin(std::chrono::milliseconds limit)
    {
        return qmtest::PumpUntil(
            [this] {
                Drain();
                return m_ended;
            },
            limit);
    }
    long Pid() const { return m_pid; }
    std::string Errors()
    {
        Drain();
        return m_errors;
    }

private:
    wxExecuteEnv Environment(const wxString& locale) const
    {
        wxExecuteEnv env;
        wxGetEnvMap(&env.env);
        env.env[wxT("QUILLMERE_MESSAGEBOX_LOG")] = m_folder + wxT("/boxes.log");
        env.env[wxT("QM_TEST_LOG")] = m_folder + wxT("/probe.log");
        if (!locale.empty())
        {
            env.env[wxT("LANG")] = locale;
            env.env[wxT("LC_ALL")] = locale;
        }
        return env;
    }
    void Started()
    {
        CUiThreadSignals::KeepOnUiThread(SIGCHLD);
        EXPECT_GT(m_pid, 0);
    }
    void Drain()
    {
        for (wxInputStream* stream : {GetErrorStream(), GetInputStream()})
            while (stream && stream->CanRead())
            {
                char buffer[512];
                stream->Read(buffer, sizeof buffer);
                if (stream->LastRead() == 0)
                    break;
                if (stream == GetErrorStream())
                    m_errors.append(buffer, stream->LastRead());
            }
    }

    wxString m_folder;
    long m_pid = 0;
    bool m_ended = false;
    int m_status = 0;
    std::string m_errors;
};

// The main window of the program once its title holds the text.
wxRect WaitForWindow(KeyInput& keys, Program& program, const std::string& title)
{
    wxRect frame;
    qmtest::PumpUntil(
        [&] {
            frame = keys.FindWindow(title, program.Pid());
            return !frame.IsEmpty();
        },
        kHung);
    return frame;
}

// Lines of the probe's log that begin with the prefix.
size_t CountLines(const wxString& folder, const std::string& prefix)
{
    const std::string log = qmtest::ReadFile(folder + wxT("/probe.log"));
    size_t count = 0;
    for (size_t at = log.find(prefix); at != std::string::npos; at = log.find(prefix, at + 1))
        if (at == 0 || log[at - 1] == '\n')
            ++count;
    return count;
}

// The probe's last report of the current editor: "state <path> <focus> <caret> <length>".
struct SEditorState
{
    bool focus = false;
    long caret = -1;
    long length = -2;
};

SEditorState LastState(const wxString& folder, const std::string& path)
{
    const std::string log = "\n" + qmtest::ReadFile(folder + wxT("/probe.log"));
    const std::string prefix = "state " + path + " ";
    SEditorState state;
    const size_t at = log.rfind("\n" + prefix);
    if (at == std::string::npos)
        return state;
    int focus = 0;
    if (std::sscanf(log.c_str() + at + 1 + prefix.size(), "%d %ld %ld", &focus, &state.caret, &state.length) == 3)
        state.focus = focus != 0;
    return state;
}

size_t CodePoints(const std::string& utf8)
{
    size_t count = 0;
    for (unsigned char byte : utf8)
        count += (byte & 0xC0) != 0x80;
    return count;
}

// A point inside the editor notebook: right of the Workspace pane, above the
// Output pane.
wxPoint EditorPoint(const wxRect& frame)
{
    return wxPoint(frame.x + frame.width * 3 / 5, frame.y + frame.height / 3);
}

struct SCase
{
    const char* name;
    std::string bytes;
    const char* typed;       // UTF-8; "\n" presses Return
    std::string saved;
};

// Puts the caret at the end of the file the program shows (its path as
// bytes, its window's title holding `title`), with the focus in its editor;
// `focused` tells whether it got there.
void FocusTheEnd(KeyInput& keys, Program& program, const wxString& folder, const std::string& path,
                 const std::string& title, bool& focused)
{
    focused = false;
    const wxRect frame = WaitForWindow(keys, program, title);
    ASSERT_FALSE(frame.IsEmpty()) << program.Errors();
    // Both set-up passes have run: the document is loaded and laid out.
    const std::string setUp = "lexer " + path + " ";
    ASSERT_TRUE(qmtest::PumpUntil([&] { return CountLines(folder, setUp) >= 2; }))
        << qmtest::ReadFile(folder + wxT("/probe.log"));
    // Keys go where the focus is: the click must reach the editor (no
    // other window may cover it), and Ctrl+End the caret, before a
    // character is typed.
    ASSERT_TRUE(qmtest::PumpUntil([&] { return keys.IsOnTop(EditorPoint(frame), title, program.Pid()); }))
        << "the editor stays covered";
    keys.Click(EditorPoint(frame));
    ASSERT_TRUE(qmtest::PumpUntil([&] { return LastState(folder, path).focus; }))
        << "the editor never had the focus\n" << qmtest::ReadFile(folder + wxT("/probe.log"));
    // A second click at the same place: the navigation history compares the
    // file's name with the place it recorded.
    keys.Click(EditorPoint(frame));
    keys.Chord("ctrl", "End");
    ASSERT_TRUE(qmtest::PumpUntil([&] {
        const SEditorState state = LastState(folder, path);
        return state.focus && state.caret == state.length;
    })) << "the caret never reached the end\n" << qmtest::ReadFile(folder + wxT("/probe.log"));
    focused = true;
}

// Types the text at the end of the file the program shows, saves with Ctrl+S
// and waits for the file on disk to be `saved`; then ends the program.
void TypeAndSave(KeyInput& keys, Program& program, const wxString& folder, const std::string& path,
                 const std::string& title, const std::string& typed, const std::string& saved)
{
    bool focused = false;
    FocusTheEnd(keys, program, folder, path, title, focused);
    if (!focused)
        return;
    keys.Type(typed);
    // Every typed character has reached the document before the save.
    const std::string typedPrefix = "char " + path + " ";
    EXPECT_TRUE(qmtest::PumpUntil([&] { return CountLines(folder, typedPrefix) >= CodePoints(typed); }))
        << qmtest::ReadFile(folder + wxT("/probe.log"));
    keys.Chord("ctrl", "s");
    std::string onDisk;
    EXPECT_TRUE(qmtest::PumpUntil([&] {
        std::ifstream file(path, std::ios::binary);
        onDisk.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        return onDisk == saved;
    })) << "on disk: " << onDisk << "\n" << qmtest::ReadFile(folder + wxT("/probe.log")) << program.Errors();
    EXPECT_TRUE(WaitForWindow(keys, program, title + " - ").GetWidth() > 0)
        << "the saved tab has no modification marker";
    wxKill(program.Pid(), wxSIGKILL);
    program.Wait();
}
}

TEST(SuiteProgram, TextTypedAndSavedWithCtrlSIsOnDiskByteForByte)
{
    KeyInput keys;
    ASSERT_TRUE(keys.IsOk());
    const std::string bom = "\xEF\xBB\xBF";
    const SCase cases[] = {
        {"utf8.txt", "h\xC3\xA9llo\n", "w\xC3\xB6rld", "h\xC3\xA9llo\nw\xC3\xB6rld"},
        {"latin1.txt", "caf\xE9\n", "\xC3\xA9t\xC3\xA9", "caf\xE9\n\xE9t\xE9"},
        {"crlf.txt", "one\r\ntwo\r\n", "three\nfour", "one\r\ntwo\r\nthree\r\nfour"},
        {"bom.txt", bom + "bom\n", "x", bom + "bom\nx"},
        {"empty.txt", "", "new", "new"},
        {"nofinal.txt", "last line", "\nmore", "last line\nmore"},
    };
    const wxString folder = MakeProgramFolder();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = qmtest::MakeTempDir(wxT("files")) + wxT("/") + wxString::FromUTF8(c.name);
        ASSERT_TRUE(qmtest::WriteFile(path, c.bytes));
        Program program(folder, wxT("-f \"") + path + wxT("\""));
        TypeAndSave(keys, program, folder, std::string(path.fn_str()), std::string("[ ") + c.name + " ]", c.typed,
                    c.saved);
    }
}

// A file name in bytes the locale cannot read (Latin-1 under UTF-8, anything
// but ASCII under C) reaches the plugins as the file system's bytes, and a
// name holding "$(" is a name: the file is shown, edited and saved under its
// own name.
TEST(SuiteProgram, AFileNamedInBytesTheLocaleCannotReadIsEditedAndSavedUnderItsName)
{
    KeyInput keys;
    ASSERT_TRUE(keys.IsOk());
    const struct
    {
        const char* locale;
        std::string name;
        const char* title;  // what the window's title shows of the name
    } cases[] = {
        {"C.UTF-8", "l\xE9-latin1.txt", "-latin1.txt ]"},
        {"C.UTF-8", "l\xC3\xA9-utf8.txt", "-utf8.txt ]"},
        {"C", "l\xE9-latin1.txt", "-latin1.txt ]"},
        {"C", "l\xC3\xA9-utf8.txt", "-utf8.txt ]"},
        // Not a variable either: the toolkit would warn in a box of its own.
        {"C.UTF-8", "a$(b-c)-bracket.txt", "-bracket.txt ]"},
    };
    const wxString folder = MakeProgramFolder();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.locale) + ": " + c.name);
        const std::string path = std::string(qmtest::MakeTempDir(wxT("files")).fn_str()) + "/" + c.name;
        ASSERT_TRUE(std::ofstream(path, std::ios::binary) << "hello\n");
        Program program(folder, {"-f", path}, wxString::FromAscii(c.locale));
        TypeAndSave(keys, program, folder, path, c.title, "x", "hello\nx");
    }
}

TEST(SuiteProgram, ASecondStartOpensItsCFileInTheFirstWithCColouring)
{
    KeyInput keys;
    ASSERT_TRUE(keys.IsOk());
    const wxString folder = MakeProgramFolder();
    const wxString path = qmtest::MakeTempDir(wxT("files")) + wxT("/other.c");
    ASSERT_TRUE(qmtest::WriteFile(path, "int main(void)\n{\n    return 0;\n}\n"));

    Program first(folder, wxEmptyString);
    ASSERT_FALSE(WaitForWindow(keys, first, "Vantrel Quillmere").IsEmpty()) << first.Errors();
    Program second(folder, wxT("-f \"") + path + wxT("\""));
    EXPECT_EQ(0, second.Wait()) << second.Errors();
    EXPECT_FALSE(WaitForWindow(keys, first, "[ other.c ]").IsEmpty()) << first.Errors();

    // The set-up runs twice; the second report shows what the first coloured.
    const std::string prefix = "lexer " + std::string(path.fn_str()) + " ";
    std::string last;
    ASSERT_TRUE(qmtest::PumpUntil([&] {
        const std::string log = qmtest::ReadFile(folder + wxT("/probe.log"));
        size_t count = 0, at = log.find(prefix);
        for (; at != std::string::npos; at = log.find(prefix, at + 1))
        {
            ++count;
            last = log.substr(at + prefix.size(), log.find('\n', at) - at - prefix.size());
        }
        return count >= 2;
    })) << qmtest::ReadFile(folder + wxT("/probe.log"));
    // "3 " is the C++ lexer; "int" (positions 0 to 2) and "return" are keywords (style 5).
    EXPECT_EQ("3 5,5,5,", last.substr(0, 8)) << last;
    wxKill(first.Pid(), wxSIGKILL);
    first.Wait();
}

// The toolkit complains on standard error about windows laid out in less room
// than they need; a user starting the editor from a terminal sees all of it.
TEST(SuiteProgram, StartSettingsAndQuitWriteNothingToStandardErrorWithOrWithoutAWindowManager)
{
    KeyInput keys;
    ASSERT_TRUE(keys.IsOk());
    // The last run ends the program while the settings are still open.
    const std::vector<std::pair<bool, bool>> runs = {{false, true}, {true, true}, {false, false}};
    for (const auto& [managed, cancelSettings] : runs)
    {
        SCOPED_TRACE(managed ? "under openbox" : "without a window manager");
        SCOPED_TRACE(cancelSettings ? "settings cancelled" : "ended with the settings open");
        std::unique_ptr<WindowManager> manager;
        if (managed)
        {
            manager = std::make_unique<WindowManager>();
            ASSERT_TRUE(manager->Running());
        }
        const wxString folder = MakeProgramFolder(true);
        Program program(folder, wxEmptyString);
        const wxRect frame = WaitForWindow(keys, program, "Vantrel Quillmere");
        ASSERT_FALSE(frame.IsEmpty()) << program.Errors();
        // Once the splash has gone, the Tools menu's first item by keys. The
        // toolkit names its menu windows after the program.
        ASSERT_TRUE(qmtest::PumpUntil(
            [&] { return keys.IsOnTop(EditorPoint(frame), "Vantrel Quillmere", program.Pid()); }))
            << "the frame stays covered";
        keys.Click(EditorPoint(frame));
        ASSERT_TRUE(qmtest::PumpUntil([&] { return keys.FindWindow("quillmere", program.Pid()).IsEmpty(); }));
        ASSERT_TRUE(qmtest::PumpUntil([&] { return keys.HasFocus("Vantrel Quillmere", program.Pid()); }));
        keys.Chord("alt", "t");
        ASSERT_TRUE(qmtest::PumpUntil([&] { return !keys.FindWindow("quillmere", program.Pid()).IsEmpty(); }))
            << "the Tools menu opens";
        keys.Press("Return");
        const wxRect settings = WaitForWindow(keys, program, "Configuration");
        ASSERT_FALSE(settings.IsEmpty()) << program.Errors();
        if (cancelSettings)
        {
            // Cancel stands in the middle of the three buttons along the bottom.
            keys.Click(wxPoint(settings.x + settings.width / 2, settings.y + settings.height - 22));
            ASSERT_TRUE(qmtest::PumpUntil([&] { return keys.FindWindow("Configuration", program.Pid()).IsEmpty(); }))
                << "Cancel closes the settings";
        }
        wxKill(program.Pid(), wxSIGTERM);
        EXPECT_EQ(0, program.Wait());
        EXPECT_EQ("", program.Errors());
    }
}

namespace
{
// The program's call budget at one second for as long as it lives: the
// settings file is the shipped one with that budget, and what was there
// before comes back afterwards.
class CShortBudget
{
public:
    CShortBudget()
    {
        const wxString path = CConfigManager::SettingsFilePath();
        m_had = wxFileName::FileExists(path);
        if (m_had)
            m_previous = qmtest::ReadFile(path);
        std::string settings = qmtest::ReadFile(wxT(QM_STAGE_DIR "/rc/ScintillaConfig.xml"));
        const std::string shipped = "<callbudget>10</callbudget>";
        const size_t at = settings.find(shipped);
        EXPECT_NE(std::string::npos, at);
        if (at != std::string::npos)
            settings.replace(at, shipped.size(), "<callbudget>1</callbudget>");
        wxFileName::Mkdir(wxFileName(path).GetPath(), 0700, wxPATH_MKDIR_FULL);
        EXPECT_TRUE(qmtest::WriteFile(path, settings));
    }
    ~CShortBudget()
    {
        if (m_had)
            qmtest::WriteFile(CConfigManager::SettingsFilePath(), m_previous);
        else
            wxRemoveFile(CConfigManager::SettingsFilePath());
    }

private:
    bool m_had = false;
    std::string m_previous;
};

// What the log of the program's plugins holds.
bool LogHas(const wxString& folder, const std::string& line)
{
    return ("\n" + qmtest::ReadFile(folder + wxT("/probe.log"))).find("\n" + line + "\n") != std::string::npos;
}
}

// Plugins that find a way past the budget: each is ended, the editor goes on
// answering keys, and what the user typed is saved. A callback that overran
// is not called again.
TEST(SuiteProgram, HostilePluginsLeaveTheEditorAnsweringKeysAndNothingTypedIsLost)
{
    KeyInput keys;
    ASSERT_TRUE(keys.IsOk());
    const CShortBudget budget;
    const struct
    {
        const wxChar* plugin;
        const char* calledOnce;  // the plugin's line, which must appear exactly once
    } cases[] = {
        // Loops on the first typed character, its xpcall handler too.
        {wxT("xpcall"), "hostile xpcall"},
        // A tool's updateui that loops, at every idle turn.
        {wxT("updateui"), "hostile updateui"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(wxString(c.plugin).utf8_str()));
        const wxString folder = MakeProgramFolder(false, c.plugin);
        const wxString path = qmtest::MakeTempDir(wxT("files")) + wxT("/typed.txt");
        ASSERT_TRUE(qmtest::WriteFile(path, "kept\n"));
        Program program(folder, wxT("-f \"") + path + wxT("\""));
        TypeAndSave(keys, program, folder, std::string(path.fn_str()), "[ typed.txt ]", "abc", "kept\nabc");
        const std::string log = qmtest::ReadFile(folder + wxT("/probe.log"));
        EXPECT_TRUE(LogHas(folder, c.calledOnce)) << log;
        EXPECT_EQ(1u, CountLines(folder, c.calledOnce)) << "stopped after its first overrun\n" << log;
    }
}

namespace
{
// The variable as given while the object lives.
class CScopedVariable
{
public:
    CScopedVariable(const wxString& name, const wxString& value) : m_name(name)
    {
        m_had = wxGetEnv(name, &m_previous);
        wxSetEnv(name, value);
    }
    ~CScopedVariable()
    {
        if (m_had)
            wxSetEnv(m_name, m_previous);
        else
            wxUnsetEnv(m_name);
    }

private:
    wxString m_name;
    wxString m_previous;
    bool m_had = false;
};
}

// Started from a folder whose file system never answers, the program still
// shows its window and answers keys, and one request to terminate ends it.
TEST(SuiteProgram, AStartInAFolderThatNeverAnswersShowsTheWindowAndEndsAtTheFirstRequest)
{
    KeyInput keys;
    ASSERT_TRUE(keys.IsOk());
    const wxString mountPoint = qmtest::MakeTempDir(wxT("silent")) + wxT("/mount");
    ASSERT_TRUE(wxFileName::Mkdir(mountPoint, 0755));
    const qmtest::CSilentMount silent(mountPoint);
    if (!silent.Refusal().empty())
        GTEST_SKIP() << "no file system that never answers: " << silent.Refusal();
    const wxString folder = MakeProgramFolder(false);
    std::unique_ptr<Program> program;
    {
        // The folder the starting shell recorded.
        const CScopedVariable launched(wxT("PWD"), mountPoint);
        program = std::make_unique<Program>(folder, wxEmptyString);
    }
    const wxRect frame = WaitForWindow(keys, *program, "Vantrel Quillmere");
    ASSERT_FALSE(frame.IsEmpty()) << program->Errors();
    ASSERT_TRUE(qmtest::PumpUntil([&] { return keys.IsOnTop(EditorPoint(frame), "Vantrel Quillmere", program->Pid()); }))
        << "the frame stays covered";
    keys.Click(EditorPoint(frame));
    ASSERT_TRUE(qmtest::PumpUntil([&] { return keys.HasFocus("Vantrel Quillmere", program->Pid()); }));
    keys.Chord("alt", "t");
    EXPECT_TRUE(qmtest::PumpUntil([&] { return !keys.FindWindow("quillmere", program->Pid()).IsEmpty(); }))
        << "the Tools menu opens";
    keys.Press("Escape");
    wxKill(program->Pid(), wxSIGTERM);
    // Ended by its own close, not by the grace, whose end it would say.
    EXPECT_EQ(0, program->Wait()) << program->Errors();
    EXPECT_EQ(std::string::npos, program->Errors().find("did not end within")) << program->Errors();
}

// One request to terminate, as a session manager sends before it kills: the
// close it asks for runs plugin code, and a plugin held in native code there
// holds the program no longer than the grace.
TEST(SuiteProgram, ARequestToTerminateEndsTheProgramWhoseCloseIsHeldInNativeCode)
{
    const wxString folder = MakeProgramFolder(false, wxT("queryclose"));
    const wxString path = qmtest::MakeTempDir(wxT("files")) + wxT("/open.txt");
    ASSERT_TRUE(qmtest::WriteFile(path, "open\n"));
    Program program(folder, wxT("-f \"") + path + wxT("\""));
    const std::string setUp = "lexer " + std::string(path.fn_str()) + " ";
    ASSERT_TRUE(qmtest::PumpUntil([&] { return CountLines(folder, setUp) >= 2; }, kHung))
        << qmtest::ReadFile(folder + wxT("/probe.log")) << program.Errors();
    wxKill(program.Pid(), wxSIGTERM);
    const int status = program.Wait();
    EXPECT_TRUE(LogHas(folder, "hostile asked")) << qmtest::ReadFile(folder + wxT("/probe.log"));
    EXPECT_NE(-1000, status) << "the process ended\n" << program.Errors();
    EXPECT_NE(0, status) << program.Errors();
    // Ended by the grace, as its line says, not by anything the plugin did.
    EXPECT_NE(std::string::npos, program.Errors().find("did not end within 5000 ms of a request to terminate"))
        << program.Errors();
    EXPECT_FALSE(LogHas(folder, "hostile answered"));
}

// A request to terminate asks about an unsaved edit; the answer that keeps
// the tab (the box's default) keeps the program running past the grace.
TEST(SuiteProgram, AnEditKeptAtARequestToTerminateKeepsTheProgramPastTheGrace)
{
    KeyInput keys;
    ASSERT_TRUE(keys.IsOk());
    const wxString folder = MakeProgramFolder(false);
    const wxString path = qmtest::MakeTempDir(wxT("files")) + wxT("/kept.txt");
    ASSERT_TRUE(qmtest::WriteFile(path, "kept\n"));
    Program program(folder, wxT("-f \"") + path + wxT("\""));
    bool focused = false;
    FocusTheEnd(keys, program, folder, std::string(path.fn_str()), "[ kept.txt ]", focused);
    ASSERT_TRUE(focused);
    keys.Type("x");
    ASSERT_TRUE(qmtest::PumpUntil([&] { return CountLines(folder, "char ") >= 1; }))
        << qmtest::ReadFile(folder + wxT("/probe.log"));
    wxKill(program.Pid(), wxSIGTERM);
    ASSERT_TRUE(qmtest::PumpUntil(
        [&] { return qmtest::ReadFile(folder + wxT("/boxes.log")).find("Unsaved Changes") != std::string::npos; }))
        << program.Errors();
    EXPECT_FALSE(program.EndsWithin(CEditorApp::kTerminationGrace + std::chrono::seconds(3)));
    EXPECT_EQ(std::string::npos, program.Errors().find("did not end within")) << program.Errors();
}

// A finaliser that never returns, run as the program closes its interpreter
// at exit: the close is bounded by the budget, past which the rest of it is
// skipped and the process ends.
TEST(SuiteProgram, AFinaliserThatLoopsDoesNotHoldTheExit)
{
    const CShortBudget budget;
    const wxString folder = MakeProgramFolder(false, wxT("finaliser"));
    const wxString path = qmtest::MakeTempDir(wxT("files")) + wxT("/unchanged.txt");
    ASSERT_TRUE(qmtest::WriteFile(path, "unchanged\n"));
    Program program(folder, wxT("-f \"") + path + wxT("\""));
    ASSERT_TRUE(qmtest::PumpUntil([&] { return LogHas(folder, "hostile armed"); }, kHung))
        << qmtest::ReadFile(folder + wxT("/probe.log")) << program.Errors();
    wxKill(program.Pid(), wxSIGTERM);
    EXPECT_EQ(0, program.Wait()) << program.Errors();
    EXPECT_TRUE(LogHas(folder, "hostile finaliser")) << qmtest::ReadFile(folder + wxT("/probe.log"));
    EXPECT_NE(std::string::npos, program.Errors().find("the plugins' finalisers ran past the plugin call budget"))
        << program.Errors();
}

// Work in native code no hook can stop (a pattern that backtracks for hours):
// a request to terminate still ends the program, within a few seconds, with
// a line saying why.
TEST(SuiteProgram, ARequestToTerminateEndsTheProgramHeldInNativeCode)
{
    KeyInput keys;
    ASSERT_TRUE(keys.IsOk());
    const wxString folder = MakeProgramFolder(false, wxT("backtrack"));
    const wxString path = qmtest::MakeTempDir(wxT("files")) + wxT("/typed.txt");
    ASSERT_TRUE(qmtest::WriteFile(path, "text\n"));
    Program program(folder, wxT("-f \"") + path + wxT("\""));
    bool focused = false;
    FocusTheEnd(keys, program, folder, std::string(path.fn_str()), "[ typed.txt ]", focused);
    ASSERT_TRUE(focused);
    keys.Type("x");
    ASSERT_TRUE(qmtest::PumpUntil([&] { return LogHas(folder, "hostile finding"); }))
        << qmtest::ReadFile(folder + wxT("/probe.log"));
    wxKill(program.Pid(), wxSIGTERM);
    const int status = program.Wait();
    EXPECT_NE(-1000, status) << "the process ended\n" << program.Errors();
    EXPECT_NE(0, status) << program.Errors();
    // Ended by the grace, as its line says.
    EXPECT_NE(std::string::npos, program.Errors().find("did not end within 5000 ms of a request to terminate"))
        << program.Errors();
    EXPECT_FALSE(LogHas(folder, "hostile found"));
}
