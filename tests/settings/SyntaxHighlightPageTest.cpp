// The syntax highlight page in a real window over a fixture suite that
// counts editor set-ups: what it shows, what it records and writes, and its
// scheme buttons with the file dialogs answered through their door.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/fontpicker.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "support/AppTestSupport.h"
#include "SettingsTestSupport.h"
#include "editor/EditorManager.h"
#include "settings/SyntaxHighlightConfig.h"
#include "base/FileChooser.h"
#include "base/TestHooks.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"

using namespace settingstest;

namespace
{
wxString SchemeFixture(const wxString& name)
{
    return wxT(QM_TEST_FIXTURES "/scheme/") + name;
}

// Answers every file dialog with the given path, recording the requests.
class FileChooserAnswer
{
public:
    // The path is copied into the hook, but requests are recorded through this object, so it must
    // stay where it is while the hook is set.
    explicit FileChooserAnswer(const wxString& path)
        : m_hook(&STestHooks::fileChooser, [this, path](const CFileChooser::Request& request) {
              requests.push_back(request);
              return path;
          })
    {
    }

    // Declared ahead of m_hook so that it exists before the hook can be called and is destroyed
    // only after the hook is gone.
    std::vector<CFileChooser::Request> requests;

private:
    CScopedTestHook<CFileChooser::Interceptor> m_hook;
};

class SyntaxPage : public testing::Test
{
protected:
    // The order matters: store and scheme folder are prepared before the page reads them, and a
    // file is opened so that there is an editor to set up again.
    void SetUp() override
    {
        frame = MakeFrame(wxT("suite"));
        // Lower case on purpose. The scheme file is called Sample, and the page has to match the
        // two regardless of case.
        SeedStore({{"<scheme>Default</scheme>", "<scheme>sample</scheme>"}});
        // Leftover schemes would upset the tests that count the entries of the scheme list.
        wxFileName::Rmdir(CSchemeModel::Folder(), wxPATH_RMDIR_RECURSIVE);
        ASSERT_TRUE(qmtest::WriteFile(CSchemeModel::PathOf(wxT("Sample")),
                                      qmtest::ReadFile(SchemeFixture(wxT("Sample.qmscheme")))));
        const wxString file = qmtest::MakeTempDir() + wxT("/main.c");
        qmtest::WriteFile(file, "int main(void) { return 0; }\n");
        ASSERT_TRUE(frame->GetEditorManager()->Open(file));
        // Reset after the file is opened, so that set-ups done by opening it do not count.
        Lua("styles_count = 0");
        host = new wxDialog(frame, wxID_ANY, wxT("Settings page host"), wxDefaultPosition, wxSize(800, 520));
        host->SetSizer(new wxBoxSizer(wxVERTICAL));
        page = new CSyntaxHighlightConfig(host, frame->GetEditorManager(), wxT("Syntax Highlight"));
        host->GetSizer()->Add(page, 1, wxEXPAND);
        host->Layout();
        host->Show();
        page->Initialize();
        ASSERT_TRUE(page->m_bInitialized);
    }
    // The page works with the frame's editor manager, so its host goes first, then the editors,
    // and the frame last.
    void TearDown() override
    {
        host->Destroy();
        frame->GetEditorManager()->CloseAll();
        apptest::DestroyFrame(frame);
    }

    // The three choices are told apart only by the order in which Controls() finds them: scheme,
    // language, style. Rearranging the page means changing these indices.
    wxChoice* Schemes() const { return Controls<wxChoice>(page)[0]; }
    wxChoice* Languages() const { return Controls<wxChoice>(page)[1]; }
    wxChoice* Styles() const { return Controls<wxChoice>(page)[2]; }
    wxColourPickerCtrl* Foreground() const { return Controls<wxColourPickerCtrl>(page)[0]; }
    wxTextCtrl* Extension() const { return Controls<wxTextCtrl>(page).back(); }

    // The match is case-sensitive. Setting the selection sends no event, so Click() supplies the
    // one the page reacts to. A missing entry ends only this helper, with the failure recorded.
    static void Choose(wxChoice* choice, const wxString& entry)
    {
        const int index = choice->FindString(entry, true);
        ASSERT_NE(wxNOT_FOUND, index) << entry;
        choice->SetSelection(index);
        Click(choice, wxEVT_CHOICE);
    }
    // SetColour() is silent as well. The event carries the colour, as it does when the user closes
    // the picker.
    void PickForeground(const wxColour& colour) const
    {
        Foreground()->SetColour(colour);
        wxColourPickerEvent event(Foreground(), Foreground()->GetId(), colour);
        Foreground()->ProcessWindowEvent(event);
    }
    // Flips the box and does not force it on: a style that is already bold loses its bold.
    void Tick(const wxString& label) const
    {
        wxCheckBox* box = Check(page, label);
        box->SetValue(!box->GetValue());
        Click(box, wxEVT_CHECKBOX);
    }
    // Labels are compared without mnemonics. The first match is clicked and ends the helper, so
    // reaching the end means that no button has that label.
    void Press(const wxString& label) const
    {
        for (wxButton* button : Controls<wxButton>(page))
            if (button->GetLabelText() == label)
                return Click(button, wxEVT_BUTTON);
        ADD_FAILURE() << "no button " << label;
    }
    static std::string SchemeText(const wxString& scheme) { return qmtest::ReadFile(CSchemeModel::PathOf(scheme)); }

    // Each window is the child of the one before, so destroying the host also deletes the page.
    CMainFrm* frame = nullptr;
    wxDialog* host = nullptr;
    CSyntaxHighlightConfig* page = nullptr;
};
}

TEST_F(SyntaxPage, ShowsTheStoredSchemeAndEachStyleWithoutRecordingAnything)
{
    EXPECT_EQ(wxT("Sample"), Schemes()->GetStringSelection()) << "differing only in case";
    // Global styles are listed as a language of their own, ahead of C/C++ and Lua.
    ASSERT_EQ(3u, Languages()->GetCount());
    EXPECT_EQ(wxT("Global Styles"), Languages()->GetString(0));
    EXPECT_EQ(0, Languages()->GetSelection());
    EXPECT_EQ(3u, Styles()->GetCount()) << "32, 33 and 39";
    EXPECT_FALSE(Extension()->IsEnabled()) << "global styles have no extensions";

    // Kept to show that filling the controls while browsing is never mistaken for an edit.
    const std::string before = SchemeText(wxT("Sample"));
    Choose(Languages(), wxT("C/C++"));
    EXPECT_EQ(wxT("c h cpp"), Extension()->GetValue());
    Choose(Styles(), wxT("Keyword"));
    EXPECT_EQ(wxColour(0xAB, 0xCD, 0xEF), Foreground()->GetColour());
    EXPECT_TRUE(Check(page, wxT("&Bold"))->GetValue());
    EXPECT_FALSE(Check(page, wxT("&Italic"))->GetValue());
    EXPECT_TRUE(Check(page, wxT("&Underline"))->GetValue());
    wxFontPickerCtrl* font = Controls<wxFontPickerCtrl>(page)[0];
    EXPECT_GT(font->GetSelectedFont().GetPointSize(), 0) << "a style without a size shows the toolkit's";
    Choose(Styles(), wxT("No Style Bits"));
    EXPECT_TRUE(Check(page, wxT("&Italic"))->GetValue()) << "no fontStyle: all three";
    // Choosing a language loads one of its styles at once: the font is checked with no style
    // chosen.
    Choose(Languages(), wxT("Lua"));
    EXPECT_EQ(wxT("Serif"), font->GetSelectedFont().GetFaceName());
    EXPECT_EQ(12, font->GetSelectedFont().GetPointSize());
    Choose(Languages(), wxT("Global Styles"));
    Choose(Styles(), wxT("Line Number"));

    page->OnApply();
    EXPECT_EQ(before, SchemeText(wxT("Sample"))) << "browsing writes nothing";
}

TEST_F(SyntaxPage, ReturningToAnEditedStyleShowsTheEditSoTickingBoldKeepsTheColour)
{
    Choose(Languages(), wxT("C/C++"));
    Choose(Styles(), wxT("Keyword"));
    // From here the colour exists only as a pending edit. The trips to another style and another
    // language must not lose it or show the file's value again.
    PickForeground(wxColour(255, 0, 0));
    Choose(Styles(), wxT("Default"));
    EXPECT_EQ(wxColour(0, 0, 0), Foreground()->GetColour());
    Choose(Languages(), wxT("Lua"));
    Choose(Languages(), wxT("C/C++"));
    Choose(Styles(), wxT("Keyword"));
    EXPECT_EQ(wxColour(255, 0, 0), Foreground()->GetColour()) << "the pending value is shown";
    // Keyword was bold and underlined. Removing bold leaves underline alone, the fontStyle="4"
    // expected below. Colour and style bits are written together, so a stale colour in the picker
    // would overwrite the red one.
    Tick(wxT("&Bold"));
    // wxTextCtrl::SetValue() sends a text event, so no event has to be made by hand here.
    Extension()->SetValue(wxT("c cc"));   // typed: an edit as well

    page->OnApply();
    const std::string text = SchemeText(wxT("Sample"));
    EXPECT_NE(std::string::npos, text.find("<LexerType name=\"C/C++\" ext=\"c cc\">")) << text;
    EXPECT_NE(std::string::npos, text.find("styleID=\"5\" fgColor=\"FF0000\" bgColor=\"FFFFFF\" fontStyle=\"4\" "
                                           "fontName=\"\" fontSize=\"-1\""))
        << "the font the user left alone stays without a size: " << text;
    const std::string once = text;
    page->OnApply();
    EXPECT_EQ(once, SchemeText(wxT("Sample"))) << "Apply twice equals once";
}

TEST_F(SyntaxPage, UseThisSchemeStoresTheNameAndSetsEditorsUpWithoutWritingEdits)
{
    ASSERT_TRUE(qmtest::WriteFile(CSchemeModel::PathOf(wxT("Night")),
                                  qmtest::ReadFile(SchemeFixture(wxT("Night.qmscheme")))));
    // Night was added after the page had loaded. Clearing the flag makes Initialize() run again
    // and list it.
    page->m_bInitialized = false;
    page->Initialize();
    Choose(Languages(), wxT("Lua"));
    // An edit of Sample that stays pending while another scheme is chosen and put to use.
    PickForeground(wxColour(0, 0, 255));
    const std::string before = SchemeText(wxT("Sample"));
    Choose(Schemes(), wxT("Night"));
    Press(wxT("Use this scheme"));
    // Checks the value in memory; the next check reads the settings file, since a changed store
    // need not have been saved.
    EXPECT_EQ("Night", Stored("config/scheme"));
    EXPECT_NE(std::string::npos, qmtest::ReadFile(CConfigManager::SettingsFilePath()).find("<scheme>Night</scheme>"))
        << "the store is saved";
    EXPECT_EQ("1", Lua("return styles_count")) << "the open editor was set up again";
    EXPECT_EQ(before, SchemeText(wxT("Sample")));

    // Night is selected now, yet the edit goes to Sample: a pending edit belongs to the scheme it
    // was made in.
    page->OnApply();   // the dialog's OK
    EXPECT_NE(before, SchemeText(wxT("Sample")));
    EXPECT_NE(std::string::npos, SchemeText(wxT("Sample")).find("fgColor=\"0000FF\""));
}

TEST_F(SyntaxPage, ImportAsksBeforeReplacingAndTheListKeepsOneEntryPerName)
{
    // Has the name of the installed scheme, so importing it has to ask first.
    const wxString outside = qmtest::MakeTempDir(wxT("import")) + wxT("/Sample.qmscheme");
    ASSERT_TRUE(qmtest::WriteFile(outside, "<Imported/>"));
    FileChooserAnswer answer(outside);
    const std::string before = SchemeText(wxT("Sample"));
    {
        // Answers No. The question must also have No as its default button, so that a stray Enter
        // does not replace the scheme.
        qmtest::MessageBoxRecorder boxes(wxNO);
        Press(wxT("Import Scheme..."));
        ASSERT_EQ(1u, boxes.Boxes().size());
        EXPECT_EQ(wxT("There is a scheme file using the same name, overwrite it now?"), boxes.Boxes()[0].text);
        EXPECT_TRUE(boxes.Boxes()[0].style & wxNO_DEFAULT);
        EXPECT_EQ(before, SchemeText(wxT("Sample"))) << "No keeps it";
    }
    {
        qmtest::MessageBoxRecorder boxes(wxYES);
        Press(wxT("Import Scheme..."));
        // Two boxes: the question and then the report of success.
        ASSERT_EQ(2u, boxes.Boxes().size());
        EXPECT_EQ(wxT("The new scheme has been imported!"), boxes.Boxes()[1].text);
        EXPECT_EQ("<Imported/>", SchemeText(wxT("Sample"))) << "Yes replaces it";
    }
    // Replacing Sample must not add a second entry of that name.
    EXPECT_EQ(1u, Schemes()->GetCount());
    ASSERT_EQ(2u, answer.requests.size());
    EXPECT_EQ(wxT("Open scheme file"), answer.requests[0].title);
    EXPECT_TRUE(answer.requests[0].style & wxFD_OPEN);

    const wxString other = qmtest::MakeTempDir(wxT("import")) + wxT("/Other.qmscheme");
    ASSERT_TRUE(qmtest::WriteFile(other, "<Other/>"));
    // Installed while the first answer still exists, and from here on it is the one that replies.
    FileChooserAnswer second(other);
    qmtest::MessageBoxRecorder boxes;
    Press(wxT("Import Scheme..."));
    EXPECT_EQ(1u, boxes.Boxes().size()) << "only the report: nothing to replace";
    EXPECT_EQ(2u, Schemes()->GetCount());
    EXPECT_EQ(wxT("Sample"), Schemes()->GetStringSelection()) << "the new scheme is not selected";
}

TEST_F(SyntaxPage, ExportWritesTheLastLoadedDocumentAndRefusesOneThatDidNotLoad)
{
    Choose(Languages(), wxT("Lua"));
    // Lua's stored colour is 00007F. The blue picked here stays pending, and the exported text
    // must still have the stored value.
    PickForeground(wxColour(0, 0, 255));
    const wxString target = qmtest::MakeTempDir(wxT("export")) + wxT("/out.qmscheme");
    {
        FileChooserAnswer answer(target);
        Press(wxT("Export Scheme..."));
        ASSERT_EQ(1u, answer.requests.size());
        EXPECT_EQ(wxT("Save scheme file to"), answer.requests[0].title);
        EXPECT_TRUE(answer.requests[0].style & wxFD_OVERWRITE_PROMPT);
    }
    const std::string text = qmtest::ReadFile(target);
    EXPECT_NE(std::string::npos, text.find("fgColor=\"00007F\"")) << "without the pending edit: " << text;

    // The file is spoiled; selecting reads it again and fails.
    ASSERT_TRUE(qmtest::WriteFile(CSchemeModel::PathOf(wxT("Sample")), "<Scheme><LexerStyles>"));
    Choose(Languages(), wxT("C/C++"));
    const wxString refused = qmtest::MakeTempDir(wxT("export")) + wxT("/refused.qmscheme");
    // Offers a usable path, so a missing file below shows that the export itself was refused and
    // not merely cancelled.
    FileChooserAnswer answer(refused);
    qmtest::MessageBoxRecorder boxes;
    Press(wxT("Export Scheme..."));
    EXPECT_EQ(1u, boxes.Boxes().size());
    EXPECT_FALSE(wxFileName::Exists(refused)) << "nothing is written empty";
}
