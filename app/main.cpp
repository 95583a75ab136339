#include <clocale>
#include <csignal>
#include <iterator>
#include <string>
#include <vector>
#include <wx/init.h>

#include "app/EditorApp.h"
#include "platform/UiThreadSignals.h"

// The application object is registered here, with the entry point, and not
// beside the class: any other program that links the class (the tests do)
// must keep its own application object, or one of the toolkit without a
// display, instead of getting the editor's.
wxIMPLEMENT_APP_NO_MAIN(CEditorApp);

// The program's entry: the toolkit runs the application object; a start-up
// that ended by handing a file to the running instance decides the status.
// The arguments are read here rather than by the toolkit, which drops any
// argument the locale cannot read, such as a file name from another system.
int main(int argc, char** argv)
{
    // Before any thread starts, so that every thread inherits the block and
    // the signals the program handles reach only the watcher, whatever the UI
    // thread waits for.
    std::vector<int> handled(std::begin(CEditorApp::kRequestsToEnd), std::end(CEditorApp::kRequestsToEnd));
    handled.push_back(SIGCHLD);
    CUiThreadSignals::WatchFromStart(handled);
    // A write past the file size limit fails with EFBIG, which the save
    // reports, instead of ending the program with every unsaved tab.
    CUiThreadSignals::IgnoreFromStart({SIGXFSZ});
    std::setlocale(LC_ALL, "");
    wxSetAssertHandler(CEditorApp::LogAssertion);
    std::vector<std::wstring> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(CEditorApp::ReadArgument(argv[i]).ToStdWstring());
    std::vector<wchar_t*> wide;
    for (std::wstring& argument : arguments)
        wide.push_back(&argument[0]);
    wide.push_back(nullptr);
    int count = argc;
    const int status = wxEntry(count, wide.data());
    return CEditorApp::StartupExitCode() >= 0 ? CEditorApp::StartupExitCode() : status;
}
