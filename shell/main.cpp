#include <wx/init.h>

#include "shell/EditorApp.h"

// The program's entry: the toolkit runs the application object; a start-up
// that ended by handing a file to the running instance decides the status.
int main(int argc, char** argv)
{
    const int status = wxEntry(argc, argv);
    return CEditorApp::StartupExitCode() >= 0 ? CEditorApp::StartupExitCode() : status;
}
