// The settings dialog as plugins open it: Lua's ShowConfigDialog from a menu
// item of a fixture suite, driven from inside the dialog's modal loop.
#include <functional>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/listbook.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "support/AppTestSupport.h"
#include "SettingsTestSupport.h"
#include "editor/EditorManager.h"
#include "settings/ConfigDialog.h"
#include "settings/FoldingConfig.h"
#include "settings/GeneralConfig.h"
#include "settings/SchemeModel.h"
#include "settings/SymbolParserConfig.h"
#include "base/AppPaths.h"
#include "base/ConfigManager.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"

using namespace settingstest;

namespace
{
// What the steps see of the open dialog.
struct Dialog
{
    // Not owned, and meant for use only while the modal loop runs the steps.
    CConfigDialog* dialog;

    wxListbook* Book() const { return Controls<wxListbook>(dialog)[0]; }
    wxWindow* Page(int index) const { return Book()->GetPage(static_cast<size_t>(index)); }
    // SetSelection, unlike ChangeSelection, sends the page-change events, so the dialog reacts as
    // it would to a user's choice.
    void Select(int index) const { Book()->SetSelection(static_cast<size_t>(index)); }
    // Relies on the caption being the first static text among the dialog's direct children; texts
    // inside the pages lie deeper and are not searched. Empty when there is none.
    wxString Header() const
    {
        for (wxWindow* child : dialog->GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child))
                return text->GetLabel();
        return wxString();
    }
    // Considers only buttons that sit directly on the dialog, so a page's own button with the same
    // label is never pressed. GetLabelText leaves out the mnemonic marker. A missing button is
    // recorded as a failure, but the steps go on.
    void Press(const wxString& label) const
    {
        for (wxButton* button : Controls<wxButton>(dialog))
        {
            if (button->GetParent() == dialog && button->GetLabelText() == label)
            {
                Click(button, wxEVT_BUTTON);
                return;
            }
        }
        ADD_FAILURE() << "no button " << label;
    }
    wxSpinCtrl* TabWidth() const { return Controls<wxSpinCtrl>(Page(0))[0]; }
    // Knows only pages 0, 1 and 4; for another index the false says nothing about the page. The
    // casts are unchecked, so the cases must follow the dialog's page order.
    bool Initialized(int index) const
    {
        switch (index)
        {
        case 0: return static_cast<CGeneralConfig*>(Page(0))->m_bInitialized;
        case 1: return static_cast<CFoldingConfig*>(Page(1))->m_bInitialized;
        case 4: return static_cast<CSymbolParserConfig*>(Page(4))->m_bInitialized;
        default: return false;
        }
    }
};

class SettingsDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = MakeFrame(wxT("suite"));
        // 9 is no valid folding style, which makes it a marker: it survives in the store as long
        // as the folding page is not written, and a visited page replaces it with its own
        // selection.
        SeedStore({{"<style>2</style>", "<style>9</style>"}});
        const wxString file = qmtest::MakeTempDir() + wxT("/main.c");
        qmtest::WriteFile(file, "int main(void) { return 0; }\n");
        // With exactly one editor open, styles_count grows by one each time the editors are set
        // up.
        ASSERT_TRUE(frame->GetEditorManager()->Open(file));
        // Reset after the file is opened, so that set-up work done by the opening is not counted.
        Lua("styles_count = 0 dialog_closed = false");
    }
    void TearDown() override
    {
        // One test ends with a folder at this path instead of a file, so the clean-up covers both.
        wxRemoveFile(CSymbolParserConfig::FilePath());
        wxFileName::Rmdir(CSymbolParserConfig::FilePath());
        frame->GetEditorManager()->CloseAll();
        apptest::DestroyFrame(frame);
    }

    // Clicks the fixture's menu item, whose Lua opens the dialog, and runs
    // the steps in the dialog's modal loop; a dialog the steps leave open
    // is cancelled, unless later turns of the loop go on with it.
    void WithDialog(const std::function<void(const Dialog&)>& steps, bool endsInSteps = true)
    {
        bool ran = false;
        // Must be queued before the click. ProcessWindowEvent returns only after the dialog has
        // closed, and it is the dialog's own modal loop that runs this callback. The locals
        // captured by reference are therefore still alive when it runs.
        wxTheApp->CallAfter([&] {
            // Set before the search, so that a callback that never ran can be told from a dialog
            // that was not found.
            ran = true;
            CConfigDialog* found = nullptr;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<CConfigDialog*>(window))
                    found = dialog;
            if (!found)
            {
                ADD_FAILURE() << "no settings dialog is shown";
                return;
            }
            steps(Dialog{found});
            // Steps that pressed OK or Cancel have already ended the modal loop, and it must not
            // be ended twice.
            if (endsInSteps && found->IsModal())
                found->EndModal(wxID_CANCEL);
        });
        const int item = frame->GetMenuBar()->FindMenuItem(wxT("Tools"), wxT("Settings"));
        ASSERT_NE(wxNOT_FOUND, item);
        wxCommandEvent click(wxEVT_MENU, item);
        click.SetEventObject(frame);
        frame->ProcessWindowEvent(click);
        EXPECT_TRUE(ran);
        // SetUp made this false, so "true" means that the fixture's Lua ran and set it; the plugin
        // output is shown in case a Lua error prevented that.
        EXPECT_EQ("true", Lua("return tostring(dialog_closed)")) << TakePluginsOutput();
    }

    static std::string StylesCount() { return Lua("return styles_count"); }
    static std::string SavedFile() { return qmtest::ReadFile(CConfigManager::SettingsFilePath()); }

    CMainFrm* frame = nullptr;
};
}

TEST_F(SettingsDialog, OkWithoutVisitingStoresTheGeneralPageSavesAndSetsEditorsUpAgain)
{
    WithDialog([](const Dialog& d) {
        // Grown only where the toolkit's controls need more room.
        EXPECT_EQ(799, d.dialog->GetSize().x);
        EXPECT_GE(d.dialog->GetSize().y, 629);
        const wxWindow* general = d.Page(0);
        // The layout may settle only after some events have been handled, so the size is waited
        // for rather than read once.
        EXPECT_TRUE(qmtest::PumpUntil([&] { return general->GetSize().y >= general->GetBestSize().y; }))
            << "the general page is not cut off";
        EXPECT_EQ(wxT("Configuration"), d.dialog->GetTitle());
        EXPECT_EQ(6u, d.Book()->GetPageCount());
        // The page numbers used throughout these tests depend on this order: 0 is general, 1
        // folding and 4 the symbol parser.
        const wxChar* captions[] = {wxT("General Settings"), wxT("Folding"),        wxT("Margins and Caret"),
                                    wxT("Syntax Highlight"), wxT("Symbol Parser"), wxT("Keyboard Shortcut")};
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(captions[i], d.Book()->GetPageText(i));
        EXPECT_TRUE(d.Initialized(0));
        EXPECT_FALSE(d.Initialized(1));
        EXPECT_EQ(4, d.TabWidth()->GetValue());
        d.TabWidth()->SetValue(8);
        d.Press(wxT("OK"));
    });
    EXPECT_EQ("8", Stored("config/tab/width"));
    // Had the page been stored without a visit, its selection would have replaced the seeded 9.
    EXPECT_EQ("9", Stored("config/folding/style")) << "the folding page was not visited";
    EXPECT_NE(std::string::npos, SavedFile().find("<tab><use>1</use><indent>1</indent><width>8</width></tab>"));
    EXPECT_EQ("1", StylesCount()) << "one open editor set up once";
}

TEST_F(SettingsDialog, ApplyStoresVisitedPagesEachTimeAndPagesInitialiseOnce)
{
    WithDialog([this](const Dialog& d) {
        EXPECT_EQ(wxT("General Settings"), d.Header());
        d.Select(1);
        EXPECT_EQ(wxT("Folding"), d.Header());
        // A selected page shows the image of its own index and the others show index + 6: with
        // folding selected, page 1 has image 1 and page 2 has image 8.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(i == 1 ? 1 : i + 6, d.Book()->GetPageImage(static_cast<size_t>(i))) << i;
        EXPECT_TRUE(d.Initialized(1));
        wxChoice* style = Controls<wxChoice>(d.Page(1))[0];
        EXPECT_EQ(0, style->GetSelection()) << "9 is out of range";
        style->SetSelection(1);

        d.Press(wxT("Apply"));
        EXPECT_EQ("1", Stored("config/folding/style"));
        EXPECT_EQ("1", StylesCount());
        // Changes the store behind the page's back. The second Apply must put the page's 1 back
        // over this 3, although nothing on the page has changed since the first.
        CConfigManager::QueryInstance()->SetInt("config/folding/style", 3);
        d.Press(wxT("Apply"));
        EXPECT_EQ("1", Stored("config/folding/style")) << "written again";
        EXPECT_NE(std::string::npos, SavedFile().find("<style>1</style>")) << "saved again";
        EXPECT_EQ("2", StylesCount());

        // The store now says 2 while the control still shows 1, so a second initialisation on
        // returning to the page would be visible as a 2.
        CConfigManager::QueryInstance()->SetInt("config/folding/style", 2);
        d.Select(2);
        EXPECT_EQ(wxT("Margins and Caret"), d.Header());
        EXPECT_EQ(2, d.Book()->GetPageImage(2));
        EXPECT_EQ(7, d.Book()->GetPageImage(1));
        d.Select(1);
        EXPECT_EQ(1, style->GetSelection()) << "not initialised again";

        // Cancel keeps what Apply stored.
        d.TabWidth()->SetValue(2);
        d.Press(wxT("Cancel"));
    });
    // The 2 entered just before Cancel was dropped. The count of 2 below comes from the two Apply
    // presses, so Cancel did not set the editors up again.
    EXPECT_EQ("4", Stored("config/tab/width"));
    EXPECT_NE(std::string::npos, SavedFile().find("<style>1</style>"));
    EXPECT_EQ("2", StylesCount());
}

// A page that fails is named once; the other pages are still stored, the
// store saved and the editors set up again.
TEST_F(SettingsDialog, APageThatFailsIsReportedAndTheOthersAreStored)
{
    const wxString parsers = CSymbolParserConfig::FilePath();
    // A folder where the file should be makes opening it fail, whatever rights the user running
    // the test has.
    ASSERT_TRUE(wxFileName::Mkdir(parsers));
    // The boxes add up over the whole test: one from the first visit, a second from Apply and a
    // third from OK.
    qmtest::MessageBoxRecorder boxes;
    WithDialog([&](const Dialog& d) {
        d.Select(4);
        // A failed ASSERT leaves only this lambda; WithDialog then cancels the dialog that is
        // still open.
        ASSERT_EQ(1u, boxes.Boxes().size()) << "a folder is no file to read";
        EXPECT_NE(wxString::npos, boxes.Boxes()[0].text.find(wxT("Symbol Parser")));
        EXPECT_NE(wxString::npos, boxes.Boxes()[0].text.find(wxT("cannot open file")));
        EXPECT_FALSE(d.Initialized(4));

        wxFileName::Rmdir(parsers);
        qmtest::WriteFile(parsers, "<QuillmereSymbolParser><parser name=\"C\"/><parser name=\"Lua\"/></QuillmereSymbolParser>");
        // The book sends no page change when the current page is selected again, so another page
        // has to come in between for the retry.
        d.Select(0);
        d.Select(4);
        EXPECT_TRUE(d.Initialized(4)) << "tried again on the next visit";
        EXPECT_EQ(2u, Controls<wxListBox>(d.Page(4))[0]->GetCount());

        // Apply reads the file only to merge a change.
        Controls<wxTextCtrl>(d.Page(4))[0]->SetValue(wxT("c"));
        // The page has already read the file, so swapping it for a folder now lets the page stay
        // initialised and fail only when it is stored.
        wxRemoveFile(parsers);
        wxFileName::Mkdir(parsers);
        d.TabWidth()->SetValue(6);
        d.Press(wxT("Apply"));
        ASSERT_EQ(2u, boxes.Boxes().size());
        EXPECT_EQ(wxT("Message"), boxes.Boxes()[1].caption);
        EXPECT_NE(wxString::npos, boxes.Boxes()[1].text.find(wxT("Symbol Parser")));
        EXPECT_EQ("6", Stored("config/tab/width"));
        EXPECT_NE(std::string::npos, SavedFile().find("<width>6</width>"));
        EXPECT_EQ("1", StylesCount());
        d.Press(wxT("OK"));
    });
    EXPECT_EQ(3u, boxes.Boxes().size()) << "OK applies again";
}

// Each page is shot from a later turn of the dialog's loop than the one that
// selected it, so that the toolkit has painted it.
TEST_F(SettingsDialog, ScreenshotsOfThePages)
{
    // Page 4 is left out here; the code page tests take its screenshots.
    const std::pair<int, const wxChar*> shots[] = {{0, wxT("settings-general.png")},
                                                   {1, wxT("settings-folding.png")},
                                                   {2, wxT("settings-margins.png")},
                                                   {3, wxT("settings-syntax-highlight.png")},
                                                   {5, wxT("settings-keyboard.png")}};
    // The syntax highlight page shows the shipped scheme, as after a first start.
    wxFileName::Rmdir(CSchemeModel::Folder(), wxPATH_RMDIR_RECURSIVE);
    ASSERT_TRUE(CSchemeModel::InstallShipped(wxT(QM_STAGE_DIR "/rc/scheme/Default.qmscheme")));
    size_t next = 0;
    // Handles one page per call: it selects the page and queues a callback that takes the shot,
    // advances `next` and calls `shoot` again. After the fifth shot `next` equals the size of the
    // table and the dialog is ended.
    std::function<void(CConfigDialog*)> shoot = [&](CConfigDialog* dialog) {
        const Dialog d{dialog};
        if (next == WXSIZEOF(shots))
            return dialog->EndModal(wxID_CANCEL);
        d.Select(shots[next].first);
        // `dialog` is copied because it is a parameter that is gone when the callback runs; the
        // other captures are locals of the test, which outlive the modal loop.
        wxTheApp->CallAfter([&, dialog] {
            Screenshot(dialog, shots[next].second);
            ++next;
            shoot(dialog);
        });
    };
    // The first call returns with its shot still queued, so the false keeps WithDialog from
    // cancelling the dialog at that point.
    WithDialog([&](const Dialog& d) { shoot(d.dialog); }, false);
    // A dialog that closed too early would leave `next` below 5.
    EXPECT_EQ(WXSIZEOF(shots), next);
}
