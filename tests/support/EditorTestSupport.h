#pragma once

#include <gtest/gtest.h>
#include <string>
#include <wx/string.h>

#include "support/ReloadQuestion.h"

class CEditorManager;
class CMainFrm;
class CScintillaView;

namespace edittest
{
// A frame with the recorder plugin of the fixtures (see its editor.lua) and
// its answers reset: loads, second save extension saves, both queries agree.
CMainFrm* MakeEditorFrame();

// Runs Lua in the program's state; fails the test on an error.
void Lua(const std::string& code);
// fixture.log joined with blanks, and emptied.
std::string TakeLog();
// The Plugins Output text, and emptied.
wxString TakePluginsOutput();
// A file with the given text in a fresh folder.
wxString MakeFile(const wxString& name, const std::string& text);

// Tests on an editor frame (MakeEditorFrame), closed at the end whatever the
// tabs hold.
class EditorFrameTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a file of the given text (one line by default, so no line count
    // changes while it loads) and returns its view; `path` names it.
    CScintillaView* OpenFile(const wxString& name, const std::string& text = "one line");

    CMainFrm* frame = nullptr;
    CEditorManager* editors = nullptr;
    wxString path;

private:
    StrayReloadQuestions m_strayQuestions;
};
}
