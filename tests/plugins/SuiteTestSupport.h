#pragma once

#include <functional>
#include <string>
#include <vector>
#include <wx/string.h>
#include <wx/window.h>

#include "support/TestSupport.h"

class CMainFrm;
class CScintillaView;
struct SWorkStep;

namespace suitetest
{
// The bundled suite as the program stages it.
wxString SuiteFolder();

// A shown main frame with the bundled suite as its only plugins.
CMainFrm* MakeSuiteFrame();
// Destroys the frame without a question: every tab is taken as saved.
void DestroySuiteFrame(CMainFrm* frame);
// Opens the file in a tab through the editor manager; the tab's view.
CScintillaView* Open(CMainFrm* frame, const wxString& path);
// The Plugins Output text, and emptied.
wxString TakePluginsOutput();
// A file with exactly these bytes in a fresh folder.
wxString MakeFile(const wxString& name, const std::string& bytes);
// The control's bytes (its UTF-8 text as stored).
std::string ControlBytes(CScintillaView* view);

// Each step of a work goes to the status line, as in the program, then to
// the test, while this lives.
class StepsSeen
{
public:
    explicit StepsSeen(std::function<void(const SWorkStep&)> seen);
    ~StepsSeen();
    StepsSeen(const StepsSeen&) = delete;
    StepsSeen& operator=(const StepsSeen&) = delete;

private:
    static void Step(const SWorkStep& step);
};

using qmtest::Controls;
}
