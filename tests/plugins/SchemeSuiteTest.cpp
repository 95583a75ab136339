// The bundled suite's colours from the user's colour scheme: the shipped
// scheme as a first start installs it, edited in the settings dialog as a
// new user would, imported and chosen, and spoiled.
#include <functional>
#include <map>
#include <tuple>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/filename.h>
#include <wx/listbook.h>

#include "SuiteTestSupport.h"
#include "support/AppTestSupport.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
#include "settings/ConfigDialog.h"
#include "settings/SchemeModel.h"
#include "base/ConfigManager.h"
#include "scripting/ModuleServices.h"
#include "base/FileChooser.h"
#include "base/TestHooks.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"

using namespace suitetest;

namespace
{
// QM_STAGE_DIR has to be a string literal given by the build, because it is joined to the rest of
// the path at compile time.
const wxString kShipped = wxT(QM_STAGE_DIR "/rc/scheme/Default.qmscheme");

// Everything a style shows, to compare two set-ups.
using StyleLook = std::tuple<wxColour, wxColour, bool, bool, bool, wxString, int, bool>;

// Reads the styles out into values, so a snapshot taken before a scheme change stays as it was
// while the view itself is restyled.
std::map<int, StyleLook> Looks(CScintillaView* view)
{
    std::map<int, StyleLook> looks;
    // The lexers' styles (128 with a C++ lexer's inactive ones and HTML's
    // scripts) and the global styles among them.
    for (int style = 0; style < 128; ++style)
        looks[style] = StyleLook(view->StyleGetForeground(style), view->StyleGetBackground(style),
                                 view->StyleGetBold(style), view->StyleGetItalic(style),
                                 view->StyleGetUnderline(style), view->StyleGetFaceName(style),
                                 view->StyleGetSize(style), view->StyleGetEOLFilled(style));
    return looks;
}

// Changing a control from code raises no command event in wxWidgets, so the tests send the event a
// user's action would have caused. ProcessWindowEvent runs the handlers before it returns, so
// their effects can be checked straight afterwards.
void Send(wxWindow* control, wxEventType type)
{
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    control->ProcessWindowEvent(event);
}

// Matches the entry with its case. A missing entry ends only this helper, not the test or the
// steps that called it, so the lines after the call still run.
void Choose(wxChoice* choice, const wxString& entry)
{
    const int index = choice->FindString(entry, true);
    ASSERT_NE(wxNOT_FOUND, index) << entry;
    choice->SetSelection(index);
    Send(choice, wxEVT_CHOICE);
}

// GetLabelText leaves out the mnemonic marks, so a button labelled "&OK" is found as "OK". The
// first match under the root is pressed and the search stops there; without a match the test is
// marked as failed but goes on.
void Press(wxWindow* root, const wxString& label)
{
    for (wxButton* button : Controls<wxButton>(root))
        if (button->GetLabelText() == label)
            return Send(button, wxEVT_BUTTON);
    ADD_FAILURE() << "no button " << label;
}

// Starts each test with no scheme folder and a new frame, while the settings name the scheme
// "Default". A test therefore decides for itself what that scheme holds, by installing the shipped
// file or writing its own.
class SuiteScheme : public testing::Test
{
protected:
    void SetUp() override
    {
        // Goes before the frame is made, so that a scheme left by an earlier test cannot colour
        // this one.
        wxFileName::Rmdir(CSchemeModel::Folder(), wxPATH_RMDIR_RECURSIVE);
        m_frame = MakeSuiteFrame();
        CConfigManager::QueryInstance()->SetString("config/scheme", "Default");
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp failed, so there may be no frame to destroy.
        if (m_frame)
            apptest::DestroyFrame(m_frame);
        // The other suite tests see the suite's own colours.
        wxFileName::Rmdir(CSchemeModel::Folder(), wxPATH_RMDIR_RECURSIVE);
    }

    // The qualified name is needed: a plain Open would find this member instead of the suite's
    // function.
    CScintillaView* Open(const wxString& path) { return suitetest::Open(m_frame, path); }
    void Restyle() { m_frame->GetEditorManager()->ApplyStyles(); }

    // Opens the settings dialog as the suite's menu item does and runs the
    // steps inside its modal loop on the syntax highlight page.
    static void WithSyntaxPage(const std::function<void(CConfigDialog*, wxWindow*)>& steps)
    {
        // Set by the queued steps; without it a test whose steps were not run would pass with
        // nothing checked.
        bool ran = false;
        // Queued before the dialog opens, because ShowConfigDialog does not return until the modal
        // loop has ended. That loop is what runs the queued call, and the captured locals are
        // still alive then.
        wxTheApp->CallAfter([&] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<CConfigDialog*>(window))
                {
                    ran = true;
                    wxListbook* book = Controls<wxListbook>(dialog)[0];
                    // The page is picked by its index, here and in the GetPage call below; both
                    // must change if the dialog's pages are reordered.
                    book->SetSelection(3);
                    steps(dialog, book->GetPage(3));
                    // Steps that pressed OK or Cancel have already ended the loop, and ending it
                    // twice is an error. Steps that stopped early at a failed check have not, and
                    // the test would hang without this.
                    if (dialog->IsModal())
                        dialog->EndModal(wxID_CANCEL);
                }
        });
        ShowConfigDialog();
        EXPECT_TRUE(ran);
    }

    CMainFrm* m_frame = nullptr;
};
}

// Takes a snapshot of each view before the shipped scheme is installed, restyles the same open
// views and compares style by style. The file names are picked to bring up different languages, so
// a colour that differs in one language's table is reported with its file and style number.
TEST_F(SuiteScheme, TheShippedSchemeLooksAsTheSuitesOwnColours)
{
    const char* files[][2] = {
        {"a.c", "int main(void) { /* c */ return \"s\"[0]; }\n"}, {"a.lua", "local x = 'a' -- c\n"},
        {"a.py", "def f(): return 1 # c\n"}, {"a.sh", "echo $x # c\n"}, {"Makefile", "all:\n\techo\n"},
        {"a.xml", "<a b=\"c\"><!-- d --></a>\n"}, {"a.html", "<p>x</p>\n"}, {"a.diff", "+a\n-b\n"},
        {"a.ini", "[s]\nk=v\n"}, {"CMakeLists.txt", "project(x)\n"}, {"a.bib", "@article{k,\n}\n"},
        {"a.log", "a.c:1: error: x\n"}, {"a.json", "{ \"a\": true }\n"}, {"a.txt", "text\n"},
    };
    std::vector<std::map<int, StyleLook>> before;
    std::vector<CScintillaView*> views;
    for (const auto& file : files)
    {
        views.push_back(Open(MakeFile(wxString::FromUTF8(file[0]), file[1])));
        before.push_back(Looks(views.back()));
    }
    // Only the file is put in place here; the open views take it up at the Restyle that follows.
    ASSERT_TRUE(CSchemeModel::InstallShipped(kShipped));
    Restyle();
    for (size_t i = 0; i < views.size(); ++i)
    {
        const std::map<int, StyleLook> after = Looks(views[i]);
        for (const auto& style : before[i])
            EXPECT_TRUE(style.second == after.at(style.first)) << files[i][0] << " style " << style.first;
    }
    EXPECT_EQ(wxString(), TakePluginsOutput());
}

// Follows one colour from the dialog to the open editor, then through the saved files into a new
// frame.
TEST_F(SuiteScheme, ANewUserColoursTheCKeywordRedAndItStaysSoAfterARestart)
{
    ASSERT_TRUE(CSchemeModel::InstallShipped(kShipped));   // as the first start does
    const wxString path = MakeFile(wxT("main.c"), "int main(void) { return 0; }\n");
    CScintillaView* view = Open(path);
    // Position 0 is the "i" of "int". This makes sure that the sample really shows a keyword
    // before its colour is judged.
    ASSERT_EQ(wxSTC_C_WORD, view->GetStyleAt(0));
    EXPECT_EQ(wxColour(0, 0, 0x7F), view->StyleGetForeground(wxSTC_C_WORD));

    WithSyntaxPage([](CConfigDialog* dialog, wxWindow* page) {
        const std::vector<wxChoice*> lists = Controls<wxChoice>(page);
        // The page's lists are, in order, the scheme, the language and the style. A failed check
        // here leaves only the lambda, and WithSyntaxPage then closes the dialog.
        ASSERT_EQ(3u, lists.size());
        EXPECT_EQ(wxT("Default"), lists[0]->GetStringSelection());
        Choose(lists[1], wxT("C/C++"));
        Choose(lists[2], wxT("Keyword"));
        wxColourPickerCtrl* foreground = Controls<wxColourPickerCtrl>(page)[0];
        // SetColour alone tells nobody of the change, so the picker's own event is built and sent
        // by hand with the same colour.
        foreground->SetColour(wxColour(255, 0, 0));
        wxColourPickerEvent changed(foreground, foreground->GetId(), wxColour(255, 0, 0));
        foreground->ProcessWindowEvent(changed);
        Press(dialog, wxT("OK"));
    });
    EXPECT_EQ(wxColour(255, 0, 0), view->StyleGetForeground(wxSTC_C_WORD));
    EXPECT_TRUE(view->StyleGetBold(wxSTC_C_WORD));
    EXPECT_EQ(wxColour(0xA3, 0x15, 0x15), view->StyleGetForeground(wxSTC_C_STRING)) << "the others stay";

    // A restart: a new frame over the saved store and scheme.
    apptest::DestroyFrame(m_frame);
    // Dropped after the old frame is gone and before the new one is made, so that the settings are
    // read afresh. The scheme's name is not set again here, unlike in SetUp.
    CConfigManager::DeleteInstance();
    m_frame = MakeSuiteFrame();
    // The earlier view went with its frame, so the pointer must be renewed before it is used.
    view = Open(path);
    EXPECT_EQ(wxColour(255, 0, 0), view->StyleGetForeground(wxSTC_C_WORD));
    EXPECT_EQ(wxString(), TakePluginsOutput());
}

// Writes a copy of the shipped scheme that differs in one colour and takes it through the page's
// import. The content names no "Night", so the entry chosen below can only come from the file's
// name.
TEST_F(SuiteScheme, ASecondSchemeImportedAndUsedRecoloursTheEditor)
{
    ASSERT_TRUE(CSchemeModel::InstallShipped(kShipped));
    std::string night = qmtest::ReadFile(kShipped);
    // Has to match the shipped file to the letter, order of attributes and blanks included. The
    // check below stops the test when it does not, since replace would throw on a position that
    // was not found.
    const std::string keyword = "name=\"Keyword\" styleID=\"5\" fgColor=\"00007F\"";
    ASSERT_NE(std::string::npos, night.find(keyword));
    night.replace(night.find(keyword), keyword.size(), "name=\"Keyword\" styleID=\"5\" fgColor=\"00A000\"");
    const wxString source = qmtest::MakeTempDir(wxT("download")) + wxT("/Night.qmscheme");
    ASSERT_TRUE(qmtest::WriteFile(source, night));
    CScintillaView* view = Open(MakeFile(wxT("main.c"), "int main(void) { return 0; }\n"));

    qmtest::MessageBoxRecorder boxes;
    {
        // Answers the file chooser with the path, so no chooser waits for a user. The block around
        // it ends the hook as soon as the dialog is done.
        CScopedTestHook chooser(&STestHooks::fileChooser, [&](const CFileChooser::Request&) { return source; });
        WithSyntaxPage([](CConfigDialog* dialog, wxWindow* page) {
            Press(page, wxT("Import Scheme..."));
            Choose(Controls<wxChoice>(page)[0], wxT("Night"));
            Press(page, wxT("Use this scheme"));
            // Leaves by Cancel on purpose: the checks below expect the scheme to be in use all the
            // same, so "Use this scheme" must act at once and not wait for OK.
            Press(dialog, wxT("Cancel"));
        });
    }
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ(wxT("The new scheme has been imported!"), boxes.Boxes()[0].text);
    EXPECT_EQ("Night", CConfigManager::QueryInstance()->GetString("config/scheme"));
    EXPECT_EQ(wxColour(0, 0xA0, 0), view->StyleGetForeground(wxSTC_C_WORD));
}

// The settings page and the editor read a colour text alike, blanks and all.
TEST_F(SuiteScheme, TheEditorAndTheSettingsPageReadAColourAlike)
{
    ASSERT_TRUE(CSchemeModel::InstallShipped(kShipped));
    // The installed copy is edited, so the shipped file stays whole for the other tests.
    const wxString installed = CSchemeModel::PathOf(wxT("Default"));
    std::string scheme = qmtest::ReadFile(installed);
    const std::string keyword = "name=\"Keyword\" styleID=\"5\" fgColor=\"00007F\"";
    ASSERT_NE(std::string::npos, scheme.find(keyword));
    scheme.replace(scheme.find(keyword), keyword.size(), "name=\"Keyword\" styleID=\"5\" fgColor=\" 00A000 \"");
    ASSERT_TRUE(qmtest::WriteFile(installed, scheme));
    // Opened after the file was changed, so the view is styled from the edited scheme without a
    // Restyle.
    CScintillaView* view = Open(MakeFile(wxT("main.c"), "int main(void) { return 0; }\n"));
    EXPECT_EQ(wxColour(0, 0xA0, 0), view->StyleGetForeground(wxSTC_C_WORD));

    CSchemeModel model;
    ASSERT_EQ(CSchemeModel::ELoad::Loaded, model.Load(wxT("Default")));
    CSyntaxHighlightItem values;
    // Style 5 is the "Keyword" entry edited above and also the value of wxSTC_C_WORD, so the
    // page's model and the editor are asked about the same colour text.
    ASSERT_TRUE(model.Values(wxT("C/C++"), false, 5, values));
    EXPECT_EQ(wxColour(0, 0xA0, 0), values.foreground);
}

TEST_F(SuiteScheme, TheSchemesExtensionsChooseTheLanguageAndABrokenSchemeLeavesTheSuitesColours)
{
    std::string scheme = qmtest::ReadFile(kShipped);
    const std::string cpp = "<LexerType name=\"C/C++\" ext=\"";
    ASSERT_NE(std::string::npos, scheme.find(cpp));
    // Goes in at the head of the language's extension list, with a blank to part it from the next:
    // a list "c h" would become "tpl c h", and the old extensions keep working.
    scheme.insert(scheme.find(cpp) + cpp.size(), "tpl ");
    ASSERT_TRUE(qmtest::WriteFile(CSchemeModel::PathOf(wxT("Default")), scheme));
    CScintillaView* view = Open(MakeFile(wxT("page.tpl"), "int x;\n"));
    EXPECT_EQ(wxSTC_LEX_CPP, view->GetLexer());
    CScintillaView* make = Open(MakeFile(wxT("Makefile"), "all:\n"));
    EXPECT_EQ(wxSTC_LEX_MAKEFILE, make->GetLexer()) << "a file known by its name stays so";

    // Two ways to be broken: XML that stops before its elements are closed, and a file with
    // nothing in it.
    for (const std::string& broken : {std::string("<Scheme><LexerStyles>"), std::string()})
    {
        ASSERT_TRUE(qmtest::WriteFile(CSchemeModel::PathOf(wxT("Default")), broken));
        Restyle();
        CScintillaView* c = Open(MakeFile(wxT("main.c"), "int main(void) { return 0; }\n"));
        EXPECT_EQ(wxColour(0, 0, 0x7F), c->StyleGetForeground(wxSTC_C_WORD));
        // The .tpl view opened above is still there, and Restyle must choose its lexer anew. With
        // the inserted extension gone nothing claims the file, so it falls back to plain text.
        EXPECT_EQ(wxSTC_LEX_NULL, view->GetLexer()) << "the scheme's extensions went with it";
    }
    const wxString output = TakePluginsOutput();
    EXPECT_TRUE(output.empty()) << output;
}
