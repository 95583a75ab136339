#include "app/EditorApp.h"

#include <csignal>
#include <exception>
#include <unistd.h>
#include <wx/cmdline.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/fs_mem.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/socket.h>
#include <wx/splash.h>
#include <wx/sysopt.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "platform/ImmediateEnd.h"
#include "platform/LuaText.h"
#include "platform/OpenDialogs.h"
#include "platform/Platform.h"
#include "platform/ProcessDeadline.h"
#include "platform/ToolkitCalls.h"
#include "platform/UiThreadSignals.h"
#include "pluginhost/ExtensionPoint.h"
#include "pluginhost/ExtensionPoints.h"
#include "pluginhost/FiredPoint.h"
#include "pluginhost/LuaCallBudget.h"
#include "pluginhost/LuaInterpreter.h"
#include "pluginhost/PluginsRegistry.h"
#include "settings/SchemeModel.h"
#include "base/AppPaths.h"
#include "app/CatalogLoader.h"
#include "base/ConfigManager.h"
#include "app/IPCManager.h"
#include "app/InstanceLock.h"
#include "app/MainFrm.h"
#include "app/SplashScreen.h"
#include "app/ProgramWiring.h"
#include "app/ScopedGlProbeOff.h"
#include "base/MessageBox.h"
#include "base/ProductTitle.h"
#include "base/ProgramObjects.h"
#include "base/StartPageData.h"

int CEditorApp::s_startupExitCode = -1;

namespace
{
// Looked up by the translation macro when the table is built, before any
// catalog is loaded, so the descriptions stay untranslated.
const wxCmdLineEntryDesc kCommandLine[] = {
    {wxCMD_LINE_OPTION, "p", "part", "Use this part of " QM_PRODUCT_TITLE, wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, "f", "file", "Open this file", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0}};

// While the catalogs load there is no Plugins Output view yet: a failing
// suite extension is reported on the debug output.
void ReportToDebugOutput(const std::string& text)
{
    Platform::DebugOutput(text);
}

// While the splash is drawn the user sees the failure in a message box.
void ReportInMessageBox(const std::string& text)
{
    CMessageBox::Show(CLuaText::ToWx(text.c_str()), wxT("Message"), wxOK | wxCENTRE);
}

// The names of the plugin suites, in registration order, from the extensions
// under "quillmere.ui.splash". The first failing extension is reported and
// ends the list.
std::vector<wxString> SuiteNames(CExtensionPoint::ErrorSink report)
{
    std::vector<wxString> names;
    CFiredPoint point(ExtensionPoints::kSplash);
    if (!point.HasExtensions())
        return names;
    for (const std::string& name : point.ReportErrorsTo(report).Collect<std::string>())
        names.push_back(CEditorApp::SuiteName(name));
    return names;
}

// A request to end (kRequestsToEnd) closes the frame as the user would, so
// every tab is asked first and plugins hear that the program exits; the frame
// first backs out of any box or dialog on screen and closes once their loops
// have returned. Before the main loop runs (a start-up box is up, the plugins
// are being scanned, the file asked for is being opened) there is nothing to
// ask or save: the process ends at once. The close runs plugin code, so the
// deadline set when the request arrived (kTerminationGrace) stays until the
// process has ended; only a question of the close holds it, each step of the
// close that ends starts it again, and a close the user turns down drops it.
void OnRequestToEnd(int signal)
{
    CLuaCallBudget::TerminationTakenUp();
    auto* app = dynamic_cast<CEditorApp*>(wxTheApp);
    if (app && app->IsBeforeMainLoop())
        app->AbandonStartup(128 + signal);
    if (wxFrame* frame = GetMainFrameWindow())
        frame->Close(false);
}

// A request the program was started with ignored stays ignored: nohup
// ignores HUP so that the program outlives its terminal, a shell's
// background job ignores INT so that Ctrl+C there reaches only the foreground.
bool IgnoredFromStart(int signal)
{
    struct sigaction action = {};
    return signal != SIGTERM && sigaction(signal, nullptr, &action) == 0 && !(action.sa_flags & SA_SIGINFO) &&
           action.sa_handler == SIG_IGN;
}

// Read only once the settings file is in place: the store made from the
// file as found could miss what its preparation adds.
void ApplyPluginCallBudget()
{
    try
    {
        const int seconds = CConfigManager::QueryInstance()->GetInt(CLuaCallBudget::kSettingKey);
        CLuaCallBudget::SetBudget(std::chrono::seconds(seconds));
    }
    catch (const std::exception&)
    {
        CLuaCallBudget::SetBudget(CLuaCallBudget::kDefault);
    }
}

// Whether a line on the standard error reaches someone: a start from a
// terminal writes there, one from a desktop launcher writes to a log nobody
// reads, or nowhere.
bool ErrorsReachATerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

void ReportStartupError(const wxString& text)
{
    Platform::DebugOutput(std::string("Quillmere: start-up failed: ") + CLuaText::ToLua(text));
    CMessageBox::Show(text, wxT("Message"), wxOK | wxCENTRE);
}
}

CEditorApp::CEditorApp() = default;

CEditorApp::~CEditorApp()
{
    // The signal watcher posts to this object's loop.
    CUiThreadSignals::PostToLoop(false);
    // A start-up that ended early (a hand-over, say) never reaches OnExit.
    delete m_checker;
    delete m_locale;
}

void CEditorApp::AbandonStartup(int status)
{
    // The instance name goes with the process, and the hand-over channel
    // with the end at once; nothing else is kept yet.
    delete m_checker;
    m_checker = nullptr;
    CImmediateEnd::Exit(status);
}

wxString CEditorApp::ReadArgument(const char* argument)
{
    const wxString text(argument, wxConvLibc);
    if (!text.empty() || !*argument)
        return text;
    // Bytes the locale cannot read (a file name from another system): taken
    // the way the toolkit reads file names, so they name the same file again.
    return wxString(argument, wxMBConvUTF8(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA));
}

void CEditorApp::LogAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                              const wxString& message)
{
    Platform::DebugOutput(std::string("Quillmere: toolkit assertion ") + std::string(condition.utf8_str()) + " in " +
                          std::string(function.utf8_str()) + " (" + std::string(file.utf8_str()) + ":" +
                          std::to_string(line) + "): " + std::string(message.utf8_str()));
}

wxString CEditorApp::AbsoluteFrom(const wxString& folder, const wxString& path)
{
    if (path.empty() || path.StartsWith(wxT("/")) || folder.empty())
        return path;
    return folder + (folder.EndsWith(wxT("/")) ? wxT("") : wxT("/")) + path;
}

bool CEditorApp::Initialize(int& argc, wxChar** argv)
{
    {
        const CScopedGlProbeOff noGlProbe;
        if (!wxApp::Initialize(argc, argv))
            return false;
    }
#ifdef __WXGTK__
    // The first text measured, at the splash, would wait for the fonts: that
    // was the UI thread's longest wait of the start. Read now, they are read
    // while the plugins are scanned and the catalogs loaded. Only once the
    // switch is gone: the font thread reads the environment.
    CToolkitCalls::StartReadingFonts();
#endif
    return true;
}

bool CEditorApp::OnInit()
{
    CProgramWiring::Install();
    wxSocketBase::Initialize();
    // A relative file on the command line names a file in the folder the
    // program was started from, which stops being the working folder next.
    const wxString launchFolder = wxGetCwd();
    wxSetWorkingDirectory(GetExeDirectory());
    SelectLanguage(wxLANGUAGE_DEFAULT);
    // The crash-report library is optional: when it is not there, start-up
    // goes on without a word.
    m_crashReportLibrary = Platform::LoadLibraryByName("exchndl.dll");
    // Keeps toolbar images in their own colours where the toolkit remaps them.
    wxSystemOptions::SetOption(wxT("msw.remap"), 0);
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    wxFileSystem::AddHandler(new wxMemoryFSHandler);
    wxInitAllImageHandlers();
    wxXmlResource::Get()->InitAllHandlers();

    // main() has the watcher take the requests to end; it posts each one here.
    std::vector<int> requests;
    for (const int signal : kRequestsToEnd)
        if (!IgnoredFromStart(signal))
        {
            SetSignalHandler(signal, OnRequestToEnd);
            requests.push_back(signal);
        }
    CProcessDeadline::WatchSignals(requests, kTerminationGrace);
    COpenDialogs::Watch();
    CUiThreadSignals::PostToLoop(true);

    wxCmdLineParser parser(kCommandLine, argc, argv);
    if (parser.Parse(true) != 0)
        return false;

    wxString file;
    const bool hasFile = parser.Found(wxT("f"), &file);
    file = AbsoluteFrom(launchFolder, file);
    if (!RunsAsAnEditor(std::string(wxString::Format(wxT("Quillmere-%s"), wxGetUserId()).fn_str())))
        return HandOverToRunningInstance(hasFile, file);
    std::string missingFile;
    const bool opensFile = hasFile && FileNamedAtStart(file, missingFile);

    const bool hasPart = parser.Found(wxT("p"), &m_partName);
    wxString folder = ChoosePluginFolder(hasPart);
    CPluginsRegistry::QueryInstance()->ScanPlugins(folder);
    AddSuiteCatalogs(wxLANGUAGE_DEFAULT);

    {
        wxLogNull quiet;
        if (!wxXmlResource::Get()->Load(wxT("rc/menu.xrc")))
            return false;
    }
    ShowSplash();
    // The user has been told when no usable settings file could be put in place.
    if (!CConfigManager::PrepareSettingsFile())
        return false;
    ApplyPluginCallBudget();
    // A first start gets the shipped colour scheme; a missing one only
    // leaves the plugins' own colours, so start-up goes on.
    CSchemeModel::InstallShipped(GetExeDirectory() + wxT("/rc/scheme/Default.qmscheme"));
    if (!CreateMainFrame())
        return false;
    TellOverTheFrame(missingFile);

    if (opensFile)
    {
        wxCommandEvent open(wxEVT_COMMAND_MENU_SELECTED, XRCID("link_action"));
        open.SetEventObject(m_mainFrame);
        open.SetClientObject(new StartPageData(wxEmptyString, file, wxT("open-file")));
        m_mainFrame->GetEventHandler()->AddPendingEvent(open);
        m_fileQueued = true;
    }
    return true;
}

// Left to the loop's first idle turn, the file would open only after the
// frame had been laid out and painted without it, and the frame would then
// be laid out and painted again with its tab. Everything queued is taken up
// here, in the order it was queued, as that turn would take it up; the
// frame's first layout and paint, which now come after, call no plugin.
void CEditorApp::OnEventLoopEnter(wxEventLoopBase* loop)
{
    // A dialog shown meanwhile makes the main loop active again as it ends.
    if (!loop || !loop->IsMain() || m_mainLoopRuns || m_takingUpQueue)
        return;
    m_takingUpQueue = true;
    if (m_fileQueued)
    {
        m_fileQueued = false;
        ProcessPendingEvents();
    }
    m_takingUpQueue = false;
    m_mainLoopRuns = true;
}

// Said at once, to whoever started the program, as a hand-over says it; a
// first start goes on without the file.
bool CEditorApp::FileNamedAtStart(const wxString& file, std::string& reason)
{
    if (wxFileName::FileExists(file))
        return true;
    reason = std::string(file.fn_str()) + " names no file; the editor starts without it";
    Platform::DebugOutput("Quillmere: " + reason);
    return false;
}

// Where no terminal heard the line, a box over the frame says it once the
// loop runs; one shown during start-up would come before the window. It
// goes by itself, as a hand-over's does: the user started the editor to use
// it, and the box would otherwise hold the window until answered.
void CEditorApp::TellOverTheFrame(const std::string& reason)
{
    if (reason.empty() || ErrorsReachATerminal())
        return;
    CMainFrm* frame = m_mainFrame;
    frame->CallAfter([frame, reason] {
        CMessageBox::ShowForAWhile(CLuaText::ToWx(reason.c_str()), wxT(QM_PRODUCT_TITLE), kLauncherBoxLifetime, frame);
    });
}

// The hand-over channel is set up before the lock is taken: from the moment
// this start holds the lock, a later start that finds it held sees that an
// editor holds it. It is published before the slow part of start-up, so
// that a file sent by a second start meanwhile waits for the frame instead
// of being lost. A start without the lock publishes nothing: a later start
// cannot find it (it said so), and a channel of its own would replace that
// of an editor holding the lock.
bool CEditorApp::RunsAsAnEditor(const std::string& lockName)
{
    CIPCManager& channel = IPCManagerHolder::Instance();
    channel.Prepare();
    for (int turn = 1; turn <= CInstanceLock::kTries; ++turn)
    {
        delete m_checker;
        m_checker = new CInstanceLock(lockName);
        if (!m_checker->IsAnotherRunning())
            break;
        const pid_t holder = m_checker->Holder();
        const CIPCManager::ELockHolder judged = CIPCManager::JudgeLockHolder(holder);
        if (judged == CIPCManager::ELockHolder::Editor)
        {
            channel.StopListen();
            return false;
        }
        // A holder that let go as this start looked (an editor that ended):
        // the lock is taken again.
        if (judged == CIPCManager::ELockHolder::Nobody && turn < CInstanceLock::kTries)
            continue;
        m_checker->SayHeldWithoutAnEditor(holder);
        break;
    }
    if (m_checker->IsHeld())
        m_channelPublished = channel.Publish();
    else
        channel.StopListen();
    return true;
}

bool CEditorApp::HandOverToRunningInstance(bool hasFile, const wxString& file)
{
    s_startupExitCode = 0;
    if (!hasFile)
        return false;
    // Said here, to whoever started this one: the running instance would
    // only drop such a path.
    if (!wxFileName::FileExists(file))
    {
        FailHandOver(std::string(file.fn_str()) + " names no file; nothing was handed to the running instance");
        return false;
    }
    try
    {
        IPCManagerHolder::Instance().Notify(std::string(file.fn_str()));
    }
    catch (const std::exception& error)
    {
        FailHandOver(std::string("could not hand the file to the running instance: ") + error.what());
    }
    return false;
}

// A second start run from a terminal ends right after its line: the user
// waits for the prompt. One from a desktop launcher has no terminal, so the
// reason is shown in a box too, which closes itself so that the start still
// ends.
void CEditorApp::FailHandOver(const std::string& reason)
{
    Platform::DebugOutput("Quillmere: " + reason);
    s_startupExitCode = 1;
    if (!ErrorsReachATerminal())
        CMessageBox::ShowForAWhile(CLuaText::ToWx(reason.c_str()), wxT(QM_PRODUCT_TITLE), kLauncherBoxLifetime);
}

bool CEditorApp::IsPlainPartName(const wxString& name)
{
    return !name.empty() && name != wxT(".") && name.find(wxT("..")) == wxString::npos &&
           name.find_first_of(wxT("/\\")) == wxString::npos;
}

wxString CEditorApp::ChoosePluginFolder(bool hasPart)
{
    const wxString plugins = GetExeDirectory() + wxT("/plugins");
    if (!hasPart)
        return plugins;
    const wxString partFolder = plugins + wxT("/") + m_partName;
    // A part is one folder below plugins/; anything else could point the scan
    // elsewhere and counts as missing.
    if (IsPlainPartName(m_partName) && wxFileName::DirExists(partFolder))
    {
        wxString common = plugins + wxT("/common");
        CPluginsRegistry::QueryInstance()->ScanPlugins(common);
        return partFolder;
    }
    CMessageBox::Show(partFolder + _(" does not exist, start as common mode."), wxT("Message"), wxOK | wxCENTRE);
    return plugins;
}

void CEditorApp::ShowSplash()
{
    wxImage image;
    {
        wxLogNull quiet;
        if (!image.LoadFile(GetExeDirectory() + wxT("/rc/image/splashscreen.png"), wxBITMAP_TYPE_PNG))
            return;
    }
    // Drawn in memory only: the program folder may be read-only and shared.
    m_splash = MakeSplash(DrawSplashBitmap(wxBitmap(image)), kSplashMilliseconds);
    // The splash paints with the first turn of the main loop, together with
    // the frame; waiting here for its paint would only delay the frame.
    Bind(wxEVT_IDLE, &CEditorApp::KeepSplashAboveFrame, this);
}

wxSplashScreen* CEditorApp::MakeSplash(const wxBitmap& picture, int milliseconds)
{
    return new CSplashScreen(picture, milliseconds);
}

// The toolkit's own raise asks the window manager to activate the window,
// which would take the keys from the program the user went to meanwhile:
// a return the user never made.
void CEditorApp::RaiseSplash(wxSplashScreen* splash)
{
    if (splash)
        CToolkitCalls::RaiseWithoutFocus(splash->GetHandle());
}

bool CEditorApp::CreateMainFrame()
{
    const wxString title =
        m_partName.empty() ? wxString(wxT(QM_PRODUCT_TITLE)) : wxString(wxT(QM_VENDOR_TITLE " ")) + m_partName;
    // An error raised while the frame is built or the listener starts ends
    // start-up with its text shown, rather than leaving a half-built program.
    try
    {
        m_mainFrame = new CMainFrm(title.wc_str());
        m_mainFrame->Show(true);
        SetTopWindow(m_mainFrame);
        CLuaInterpreterHolder::Instance().PrepareSuiteNames();
    }
    catch (const std::exception& error)
    {
        ReportStartupError(CLuaText::ToWx(error.what()));
        if (m_mainFrame)
            m_mainFrame->Destroy();
        m_mainFrame = nullptr;
        return false;
    }
    // Without the channel the program still runs; a second start then says
    // that it could not hand its file over.
    if (m_channelPublished)
        IPCManagerHolder::Instance().StartListen();
    return true;
}

int CEditorApp::OnExit()
{
    // The frame is gone; what follows writes the settings and closes the
    // plugins' interpreter (bounded by its own deadline). Each step that
    // ends gives a request to terminate's deadline a whole grace again.
    CProcessDeadline::Progress();
    try
    {
        IPCManagerHolder::Instance().StopListen();
    }
    catch (const std::exception& error)
    {
        Platform::DebugOutput(std::string("Quillmere: stopping the single-instance listener failed: ") + error.what());
    }
    Platform::FreeLibrary(m_crashReportLibrary);
    m_crashReportLibrary = nullptr;
    delete m_checker;
    m_checker = nullptr;
    // The program-wide objects that own windows or the Lua state go now,
    // while the toolkit is still alive; a later use is a dead reference.
    CProgramObjects::EndApplication();
    CProcessDeadline::Progress();
    return wxApp::OnExit();
}

void CEditorApp::SelectLanguage(int language)
{
    delete m_locale;
    m_locale = new wxLocale;
    m_localeRequest = language;
    wxLocale::AddCatalogLookupPathPrefix(GetExeDirectory() + wxFILE_SEP_PATH + wxT("locale"));
    {
        // A language the system cannot set is not worth a message box.
        wxLogNull quiet;
        // The toolkit's catalogue is added once the loader that looks only
        // for the locale's language is in place.
        m_locale->Init(language, wxLOCALE_DONT_LOAD_DEFAULT);
        CCatalogLoader::Install(*m_locale);
        if (wxTranslations* translations = wxTranslations::Get())
            translations->AddStdCatalog();
        m_locale->AddCatalog(wxT("Quillmere"));
        m_locale->AddCatalog(wxT("common"));
        m_locale->AddCatalog(wxT("wxmsw"));
    }
    LoadSuiteCatalogs();
}

void CEditorApp::AddSuiteCatalogs(int language)
{
    // Each catalog lookup searches every language folder of the system, so a
    // locale already set up for this language only takes the suites' catalogs:
    // the fixed ones are loaded already.
    if (!m_locale || m_localeRequest != language)
    {
        SelectLanguage(language);
        return;
    }
    LoadSuiteCatalogs();
}

void CEditorApp::LoadSuiteCatalogs()
{
    wxLogNull quiet;
    for (const wxString& suite : SuiteNames(ReportToDebugOutput))
        m_locale->AddCatalog(suite);
}

// Measuring and drawing a name of a megabyte, and looking for catalogs of
// that name, would hold the window back for many seconds.
wxString CEditorApp::SuiteName(const std::string& name)
{
    return CLuaText::ToWx(name.c_str()).Left(kMaxSuiteNameChars);
}

wxPoint CEditorApp::SuiteNamePosition(size_t index)
{
    return wxPoint(20 + 150 * static_cast<int>(index / 6), 120 + 20 * static_cast<int>(index % 6));
}

void CEditorApp::DrawSuiteNames(wxBitmap& bitmap, const std::vector<wxString>& names)
{
    wxMemoryDC dc(bitmap);
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(12);
    dc.SetFont(font);
    dc.SetBackgroundMode(wxTRANSPARENT);
    for (size_t i = 0; i < names.size(); ++i)
    {
        const wxPoint at = SuiteNamePosition(i);
        const wxString text = wxT(" * ") + names[i];
        dc.SetTextForeground(wxColour(wxT("LIGHT GRAY")));
        dc.DrawText(text, at.x, at.y);
        dc.SetTextForeground(wxColour(wxT("BLACK")));
        dc.DrawText(text, at.x + 1, at.y - 1);
    }
    dc.SelectObject(wxNullBitmap);
}

wxBitmap CEditorApp::DrawSplashBitmap(const wxBitmap& image)
{
    wxBitmap bitmap(image.GetWidth(), image.GetHeight(), wxDisplayDepth());
    {
        wxMemoryDC dc(bitmap);
        dc.DrawBitmap(image, 0, 0, true);
    }
    DrawSuiteNames(bitmap, SuiteNames(ReportInMessageBox));
    return bitmap;
}

void CEditorApp::OnIdle(wxIdleEvent& event)
{
    if (m_mainFrame)
        m_mainFrame->GetEventHandler()->ProcessEvent(event);
    event.Skip();
}

// The frame is mapped after the splash and would cover it where no window
// manager keeps the splash on top: once the frame is on screen, the splash
// is raised above it, without the keyboard: a user who has gone to another
// program meanwhile stays there.
void CEditorApp::KeepSplashAboveFrame(wxIdleEvent& event)
{
    event.Skip();
    // The splash goes by itself when its time is up, the frame when it is
    // closed: both are looked up afresh.
    const wxFrame* frame = GetMainFrameWindow();
    if (!m_splash || !frame || !frame->IsShownOnScreen())
        return;
    RaiseSplash(m_splash);
    Unbind(wxEVT_IDLE, &CEditorApp::KeepSplashAboveFrame, this);
}

void CEditorApp::OnHideSplash(wxCommandEvent& event)
{
    if (m_splash)
        m_splash->Destroy();
    m_splash = nullptr;
    event.Skip();
}
