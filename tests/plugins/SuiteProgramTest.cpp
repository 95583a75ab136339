// The real program with the bundled suite, started as a child process from a
// program folder of its own and driven by real key input (XTest): what it
// writes to disk is checked byte for byte.
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/process.h>
#include <wx/utils.h>

#include "support/SilentMount.h"
#include "support/WindowManager.h"
#include "KeyInput.h"
#include "app/EditorApp.h"
#include "app/IPCManager.h"
#include "base/ConfigManager.h"
#include "base/ProductTitle.h"
#include "platform/ProcessDeadline.h"
#include "platform/TestsOnly.h"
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

// One run of the program; its message boxes are logged and answered, or
// shown on the display where the test answers them.
class Program : public wxProcess
{
public:
    Program(const wxString& folder, const wxString& arguments, bool realBoxes = false) : m_folder(folder)
    {
        Redirect();
        wxExecuteEnv env = Environment(wxEmptyString);
        if (realBoxes)
            env.env.erase(wxString(CTestsOnly::kLogBoxes));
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
    bool Ended()
    {
        Drain();
        return m_ended;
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
        env.env[wxString(CTestsOnly::kLogBoxes)] = m_folder + wxT("/boxes.log");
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

// Waits until keys reach the program's next box of that title, which comes
// while the user is at the program.
void NextBox(KeyInput& keys, Program& program, const std::string& title, const char* what)
{
    ASSERT_TRUE(qmtest::PumpUntil([&] { return keys.DialogHasFocus(title, program.Pid()) || program.Ended(); }))
        << what << "\n" << program.Errors();
    ASSERT_FALSE(program.Ended()) << what << "\n" << program.Errors();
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

// The length of the file's tab as the probe last told it at a return.
long LastText(const wxString& folder, const std::string& path)
{
    const std::string log = "\n" + qmtest::ReadFile(folder + wxT("/probe.log"));
    const std::string prefix = "\ntext " + path + " ";
    const size_t at = log.rfind(prefix);
    return at == std::string::npos ? -1 : std::atol(log.c_str() + at + prefix.size());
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
// `focused` tells whether it got there. Without `toTheEnd` the caret stays
// where the click put it.
void FocusTheEnd(KeyInput& keys, Program& program, const wxString& folder, const std::string& path,
                 const std::string& title, bool& focused, bool toTheEnd = true)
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
    if (!toTheEnd)
    {
        focused = true;
        return;
    }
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
    const std::string straddle = std::string(1024 * 1024 - 1, 'a') + "\xC3\xA9x\xC3\xA9";
    const SCase cases[] = {
        {"utf8.txt", "h\xC3\xA9llo\n", "w\xC3\xB6rld", "h\xC3\xA9llo\nw\xC3\xB6rld"},
        {"latin1.txt", "caf\xE9\n", "\xC3\xA9t\xC3\xA9", "caf\xE9\n\xE9t\xE9"},
        {"crlf.txt", "one\r\ntwo\r\n", "three\nfour", "one\r\ntwo\r\nthree\r\nfour"},
        {"bom.txt", bom + "bom\n", "x", bom + "bom\nx"},
        {"empty.txt", "", "new", "new"},
        {"nofinal.txt", "last line", "\nmore", "last line\nmore"},
        // UTF-8 whose character straddles the check's last piece boundary.
        {"straddle.txt", straddle, "\xC3\xA9", straddle + "\xC3\xA9"},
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

// A plugin that keeps editing (a formatter gone wrong: it adds a new line
// and takes it away, round after round) raises the control's notifications
// at every edit. They are its own, not the user's: it is stopped at its
// budget as a plugin that loops doing nothing is, the keys typed meanwhile
// reach the document and are saved, and it is not called again.
TEST(SuiteProgram, APluginThatKeepsEditingIsStoppedAndTheEditorAnswersKeys)
{
    KeyInput keys;
    ASSERT_TRUE(keys.IsOk());
    const CShortBudget budget;
    const wxString folder = MakeProgramFolder(false, wxT("editloop"));
    const wxString path = qmtest::MakeTempDir(wxT("files")) + wxT("/typed.txt");
    ASSERT_TRUE(qmtest::WriteFile(path, "kept\n"));
    Program program(folder, wxT("-f \"") + path + wxT("\""));
    const std::string file(path.fn_str());
    bool focused = false;
    FocusTheEnd(keys, program, folder, file, "[ typed.txt ]", focused);
    ASSERT_TRUE(focused);
    // The first character sets the plugin going; the others wait for it.
    keys.Type("abc");
    ASSERT_TRUE(qmtest::PumpUntil([&] { return CountLines(folder, "char " + file + " ") >= 3; }))
        << "the keys never reached the document\n" << qmtest::ReadFile(folder + wxT("/probe.log"));
    keys.Chord("ctrl", "s");
    // The plugin may have been stopped between its two edits, with its new
    // line in.
    std::string onDisk;
    EXPECT_TRUE(qmtest::PumpUntil([&] {
        onDisk = qmtest::ReadFile(path);
        return onDisk == "kept\nabc" || onDisk == "kept\nabc\n";
    })) << "on disk: " << onDisk << "\n" << program.Errors();
    EXPECT_EQ(1u, CountLines(folder, "hostile editloop")) << qmtest::ReadFile(folder + wxT("/probe.log"));
    wxKill(program.Pid(), wxSIGKILL);
    program.Wait();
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

namespace
{
// The user's folders of a start of their own: settings, schemes and
// shortcuts below `data`, the recent lists below `config`.
struct SUserFolders
{
    SUserFolders()
        : home(qmtest::MakeTempDir(wxT("user"))), config(wxT("XDG_CONFIG_HOME"), home + wxT("/config")),
          data(wxT("XDG_DATA_HOME"), home + wxT("/data"))
    {
        for (const wxChar* folder : {wxT("/config/Vantrel Software"), wxT("/data/Quillmere/scheme"), wxT("/dotfiles")})
            EXPECT_TRUE(wxFileName::Mkdir(home + folder, 0700, wxPATH_MKDIR_FULL));
    }
    std::string Path(const wxString& below) const { return std::string((home + below).fn_str()); }

    wxString home;
    CScopedVariable config;
    CScopedVariable data;
};

// A file to open with -f, and the probe's word that its set-up ran through.
std::string OpenedFile(const SUserFolders& user)
{
    const std::string path = user.Path(wxT("/opened.c"));
    EXPECT_TRUE(qmtest::WriteFile(wxString(path.c_str(), wxConvFile), "int opened;\n"));
    return path;
}

bool SetUpRan(const wxString& folder, const std::string& path)
{
    return CountLines(folder, "lexer " + path + " ") >= 2;
}

bool IsLink(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}
}

// Dotfiles kept in one folder and linked into place (as stow does) stay
// links after a start and a polite exit, and what the program wrote is in
// the kept files.
TEST(SuiteProgram, TheUsersFilesLinkedFromADotfilesFolderAreWrittenThroughTheirLinks)
{
    const SUserFolders user;
    const std::string opened = OpenedFile(user);
    std::string shipped = qmtest::ReadFile(wxT(QM_STAGE_DIR "/rc/ScintillaConfig.xml"));
    const size_t budget = shipped.find("<plugins>");
    ASSERT_NE(std::string::npos, budget);
    shipped.erase(budget, shipped.find("</plugins>") + 10 - budget);
    const struct
    {
        const wxChar* place;
        std::string before;
        std::string after;  // what the kept file then holds
    } cases[] = {
        // The file opened goes to the top of the recent files.
        {wxT("/config/Vantrel Software/Quillmere.conf"), "file1=/old/a.c\n", "file1=" + opened + "\nfile2=/old/a.c\n"},
        {wxT("/config/Vantrel Software/QuillmereSolution.conf"), "file1=/old/s.qmsln\n", "file1=/old/s.qmsln\n"},
        // The settings a file of an older version lacks are added.
        {wxT("/data/Quillmere/ScintillaConfig.xml"), shipped, "<callbudget>10</callbudget>"},
        // The plugins' shortcuts are written at every start.
        {wxT("/data/Quillmere/default.qmacc"), "", "<accelarators"},
    };
    for (const auto& c : cases)
    {
        const std::string kept = user.Path(wxT("/dotfiles/") + wxFileName(c.place).GetFullName());
        ASSERT_TRUE(qmtest::WriteFile(wxString(kept.c_str(), wxConvFile), c.before));
        ASSERT_EQ(0, ::symlink(kept.c_str(), user.Path(c.place).c_str())) << user.Path(c.place);
    }
    const wxString folder = MakeProgramFolder(false);
    Program program(folder, wxT("-f \"") + wxString(opened.c_str(), wxConvFile) + wxT("\""));
    ASSERT_TRUE(qmtest::PumpUntil([&] { return SetUpRan(folder, opened); })) << program.Errors();
    wxKill(program.Pid(), wxSIGTERM);
    ASSERT_EQ(0, program.Wait()) << program.Errors();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(wxString(c.place).utf8_str()));
        EXPECT_TRUE(IsLink(user.Path(c.place))) << "the link is kept";
        const std::string held = qmtest::ReadFile(user.home + wxT("/dotfiles/") + wxFileName(c.place).GetFullName());
        EXPECT_NE(std::string::npos, held.find(c.after)) << held;
    }
    EXPECT_EQ("", qmtest::BoxesLogged(folder + wxT("/boxes.log")));
}

// Linked files the program keeps aside at start-up (far too large to read,
// or damaged) stay links whatever their size: the bytes are copied aside
// once, the target gets what the program puts at a free name, and a second
// start finds nothing more to keep.
TEST(SuiteProgram, LinkedUserFilesKeptAsideStayLinksAndAreKeptOnce)
{
    // One byte over the bound, the last one telling the copy's end.
    std::string oversized(4 * 1024 * 1024, 'x');
    oversized += "!";
    const std::string shippedScheme = qmtest::ReadFile(wxT(QM_STAGE_DIR "/rc/scheme/Default.qmscheme"));
    const struct
    {
        const char* name;
        std::vector<const wxChar*> places;
        std::string bytes;
        std::string target;  // what the target holds afterwards, when known
    } scenarios[] = {
        {"over 4 MiB",
         {wxT("/config/Vantrel Software/Quillmere.conf"), wxT("/config/Vantrel Software/QuillmereSolution.conf"),
          wxT("/data/Quillmere/ScintillaConfig.xml"), wxT("/data/Quillmere/scheme/Default.qmscheme")},
         oversized,
         ""},
        {"a damaged scheme",
         {wxT("/data/Quillmere/scheme/Default.qmscheme")},
         "<Scheme><GlobalStyles></Global></Scheme>",
         shippedScheme},
    };
    for (const auto& scenario : scenarios)
    {
        SCOPED_TRACE(scenario.name);
        const SUserFolders user;
        const std::string opened = OpenedFile(user);
        for (const wxChar* place : scenario.places)
        {
            const std::string kept = user.Path(wxT("/dotfiles/") + wxFileName(place).GetFullName());
            ASSERT_TRUE(qmtest::WriteFile(wxString(kept.c_str(), wxConvFile), scenario.bytes));
            ASSERT_EQ(0, ::symlink(kept.c_str(), user.Path(place).c_str())) << user.Path(place);
        }
        for (int start = 1; start <= 2; ++start)
        {
            SCOPED_TRACE("start " + std::to_string(start));
            // A folder of its own, whose probe has heard of no earlier start.
            const wxString folder = MakeProgramFolder(false);
            Program program(folder, wxT("-f \"") + wxString(opened.c_str(), wxConvFile) + wxT("\""));
            ASSERT_TRUE(qmtest::PumpUntil([&] { return SetUpRan(folder, opened); })) << program.Errors();
            wxKill(program.Pid(), wxSIGTERM);
            ASSERT_EQ(0, program.Wait()) << program.Errors();
            for (const wxChar* place : scenario.places)
            {
                SCOPED_TRACE(std::string(wxString(place).utf8_str()));
                const std::string path = user.Path(place);
                EXPECT_TRUE(IsLink(path)) << "the link is the user's";
                EXPECT_TRUE(qmtest::ReadFile(wxString((path + ".bak").c_str(), wxConvFile)) == scenario.bytes)
                    << "the bytes as they were are kept beside the link";
                struct stat info;
                EXPECT_NE(0, ::lstat((path + ".bak2").c_str(), &info)) << "kept once";
                const std::string held =
                    qmtest::ReadFile(user.home + wxT("/dotfiles/") + wxFileName(place).GetFullName());
                EXPECT_LE(held.size(), 4u * 1024 * 1024);
                if (!scenario.target.empty())
                {
                    EXPECT_EQ(scenario.target, held);
                }
            }
        }
    }
}

namespace
{
// The process's umask while the object lives.
class CScopedUmask
{
public:
    explicit CScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~CScopedUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

mode_t PermissionsOf(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// Starts the program on the user's folders with a file to open, waits until
// the file is set up and ends it politely: the program's folder, how it
// ended and what it wrote to standard error.
void StartAndEnd(const std::string& opened, wxString& folder, int& status, std::string& errors)
{
    // A folder of its own, whose probe has heard of no earlier start.
    folder = MakeProgramFolder(false);
    Program program(folder, wxT("-f \"") + wxString(opened.c_str(), wxConvFile) + wxT("\""));
    const bool ran = qmtest::PumpUntil([&] { return SetUpRan(folder, opened) || program.Ended(); }, kHung);
    if (ran && !program.Ended())
        wxKill(program.Pid(), wxSIGTERM);
    status = program.Wait();
    errors = program.Errors();
}
}

// Dotfiles kept read-only (a store the user writes only by hand) or
// private, linked into place and found damaged at every start, since a
// target that takes no writing stays as it is: the program runs on its
// defaults without a box each time, the bytes of each are kept aside once
// however often they are found again, and a copy kept is no more readable
// than the file it copies. A file the system makes up as it is read (the
// program's own environment, linked in place of the scheme) is no user's
// file and is never copied aside. A scheme or a recent list far too large to
// read is kept aside the same way, and said in Plugins Output rather than in
// a box.
TEST(SuiteProgram, DamagedUserFilesFoundAgainAreKeptOnceAndPrivatelyWhileTheProgramRunsOnItsDefaults)
{
    const CScopedUmask umask(022);
    const struct SLinked
    {
        const wxChar* place;
        std::string bytes;  // empty: the link goes to `system` instead
        mode_t mode;
        const char* system;
    } readOnly[] = {
        {wxT("/data/Quillmere/ScintillaConfig.xml"), "<config><highlXght><guides>0</guides></highlight></config>", 0444,
         nullptr},
        {wxT("/data/Quillmere/scheme/Default.qmscheme"), "<Scheme><GlobalStyles></Global></Scheme>", 0444, nullptr},
    },
      private_[] = {
          // Not written by the program: found damaged at every start.
          {wxT("/data/Quillmere/current.qmacc"),
           "<accelarators><accelerator menu=\"File\" label=\"Save\" shortcut=\"F9\"/></accelerators>", 0600,
           nullptr},
          // Written whole at the exit, through the link: found damaged once.
          {wxT("/config/Vantrel Software/Quillmere.conf"), "file1=/old/a.c\nfiXe2=/old/b.c\n", 0600, nullptr},
      },
      environment[] = {
          {wxT("/data/Quillmere/scheme/Default.qmscheme"), "", 0, "/proc/self/environ"},
      },
      // Far too large to read: set aside, said in Plugins Output, not in a box.
      oversized[] = {
          {wxT("/data/Quillmere/scheme/Default.qmscheme"), std::string(4 * 1024 * 1024 + 1, 'x'), 0444, nullptr},
      },
      // The same, and its target emptied: found once.
      oversizedList[] = {
          {wxT("/config/Vantrel Software/Quillmere.conf"), std::string(4 * 1024 * 1024 + 1, 'x'), 0600, nullptr},
      };
    const struct
    {
        const char* name;
        std::vector<SLinked> files;
        const char* said;  // said at the first start
    } scenarios[] = {
        {"read-only targets", {std::begin(readOnly), std::end(readOnly)}, nullptr},
        {"private targets", {std::begin(private_), std::end(private_)}, nullptr},
        {"a link to a file the system makes up", {std::begin(environment), std::end(environment)}, nullptr},
        {"a read-only scheme over 4 MiB", {std::begin(oversized), std::end(oversized)},
         "The colour scheme \"Default\""},
        {"a recent list over 4 MiB", {std::begin(oversizedList), std::end(oversizedList)},
         "Your list of recent files"},
    };
    for (const auto& scenario : scenarios)
    {
        SCOPED_TRACE(scenario.name);
        const SUserFolders user;
        const std::string opened = OpenedFile(user);
        for (const SLinked& file : scenario.files)
        {
            std::string target = file.system ? file.system : "";
            if (!file.system)
            {
                target = user.Path(wxT("/dotfiles/") + wxFileName(file.place).GetFullName());
                ASSERT_TRUE(qmtest::WriteFile(wxString(target.c_str(), wxConvFile), file.bytes));
                ASSERT_EQ(0, ::chmod(target.c_str(), file.mode));
            }
            ASSERT_EQ(0, ::symlink(target.c_str(), user.Path(file.place).c_str())) << user.Path(file.place);
        }
        for (int start = 1; start <= 3; ++start)
        {
            SCOPED_TRACE("start " + std::to_string(start));
            wxString folder;
            int status = 0;
            std::string errors;
            StartAndEnd(opened, folder, status, errors);
            EXPECT_EQ(0, status) << "the program ran and ended as asked\n" << errors;
            EXPECT_EQ("", qmtest::BoxesLogged(folder + wxT("/boxes.log")));
            if (scenario.said && start == 1)
            {
                EXPECT_NE(std::string::npos, errors.find(scenario.said)) << errors;
            }
        }
        for (const SLinked& file : scenario.files)
        {
            const std::string path = user.Path(file.place);
            SCOPED_TRACE(path);
            EXPECT_TRUE(IsLink(path)) << "the link is the user's";
            EXPECT_FALSE(Exists(path + ".bak2")) << "kept once";
            if (file.system)
            {
                EXPECT_FALSE(Exists(path + ".bak")) << "nothing of the system's is copied";
                continue;
            }
            EXPECT_TRUE(qmtest::ReadFile(wxString((path + ".bak").c_str(), wxConvFile)) == file.bytes)
                << "the bytes as they were are kept beside the link";
            EXPECT_EQ(file.mode, PermissionsOf(path + ".bak")) << "no more readable than the file";
        }
    }
}

// A settings file linked round in a loop is said to be one, and the program
// runs on its defaults.
TEST(SuiteProgram, ASettingsLinkInALoopIsSaidToBeALoop)
{
    const SUserFolders user;
    const std::string opened = OpenedFile(user);
    const std::string settings = user.Path(wxT("/data/Quillmere/ScintillaConfig.xml"));
    const std::string other = user.Path(wxT("/dotfiles/ScintillaConfig.xml"));
    ASSERT_EQ(0, ::symlink(other.c_str(), settings.c_str()));
    ASSERT_EQ(0, ::symlink(settings.c_str(), other.c_str()));
    wxString folder;
    int status = 0;
    std::string errors;
    StartAndEnd(opened, folder, status, errors);
    EXPECT_EQ(0, status) << errors;
    const std::string boxes = qmtest::BoxesLogged(folder + wxT("/boxes.log"));
    EXPECT_NE(std::string::npos, boxes.find("is a link that leads round in a loop")) << boxes;
    EXPECT_EQ(std::string::npos, boxes.find("does not exist")) << boxes;
    EXPECT_TRUE(IsLink(settings));
}

// Files the kernel makes up as they are read state no size, or one that is
// not theirs (0 for /proc, a page for /sys): opened with -f, each shows
// what it gives, as the suite's own reading of a file takes it.
TEST(SuiteProgram, AFileTheSystemMakesUpAsItIsReadOpensWithWhatItGives)
{
    const char* const files[] = {"/proc/cpuinfo", "/proc/self/status", "/sys/devices/system/cpu/possible"};
    for (const char* file : files)
    {
        SCOPED_TRACE(file);
        if (!Exists(file))
            continue;
        const std::string path = file;
        const wxString folder = MakeProgramFolder(false);
        Program program(folder, wxT("-f ") + wxString(file));
        ASSERT_TRUE(qmtest::PumpUntil([&] { return SetUpRan(folder, path) || program.Ended(); }, kHung))
            << program.Errors();
        EXPECT_TRUE(qmtest::PumpUntil(
            [&] {
                return LastState(folder, path).length > 0 || program.Ended() ||
                       !qmtest::BoxesLogged(folder + wxT("/boxes.log")).empty();
            },
            kHung))
            << qmtest::ReadFile(folder + wxT("/probe.log"));
        EXPECT_GT(LastState(folder, path).length, 0) << "the text it gave is in the tab";
        EXPECT_EQ("", qmtest::BoxesLogged(folder + wxT("/boxes.log")));
        wxKill(program.Pid(), wxSIGTERM);
        EXPECT_EQ(0, program.Wait()) << program.Errors();
    }
}

// A colour scheme that is a pipe or a device: the suite reads no scheme
// and its own colours serve; the start is not held.
TEST(SuiteProgram, AColourSchemeThatIsNoFileLeavesTheStartAnswering)
{
    const struct
    {
        const char* name;
        std::function<int(const std::string&)> make;
    } cases[] = {
        {"a pipe", [](const std::string& at) { return ::mkfifo(at.c_str(), 0600); }},
        {"a link to a device", [](const std::string& at) { return ::symlink("/dev/zero", at.c_str()); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SUserFolders user;
        const std::string opened = OpenedFile(user);
        const std::string scheme = user.Path(wxT("/data/Quillmere/scheme/Default.qmscheme"));
        ASSERT_EQ(0, c.make(scheme));
        struct stat before;
        ASSERT_EQ(0, ::lstat(scheme.c_str(), &before));
        const wxString folder = MakeProgramFolder(false);
        Program program(folder, wxT("-f \"") + wxString(opened.c_str(), wxConvFile) + wxT("\""));
        EXPECT_TRUE(qmtest::PumpUntil([&] { return SetUpRan(folder, opened); })) << program.Errors();
        wxKill(program.Pid(), wxSIGTERM);
        EXPECT_EQ(0, program.Wait()) << program.Errors();
        struct stat after;
        ASSERT_EQ(0, ::lstat(scheme.c_str(), &after));
        EXPECT_EQ(before.st_mode, after.st_mode);
    }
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

// A close slower than the grace as a whole (a busy machine at logout: here a
// plugin that takes up to two seconds to let each tab go) but going on, tab
// after tab, ends as the user's close does, through to the settings written;
// the grace is for a step that gets nowhere.
TEST(SuiteProgram, ARequestToTerminateLetsACloseThatGoesOnEndItself)
{
    const wxString folder = MakeProgramFolder(false, wxT("slowclose"));
    const wxString files = qmtest::MakeTempDir(wxT("files"));
    std::vector<wxString> paths;
    for (int i = 0; i < 6; ++i)
    {
        paths.push_back(files + wxString::Format(wxT("/tab%d.txt"), i));
        ASSERT_TRUE(qmtest::WriteFile(paths.back(), "tab\n"));
    }
    Program program(folder, wxT("-f \"") + paths[0] + wxT("\""));
    for (const wxString& path : paths)
    {
        if (path != paths[0])
        {
            Program second(folder, wxT("-f \"") + path + wxT("\""));
            ASSERT_EQ(0, second.Wait()) << second.Errors();
        }
        const std::string setUp = "lexer " + std::string(path.fn_str()) + " ";
        ASSERT_TRUE(qmtest::PumpUntil([&] { return CountLines(folder, setUp) >= 2; }, kHung))
            << qmtest::ReadFile(folder + wxT("/probe.log")) << program.Errors();
    }
    wxKill(program.Pid(), wxSIGTERM);
    EXPECT_EQ(0, program.Wait()) << program.Errors();
    EXPECT_EQ(std::string::npos, program.Errors().find("did not end within")) << program.Errors();
    EXPECT_EQ(paths.size(), CountLines(folder, "hostile agreed")) << qmtest::ReadFile(folder + wxT("/probe.log"));
}

// A request to terminate asks about an unsaved edit in a box the user sees,
// the box log set or not; the user's Cancel keeps the tab and keeps the
// program running past the grace: a key typed a whole grace after the
// answer still reaches the editor. The program says on standard error that
// it goes on.
TEST(SuiteProgram, AnEditKeptAtARequestToTerminateKeepsTheProgramPastTheGrace)
{
    KeyInput keys;
    ASSERT_TRUE(keys.IsOk());
    const WindowManager manager;
    ASSERT_TRUE(manager.Running());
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
    NextBox(keys, program, "Unsaved Changes", "the close asks about the unsaved tab");
    if (HasFatalFailure())
        return;
    keys.Press("Escape");
    // A key that reaches the editor after the box (the close took the focus
    // from it: a click gives it back): the close was turned down and the main
    // loop runs again; a deadline it failed to drop has at most the grace
    // left from here.
    const std::string kept(path.fn_str());
    const wxRect frame = WaitForWindow(keys, program, "kept.txt");
    ASSERT_FALSE(frame.IsEmpty()) << program.Errors();
    ASSERT_TRUE(qmtest::PumpUntil(
        [&] { return keys.IsOnTop(EditorPoint(frame), "kept.txt", program.Pid()) || program.Ended(); }, kHung))
        << "the box stays over the editor\n" << program.Errors();
    keys.Click(EditorPoint(frame));
    ASSERT_TRUE(qmtest::PumpUntil([&] { return LastState(folder, kept).focus || program.Ended(); }, kHung))
        << program.Errors();
    keys.Type("y");
    ASSERT_TRUE(qmtest::PumpUntil([&] { return CountLines(folder, "char ") >= 2 || program.Ended(); }, kHung))
        << program.Errors();
    ASSERT_FALSE(program.EndsWithin(CEditorApp::kTerminationGrace)) << program.Errors();
    keys.Type("z");
    EXPECT_TRUE(qmtest::PumpUntil([&] { return CountLines(folder, "char ") >= 3 || program.Ended(); }, kHung));
    EXPECT_EQ(3u, CountLines(folder, "char ")) << qmtest::ReadFile(folder + wxT("/probe.log")) << program.Errors();
    EXPECT_EQ(std::string::npos, program.Errors().find("did not end within")) << program.Errors();
    // Whoever asked (a logout) is told why the program still runs: the
    // user's Cancel, which is what happened.
    EXPECT_NE(std::string::npos,
              program.Errors().find("the user cancelled the close that a request to end asked for; the editor goes on"))
        << program.Errors();
    EXPECT_EQ(std::string::npos, program.Errors().find("plugin")) << program.Errors();
    EXPECT_EQ("", qmtest::BoxesLogged(folder + wxT("/boxes.log"))) << "the box log answered the close";
}

// A plugin that keeps a tab open when a request to end closes the program
// keeps it running, and standard error says that a plugin did, not the
// user. The next request finds the plugin willing and ends the program.
TEST(SuiteProgram, ATabAPluginKeepsAtARequestToEndIsSaidToBeThePlugins)
{
    const wxString folder = MakeProgramFolder(false, wxT("keeponce"));
    const wxString path = qmtest::MakeTempDir(wxT("files")) + wxT("/kept.txt");
    ASSERT_TRUE(qmtest::WriteFile(path, "kept\n"));
    Program program(folder, wxT("-f \"") + path + wxT("\""));
    ASSERT_TRUE(qmtest::PumpUntil([&] { return SetUpRan(folder, std::string(path.fn_str())) || program.Ended(); }))
        << program.Errors();
    const char kLine[] = "a plugin kept a tab open when a request to end asked to close it; the editor goes on";
    wxKill(program.Pid(), wxSIGTERM);
    ASSERT_TRUE(qmtest::PumpUntil([&] { return program.Errors().find(kLine) != std::string::npos || program.Ended(); }))
        << program.Errors();
    EXPECT_EQ(std::string::npos, program.Errors().find("cancelled")) << program.Errors();
    EXPECT_TRUE(LogHas(folder, "hostile kept true")) << qmtest::ReadFile(folder + wxT("/probe.log"));
    wxKill(program.Pid(), wxSIGTERM);
    EXPECT_EQ(0, program.Wait()) << program.Errors();
    EXPECT_TRUE(LogHas(folder, "hostile kept false")) << qmtest::ReadFile(folder + wxT("/probe.log"));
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
    EXPECT_NE(std::string::npos, program.Errors().find("the plugins' finalisers did not finish within"))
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

namespace
{
// No toolkit assertion, no crash report of the sanitizer: what a close under
// a box left on standard error.
void ExpectACleanEnd(Program& program)
{
    const std::string errors = program.Errors();
    EXPECT_EQ(std::string::npos, errors.find("toolkit assertion")) << errors;
    EXPECT_EQ(std::string::npos, errors.find("Sanitizer")) << errors;
}
}

// A request to end while the suite's box says why a file was not opened (it
// holds NUL bytes): the box is closed as Escape would close it and the
// program ends within the grace, the frame closed as the user would close
// it. With the file named at start-up the main loop has not run yet, and the
// process ends at once.
TEST(SuiteProgram, ARequestToEndWhileARefusalBoxIsUpClosesTheBoxAndEndsTheProgram)
{
    KeyInput keys;
    ASSERT_TRUE(keys.IsOk());
    const WindowManager manager;
    ASSERT_TRUE(manager.Running());
    const wxString files = qmtest::MakeTempDir(wxT("files"));
    const wxString clean = files + wxT("/clean.txt");
    const wxString nul = files + wxT("/nul.txt");
    ASSERT_TRUE(qmtest::WriteFile(clean, "clean\n"));
    ASSERT_TRUE(qmtest::WriteFile(nul, std::string("abc\0def\n", 8)));
    const struct
    {
        const char* name;
        bool handedOver;
        int status;
    } cases[] = {
        {"handed over", true, 0},
        {"named at start-up", false, 128 + SIGTERM},
    };
    const wxString folder = MakeProgramFolder(false);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Program program(folder, wxT("-f \"") + (c.handedOver ? clean : nul) + wxT("\""), true);
        if (c.handedOver)
        {
            ASSERT_FALSE(WaitForWindow(keys, program, "[ clean.txt ]").IsEmpty()) << program.Errors();
            // The probe reports at idle turns: the main loop runs.
            ASSERT_TRUE(qmtest::PumpUntil([&] { return CountLines(folder, "state ") >= 1; }))
                << qmtest::ReadFile(folder + wxT("/probe.log"));
            Program second(folder, wxT("-f \"") + nul + wxT("\""));
            EXPECT_EQ(0, second.Wait()) << second.Errors();
        }
        ASSERT_TRUE(qmtest::PumpUntil([&] { return !keys.FindDialog(program.Pid()).IsEmpty(); }))
            << "the refusal box comes up\n" << program.Errors();
        wxKill(program.Pid(), wxSIGTERM);
        // The toolkit hands the status over as a signed byte. A box left
        // alone on screen would be ended by the deadline, which says so.
        EXPECT_EQ(c.status, program.Wait() & 0xFF) << program.Errors();
        EXPECT_EQ(std::string::npos, program.Errors().find("did not end within")) << program.Errors();
        ExpectACleanEnd(program);
    }
}

namespace
{
// The disposition of a signal as given while the object lives.
class CScopedDisposition
{
public:
    CScopedDisposition(int signal, void (*handler)(int)) : m_signal(signal)
    {
        struct sigaction action = {};
        action.sa_handler = handler;
        sigaction(signal, &action, &m_previous);
    }
    ~CScopedDisposition() { sigaction(m_signal, &m_previous, nullptr); }

private:
    int m_signal;
    struct sigaction m_previous = {};
};
}

namespace
{
// A request to end as a logout or a terminal gives it: the close's questions
// are answered with real keys from another program's window, under a window
// manager, and the program is started with HUP and INT at their defaults (a
// test run in the background would hand it an ignored INT, which it keeps
// ignored).
class RequestToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keys.IsOk());
        ASSERT_TRUE(manager.Running());
    }

    KeyInput keys;
    const WindowManager manager;
    const CScopedDisposition hangUp{SIGHUP, SIG_DFL};
    const CScopedDisposition interrupt{SIGINT, SIG_DFL};
};
}

namespace
{
// The file size limit of the processes started while the object lives.
class CScopedFileSizeLimit
{
public:
    explicit CScopedFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        const rlimit limit = {bytes, m_previous.rlim_max};
        EXPECT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
    }
    ~CScopedFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_previous); }

private:
    rlimit m_previous = {};
};
}

namespace
{
// The program's name, which titles its boxes that have no title of their
// own: the suite's messages and questions, a plugin's.
const std::string kProgramTitle = QM_PRODUCT_TITLE;

// A file larger than the file size limit the program is started with (see
// CScopedFileSizeLimit): its save fails, whoever runs the test.
const rlim_t kSizeLimit = 128 * 1024;
std::string TextPastTheLimit()
{
    std::string text;
    while (text.size() < 2 * kSizeLimit)
        text += "a line of the large file\n";
    return text;
}

// The program started on a fresh file holding "kept", or past the file size
// limit it is then started with, so that its save fails; the file's bytes.
std::unique_ptr<Program> StartOnAFile(const wxString& folder, const wxString& path, bool failing, std::string& text)
{
    text = failing ? TextPastTheLimit() : std::string("kept\n");
    EXPECT_TRUE(qmtest::WriteFile(path, text));
    std::optional<CScopedFileSizeLimit> limit;
    if (failing)
        limit.emplace(kSizeLimit);
    return std::make_unique<Program>(folder, wxT("-f \"") + path + wxT("\""), true);
}

// Adds "x" at the end of the file the program shows (anywhere in a file
// past the size limit, which is not saved), then the user goes to another
// program's window, where a logout or a terminal finds the user.
void EditThenLeave(KeyInput& keys, Program& program, const wxString& folder, const wxString& path,
                   const std::string& title, const notebooktest::ForeignWindow& other, bool atTheEnd)
{
    const std::string bytes(path.fn_str());
    bool focused = false;
    FocusTheEnd(keys, program, folder, bytes, title, focused, atTheEnd);
    ASSERT_TRUE(focused);
    const long before = LastState(folder, bytes).length;
    keys.Type("x");
    ASSERT_TRUE(qmtest::PumpUntil([&] { return LastState(folder, bytes).length == before + 1; }))
        << qmtest::ReadFile(folder + wxT("/probe.log"));
    other.Activate();
    ASSERT_TRUE(qmtest::PumpUntil([&] { return !keys.HasFocus(title, program.Pid()); }))
        << "the other window never took the keys";
}

// Waits until keys reach the program's box of that title (the whole title),
// which the user, away in another window, brings up through the window
// manager as from a taskbar.
void ComeBackTo(const WindowManager& manager, KeyInput& keys, Program& program, const std::string& title)
{
    manager.Activate(wxString::FromUTF8(title.c_str()), program.Pid());
    ASSERT_TRUE(qmtest::PumpUntil([&] { return keys.DialogHasFocus(title, program.Pid()) || program.Ended(); }))
        << "no box \"" << title << "\"\n" << program.Errors();
    ASSERT_FALSE(program.Ended()) << program.Errors();
}

// Whether the program has taken up the signals sent to it: a signal every
// thread blocks waits in the process's pending set until the program's
// watcher takes it.
bool SignalsTakenUp(long pid, std::initializer_list<int> signals)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("ShdPnd:", 0) == 0)
        {
            const unsigned long long pending = std::stoull(line.substr(7), nullptr, 16);
            for (const int signal : signals)
                if (pending & (1ull << (signal - 1)))
                    return false;
            return true;
        }
    return true;
}

// Sends the signal as a user asking again does, once a question of the
// close is on screen: the program dated the request before it as the
// question opened (the question holds it from there), on the clock every
// process reads, so a signal sent later than that by more than the time
// that groups signals is counted as a request of its own, however late the
// program notes it.
void RequestAgain(Program& program, int before, int signal)
{
    ASSERT_TRUE(qmtest::PumpUntil([&] { return SignalsTakenUp(program.Pid(), {before}) || program.Ended(); }));
    const auto again = std::chrono::steady_clock::now() + CProcessDeadline::kTogether + std::chrono::nanoseconds(1);
    qmtest::PumpUntil([&] { return std::chrono::steady_clock::now() >= again; });
    wxKill(program.Pid(), static_cast<wxSignal>(signal));
}
}

// A terminal closed (HUP) or Ctrl+C in it (INT) asks to end as a logout
// does: the close asks about the unsaved tab, and answered, the program
// ends with the text saved. A second request while a question of the close
// waits (the tab's, or the message of a save that failed) ends the program
// at once with the status of that request, saying why: not the deadline of
// work that cannot be stopped. The file is left as it was.
TEST_F(RequestToEnd, EveryRequestToEndAsksAboutAnUnsavedTabAndASecondOneEndsTheProgram)
{
    const struct
    {
        const char* name;
        int signal;
        int second;     // a second request instead of an answer; 0 for none
        bool failing;   // the second comes while a failed save says why
    } cases[] = {
        {"HUP", SIGHUP, 0, false},
        {"INT", SIGINT, 0, false},
        {"TERM twice", SIGTERM, SIGTERM, false},
        {"INT twice", SIGINT, SIGINT, false},
        {"TERM, then HUP at a failed save", SIGTERM, SIGHUP, true},
    };
    const wxString folder = MakeProgramFolder(false);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = qmtest::MakeTempDir(wxT("files")) + wxT("/unsaved.txt");
        std::string text;
        const std::unique_ptr<Program> program = StartOnAFile(folder, path, c.failing, text);
        const notebooktest::ForeignWindow other(wxSize(240, 160));
        EditThenLeave(keys, *program, folder, path, "[ unsaved.txt ]", other, text.size() < kSizeLimit);
        if (HasFatalFailure())
            return;
        wxKill(program->Pid(), static_cast<wxSignal>(c.signal));
        ComeBackTo(manager, keys, *program, "Unsaved Changes");
        if (HasFatalFailure())
            return;
        if (c.failing)
        {
            keys.Chord("alt", "s");
            NextBox(keys, *program, kProgramTitle, "the failed save says why");
            if (HasFatalFailure())
                return;
        }
        if (c.second)
        {
            RequestAgain(*program, c.signal, c.second);
            if (HasFatalFailure())
                return;
            EXPECT_EQ(128 + c.second, program->Wait() & 0xFF) << program->Errors();
            EXPECT_NE(std::string::npos,
                      program->Errors().find("a second request to end came while a question of the close waited; "
                                             "the editor ends now, and tabs not saved are lost"))
                << program->Errors();
            EXPECT_EQ(std::string::npos, program->Errors().find("did not end within")) << program->Errors();
            EXPECT_EQ(text, qmtest::ReadFile(path));
        }
        else
        {
            keys.Chord("alt", "s");
            EXPECT_EQ(0, program->Wait()) << program->Errors();
            EXPECT_EQ("kept\nx", qmtest::ReadFile(path));
        }
        ExpectACleanEnd(*program);
        EXPECT_FALSE(wxFileName::Exists(wxString(CIPCManager::ChannelPath().c_str(), *wxConvFileName)))
            << "the hand-over channel goes with the program, however it ends";
    }
}

// An ending login session sends TERM and, at once, HUP: signals that come
// within a moment of each other are one request, also while the user's own
// Ctrl+Q asks about the unsaved tab. The question holds them; answered Save,
// the edit is on disk and the program ends as the user's close does.
TEST_F(RequestToEnd, SignalsThatComeTogetherUnderTheUsersOwnQuestionAreOneRequest)
{
    const struct
    {
        const char* name;
        std::initializer_list<int> signals;
    } cases[] = {
        {"TERM and HUP", {SIGTERM, SIGHUP}},
        {"TERM, HUP and INT", {SIGTERM, SIGHUP, SIGINT}},
    };
    const wxString folder = MakeProgramFolder(false);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = qmtest::MakeTempDir(wxT("files")) + wxT("/unsaved.txt");
        std::string text;
        const std::unique_ptr<Program> program = StartOnAFile(folder, path, false, text);
        const std::string bytes(path.fn_str());
        bool focused = false;
        FocusTheEnd(keys, *program, folder, bytes, "[ unsaved.txt ]", focused);
        ASSERT_TRUE(focused);
        keys.Type("x");
        ASSERT_TRUE(qmtest::PumpUntil([&] { return LastState(folder, bytes).length == 6; }))
            << qmtest::ReadFile(folder + wxT("/probe.log"));
        keys.Chord("ctrl", "q");
        NextBox(keys, *program, "Unsaved Changes", "the user's own close asks");
        if (HasFatalFailure())
            return;
        for (const int signal : c.signals)
            kill(static_cast<pid_t>(program->Pid()), signal);
        ASSERT_TRUE(qmtest::PumpUntil([&] { return SignalsTakenUp(program->Pid(), c.signals) || program->Ended(); }));
        ASSERT_FALSE(program->Ended()) << program->Errors();
        keys.Chord("alt", "s");
        EXPECT_EQ(0, program->Wait()) << program->Errors();
        EXPECT_EQ("kept\nx", qmtest::ReadFile(path));
        EXPECT_EQ(std::string::npos, program->Errors().find("a second request")) << program->Errors();
        ExpectACleanEnd(*program);
    }
}

// The box log a test sets answers boxes only until a request to end comes:
// the user's own close is answered by it (its default, Cancel, keeps the
// tab and the program), but the question of the close a request asks for is
// shown, and the user's answer there ends the program, the edit saved or
// dropped as answered. The log never turns a request down.
TEST_F(RequestToEnd, TheBoxLogAnswersNoQuestionOfTheCloseARequestAsksFor)
{
    const struct
    {
        const char* name;
        const char* answer;  // the button's mnemonic, with Alt
        const char* onDisk;
    } cases[] = {
        {"Save", "s", "kept\nx"},
        {"Don't Save", "n", "kept\n"},
    };
    const wxString folder = MakeProgramFolder(false);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString log = folder + wxT("/boxes.log");
        ::unlink(std::string(log.fn_str()).c_str());
        const wxString path = qmtest::MakeTempDir(wxT("files")) + wxT("/unsaved.txt");
        ASSERT_TRUE(qmtest::WriteFile(path, "kept\n"));
        Program program(folder, wxT("-f \"") + path + wxT("\""));
        const std::string bytes(path.fn_str());
        bool focused = false;
        FocusTheEnd(keys, program, folder, bytes, "[ unsaved.txt ]", focused);
        ASSERT_TRUE(focused);
        keys.Type("x");
        ASSERT_TRUE(qmtest::PumpUntil([&] { return LastState(folder, bytes).length == 6; }))
            << qmtest::ReadFile(folder + wxT("/probe.log"));
        keys.Chord("ctrl", "q");
        ASSERT_TRUE(qmtest::PumpUntil([&] {
            return qmtest::BoxesLogged(log).find("Unsaved Changes\t") != std::string::npos || program.Ended();
        })) << "the log answers the user's own close\n" << program.Errors();
        ASSERT_FALSE(program.Ended()) << "Cancel, the default, keeps the program\n" << program.Errors();
        wxKill(program.Pid(), wxSIGTERM);
        NextBox(keys, program, "Unsaved Changes", "the close the request asks for asks the user");
        if (HasFatalFailure())
            return;
        keys.Chord("alt", c.answer);
        EXPECT_EQ(0, program.Wait()) << program.Errors();
        EXPECT_EQ(c.onDisk, qmtest::ReadFile(path));
        const std::string boxes = qmtest::BoxesLogged(log);
        EXPECT_EQ(boxes.find("Unsaved Changes\t"), boxes.rfind("Unsaved Changes\t"))
            << "the log answered the close of the request\n" << boxes;
        EXPECT_EQ(std::string::npos, program.Errors().find("cancelled")) << program.Errors();
        ExpectACleanEnd(program);
    }
}

// In a close that a request to end started, the questions that the user's
// answers bring (the message of a save that failed, the save's question
// about a file changed on disk, a plugin's question while the close asks it
// about a tab) are questions of that close: shown, they wait for the user
// past the grace, and once answered the close goes on. A save that did not
// happen asks about the tab again, where Don't Save ends the program; only
// the user's Cancel would keep it running.
TEST_F(RequestToEnd, ARequestToEndCarriesItsCloseThroughTheQuestionsTheAnswersBring)
{
    enum class EQuestion
    {
        FailedSave,
        ChangedOnDisk,
        Plugins,
    };
    const struct
    {
        const char* name;
        EQuestion question;
        const wxChar* plugin;
    } cases[] = {
        {"the message of a save that failed", EQuestion::FailedSave, wxT("")},
        {"the save's question about a change on disk", EQuestion::ChangedOnDisk, wxT("")},
        {"a plugin's question", EQuestion::Plugins, wxT("askclose")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString folder = MakeProgramFolder(false, c.plugin);
        const wxString path = qmtest::MakeTempDir(wxT("files")) + wxT("/unsaved.txt");
        std::string text;
        const std::unique_ptr<Program> program = StartOnAFile(folder, path, c.question == EQuestion::FailedSave, text);
        const notebooktest::ForeignWindow other(wxSize(240, 160));
        EditThenLeave(keys, *program, folder, path, "[ unsaved.txt ]", other, text.size() < kSizeLimit);
        if (HasFatalFailure())
            return;
        std::string onDisk = text;
        if (c.question == EQuestion::ChangedOnDisk)
        {
            onDisk = "changed outside\n";
            ASSERT_TRUE(qmtest::WriteFile(path, onDisk));
        }
        wxKill(program->Pid(), wxSIGTERM);
        if (c.question == EQuestion::Plugins)
        {
            ComeBackTo(manager, keys, *program, kProgramTitle);
            if (HasFatalFailure())
                return;
            EXPECT_FALSE(program->EndsWithin(CEditorApp::kTerminationGrace))
                << "the plugin's question holds the request\n" << program->Errors();
            keys.Chord("alt", "l");
        }
        else
        {
            ComeBackTo(manager, keys, *program, "Unsaved Changes");
            if (HasFatalFailure())
                return;
            keys.Chord("alt", "s");
            NextBox(keys, *program, kProgramTitle, "the save says why it failed, or asks");
            if (HasFatalFailure())
                return;
            EXPECT_FALSE(program->EndsWithin(CEditorApp::kTerminationGrace))
                << "the box holds the request\n" << program->Errors();
            // OK on the message; Cancel on the question, which writes nothing.
            keys.Press(c.question == EQuestion::FailedSave ? "Return" : "Escape");
            NextBox(keys, *program, "Unsaved Changes", "the tab is asked about again");
            if (HasFatalFailure())
                return;
            keys.Chord("alt", "n");
        }
        EXPECT_EQ(0, program->Wait()) << program->Errors();
        EXPECT_EQ(onDisk, qmtest::ReadFile(path));
        if (c.question == EQuestion::Plugins)
        {
            EXPECT_TRUE(LogHas(folder, "hostile answered true")) << qmtest::ReadFile(folder + wxT("/probe.log"));
        }
        EXPECT_EQ(std::string::npos, program->Errors().find("did not end within")) << program->Errors();
        EXPECT_EQ(std::string::npos, program->Errors().find("turned down")) << program->Errors();
        ExpectACleanEnd(*program);
    }
}

// A save past the file size limit the program was started with fails as
// any failed write does: the box says why, the file is left as it was, and
// the program goes on with the unsaved tab.
TEST(SuiteProgram, ASavePastTheFileSizeLimitFailsAndTheProgramGoesOn)
{
    KeyInput keys;
    ASSERT_TRUE(keys.IsOk());
    const wxString folder = MakeProgramFolder(false);
    const wxString path = qmtest::MakeTempDir(wxT("files")) + wxT("/large.txt");
    std::string text;
    while (text.size() < 256 * 1024)
        text += "a line of the large file\n";
    ASSERT_TRUE(qmtest::WriteFile(path, text));
    std::unique_ptr<Program> program;
    {
        const CScopedFileSizeLimit limit(128 * 1024);
        program = std::make_unique<Program>(folder, wxT("-f \"") + path + wxT("\""));
    }
    bool focused = false;
    FocusTheEnd(keys, *program, folder, std::string(path.fn_str()), "[ large.txt ]", focused);
    ASSERT_TRUE(focused);
    keys.Type("x");
    ASSERT_TRUE(qmtest::PumpUntil([&] { return CountLines(folder, "char ") >= 1; }))
        << qmtest::ReadFile(folder + wxT("/probe.log"));
    keys.Chord("ctrl", "s");
    const std::string reason = "File too large; the file is left as it was";
    EXPECT_TRUE(qmtest::PumpUntil([&] {
        return qmtest::BoxesLogged(folder + wxT("/boxes.log")).find(reason) != std::string::npos;
    })) << qmtest::BoxesLogged(folder + wxT("/boxes.log")) << program->Errors();
    EXPECT_EQ(text, qmtest::ReadFile(path));
    // Still there to type into: the tab and its edit are kept.
    keys.Type("y");
    EXPECT_TRUE(qmtest::PumpUntil([&] { return CountLines(folder, "char ") >= 2; }))
        << qmtest::ReadFile(folder + wxT("/probe.log")) << program->Errors();
    wxKill(program->Pid(), wxSIGKILL);
    program->Wait();
}

namespace
{
// Long work and what may come while it runs, on the real program under a
// window manager, with another program's window and real input. The work is
// held on purpose at one of its stages (platform/TestHold.h), so that
// what comes, comes while it runs however fast the machine is. Each cell is
// a run of its own; what each promises, as the README says it:
//
//                  TERM; TERM+HUP  TERM, again  TERM, Cancel  Ctrl+Q      Alt+Tab after  file
//                  20 TERM at once at the box   at the box                a change       handed over
// start-up load    stops, ends     stops, ends  stops, ends   stops, ends one return     opens after
// hand-over load   stops, asks     143, lost    loads again   stops, asks one return     opens after
// history load     stops, asks     143, lost    loads again   stops, asks one return     opens after
// reload, reading  stops, asks     143, lost    kept, offered stops, asks one return     opens after
// reload, filling  ends, asks      143, lost    goes on       ends, asks  one return     opens after
// save             ends, asks      143, lost    goes on       ends, asks  one return     opens after
// Latin-1, again   stops, asks     143, lost    loads again   stops, asks one return     opens after
// undo of reload   ends, asks      143, lost    goes on       ends, asks  one return     opens after
// redo of reload   ends, asks      143, lost    goes on       ends, asks  one return     opens after
//
// and the user's input while it runs:
//
//                  keys typed  a click into   a click on    its tab closed: its close button,
//                  into a tab  the text shown another tab   Ctrl+W, a middle or double click
// start-up load    not taken   not taken      not taken     closes now
// hand-over load   not taken   not taken      not taken     closes now
// history load     not taken   not taken      not taken     closes now
// reload, reading  not taken   not taken      not taken     closes now
// reload, filling  not taken   not taken      not taken     closes after
// save             reach it    reach it       reach it      closes after
// Latin-1, again   not taken   not taken      not taken     closes now
// undo of reload   not taken   not taken      not taken     asks after
// redo of reload   not taken   not taken      not taken     closes after
//
// "asks": the question about the other tab's unsaved edit comes, and Save
// keeps it (the program ends with 0); "143, lost": asked again while that
// question waits, the program ends at once and the edit is lost, as said;
// "loads again": the user's Cancel keeps the program, and the file whose
// load the request stopped is loaded again into its tab; "kept, offered":
// the tab keeps its text, and the next return offers the file again;
// "not taken": each press is answered (a beep, and the status line says
// that it was not taken), and none reaches any tab, the loaded file
// included: the tab selected once the load has ended is the one the load
// selects; "reach it": the keys and clicks reach the tab being saved once
// the save is done; "one return": the return made meanwhile is answered
// once, after the work. A work that is not stopped (a reload filling its
// tab, a save, Ctrl+Z undoing a reload, Ctrl+Y redoing it) runs to its end
// at a request to end: the request ends the test's hold, not the work. The
// undo leaves its tab with the text before the reload, unsaved, the one edit
// asked about ("asks after": its tab's close asks first), and saved it is on
// disk; the redo leaves it with the file's text. Signals that come together
// (a burst) are one request. In the signal cells of the undo and redo, a
// step of seconds on a busy machine follows the hold: a slow step is not a
// stuck one, and the request waits for it; so it does for the column of
// those two rows alone where another client holds the display server for
// longer than the grace at a time while the step runs: what the program
// waits for without running is no sign of a stuck step. A history load is a
// plugin moving back in the navigation history to a file no longer open.
//
// Another program writing the file a save holds (a line appended, the file
// overwritten in place: the same file) comes only in the save's row: the
// save alone meets it with a question, asked once its text is written and
// before it is put in place, as at its start ("Overwrite"); a load meets
// it with its own refusal of a file that changed while it was read:
//
//                  appended, then   appended,   overwritten, then   overwritten,   appended right
//                  Overwrite        then No     Overwrite           then No        after it
// save             saved            theirs      saved               theirs         offered, asked
//
// "saved": the tab's text is on disk; "theirs": the file is as the other
// program left it and the tab keeps its edit, asked about at the quitting
// (Don't Save). "offered, asked": the work is held once the save has put
// its file in place (the hold's stage "placed"), where the other program
// appends; the save's version is the file it wrote, so the next return
// offers the change and the next save asks before it overwrites it (Cancel:
// theirs). None leaves a temporary file.
enum class EWork
{
    StartupLoad,
    HandedOverLoad,
    HistoryLoad,
    ReloadReading,
    ReloadFilling,
    Save,
    Latin1Again,
    UndoReload,
    RedoReload
};

enum class EComes
{
    Term,
    TermAndHup,
    TermAgain,
    TermCancelled,
    TermBurst,
    TermBurstSlowDisplay,
    Keys,
    ClickIntoText,
    ClickOnAnotherTab,
    CloseButton,
    CtrlW,
    MiddleClick,
    DoubleClick,
    CtrlQ,
    AltTabAfterChange,
    HandOver,
    AppendedThenOverwrite,
    AppendedThenNo,
    OverwrittenThenOverwrite,
    OverwrittenThenNo,
    AppendedRightAfter
};

// Another program writing the file: a column of the save's row only.
bool WritesTheFile(EComes comes)
{
    return comes == EComes::AppendedThenOverwrite || comes == EComes::AppendedThenNo ||
           comes == EComes::OverwrittenThenOverwrite || comes == EComes::OverwrittenThenNo ||
           comes == EComes::AppendedRightAfter;
}

struct SWorkRow
{
    const char* name;
    EWork work;
    const char* stage;
};

struct SComesColumn
{
    const char* name;
    EComes comes;
};

const SWorkRow kWorkRows[] = {
    {"a start-up load", EWork::StartupLoad, "read"},
    {"a hand-over load", EWork::HandedOverLoad, "read"},
    {"a navigation-history load", EWork::HistoryLoad, "read"},
    {"a reload while it reads", EWork::ReloadReading, "read"},
    {"a reload while it fills the tab", EWork::ReloadFilling, "fill"},
    {"a save", EWork::Save, "save"},
    {"a Latin-1 text read again", EWork::Latin1Again, "again"},
    {"the undo of a reload", EWork::UndoReload, "undo"},
    {"the redo of a reload", EWork::RedoReload, "undo"},
};

const SComesColumn kComesColumns[] = {
    {"one TERM", EComes::Term},
    {"TERM and HUP together", EComes::TermAndHup},
    {"TERM, then TERM again at the question", EComes::TermAgain},
    {"TERM, then Cancel at the question", EComes::TermCancelled},
    {"a burst of 20 TERM", EComes::TermBurst},
    {"a burst of 20 TERM while the display server is held for seconds at a time", EComes::TermBurstSlowDisplay},
    {"keys typed into the tab shown", EComes::Keys},
    {"a click into the text shown", EComes::ClickIntoText},
    {"a click on another tab", EComes::ClickOnAnotherTab},
    {"a click on the close button of its tab", EComes::CloseButton},
    {"Ctrl+W", EComes::CtrlW},
    {"a middle click on its tab", EComes::MiddleClick},
    {"a double click on its tab", EComes::DoubleClick},
    {"Ctrl+Q", EComes::CtrlQ},
    {"Alt+Tab away and back after a change outside", EComes::AltTabAfterChange},
    {"another file handed over", EComes::HandOver},
    {"another program appending to the file, then Overwrite", EComes::AppendedThenOverwrite},
    {"another program appending to the file, then No", EComes::AppendedThenNo},
    {"another program overwriting the file in place, then Overwrite", EComes::OverwrittenThenOverwrite},
    {"another program overwriting the file in place, then No", EComes::OverwrittenThenNo},
    {"another program appending to the file right after the save put it in place", EComes::AppendedRightAfter},
};

// Whether what comes is a request to end.
bool Signals(EComes comes)
{
    return comes == EComes::Term || comes == EComes::TermAndHup || comes == EComes::TermAgain ||
           comes == EComes::TermCancelled || comes == EComes::TermBurst || comes == EComes::TermBurstSlowDisplay;
}

// A display server held by another client for longer than the grace at a
// time: a column of the undo's and redo's rows only, whose steps are long.
bool SlowsTheDisplay(EComes comes)
{
    return comes == EComes::TermBurstSlowDisplay;
}

// The large texts of the undo's and redo's long steps, in MiB.
constexpr std::size_t kUndoStepMebibytes = 56;
constexpr std::size_t kRedoStepMebibytes = 12;

// A C file of several pieces of a load (each 1 MiB), so that its load can be
// held after the first; for a save, of several of a save's (4 MiB each).
std::string LargeCText(std::size_t mebibytes = 3)
{
    std::string text;
    char line[64];
    for (int i = 0; text.size() < mebibytes * 1024 * 1024; ++i)
    {
        std::snprintf(line, sizeof line, "int value%d(void) { return %d; }\n", i, i);
        text += line;
    }
    return text;
}

const std::string kReloadTitle = "Reload files modifiied by other application(s):";
const char kSmallText[] = "kept\n";

std::string AsBytes(const wxString& path)
{
    return std::string(path.fn_str());
}

bool HoldSays(const wxString& hold, const std::string& line)
{
    return ("\n" + qmtest::ReadFile(hold)).find("\n" + line + "\n") != std::string::npos;
}

// The number of editor tabs the probe saw last; 0 before it saw any.
int LastTabs(const wxString& folder)
{
    const std::string log = "\n" + qmtest::ReadFile(folder + wxT("/probe.log"));
    const size_t at = log.rfind("\ntabs ");
    return at == std::string::npos ? 0 : std::atoi(log.c_str() + at + 6);
}

// Where the program says a tab is, once it has said so: "tab <name> <x>
// <y> <tab x> <tab y>", the middle of its close button and a point on the
// tab beside it; the name is the file's path, or the tab's text.
struct STabPlace
{
    wxPoint closeButton{-1, -1};
    wxPoint tab{-1, -1};
};

STabPlace TabPlaceOf(const wxString& hold, const std::string& name)
{
    const std::string said = "\n" + qmtest::ReadFile(hold);
    const std::string prefix = "\ntab " + name + " ";
    const size_t at = said.find(prefix);
    STabPlace place;
    if (at != std::string::npos &&
        std::sscanf(said.c_str() + at + prefix.size(), "%d %d %d %d", &place.closeButton.x, &place.closeButton.y,
                    &place.tab.x, &place.tab.y) != 4)
        place = STabPlace();
    return place;
}

// Whether the status line said, while the work was held, that input was
// not taken, naming the work ("Loading", "Undoing the reload of"), in the
// whole sentence.
bool StatusSaidNotTaken(const wxString& hold, const std::string& work)
{
    const std::string said = "\n" + qmtest::ReadFile(hold);
    const std::string notTaken = " keys and clicks are not taken until it ends";
    for (size_t at = said.find("\nstatus "); at != std::string::npos; at = said.find("\nstatus ", at + 1))
    {
        const std::string line = said.substr(at, said.find('\n', at + 1) - at);
        const bool whole =
            line.size() > notTaken.size() && line.compare(line.size() - notTaken.size(), notTaken.size(), notTaken) == 0;
        if (whole && line.find("status " + work + " ") != std::string::npos)
            return true;
    }
    return false;
}

// The path of the first "state" line of the probe's log from the offset on:
// the tab selected at the first idle turn after it.
std::string FirstStatePathFrom(const wxString& folder, size_t offset)
{
    const std::string log = "\n" + qmtest::ReadFile(folder + wxT("/probe.log"));
    const size_t at = log.find("\nstate ", std::min(offset, log.size() - 1));
    if (at == std::string::npos)
        return std::string();
    const size_t from = at + 7;
    return log.substr(from, log.find(' ', from) - from);
}

// Alt+Tab as the user gives it to openbox: Alt held, Tab, Alt let go once
// the switcher holds the keyboard.
void AltTab(KeyInput& keys, const WindowManager& manager)
{
    keys.Hold("Alt_L", true);
    keys.Press("Tab");
    EXPECT_TRUE(qmtest::PumpUntil([&] { return manager.ShowsSwitcher(); })) << "no switcher for Alt+Tab";
    keys.Hold("Alt_L", false);
}

// One cell: the program started, its work held at the row's stage.
class LongWorkCell
{
public:
    LongWorkCell(KeyInput& keys, const WindowManager& manager, const notebooktest::ForeignWindow& other,
                 const wxString& folder, const SWorkRow& row, EComes comes)
        : m_keys(keys), m_manager(manager), m_other(other), m_folder(folder), m_row(row), m_comes(comes),
          m_files(qmtest::MakeTempDir(wxT("files"))), m_hold(folder + wxT("/hold")),
          m_small(m_files + wxT("/small.c")), m_big(m_files + wxT("/big.c")), m_handed(m_files + wxT("/other.c")),
          m_notes(m_files + wxT("/notes.txt"))
    {
        std::remove(AsBytes(m_hold).c_str());
        std::remove(AsBytes(folder + wxT("/probe.log")).c_str());
        m_bigText = LargeCText(row.work == EWork::Save ? 9 : 3);
        if (LongStep())
            m_bigText = LargeCText(m_row.work == EWork::UndoReload ? kUndoStepMebibytes : 3);
        if (row.work == EWork::Latin1Again)
            m_bigText = "/* caf\xC3\xA9 */\n" + m_bigText + "/* na\xEFve */\n";
        EXPECT_TRUE(qmtest::WriteFile(m_small, kSmallText));
        EXPECT_TRUE(qmtest::WriteFile(m_big, m_bigText));
        EXPECT_TRUE(qmtest::WriteFile(m_handed, "int handed;\n"));
        EXPECT_TRUE(qmtest::WriteFile(m_notes, "notes\n"));
    }

    // Whether a tab holds an unsaved edit while the work runs: the small
    // file's, or (undoing a reload) the large file's text before the reload.
    bool Edited() const { return m_row.work != EWork::StartupLoad; }
    bool SmallEdited() const { return Edited() && m_row.work != EWork::UndoReload; }
    bool Stoppable() const
    {
        return m_row.work != EWork::ReloadFilling && m_row.work != EWork::Save && !UndoesOrRedoes();
    }
    bool UndoesOrRedoes() const { return m_row.work == EWork::UndoReload || m_row.work == EWork::RedoReload; }
    // A request to end while a reload is undone or redone meets steps of
    // seconds on a busy machine once the hold has ended: the undo puts a
    // large text from before the reload back, and the first paint after a
    // redo lexes a large text from the reload up to the caret, at its end.
    bool LongStep() const { return UndoesOrRedoes() && Signals(m_comes); }
    bool Loads() const { return m_row.work != EWork::Save; }
    bool UndoesReload() const { return m_row.work == EWork::UndoReload; }
    bool FirstLoad() const
    {
        return m_row.work == EWork::StartupLoad || m_row.work == EWork::HandedOverLoad ||
               m_row.work == EWork::HistoryLoad || m_row.work == EWork::Latin1Again;
    }
    Program& TheProgram() { return *m_program; }
    bool ReloadStoppable() const { return m_row.work == EWork::ReloadReading; }
    // The large file's text before another program changed it, in a reload.
    const std::string& BigBefore() const { return m_bigBefore; }

    // The user goes to another program's window and comes back.
    void ComeBack()
    {
        m_other.Activate();
        ASSERT_TRUE(qmtest::PumpUntil([&] { return !m_keys.HasFocus(kProgramTitle, m_program->Pid()); }));
        m_manager.Activate(wxString::FromUTF8(kProgramTitle.c_str()), m_program->Pid());
    }

    // The stage the work is held at: the row's, or for a change made right
    // after a save, the save's file put in place.
    const char* Stage() const { return m_comes == EComes::AppendedRightAfter ? "placed" : m_row.stage; }

    // Up to the moment the work is held; where a change outside is to come,
    // with a clean tab for it.
    void HoldTheWork(EComes comes)
    {
        const CScopedVariable holdFile(CTestsOnly::kHoldWork, m_hold);
        const CScopedVariable holdStage(CTestsOnly::kHoldWorkAt, wxString::FromAscii(Stage()));
        if (m_row.work == EWork::StartupLoad)
        {
            ASSERT_TRUE(qmtest::MakeHoldFile(m_hold));
            m_program = std::make_unique<Program>(m_folder, Argument(m_big), true);
            return WaitUntilHeld();
        }
        m_program = std::make_unique<Program>(m_folder, Argument(m_small), true);
        bool focused = false;
        FocusTheEnd(m_keys, *m_program, m_folder, AsBytes(m_small), "[ small.c", focused);
        ASSERT_TRUE(focused);
        m_unsaved = Edited();
        if (SmallEdited())
        {
            m_keys.Type("x");
            ASSERT_TRUE(qmtest::PumpUntil([&] { return LastState(m_folder, AsBytes(m_small)).length == 6; }))
                << qmtest::ReadFile(m_folder + wxT("/probe.log"));
        }
        if (comes == EComes::AltTabAfterChange)
        {
            HandOver(m_notes);
            ASSERT_TRUE(qmtest::PumpUntil([&] { return SetUpRan(m_folder, AsBytes(m_notes)); }));
        }
        if (m_row.work == EWork::HandedOverLoad || m_row.work == EWork::Latin1Again)
        {
            ASSERT_TRUE(qmtest::MakeHoldFile(m_hold));
            HandOver(m_big);
            return WaitUntilHeld();
        }
        if (m_row.work == EWork::HistoryLoad)
            return GoBackToTheClosedFile();
        HandOver(m_big);
        ASSERT_TRUE(qmtest::PumpUntil([&] { return SetUpRan(m_folder, AsBytes(m_big)); }, kHung))
            << qmtest::ReadFile(m_folder + wxT("/probe.log")) << m_program->Errors();
        if (m_row.work == EWork::Save)
        {
            // The file handed over has the keyboard in its tab.
            const std::string big = AsBytes(m_big);
            ASSERT_TRUE(qmtest::PumpUntil([&] { return LastState(m_folder, big).focus; }));
            m_keys.Chord("ctrl", "End");
            ASSERT_TRUE(qmtest::PumpUntil([&] {
                const SEditorState state = LastState(m_folder, big);
                return state.caret == state.length;
            })) << qmtest::ReadFile(m_folder + wxT("/probe.log"));
            m_keys.Type("y");
            ASSERT_TRUE(qmtest::PumpUntil(
                [&] { return LastState(m_folder, AsBytes(m_big)).length == static_cast<long>(m_bigText.size()) + 1; }));
            m_bigText += "y";
            ASSERT_TRUE(qmtest::MakeHoldFile(m_hold));
            m_keys.Chord("ctrl", "s");
            return WaitUntilHeld();
        }
        // Another program changes the file while the user is away; back,
        // the user answers the reload question with Enter.
        m_other.Activate();
        ASSERT_TRUE(qmtest::PumpUntil([&] { return !m_keys.HasFocus("[ big.c", m_program->Pid()); }));
        m_bigBefore = m_bigText;
        if (LongStep())
            m_bigText = LargeCText(m_row.work == EWork::RedoReload ? kRedoStepMebibytes : 3);
        m_bigText += "/* a line another program added */\n";
        ASSERT_TRUE(qmtest::WriteFile(m_big, m_bigText));
        if (!UndoesOrRedoes())
        {
            ASSERT_TRUE(qmtest::MakeHoldFile(m_hold));
        }
        m_manager.Activate(wxT("[ big.c"), m_program->Pid());
        NextBox(m_keys, *m_program, kReloadTitle, "the reload question");
        if (::testing::Test::HasFatalFailure())
            return;
        m_keys.Press("Return");
        if (UndoesOrRedoes())
            return UndoTheReload();
        WaitUntilHeld();
    }

    // Once the reload has ended, Ctrl+Z in its tab, held after its first
    // piece; or, once that undo has ended, Ctrl+Y, held so.
    void UndoTheReload()
    {
        const std::string big = AsBytes(m_big);
        const auto reached = [&](const std::string& text, const char* what) {
            ASSERT_TRUE(qmtest::PumpUntil(
                [&] {
                    const SEditorState state = LastState(m_folder, big);
                    return state.focus && state.length == static_cast<long>(text.size());
                },
                kHung))
                << what << "\n" << qmtest::ReadFile(m_folder + wxT("/probe.log"));
        };
        reached(m_bigText, "the reload did not end in its tab");
        if (m_row.work == EWork::RedoReload && !::testing::Test::HasFatalFailure())
        {
            m_keys.Chord("ctrl", "z");
            reached(m_bigBefore, "the undo did not end in its tab");
        }
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(qmtest::MakeHoldFile(m_hold));
        m_keys.Chord("ctrl", m_row.work == EWork::RedoReload ? "y" : "z");
        WaitUntilHeld();
    }

    // What comes while the work is held; keys and clicks by a user who is
    // at the program.
    void Comes(EComes comes)
    {
        const pid_t pid = static_cast<pid_t>(m_program->Pid());
        m_bellsBefore = m_bells.Rung();
        if (ByTheUser(comes))
        {
            m_manager.Activate(wxString::FromUTF8(kProgramTitle.c_str()), m_program->Pid());
            ASSERT_TRUE(qmtest::PumpUntil([&] { return m_keys.HasFocus(kProgramTitle, m_program->Pid()); }));
        }
        switch (comes)
        {
        case EComes::Term:
        case EComes::TermAgain:
        case EComes::TermCancelled:
            kill(pid, SIGTERM);
            break;
        case EComes::TermAndHup:
            kill(pid, SIGTERM);
            kill(pid, SIGHUP);
            break;
        case EComes::TermBurstSlowDisplay:
            // Held longer than the grace, let go a moment: the program waits
            // on the server without running, as on a server another program
            // keeps busy.
            m_slowDisplay = std::make_unique<notebooktest::SlowDisplay>(std::chrono::seconds(7),
                                                                        std::chrono::milliseconds(300));
            ASSERT_TRUE(qmtest::PumpUntil([&] { return m_slowDisplay->Holds() > 0; }));
            [[fallthrough]];
        case EComes::TermBurst:
            for (int signal = 0; signal < 20; ++signal)
                kill(pid, SIGTERM);
            break;
        case EComes::Keys:
            m_keys.Type("qq");
            break;
        case EComes::ClickIntoText: {
            const wxRect frame = m_keys.FindWindow(kProgramTitle, m_program->Pid());
            ASSERT_FALSE(frame.IsEmpty());
            m_keys.Click(EditorPoint(frame));
            break;
        }
        case EComes::ClickOnAnotherTab:
            // The tab of the file shown before, or the welcome page's.
            m_keys.Click(TabPlace(m_row.work == EWork::StartupLoad ? "Welcome!" : AsBytes(m_small)).tab);
            break;
        case EComes::CloseButton:
            m_keys.Click(TabPlace(AsBytes(m_big)).closeButton);
            break;
        case EComes::CtrlW:
            m_keys.Chord("ctrl", "w");
            break;
        case EComes::MiddleClick:
            m_keys.Click(TabPlace(AsBytes(m_big)).tab, 2);
            break;
        case EComes::DoubleClick:
            m_keys.DoubleClick(TabPlace(AsBytes(m_big)).tab);
            break;
        case EComes::CtrlQ:
            m_keys.Chord("ctrl", "q");
            break;
        case EComes::AltTabAfterChange:
            // A reload's own return is heard of once the reload has ended.
            m_returnsBefore = CountLines(m_folder, "return") +
                              (m_row.work == EWork::ReloadReading || m_row.work == EWork::ReloadFilling ? 1 : 0);
            AltTab(m_keys, m_manager);
            ASSERT_TRUE(qmtest::PumpUntil([&] { return !m_keys.HasFocus(kProgramTitle, m_program->Pid()); }))
                << "Alt+Tab did not leave the program";
            if (Edited())
            {
                ASSERT_TRUE(qmtest::WriteFile(m_notes, "notes changed outside\n"));
            }
            AltTab(m_keys, m_manager);
            ASSERT_TRUE(qmtest::PumpUntil([&] { return m_keys.HasFocus(kProgramTitle, m_program->Pid()); }))
                << "Alt+Tab did not come back";
            break;
        case EComes::HandOver:
            HandOver(m_handed);
            break;
        case EComes::AppendedThenOverwrite:
        case EComes::AppendedThenNo:
        case EComes::AppendedRightAfter: {
            std::ofstream out(AsBytes(m_big), std::ios::binary | std::ios::app);
            out << "/* a line another program appended */\n";
            ASSERT_TRUE(out.flush());
            break;
        }
        case EComes::OverwrittenThenOverwrite:
        case EComes::OverwrittenThenNo:
            ASSERT_TRUE(qmtest::WriteFile(m_big, "/* another program's text */\n"));
            break;
        }
    }

    // The user kept the file another program wrote while it was saved:
    // the tab keeps its edit.
    void KeepTheirs()
    {
        m_bigText = qmtest::ReadFile(m_big);
        m_bigUnsaved = true;
    }

    // Another program wrote the file the moment after the save put it in
    // place: the save's version is the file it wrote, so the user's return
    // offers the change (Escape keeps the tab's text), and the next save,
    // after one more key, asks before it overwrites it; Cancel keeps it.
    void ChangeAfterTheSaveIsOfferedAndAsked()
    {
        ComeBack();
        if (::testing::Test::HasFatalFailure())
            return;
        NextBox(m_keys, *m_program, kReloadTitle, "the return offers the change made right after the save");
        if (::testing::Test::HasFatalFailure())
            return;
        m_keys.Press("Escape");
        ASSERT_TRUE(qmtest::PumpUntil([&] { return !m_keys.DialogHasFocus(kReloadTitle, m_program->Pid()); }));
        // The keys go back to the large file's tab, its caret still at the
        // end where the save left it.
        const std::string big = AsBytes(m_big);
        ASSERT_TRUE(qmtest::PumpUntil([&] {
            const SEditorState state = LastState(m_folder, big);
            return m_keys.HasFocus("[ big.c", m_program->Pid()) && state.focus && state.caret == state.length;
        })) << qmtest::ReadFile(m_folder + wxT("/probe.log"));
        const long length = LastState(m_folder, big).length;
        m_keys.Type("z");
        ASSERT_TRUE(qmtest::PumpUntil([&] { return LastState(m_folder, big).length == length + 1; }))
            << qmtest::ReadFile(m_folder + wxT("/probe.log"));
        m_keys.Chord("ctrl", "s");
        NextBox(m_keys, *m_program, kProgramTitle, "the next save asks before it overwrites the change");
        if (::testing::Test::HasFatalFailure())
            return;
        m_keys.Press("Escape");
        KeepTheirs();
        ASSERT_TRUE(qmtest::PumpUntil(
            [&] { return !m_keys.DialogHasFocus(kProgramTitle, m_program->Pid()) || m_program->Ended(); }));
    }

    // What a save leaves beside the file it saved: nothing.
    void ExpectNoTemporaryFile() const
    {
        wxArrayString files;
        wxDir::GetAllFiles(m_files, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
        for (const wxString& file : files)
        {
            EXPECT_FALSE(file.EndsWith(wxT(".qmsave"))) << file;
        }
    }

    // Lets the held work go on; a stoppable work asked to stop has gone on
    // already.
    void Release() { std::remove(AsBytes(m_hold).c_str()); }

    // The question about an unsaved tab, answered Save; gone before the
    // next one comes.
    void AnswerSave()
    {
        NextBox(m_keys, *m_program, "Unsaved Changes", "the close asks about the unsaved tab");
        // The work the request waited for has ended: the display serves again.
        m_slowDisplay.reset();
        if (::testing::Test::HasFatalFailure())
            return;
        m_keys.Chord("alt", "s");
        m_unsaved = false;
        // The undo's tab saves the text it gave back.
        if (m_row.work == EWork::UndoReload)
            m_bigText = m_bigBefore;
        ASSERT_TRUE(qmtest::PumpUntil(
            [&] { return !m_keys.DialogHasFocus("Unsaved Changes", m_program->Pid()) || m_program->Ended(); }));
    }

    void Quit()
    {
        // The keys go to the frame once it has them back (a box that closed
        // hands them back in the window manager's own time).
        m_manager.Activate(wxString::FromUTF8(kProgramTitle.c_str()), m_program->Pid());
        ASSERT_TRUE(qmtest::PumpUntil([&] { return m_keys.HasFocus(kProgramTitle, m_program->Pid()); }));
        m_keys.Chord("ctrl", "q");
        // The large file's tab, the last, is asked first.
        if (m_bigUnsaved)
        {
            NextBox(m_keys, *m_program, "Unsaved Changes", "the close asks about the large file's tab");
            if (::testing::Test::HasFatalFailure())
                return;
            m_keys.Chord("alt", "n");
            ASSERT_TRUE(qmtest::PumpUntil([&] {
                return !m_keys.DialogHasFocus("Unsaved Changes", m_program->Pid()) || m_program->Ended();
            }));
        }
        if (m_unsaved)
            AnswerSave();
    }

    void ExpectEndedWithTheEditSaved()
    {
        EXPECT_EQ(0, m_program->Wait()) << m_program->Errors();
        if (SmallEdited())
        {
            EXPECT_EQ("kept\nx", qmtest::ReadFile(m_small)) << "the edit is on disk";
        }
        ExpectTheBigFileAsLeft();
    }

    // The large file's length in its tab: a Latin-1 text holds each byte
    // past ASCII as two.
    long ControlLength() const
    {
        if (m_row.work == EWork::UndoReload)
            return static_cast<long>(m_bigBefore.size());
        long length = static_cast<long>(m_bigText.size());
        if (m_row.work == EWork::Latin1Again)
            for (const unsigned char byte : m_bigText)
                length += byte >= 0x80 ? 1 : 0;
        return length;
    }

    // What the cell leaves on disk of the large file: its saved text in a
    // save, what the other program wrote in a reload, the file as it was.
    void ExpectTheBigFileAsLeft() { EXPECT_TRUE(m_bigText == qmtest::ReadFile(m_big)) << "the large file changed"; }

    void ExpectNoDeadlineAndACleanEnd()
    {
        EXPECT_EQ(std::string::npos, m_program->Errors().find("did not end within")) << m_program->Errors();
        ExpectACleanEnd(*m_program);
    }

    // Whether what came is the user's, given at the program.
    static bool ByTheUser(EComes comes)
    {
        return !Signals(comes) && comes != EComes::HandOver && !WritesTheFile(comes);
    }

    // What a load answers to input it does not take, seen while the work is
    // still held: the status line says so with the work's name (an undo is
    // no load), and each press rings the bell (where the display tells of
    // its bells).
    void ExpectAnswered(int presses)
    {
        const std::string work = UndoesReload()                       ? "Undoing the reload of"
                                 : m_row.work == EWork::RedoReload ? "Redoing the reload of"
                                                                   : "Loading";
        EXPECT_TRUE(qmtest::PumpUntil([&] { return StatusSaidNotTaken(m_hold, work); }))
            << "the status line never said, naming the work, that input was not taken\n" << qmtest::ReadFile(m_hold);
        if (m_bells.IsOk())
        {
            EXPECT_TRUE(qmtest::PumpUntil([&] { return m_bells.Rung() - m_bellsBefore >= presses; }))
                << m_bells.Rung() - m_bellsBefore << " bells for " << presses << " presses";
        }
    }

    // The path of the tab selected at the first idle turn once the work was
    // let go (idle turns wait while it is held), once there is one.
    std::string SelectedOnceLetGo()
    {
        std::string path;
        EXPECT_TRUE(qmtest::PumpUntil([&] {
            path = FirstStatePathFrom(m_folder, m_heldAt);
            return !path.empty();
        })) << qmtest::ReadFile(m_folder + wxT("/probe.log"));
        return path;
    }

    // Whether the probe logged the line since the work was held.
    bool LoggedSinceHeld(const std::string& line) const
    {
        const std::string log = qmtest::ReadFile(m_folder + wxT("/probe.log"));
        return ("\n" + log.substr(std::min(m_heldAt, log.size()))).find("\n" + line + "\n") != std::string::npos;
    }

    size_t Typed(const wxString& path) const { return CountLines(m_folder, "char " + AsBytes(path) + " "); }
    size_t ReturnsBefore() const { return m_returnsBefore; }
    const wxString& Small() const { return m_small; }
    const wxString& Big() const { return m_big; }
    const wxString& Handed() const { return m_handed; }
    const wxString& Folder() const { return m_folder; }
    std::string& BigText() { return m_bigText; }

private:
    static wxString Argument(const wxString& path) { return wxT("-f \"") + path + wxT("\""); }

    void HandOver(const wxString& path)
    {
        Program second(m_folder, Argument(path));
        EXPECT_EQ(0, second.Wait()) << second.Errors();
    }

    // The probe's idle turns wait while the work is held: what it logs from
    // here on comes after.
    void WaitUntilHeld()
    {
        const std::string held = std::string("held ") + Stage() + " " + AsBytes(m_big);
        ASSERT_TRUE(qmtest::PumpUntil([&] { return HoldSays(m_hold, held) || m_program->Ended(); }, kHung))
            << m_program->Errors() << qmtest::ReadFile(m_folder + wxT("/probe.log")) << qmtest::ReadFile(m_hold);
        ASSERT_FALSE(m_program->Ended()) << m_program->Errors();
        m_heldAt = qmtest::ReadFile(m_folder + wxT("/probe.log")).size();
    }

    // Where the program said the tab is; it says so once it shows the work.
    STabPlace TabPlace(const std::string& name)
    {
        STabPlace place;
        EXPECT_TRUE(qmtest::PumpUntil([&] {
            place = TabPlaceOf(m_hold, name);
            return place.tab.x >= 0;
        })) << "the program never said where the tab " << name << " is\n" << qmtest::ReadFile(m_hold);
        return place;
    }

    // Where the probe's last "state" line begins.
    size_t LastStateAt() const
    {
        const std::string log = qmtest::ReadFile(m_folder + wxT("/probe.log"));
        const size_t at = log.rfind("\nstate ");
        return at == std::string::npos ? 0 : at + 1;
    }

    // Clicks into the text of the tab shown, whose window title holds the
    // text, that of the file: the navigation history records the place.
    // The click must move the caret: the test waits until the probe has seen
    // it moved (keys sent sooner may be heard before the click is).
    void ClickIntoTheTextOf(const std::string& title, const std::string& path)
    {
        const wxRect frame = WaitForWindow(m_keys, *m_program, title);
        ASSERT_FALSE(frame.IsEmpty()) << m_program->Errors();
        ASSERT_TRUE(qmtest::PumpUntil([&] { return m_keys.IsOnTop(EditorPoint(frame), title, m_program->Pid()); }))
            << "the editor stays covered";
        const long caret = LastState(m_folder, path).caret;
        m_keys.Click(EditorPoint(frame));
        ASSERT_TRUE(qmtest::PumpUntil([&] { return LastState(m_folder, path).caret != caret; }))
            << "the click did not reach the text\n" << qmtest::ReadFile(m_folder + wxT("/probe.log"));
    }

    // The user had the large file open, clicked into it (the history
    // records the place), closed it, and clicked into the tab then shown;
    // a plugin then moves back in the history, to the large file, which
    // opens in a tab of its own again.
    void GoBackToTheClosedFile()
    {
        HandOver(m_big);
        // The probe tells the tabs, then the tab selected, at one idle turn.
        ASSERT_TRUE(qmtest::PumpUntil([&] { return FirstStatePathFrom(m_folder, LastStateAt()) == AsBytes(m_big); }))
            << qmtest::ReadFile(m_folder + wxT("/probe.log")) << m_program->Errors();
        const int tabs = LastTabs(m_folder);
        ClickIntoTheTextOf("[ big.c", AsBytes(m_big));
        if (::testing::Test::HasFatalFailure())
            return;
        m_keys.Chord("ctrl", "w");
        std::string shown;
        ASSERT_TRUE(qmtest::PumpUntil([&] {
            shown = FirstStatePathFrom(m_folder, LastStateAt());
            return LastTabs(m_folder) == tabs - 1 && !shown.empty() && shown != AsBytes(m_big);
        })) << "the large file's tab did not close\n" << qmtest::ReadFile(m_folder + wxT("/probe.log"));
        // The caret goes to the start first, so that the click moves it.
        m_keys.Chord("ctrl", "Home");
        ASSERT_TRUE(qmtest::PumpUntil([&] { return LastState(m_folder, shown).caret == 0; }))
            << qmtest::ReadFile(m_folder + wxT("/probe.log"));
        ClickIntoTheTextOf(kProgramTitle, shown);
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(qmtest::MakeHoldFile(m_hold));
        m_keys.Chord("ctrl+shift", "b");
        WaitUntilHeld();
    }

    KeyInput& m_keys;
    const WindowManager& m_manager;
    const notebooktest::ForeignWindow& m_other;
    wxString m_folder;
    const SWorkRow& m_row;
    EComes m_comes;
    wxString m_files;
    wxString m_hold;
    wxString m_small;
    wxString m_big;
    wxString m_handed;
    wxString m_notes;
    std::string m_bigText;
    // The large file's text before the reload (which an undo gives back).
    std::string m_bigBefore;
    // Whether a tab holds an edit the quitting asks about: the small file's,
    // the large file's.
    bool m_unsaved = false;
    // Another client holding the display server, while the column asks.
    std::unique_ptr<notebooktest::SlowDisplay> m_slowDisplay;
    bool m_bigUnsaved = false;
    size_t m_returnsBefore = 0;
    // The length of the probe's log when the work was held.
    size_t m_heldAt = 0;
    suitetest::Bells m_bells;
    int m_bellsBefore = 0;
    std::unique_ptr<Program> m_program;
};

// The user cancels the close a request to end asked for: the program goes
// on, and a first load that the request stopped loads again, its tab
// holding the file; a reload stopped while it read keeps the tab's text and
// is offered again at the next return.
void GoOnAfterCancel(LongWorkCell& cell, KeyInput& keys)
{
    Program& program = cell.TheProgram();
    cell.Release();
    NextBox(keys, program, "Unsaved Changes", "the close asks about the unsaved tab");
    if (::testing::Test::HasFatalFailure())
        return;
    keys.Press("Escape");
    if (cell.FirstLoad())
    {
        const long length = cell.ControlLength();
        EXPECT_TRUE(qmtest::PumpUntil([&] { return LastState(cell.Folder(), AsBytes(cell.Big())).length == length; }))
            << "the file whose load was stopped is not in its tab\n"
            << qmtest::ReadFile(cell.Folder() + wxT("/probe.log"));
        EXPECT_EQ(2, LastTabs(cell.Folder())) << "one tab for it";
    }
    EXPECT_TRUE(qmtest::PumpUntil(
        [&] { return program.Errors().find("the user cancelled the close") != std::string::npos || program.Ended(); }))
        << program.Errors();
    EXPECT_FALSE(program.Ended()) << program.Errors();
    if (cell.ReloadStoppable())
    {
        // The reload did not happen: the file is offered again at each
        // return, its tab holding the text it had, until OK reloads it.
        const std::string big = AsBytes(cell.Big());
        const struct
        {
            const char* key;
            long length;
        } answers[] = {{"Escape", static_cast<long>(cell.BigBefore().size())}, {"Return", cell.ControlLength()}};
        for (const auto& answer : answers)
        {
            SCOPED_TRACE(answer.key);
            const size_t told = CountLines(cell.Folder(), "text " + big + " ");
            cell.ComeBack();
            NextBox(keys, program, kReloadTitle, "the file whose reload was stopped is offered again");
            if (::testing::Test::HasFatalFailure())
                return;
            keys.Press(answer.key);
            ASSERT_TRUE(qmtest::PumpUntil([&] { return CountLines(cell.Folder(), "text " + big + " ") > told; }))
                << qmtest::ReadFile(cell.Folder() + wxT("/probe.log"));
            EXPECT_EQ(answer.length, LastText(cell.Folder(), big)) << "the tab's text after the question";
        }
    }
    cell.Quit();
    cell.ExpectEndedWithTheEditSaved();
}

// What each column promises, once what came has come.
void Finish(LongWorkCell& cell, EComes comes, KeyInput& keys)
{
    Program& program = cell.TheProgram();
    switch (comes)
    {
    case EComes::Term:
    case EComes::TermAndHup:
    case EComes::TermAgain:
    case EComes::TermCancelled:
    case EComes::TermBurst:
    case EComes::TermBurstSlowDisplay:
        // A stoppable work stops at once; one that is not runs to its end
        // first, the request ending the test's hold as it comes. Then the
        // close asks about the unsaved tab.
        if (!cell.Edited())
        {
            // Nothing to ask: the start-up load stops and the program ends,
            // at once if the request came before the main loop took it up.
            const int status = program.Wait() & 0xFF;
            EXPECT_TRUE(status == 0 || status == 128 + SIGTERM || status == 128 + SIGHUP)
                << status << "\n" << program.Errors();
            cell.ExpectTheBigFileAsLeft();
            return;
        }
        if (comes == EComes::TermCancelled)
            return GoOnAfterCancel(cell, keys);
        if (comes != EComes::TermAgain)
        {
            cell.AnswerSave();
            return cell.ExpectEndedWithTheEditSaved();
        }
        NextBox(keys, program, "Unsaved Changes", "the close asks about the unsaved tab");
        if (::testing::Test::HasFatalFailure())
            return;
        RequestAgain(program, SIGTERM, SIGTERM);
        EXPECT_EQ(128 + SIGTERM, program.Wait() & 0xFF) << program.Errors();
        EXPECT_NE(std::string::npos, program.Errors().find("a second request to end came")) << program.Errors();
        EXPECT_EQ(kSmallText, qmtest::ReadFile(cell.Small())) << "the edit is lost, as the line says";
        return cell.ExpectTheBigFileAsLeft();
    case EComes::Keys:
    case EComes::ClickIntoText:
    case EComes::ClickOnAnotherTab: {
        // The keys and clicks came during the work. A load takes none of
        // them, and says so: once it has ended, neither the file loaded nor
        // the tab shown got a key, and the tab selected is the one the load
        // selects. A save lets them reach its tab once it is saved.
        if (cell.Loads())
            cell.ExpectAnswered(comes == EComes::Keys ? 2 : 1);
        cell.Release();
        const std::string big = AsBytes(cell.Big());
        if (cell.Loads())
        {
            const long length = cell.ControlLength();
            EXPECT_TRUE(qmtest::PumpUntil([&] { return LastState(cell.Folder(), big).length == length; }))
                << "the loaded file is not as on disk\n" << qmtest::ReadFile(cell.Folder() + wxT("/probe.log"));
            EXPECT_EQ(big, cell.SelectedOnceLetGo()) << "a click reached a tab";
            cell.Quit();
            cell.ExpectEndedWithTheEditSaved();
            EXPECT_EQ(0u, cell.Typed(cell.Big())) << "keys reached the loaded file";
            EXPECT_EQ(cell.SmallEdited() ? 1u : 0u, cell.Typed(cell.Small())) << "keys reached the tab shown";
            return;
        }
        if (comes == EComes::ClickOnAnotherTab)
        {
            EXPECT_EQ(AsBytes(cell.Small()), cell.SelectedOnceLetGo()) << "the click never reached the tab row";
        }
        if (comes == EComes::Keys)
        {
            EXPECT_TRUE(qmtest::PumpUntil([&] { return cell.Typed(cell.Big()) == 3; }))
                << qmtest::ReadFile(cell.Folder() + wxT("/probe.log"));
            cell.ExpectTheBigFileAsLeft();
            cell.BigText() += "qq";
            cell.Quit();
            cell.AnswerSave();
            return cell.ExpectEndedWithTheEditSaved();
        }
        cell.Quit();
        return cell.ExpectEndedWithTheEditSaved();
    }
    case EComes::CloseButton:
    case EComes::CtrlW:
    case EComes::MiddleClick:
    case EComes::DoubleClick: {
        // A stoppable load stops and its tab closes at once; a work that is
        // not stopped ends first. Either way the tab goes without a question
        // (it holds no edit).
        if (!cell.Stoppable())
            cell.Release();
        // The undo's tab holds the text before the reload: its close asks.
        if (cell.UndoesReload())
            cell.AnswerSave();
        const int left = cell.Edited() ? 1 : 0;
        EXPECT_TRUE(qmtest::PumpUntil([&] { return LastTabs(cell.Folder()) == left; }))
            << "the tab did not close\n" << qmtest::ReadFile(cell.Folder() + wxT("/probe.log"));
        cell.Quit();
        cell.ExpectEndedWithTheEditSaved();
        // A first load's tab was never shown: it closed before its load ended.
        if (cell.FirstLoad())
        {
            EXPECT_FALSE(cell.LoggedSinceHeld("tabs " + std::to_string(left + 1)))
                << "the loading tab was kept\n" << qmtest::ReadFile(cell.Folder() + wxT("/probe.log"));
        }
        return;
    }
    case EComes::CtrlQ:
        // A stoppable load stops; the quitting goes on once the work ends.
        if (!cell.Stoppable())
            cell.Release();
        if (cell.Edited())
            cell.AnswerSave();
        return cell.ExpectEndedWithTheEditSaved();
    case EComes::AltTabAfterChange:
        // The return made during the work is answered once it has ended:
        // the reload question about the file changed outside, once.
        cell.Release();
        if (cell.Edited())
        {
            NextBox(keys, program, kReloadTitle, "the return is answered once the work has ended");
            if (::testing::Test::HasFatalFailure())
                return;
            keys.Press("Escape");
        }
        // Plugins hear of it once the question has closed; a second question
        // would stand in the way of the quitting.
        EXPECT_TRUE(qmtest::PumpUntil([&] { return CountLines(cell.Folder(), "return") > cell.ReturnsBefore(); }));
        cell.Quit();
        return cell.ExpectEndedWithTheEditSaved();
    case EComes::HandOver:
        // The file handed over opens once the work has ended.
        cell.Release();
        EXPECT_TRUE(qmtest::PumpUntil([&] { return SetUpRan(cell.Folder(), AsBytes(cell.Handed())); }))
            << qmtest::ReadFile(cell.Folder() + wxT("/probe.log"));
        if (cell.Loads())
        {
            const std::string log = qmtest::ReadFile(cell.Folder() + wxT("/probe.log"));
            EXPECT_LT(log.rfind("lexer " + AsBytes(cell.Big()) + " "), log.find("lexer " + AsBytes(cell.Handed()) + " "))
                << "the file handed over opened before the work had ended\n" << log;
        }
        cell.Quit();
        return cell.ExpectEndedWithTheEditSaved();
    case EComes::AppendedThenOverwrite:
    case EComes::AppendedThenNo:
    case EComes::OverwrittenThenOverwrite:
    case EComes::OverwrittenThenNo:
        // The save asks once its text is written, before it puts it in
        // place; No leaves the file as the other program left it.
        cell.Release();
        NextBox(keys, program, kProgramTitle, "the save asks about the change made while it ran");
        if (::testing::Test::HasFatalFailure())
            return;
        if (comes == EComes::AppendedThenOverwrite || comes == EComes::OverwrittenThenOverwrite)
            keys.Chord("alt", "o");
        else
        {
            keys.Press("Escape");
            cell.KeepTheirs();
        }
        ASSERT_TRUE(qmtest::PumpUntil(
            [&] { return !keys.DialogHasFocus(kProgramTitle, program.Pid()) || program.Ended(); }));
        cell.Quit();
        cell.ExpectEndedWithTheEditSaved();
        return cell.ExpectNoTemporaryFile();
    case EComes::AppendedRightAfter:
        // The save ran to its end before the other program wrote: its text
        // is what that program appended to.
    {
        const std::string theirs = cell.BigText() + "/* a line another program appended */\n";
        cell.Release();
        cell.ChangeAfterTheSaveIsOfferedAndAsked();
        if (::testing::Test::HasFatalFailure())
            return;
        EXPECT_TRUE(theirs == qmtest::ReadFile(cell.Big())) << "the other program's line is kept";
    }
        cell.Quit();
        cell.ExpectEndedWithTheEditSaved();
        return cell.ExpectNoTemporaryFile();
    }
}
}

TEST_F(RequestToEnd, LongWorkKeepsItsPromisesWhateverComesWhileItRuns)
{
    const wxString folder = MakeProgramFolder(false);
    const notebooktest::ForeignWindow other(wxSize(240, 160));
    const char* onlyRow = std::getenv("QM_LONG_WORK");
    const char* onlyColumn = std::getenv("QM_COMES");
    for (const SWorkRow& row : kWorkRows)
        for (const SComesColumn& column : kComesColumns)
        {
            if ((onlyRow && !std::strstr(row.name, onlyRow)) || (onlyColumn && !std::strstr(column.name, onlyColumn)) ||
                (WritesTheFile(column.comes) && row.work != EWork::Save) ||
                (SlowsTheDisplay(column.comes) && row.work != EWork::UndoReload && row.work != EWork::RedoReload))
                continue;
            SCOPED_TRACE(std::string(row.name) + ", then " + column.name);
            LongWorkCell cell(keys, manager, other, folder, row, column.comes);
            cell.HoldTheWork(column.comes);
            if (HasFatalFailure())
                return;
            cell.Comes(column.comes);
            if (HasFatalFailure())
                return;
            Finish(cell, column.comes, keys);
            cell.Release();
            cell.ExpectNoDeadlineAndACleanEnd();
            if (HasFatalFailure())
                return;
        }
}

// A save the close asks for meets another program's write as any save does:
// its question is then one of the close's questions, which holds a request
// to end however long the user takes; answered, the close goes on. No keeps
// the file as that program left it, and the tab is asked about again.
TEST_F(RequestToEnd, AFileChangedWhileTheClosesSaveRunsIsAskedAboutAndTheCloseWaitsForTheAnswer)
{
    const struct
    {
        const char* name;
        bool signal;      // TERM while the user is away; else Ctrl+Q
        bool overwrite;   // the answer to the save's question
    } cases[] = {
        {"TERM, then Overwrite", true, true},
        {"TERM, then No", true, false},
        {"Ctrl+Q, then Overwrite", false, true},
    };
    const wxString folder = MakeProgramFolder(false);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString files = qmtest::MakeTempDir(wxT("files"));
        const wxString big = files + wxT("/big.c");
        const wxString hold = folder + wxT("/hold");
        std::string text = LargeCText(9);
        ASSERT_TRUE(qmtest::WriteFile(big, text));
        ASSERT_TRUE(qmtest::MakeHoldFile(hold));
        const CScopedVariable holdFile(CTestsOnly::kHoldWork, hold);
        const CScopedVariable holdStage(CTestsOnly::kHoldWorkAt, wxT("save"));
        Program program(folder, wxT("-f \"") + big + wxT("\""), true);
        const notebooktest::ForeignWindow other(wxSize(240, 160));
        // An "x" where the click put the caret (Ctrl+End would scroll the
        // text under the second click of FocusTheEnd).
        bool focused = false;
        FocusTheEnd(keys, program, folder, AsBytes(big), "[ big.c ]", focused, false);
        ASSERT_TRUE(focused);
        keys.Type("x");
        // The probe hears the character with the caret after it.
        const std::string typed = "\nchar " + AsBytes(big) + " 120 ";
        long after = -1;
        ASSERT_TRUE(qmtest::PumpUntil([&] {
            const std::string log = "\n" + qmtest::ReadFile(folder + wxT("/probe.log"));
            const size_t at = log.rfind(typed);
            return at != std::string::npos && std::sscanf(log.c_str() + at + typed.size(), "%ld", &after) == 1;
        })) << qmtest::ReadFile(folder + wxT("/probe.log"));
        text.insert(static_cast<size_t>(after - 1), "x");
        other.Activate();
        ASSERT_TRUE(qmtest::PumpUntil([&] { return !keys.HasFocus("[ big.c ]", program.Pid()); }));
        if (c.signal)
        {
            wxKill(program.Pid(), wxSIGTERM);
            ComeBackTo(manager, keys, program, "Unsaved Changes");
        }
        else
        {
            manager.Activate(wxString::FromUTF8(kProgramTitle.c_str()), program.Pid());
            ASSERT_TRUE(qmtest::PumpUntil([&] { return keys.HasFocus(kProgramTitle, program.Pid()); }));
            keys.Chord("ctrl", "q");
            NextBox(keys, program, "Unsaved Changes", "the close asks about the tab");
        }
        if (HasFatalFailure())
            return;
        keys.Chord("alt", "s");
        ASSERT_TRUE(qmtest::PumpUntil([&] { return HoldSays(hold, "held save " + AsBytes(big)) || program.Ended(); },
                                      kHung))
            << program.Errors() << qmtest::ReadFile(hold);
        std::ofstream(AsBytes(big), std::ios::binary | std::ios::app) << "/* a line another program appended */\n";
        const std::string theirs = qmtest::ReadFile(big);
        std::remove(AsBytes(hold).c_str());
        NextBox(keys, program, kProgramTitle, "the save asks about the change made while it ran");
        if (HasFatalFailure())
            return;
        if (c.signal)
        {
            EXPECT_FALSE(program.EndsWithin(CEditorApp::kTerminationGrace))
                << "the question holds the request\n" << program.Errors();
        }
        if (c.overwrite)
            keys.Chord("alt", "o");
        else
        {
            keys.Press("Escape");
            NextBox(keys, program, "Unsaved Changes", "the tab is asked about again");
            if (HasFatalFailure())
                return;
            keys.Chord("alt", "n");
        }
        EXPECT_EQ(0, program.Wait()) << program.Errors();
        EXPECT_TRUE((c.overwrite ? text : theirs) == qmtest::ReadFile(big)) << "the file on disk";
        wxArrayString left;
        EXPECT_EQ(1u, wxDir::GetAllFiles(files, &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN))
            << "no temporary file is left";
        EXPECT_EQ(std::string::npos, program.Errors().find("did not end within")) << program.Errors();
        ExpectACleanEnd(program);
    }
}
