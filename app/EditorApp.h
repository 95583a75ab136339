#pragma once

#include <chrono>
#include <csignal>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/splash.h>
#include <wx/weakref.h>

class wxLocale;
class CInstanceLock;
class CMainFrm;

// The application object: brings the program up in a fixed order (toolkit
// services, catalogs, command line, single-instance check, plugin scan, menu
// resource, splash, main frame, single-instance listener) and takes down what
// it owns when the main loop ends.
class CEditorApp : public wxApp
{
public:
    CEditorApp();
    ~CEditorApp() override;

    // Sets the toolkit up (opens the display) with its OpenGL probe off, and
    // has the fonts read on the toolkit's thread while start-up goes on.
    bool Initialize(int& argc, wxChar** argv) override;
    bool OnInit() override;
    int OnExit() override;
    // The main loop takes up what start-up queued for it (the file asked
    // for) before the toolkit's first layout and paint of the frame.
    void OnEventLoopEnter(wxEventLoopBase* loop) override;
    void OnFatalException() override {}

    // Loads the fixed catalogs and one catalog per plugin suite.
    void SelectLanguage(int language);
    // Adds one catalog per plugin suite to the catalogs of this language;
    // sets the language up first when it is not the current one.
    void AddSuiteCatalogs(int language);
    // The splash image with the plugin suites' names drawn on it.
    wxBitmap DrawSplashBitmap(const wxBitmap& image);
    // How long start-up shows the splash, from its first paint.
    static constexpr int kSplashMilliseconds = 2500;
    // The splash window start-up shows with the picture, shown: it goes by
    // itself once it has been on screen for the milliseconds (never for 0).
    static wxSplashScreen* MakeSplash(const wxBitmap& picture, int milliseconds);
    // Puts the splash above the frame, leaving the keyboard where it is.
    static void RaiseSplash(wxSplashScreen* splash);

    // The option p as given, even when its folder does not exist.
    const wxString& GetPartName() const { return m_partName; }
    CMainFrm* GetMainFrame() const { return m_mainFrame; }

    // Where the splash draws the name of the suite at this position: columns
    // of six names, 150 pixels apart, from (20, 120), 20 pixels per row.
    static wxPoint SuiteNamePosition(size_t index);
    // Draws " * name" for each name, light grey with a black copy one pixel
    // up and to the right.
    static void DrawSuiteNames(wxBitmap& bitmap, const std::vector<wxString>& names);
    // A suite's name as the splash and the catalogs take it: the splash
    // shows one line, so at most kMaxSuiteNameChars characters are kept.
    static constexpr size_t kMaxSuiteNameChars = 80;
    static wxString SuiteName(const std::string& name);
    // A part name names one folder below plugins/: no separator, no "..".
    static bool IsPlainPartName(const wxString& name);

    // A request to terminate is taken up by the event loop. When the UI
    // thread has not come back to it this long after the request, or the
    // close it asks for has not ended a step for this long (a plugin's call
    // into native code holds it), the process ends by itself: a user logging
    // out must never meet an editor that will not end.
    static constexpr std::chrono::seconds kTerminationGrace{5};

    // The signals that ask the program to end as the user would close it:
    // a logout or a service stop (TERM), the terminal it runs in closed
    // (HUP), Ctrl+C there (INT). HUP and INT the program was started with
    // ignored (nohup, a shell's background job) stay ignored.
    static constexpr int kRequestsToEnd[] = {SIGTERM, SIGHUP, SIGINT};

    // How long a start without a terminal shows its failure in a box (a
    // second start's hand-over, a first start's missing file).
    static constexpr std::chrono::seconds kLauncherBoxLifetime{15};

    // Whether the main loop has yet to run: until it does (start-up, and the
    // file asked for opened as it begins) nothing is worth saving.
    bool IsBeforeMainLoop() const { return !m_mainLoopRuns; }
    // Ends the process during start-up, before anything worth saving exists.
    [[noreturn]] void AbandonStartup(int status);

    // A command-line argument as text: in the locale's encoding when it is
    // valid there, otherwise read as a file name.
    static wxString ReadArgument(const char* argument);
    // The path made absolute against the folder (unchanged when absolute).
    static wxString AbsoluteFrom(const wxString& folder, const wxString& path);
    // The toolkit's assertions go to the debug output: a modal box would stop
    // the program, and in start-up before any window exists.
    static void LogAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                             const wxString& message);

    // The process exit status decided during start-up (a hand-off to the
    // running instance), or -1 when start-up did not decide one.
    static int StartupExitCode() { return s_startupExitCode; }

private:
    void OnIdle(wxIdleEvent& event);
    void OnHideSplash(wxCommandEvent& event);
    void KeepSplashAboveFrame(wxIdleEvent& event);

    // Takes the single-instance lock: true when this start runs as an editor
    // (it holds the lock; the lock cannot be used; what holds it is no editor
    // answering at the hand-over channel: the last two are said once), false
    // when an editor holds it, to which the file is handed over.
    bool RunsAsAnEditor(const std::string& lockName);
    bool HandOverToRunningInstance(bool hasFile, const wxString& file);
    // Whether the file asked for at a first start is there to open; when it
    // is not, says so and gives the reason.
    static bool FileNamedAtStart(const wxString& file, std::string& reason);
    void TellOverTheFrame(const std::string& reason);
    static void FailHandOver(const std::string& reason);
    wxString ChoosePluginFolder(bool hasPart);
    void ShowSplash();
    bool CreateMainFrame();
    void LoadSuiteCatalogs();

    CMainFrm* m_mainFrame = nullptr;
    wxWeakRef<wxSplashScreen> m_splash;
    wxLocale* m_locale = nullptr;
    // The language the locale was set up for, as asked (not as resolved).
    int m_localeRequest = -1;
    CInstanceLock* m_checker = nullptr;
    void* m_crashReportLibrary = nullptr;
    wxString m_partName;
    // Whether start-up queued a file for the main loop, which has yet to
    // take it up.
    bool m_fileQueued = false;
    // Whether the hand-over channel is up for the listener to start on.
    bool m_channelPublished = false;
    // Set once the main loop has taken up what start-up queued.
    bool m_mainLoopRuns = false;
    bool m_takingUpQueue = false;

    static int s_startupExitCode;
};

wxDECLARE_APP(CEditorApp);
