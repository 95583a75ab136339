// The settings dialog's editor keys as the bundled suite applies them: what
// the store holds shows in every editor, a key a user's file lacks or spoils
// takes the shipped value, and the dialog's OK sets open editors up again.
#include <functional>
#include <map>
#include <gtest/gtest.h>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbook.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>

#include "KeyInput.h"
#include "SuiteTestSupport.h"
#include "support/AppTestSupport.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
#include "settings/ConfigDialog.h"
#include "base/ConfigManager.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"

using namespace suitetest;
namespace pt = boost::property_tree;

namespace
{
// The user's settings file becomes the shipped one with these keys set to
// the texts given, or removed where the text is null, and the store reads
// it again.
void SeedSettings(const std::map<std::string, const char*>& keys)
{
    CConfigManager::DeleteInstance();
    pt::ptree tree;
    pt::read_xml(QM_STAGE_DIR "/rc/ScintillaConfig.xml", tree);
    for (const auto& [key, text] : keys)
    {
        const pt::ptree::path_type path(key, '/');
        if (text)
        {
            tree.put(path, std::string(text));
            continue;
        }
        const size_t cut = key.rfind('/');
        tree.get_child(pt::ptree::path_type(key.substr(0, cut), '/')).erase(key.substr(cut + 1));
    }
    pt::write_xml(std::string(CConfigManager::SettingsFilePath().fn_str()), tree);
    CConfigManager::QueryInstance();
}

// One fact about a control: what the case reads and what it should be.
struct SKeyCase
{
    const char* key;
    const char* stored;  // null: missing from the user's file
    std::function<int(CScintillaView*)> read;
    int expected;
};

int Bgr(const wxColour& colour)
{
    return colour.Red() | colour.Green() << 8 | colour.Blue() << 16;
}

class SuiteSettings : public testing::Test
{
protected:
    void SetUp() override { m_frame = MakeSuiteFrame(); }
    void TearDown() override
    {
        m_frame->GetEditorManager()->CloseAll();
        apptest::DestroyFrame(m_frame);
        SeedSettings({});
    }

    // Opens a C file under the seeded keys and checks each case.
    void Check(const std::vector<SKeyCase>& cases)
    {
        std::map<std::string, const char*> keys;
        for (const SKeyCase& c : cases)
            keys[c.key] = c.stored;
        SeedSettings(keys);
        CScintillaView* view = Open(m_frame, MakeFile(wxT("seeded.c"), "int main(void)\n{\n    return 0;\n}\n"));
        ASSERT_NE(nullptr, view);
        for (const SKeyCase& c : cases)
            EXPECT_EQ(c.expected, c.read(view)) << c.key << " stored as " << (c.stored ? c.stored : "(missing)");
        EXPECT_EQ(wxString(), TakePluginsOutput()) << "no key is worth a message in the editor";
        m_frame->GetEditorManager()->Close();
    }

    CMainFrm* m_frame = nullptr;
};

int Margin(CScintillaView* v, int margin) { return v->GetMarginWidth(margin); }
int Property(CScintillaView* v, const char* name) { return v->GetPropertyInt(name, -1); }
}

TEST_F(SuiteSettings, EveryKeyOfTheGeneralFoldingAndCaretPagesShowsInTheEditor)
{
    Check({
        {"config/selection/alpha", "100", [](CScintillaView* v) { return v->GetSelAlpha(); }, 100},
        {"config/selection/eolfilled", "1", [](CScintillaView* v) { return int(v->GetSelEOLFilled()); }, 1},
        {"config/scrollbar/visible/h", "0", [](CScintillaView* v) { return int(v->GetUseHorizontalScrollBar()); }, 0},
        {"config/scrollbar/width", "1234", [](CScintillaView* v) { return v->GetScrollWidth(); }, 1234},
        {"config/scrollbar/widthtracking", "0", [](CScintillaView* v) { return int(v->GetScrollWidthTracking()); }, 0},
        {"config/scrollbar/visible/v", "0", [](CScintillaView* v) { return int(v->GetUseVerticalScrollBar()); }, 0},
        {"config/scrollbar/endatlastline", "0", [](CScintillaView* v) { return int(v->GetEndAtLastLine()); }, 0},
        {"config/tab/use", "0", [](CScintillaView* v) { return int(v->GetUseTabs()); }, 0},
        {"config/tab/indent", "0", [](CScintillaView* v) { return int(v->GetTabIndents()); }, 0},
        {"config/backspace/unindent", "0", [](CScintillaView* v) { return int(v->GetBackSpaceUnIndents()); }, 0},
        {"config/tab/width", "8", [](CScintillaView* v) { return v->GetTabWidth(); }, 8},
        {"config/indent", "2", [](CScintillaView* v) { return v->GetIndent(); }, 2},
        {"config/indent/guides", "0", [](CScintillaView* v) { return v->GetIndentationGuides(); }, wxSTC_IV_NONE},
        {"config/wrap/mode", "1", [](CScintillaView* v) { return v->GetWrapMode(); }, wxSTC_WRAP_WORD},
        {"config/wrap/visualflags/location", "1", [](CScintillaView* v) { return v->GetWrapVisualFlagsLocation(); },
         wxSTC_WRAPVISUALFLAGLOC_END_BY_TEXT},
        {"config/wrap/indentmode", "2", [](CScintillaView* v) { return v->GetWrapVisualFlags(); },
         wxSTC_WRAPVISUALFLAG_START},
        {"config/wrap/startindent", "3", [](CScintillaView* v) { return v->GetWrapStartIndent(); }, 3},
        {"config/folding/enable", "false", [](CScintillaView* v) { return Margin(v, 2); }, 0},
        {"config/folding/proprecessors", "0", [](CScintillaView* v) { return Property(v, "fold.preprocessor"); }, 0},
        {"config/folding/compact", "1", [](CScintillaView* v) { return Property(v, "fold.compact"); }, 1},
        {"config/folding/atelse", "0", [](CScintillaView* v) { return Property(v, "fold.at.else"); }, 0},
        {"config/folding/style", "3",
         [](CScintillaView* v) { return v->GetMarkerSymbolDefined(wxSTC_MARKNUM_FOLDER); }, wxSTC_MARK_CIRCLEPLUS},
        {"config/caret/period", "250", [](CScintillaView* v) { return v->GetCaretPeriod(); }, 250},
        {"config/caret/width", "2", [](CScintillaView* v) { return v->GetCaretWidth(); }, 2},
        {"config/caret/fore", "ff8000", [](CScintillaView* v) { return Bgr(v->GetCaretForeground()); }, 0xFF8000},
        {"config/margin/linenumber/show", "false", [](CScintillaView* v) { return Margin(v, 0); }, 0},
    });
    // Folding off leaves the lexer nothing to fold.
    Check({{"config/folding/enable", "false", [](CScintillaView* v) { return Property(v, "fold"); }, 0},
           {"config/folding/style", "0",
            [](CScintillaView* v) { return v->GetMarkerSymbolDefined(wxSTC_MARKNUM_FOLDER); }, wxSTC_MARK_PLUS}});
}

// The shipped values, whatever a user's file lacks or holds in their place.
TEST_F(SuiteSettings, AKeyMissingSpoiltOrOutOfRangeTakesTheShippedValueOrTheNearestOneOffered)
{
    const auto tabWidth = [](CScintillaView* v) { return v->GetTabWidth(); };
    const auto lineNumbers = [](CScintillaView* v) { return int(Margin(v, 0) > 0); };
    const auto caret = [](CScintillaView* v) { return Bgr(v->GetCaretForeground()); };
    const auto folder = [](CScintillaView* v) { return v->GetMarkerSymbolDefined(wxSTC_MARKNUM_FOLDER); };
    const auto wrap = [](CScintillaView* v) { return v->GetWrapMode(); };
    const auto period = [](CScintillaView* v) { return v->GetCaretPeriod(); };
    const auto foldMargin = [](CScintillaView* v) { return Margin(v, 2); };
    Check({{"config/tab/width", nullptr, tabWidth, 4},
           {"config/margin/linenumber/show", nullptr, lineNumbers, 1},
           {"config/caret/fore", nullptr, caret, 0x000000},
           {"config/folding/style", nullptr, folder, wxSTC_MARK_BOXPLUS},
           {"config/folding/enable", nullptr, foldMargin, 14}});
    Check({{"config/tab/width", "wide", tabWidth, 4},
           {"config/margin/linenumber/show", "maybe", lineNumbers, 1},
           {"config/caret/fore", "#000000", caret, 0xFFFFFF},
           {"config/folding/style", "3.5", folder, wxSTC_MARK_BOXPLUS},
           {"config/folding/enable", "", foldMargin, 14}});
    Check({{"config/tab/width", "25", tabWidth, 10},
           {"config/caret/period", "-40", period, 0},
           {"config/wrap/mode", "7", wrap, wxSTC_WRAP_NONE},
           {"config/folding/style", "4", folder, wxSTC_MARK_PLUS}});
}

namespace
{
// What the settings leave in a control, for comparing two set-ups.
std::vector<int> State(CScintillaView* v)
{
    return {v->GetTabWidth(),
            v->GetIndent(),
            v->GetUseTabs(),
            v->GetIndentationGuides(),
            v->GetWrapMode(),
            v->GetWrapVisualFlags(),
            v->GetSelAlpha(),
            v->GetScrollWidthTracking(),
            v->GetCaretPeriod(),
            v->GetCaretWidth(),
            Bgr(v->GetCaretForeground()),
            Margin(v, 0),
            Margin(v, 1),
            Margin(v, 2),
            v->GetMarkerSymbolDefined(wxSTC_MARKNUM_FOLDEROPEN),
            Property(v, "fold"),
            Property(v, "fold.compact"),
            v->GetLexer(),
            v->GetStyleAt(0)};
}
}

TEST_F(SuiteSettings, SettingUpAgainChangesNothingAndLineNumbersSwitchedOffStayOff)
{
    SeedSettings({{"config/margin/linenumber/show", "false"}, {"config/tab/width", "8"}, {"config/folding/style", "1"}});
    CScintillaView* view = Open(m_frame, MakeFile(wxT("again.c"), "int main(void)\n{\n    return 0;\n}\n"));
    const std::vector<int> first = State(view);
    m_frame->GetEditorManager()->ApplyStyles();
    m_frame->GetEditorManager()->ApplyStyles();
    EXPECT_EQ(first, State(view));
    EXPECT_EQ(0, Margin(view, 0));

    std::string lines;
    for (int i = 0; i < 20000; ++i)
        lines += "x;\n";
    view->AppendText(wxString::FromUTF8(lines));
    EXPECT_EQ(0, Margin(view, 0)) << "growing the document brings no line numbers back";

    // Switched on again, the margin has room for the lines there are, and
    // grows with them.
    CConfigManager::QueryInstance()->SetBoolean("config/margin/linenumber/show", true);
    m_frame->GetEditorManager()->ApplyStyles();
    const int fiveDigits = Margin(view, 0);
    EXPECT_EQ(view->TextWidth(wxSTC_STYLE_LINENUMBER, wxT("_99999")), fiveDigits);
    view->AppendText(wxString::FromUTF8(lines + lines + lines + lines + lines));
    EXPECT_GT(Margin(view, 0), fiveDigits);
    view->SetSavePoint();
}

namespace
{
// A user's session in a home of its own: the settings live there, and a
// restart ends the store (saving it) and starts the frame again.
class FreshHome
{
public:
    FreshHome()
    {
        CConfigManager::DeleteInstance();
        const wxString home = qmtest::MakeTempDir(wxT("home"));
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        {
            m_saved[variable] = std::getenv(variable);
            setenv(variable, std::string((home + wxT("/") + variable).fn_str()).c_str(), 1);
        }
    }
    ~FreshHome()
    {
        CConfigManager::DeleteInstance();
        for (const auto& [variable, value] : m_saved)
            setenv(variable.c_str(), value.c_str(), 1);
    }

private:
    std::map<std::string, std::string> m_saved;
};

// Runs the steps inside the settings dialog that the suite's Tools menu
// opens, once the dialog is on the screen.
void WithSettingsDialog(CMainFrm* frame, const std::function<void(CConfigDialog*)>& steps)
{
    bool ran = false;
    wxTheApp->CallAfter([&] {
        CConfigDialog* dialog = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* shown = dynamic_cast<CConfigDialog*>(window))
                dialog = shown;
        ASSERT_NE(nullptr, dialog) << "no settings dialog is shown";
        ran = true;
        EXPECT_TRUE(qmtest::PumpUntil([&] { return dialog->IsShownOnScreen(); }));
        steps(dialog);
        if (dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    });
    const int item = frame->GetMenuBar()->FindMenuItem(wxT("Tools"), wxT("Settings..."));
    ASSERT_NE(wxNOT_FOUND, item) << "the suite offers the settings";
    wxCommandEvent click(wxEVT_MENU, item);
    click.SetEventObject(frame);
    frame->ProcessWindowEvent(click);
    EXPECT_TRUE(ran);
}

wxPoint Centre(wxWindow* window)
{
    const wxRect rect = window->GetScreenRect();
    return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

wxListbook* Book(CConfigDialog* dialog)
{
    return Controls<wxListbook>(dialog).at(0);
}

// The general page's first spin control is the tab width.
wxSpinCtrl* TabWidth(CConfigDialog* dialog)
{
    return Controls<wxSpinCtrl>(Book(dialog)->GetPage(0)).at(0);
}

wxCheckBox* LineNumbers(CConfigDialog* dialog)
{
    for (wxCheckBox* box : Controls<wxCheckBox>(Book(dialog)->GetPage(2)))
        if (box->GetLabel() == wxT("Show &Line Number"))
            return box;
    return nullptr;
}

// Controls are where they show only once their page has been laid out on
// the screen, which the toolkit does when it paints, some turns after the
// page was selected: a click sent earlier lands on what was there before.
bool Painted(wxWindow* page)
{
    bool painted = false;
    auto onPaint = [&](wxPaintEvent& event) {
        painted = true;
        event.Skip();
    };
    page->Bind(wxEVT_PAINT, onPaint);
    page->Refresh();
    const bool done = qmtest::PumpUntil([&] { return painted; });
    return page->Unbind(wxEVT_PAINT, onPaint) && done;
}

wxButton* OkButton(CConfigDialog* dialog)
{
    for (wxButton* button : Controls<wxButton>(dialog))
        if (button->GetLabelText() == wxT("OK"))
            return button;
    return nullptr;
}
}

// A new user with the bundled suite and a C file open: Settings, tab width
// 8, line numbers off, OK. The editor follows at once, and after a restart
// both the editor and the dialog show what was chosen. Every step is a real
// click or key press in the dialog's window.
TEST(SuiteNewUser, TabWidthAndLineNumbersChosenInTheDialogShowInTheEditorAndSurviveARestart)
{
    KeyInput input;
    ASSERT_TRUE(input.IsOk());
    FreshHome home;
    const wxString path = MakeFile(wxT("hello.c"), "int main(void)\n{\n\treturn 0;\n}\n");

    CMainFrm* frame = MakeSuiteFrame();
    CScintillaView* view = Open(frame, path);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(4, view->GetTabWidth());
    EXPECT_GT(view->GetMarginWidth(0), 0);

    WithSettingsDialog(frame, [&](CConfigDialog* dialog) {
        wxSpinCtrl* tabWidth = TabWidth(dialog);
        ASSERT_NE(nullptr, tabWidth);
        ASSERT_TRUE(Painted(Book(dialog)->GetPage(0)));
        // Into the tab width's box, its text selected, 8, on to the next box.
        input.Click(Centre(tabWidth));
        ASSERT_TRUE(qmtest::PumpUntil([&] { return wxWindow::FindFocus() == tabWidth; }));
        input.Chord("ctrl", "a");
        input.Type("8");
        input.Press("Tab");
        ASSERT_TRUE(qmtest::PumpUntil([&] { return wxWindow::FindFocus() != tabWidth; }));
        EXPECT_EQ(8, tabWidth->GetValue());

        wxListView* list = Book(dialog)->GetListView();
        wxRect item;
        ASSERT_TRUE(list->GetItemRect(2, item));
        input.Click(list->ClientToScreen(wxPoint(item.x + item.width / 2, item.y + item.height / 2)));
        ASSERT_TRUE(qmtest::PumpUntil([&] { return Book(dialog)->GetSelection() == 2; }));

        wxCheckBox* lineNumbers = LineNumbers(dialog);
        ASSERT_NE(nullptr, lineNumbers);
        ASSERT_TRUE(Painted(Book(dialog)->GetPage(2)));
        EXPECT_TRUE(lineNumbers->GetValue());
        input.Click(Centre(lineNumbers));
        ASSERT_TRUE(qmtest::PumpUntil([&] { return !lineNumbers->GetValue(); }));

        input.Click(Centre(OkButton(dialog)));
        EXPECT_TRUE(qmtest::PumpUntil([&] { return !dialog->IsModal(); }));
    });
    EXPECT_EQ(8, view->GetTabWidth());
    EXPECT_EQ(0, view->GetMarginWidth(0));
    EXPECT_EQ(wxString(), TakePluginsOutput());

    // The restart: the program ends, its store with it, and starts again.
    frame->GetEditorManager()->CloseAll();
    apptest::DestroyFrame(frame);
    CConfigManager::DeleteInstance();
    frame = MakeSuiteFrame();
    view = Open(frame, path);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(8, view->GetTabWidth());
    EXPECT_EQ(0, view->GetMarginWidth(0));
    WithSettingsDialog(frame, [&](CConfigDialog* dialog) {
        EXPECT_EQ(8, TabWidth(dialog)->GetValue());
        Book(dialog)->SetSelection(2);
        ASSERT_NE(nullptr, LineNumbers(dialog));
        EXPECT_FALSE(LineNumbers(dialog)->GetValue());
    });
    frame->GetEditorManager()->CloseAll();
    apptest::DestroyFrame(frame);
}
