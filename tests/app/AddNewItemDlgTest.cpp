// The New Item dialog driven through its handlers, as a user would click,
// without a modal loop; the templates and item creation come from fixture
// extensions whose answers each test sets.
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "panes/PluginsOutput.h"
#include "platform/LuaText.h"
#include "pluginhost/ExtensionPoint.h"
#include "pluginhost/LuaInterpreter.h"
#include "app/AddNewItemDlg.h"
#include "scripting/GlobalWindows.h"
#include "app/MainFrm.h"
#include "app/TemplateInfo.h"
#include "support/PluginTexts.h"
#include "support/SilentMount.h"
#include "support/TestSupport.h"

namespace
{
lua_State* ItemState()
{
    return CLuaInterpreterHolder::Instance().GetLuaState();
}

// An error in compiling or running the chunk is recorded as a failure but does not stop the test.
// The message is popped to keep the shared stack balanced; a chunk passed here should return
// nothing, since luaL_dostring leaves results on the stack.
void Lua(const std::string& code)
{
    if (luaL_dostring(ItemState(), code.c_str()) != 0)
    {
        ADD_FAILURE() << lua_tostring(ItemState(), -1) << " in " << code;
        lua_pop(ItemState(), 1);
    }
}

// The value travels through a global because the chunk returns nothing. tostring lets numbers,
// booleans and nil be compared as text, so an empty list's length reads "0". If the expression
// fails, the global still holds the previous result, but the failure is already recorded.
std::string LuaText(const std::string& expression)
{
    Lua("newitem_result = tostring(" + expression + ")");
    lua_getglobal(ItemState(), "newitem_result");
    const std::string text = lua_tostring(ItemState(), -1) ? lua_tostring(ItemState(), -1) : "";
    lua_pop(ItemState(), 1);
    return text;
}

// A template string: fields separated by "\r".
std::string Fields(std::initializer_list<const char*> fields)
{
    std::string text;
    // The separator is added once the text has content, so an empty first field would leave no
    // trace; callers start with a filled one.
    for (const char* field : fields)
        text += std::string(text.empty() ? "" : "\r") + field;
    return text;
}

std::string Icon()
{
    return QM_STAGE_DIR "/rc/image/pane/build.png";
}

// ProcessEvent runs the handlers before it returns, so a test can check the outcome on the next
// line. As a command event, the click also travels up from the button to the dialog.
void Click(wxButton* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// Tests and fixture extensions share the Lua table newitem: templates holds the strings the dialog
// is filled from, answers decides how each extension replies to an add, and calls records the
// requests as text. The table lives in the one interpreter and outlasts a test, so it is reset
// before each.
class NewItem : public testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture's script runs when its extensions are first asked.
        CExtensionPoint(wxT("quillmere.ui.add_new_item.templates")).Collect<std::string>("register");
        // This must follow the Collect above, which runs the script that the newitem table comes
        // from.
        Lua("newitem.templates, newitem.answers, newitem.calls = {}, {}, {}");
        // Some tests search the log for an error text; a line left by an earlier test would
        // satisfy them wrongly.
        CGlobalWindows::GetPluginsOutput()->ClearLog();
    }

    // Sets what the five template extensions answer (Lua expressions).
    void SetTemplates(std::initializer_list<std::string> answers)
    {
        Lua("newitem.templates = {}");
        for (const std::string& answer : answers)
        {
            // The answer is passed as a string with its length and not pasted into Lua source, so
            // carriage returns, quotes and bytes outside UTF-8 arrive unchanged.
            lua_pushlstring(ItemState(), answer.data(), answer.size());
            lua_setglobal(ItemState(), "newitem_answer");
            Lua("table.insert(newitem.templates, newitem_answer)");
        }
    }

    // Templates have to be set before this call, as the tests find the tree filled as soon as the
    // dialog is built. The dialog is not shown, and the returned pointer owns it.
    std::unique_ptr<CAddNewItemDlg> Open(const wxString& location = wxString())
    {
        return std::make_unique<CAddNewItemDlg>(GetMainFrameWindow(), location, wxID_ANY, wxT("Add New Item"),
                                                wxDefaultPosition, wxSize(585, 479));
    }

    // Gives "P1/C1" for category C1 under product P1, and an empty string when nothing is
    // selected.
    static wxString SelectedNodePath(wxTreeCtrl* tree)
    {
        const wxTreeItemId item = tree->GetSelection();
        if (!item.IsOk())
            return wxString();
        return tree->GetItemText(tree->GetItemParent(item)) + wxT("/") + tree->GetItemText(item);
    }

    // The visible tree: products with their categories, in order.
    static wxString TreeText(wxTreeCtrl* tree)
    {
        wxString text;
        // Each level keeps its own cookie; with a shared one the inner loop would overwrite the
        // outer loop's position.
        wxTreeItemIdValue products, categories;
        for (wxTreeItemId p = tree->GetFirstChild(tree->GetRootItem(), products); p.IsOk();
             p = tree->GetNextChild(tree->GetRootItem(), products))
        {
            text += tree->GetItemText(p) + wxT("[");
            for (wxTreeItemId c = tree->GetFirstChild(p, categories); c.IsOk(); c = tree->GetNextChild(p, categories))
                text += tree->GetItemText(c) + wxT(";");
            text += wxT("] ");
        }
        return text;
    }

    // Each label is followed by a semicolon, as in "one;four;", so an empty list and a list with
    // one blank label differ.
    static wxString ListText(wxListCtrl* list)
    {
        wxString text;
        for (long i = 0; i < list->GetItemCount(); ++i)
            text += list->GetItemText(i) + wxT(";");
        return text;
    }
};
}

// The expected values show the rule: within a line, empty fields drop out and the rest take the
// keys by position, but a key already filled keeps its value. In
// "P\rC\nX\rY\ricon\rLabel\rText\rid2" the first line sets product and category, X and Y find
// those taken, and icon lands on the third key.
TEST(TemplateInfo, TemplateStringsFillTheSixKeysInOrder)
{
    const struct
    {
        const char* name;
        std::string text;
        const char* expected;  // product|category|icon|label|description|id
    } cases[] = {
        {"six fields", "P\rC\ricon.png\rLabel\rText\rid1", "P|C|icon.png|Label|Text|id1"},
        {"empty icon field shifts the rest", "P\rC\r\rLabel\rText\rid1", "P|C|Label|Text|id1|"},
        {"leading and trailing separators", "\rP\rC\r", "P|C||||"},
        {"second line fills what the first left", "P\rC\nX\rY\ricon\rLabel\rText\rid2", "P|C|icon|Label|Text|id2"},
        {"lines ending in CR LF", "P\rC\r\nX\rY\ricon\r\n", "P|C|icon|||"},
        {"empty lines dropped", "\n\nP\n\nQ\rC", "P|C||||"},
        {"fields kept as they are", " P \r C ", " P | C ||||"},
        {"separators only", "\r\n\r", "|||||"},
        {"a seventh field goes nowhere", "1\r2\r3\r4\r5\r6\r7", "1|2|3|4|5|6"},
    };
    for (const auto& one : cases)
    {
        const std::unique_ptr<CTemplateInfo> info = CTemplateInfo::Parse(one.text);
        ASSERT_TRUE(info) << one.name;
        std::string got;
        // Only the bar before product is left out, even when product is empty, so six empty values
        // give five bars.
        for (const char* key : {"product", "category", "icon", "label", "description", "id"})
            got += (got.empty() && std::string(key) == "product" ? "" : "|") + info->Get(key);
        EXPECT_EQ(one.expected, got) << one.name;
    }
    // An empty text gives null, whereas the separators-only case above still gives an object with
    // empty values.
    EXPECT_FALSE(CTemplateInfo::Parse(""));
}

TEST_F(NewItem, ProductsAndCategoriesKeepTheOrderOfTheirFirstTemplates)
{
    // P1 comes back after P2, so the order must follow first appearance and not adjacency. The
    // last product differs from the first only in case and must stay separate; "one" and "four"
    // share id1 for the description check below.
    SetTemplates({Fields({"P1", "C1", Icon().c_str(), "one", "first template", "id1"}),
                  Fields({"P2", "C1", "/no/such/icon.png", "two", "second template", "id2"}),
                  Fields({"P1", "C2", Icon().c_str(), "three", "third template", "id3"}),
                  Fields({"P1", "C1", Icon().c_str(), "four", "fourth template", "id1"}),
                  Fields({"p1", "C1", "none.png", "five", "fifth template", "id5"})});
    const auto dialog = Open();
    wxTreeCtrl* tree = dialog->GetCategoryTree();
    EXPECT_EQ(wxString(wxT("P1[C1;C2;] P2[C1;] p1[C1;] ")), TreeText(tree));

    // The first category of the first product is shown, its first template
    // selected and described.
    EXPECT_EQ(wxString(wxT("P1/C1")), SelectedNodePath(tree));
    EXPECT_EQ(wxString(wxT("one;four;")), ListText(dialog->GetTemplateList()));
    EXPECT_EQ(wxString(wxT("first template")), dialog->GetDescriptionField()->GetValue());
    // The state is a bit mask, so it is reduced to 0 for selected and 1 for not selected before
    // comparing.
    EXPECT_EQ(0, dialog->GetTemplateList()->GetItemState(0, wxLIST_STATE_SELECTED) ? 0 : 1);

    // Two templates with one id: either shows the first one's description.
    dialog->GetTemplateList()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // The event is also sent by hand, so the dialog's handler runs for row 1 whether or not the
    // control reports a selection made from code.
    wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, dialog->GetTemplateList()->GetId());
    selected.m_itemIndex = 1;
    dialog->GetTemplateList()->GetEventHandler()->ProcessEvent(selected);
    EXPECT_EQ(wxString(wxT("first template")), dialog->GetDescriptionField()->GetValue());

    // Choosing a product moves on to its first category.
    wxTreeItemIdValue cookie;
    // This first call only starts the iteration and sets the cookie; the next one reaches P2.
    wxTreeItemId product = tree->GetFirstChild(tree->GetRootItem(), cookie);
    product = tree->GetNextChild(tree->GetRootItem(), cookie);
    tree->SelectItem(product);
    EXPECT_EQ(wxString(wxT("P2/C1")), SelectedNodePath(tree));
    EXPECT_EQ(wxString(wxT("two;")), ListText(dialog->GetTemplateList()));
    EXPECT_EQ(wxString(wxT("second template")), dialog->GetDescriptionField()->GetValue());
    // GetItem fills in only what the mask asks for, so the image has to be requested explicitly;
    // -1 means the row has none.
    EXPECT_EQ(-1, [&] {
        wxListItem item;
        item.SetId(0);
        item.SetMask(wxLIST_MASK_IMAGE);
        dialog->GetTemplateList()->GetItem(item);
        return item.GetImage();
    }()) << "an icon that cannot be loaded shows no image";

    // Each icon path is tried once, in every category.
    tree->SelectItem(tree->GetFirstChild(tree->GetRootItem(), cookie));
    // The categories shown so far use two different paths: the one shared by "one" and "four", and
    // the one that does not exist. Coming back to P1 adds nothing, and none.png belongs to a
    // product that was never selected.
    EXPECT_EQ(2u, dialog->GetLoadedIconCount());
}

// Each template's texts in one kind of bytes; a line end would split the
// template, so the control characters are a tab and an escape.
TEST_F(NewItem, TemplateTextsShowOnOneLineAndTheLocationComesBackByteForByte)
{
    std::vector<std::string> texts;
    std::vector<std::string> answers;
    for (const qmtest::SPluginText& text : qmtest::PluginTexts())
    {
        std::string bytes = text.bytes;
        std::replace(bytes.begin(), bytes.end(), '\n', '\x1B');
        texts.push_back(bytes);
        // The text was added to the list just before, so the ids run from id1 upwards.
        answers.push_back(bytes + "P\r" + bytes + "C\rnone.png\r" + bytes + "L\r" + bytes + "D\rid" +
                          std::to_string(texts.size()));
    }
    // Needs at least five plugin texts; the count after the loop then confirms that there was one
    // product for each text.
    SetTemplates({answers[0], answers[1], answers[2], answers[3], answers[4]});
    // The last folder name holds the bytes E9 and 80, which are not valid UTF-8 here, so the path
    // survives only if both conversions keep unreadable bytes.
    const std::string location = CLuaText::PathToLua(qmtest::MakeTempDir(wxT("newitem"))) + "/caf\xE9 \x80";
    const auto dialog = Open(CLuaText::PathToWx(location));
    wxTreeCtrl* tree = dialog->GetCategoryTree();

    // Products that differ in bytes the locale cannot read stay apart.
    wxTreeItemIdValue cookie;
    size_t index = 0;
    for (wxTreeItemId product = tree->GetFirstChild(tree->GetRootItem(), cookie); product.IsOk();
         product = tree->GetNextChild(tree->GetRootItem(), cookie), ++index)
    {
        // Checked before the index is used, because a surplus product would read past the end of
        // the texts; the assertion leaves the test at once.
        ASSERT_LT(index, texts.size());
        SCOPED_TRACE(qmtest::PluginTexts()[index].kind);
        EXPECT_EQ(CLuaText::RowFromLua(texts[index] + "P"), tree->GetItemText(product));
        tree->SelectItem(product);
        // Selecting a product moves the selection to its first category, so the category is read
        // from the selection.
        const wxTreeItemId category = tree->GetSelection();
        EXPECT_EQ(CLuaText::RowFromLua(texts[index] + "C"), tree->GetItemText(category));
        ASSERT_EQ(1, dialog->GetTemplateList()->GetItemCount());
        const wxString label = dialog->GetTemplateList()->GetItemText(0);
        EXPECT_EQ(CLuaText::RowFromLua(texts[index] + "L"), label);
        EXPECT_TRUE(qmtest::ShowsOnOneLine(label)) << label;
        // The description is compared with the plain conversion, while tree and list use the row
        // form that fits on one line.
        EXPECT_EQ(CLuaText::ToWx(texts[index] + "D"), dialog->GetDescriptionField()->GetValue());
    }
    EXPECT_EQ(texts.size(), index);

    Lua("newitem.calls = {} newitem.answers = {first = true}");
    dialog->GetNameField()->SetValue(CLuaText::ToWx(texts[2]));
    Click(dialog->GetAddButton());
    EXPECT_EQ(wxID_OK, dialog->GetReturnCode());
    // The loop left the fifth product selected, hence id5. Name and location are compared as raw
    // bytes on the Lua side, after their trip through the dialog's text fields.
    EXPECT_EQ("first:id5|" + texts[2] + "|" + location, LuaText("newitem.calls[1]"));
}

TEST_F(NewItem, WithoutTemplatesTheDialogOpensEmpty)
{
    // An empty answer parses to no template at all, so five of them leave nothing to show.
    SetTemplates({"", "", "", "", ""});
    const auto dialog = Open();
    EXPECT_EQ(wxString(), TreeText(dialog->GetCategoryTree()));
    EXPECT_EQ(0, dialog->GetTemplateList()->GetItemCount());
    EXPECT_EQ(wxString(), dialog->GetDescriptionField()->GetValue());

    // A failing extension ends the gathering with what came before it.
    SetTemplates({Fields({"P", "C", "none.png", "one", "one item", "id1"}), "error", Fields({"Q", "C", "none.png", "two", "two items", "id2"})});
    // The second of the three answers fails, so P from the first is kept and Q from the third
    // never appears.
    const auto second = Open();
    EXPECT_EQ(wxString(wxT("P[C;] ")), TreeText(second->GetCategoryTree()));
    EXPECT_TRUE(CGlobalWindows::GetPluginsOutput()->GetLogText().Contains(wxT("register failed")));
}

TEST_F(NewItem, AddNeedsANameAndALocation)
{
    qmtest::MessageBoxRecorder boxes;
    SetTemplates({Fields({"P", "C", "none.png", "one", "one item", "id1"})});
    const wxString folder = qmtest::MakeTempDir(wxT("newitem"));
    const auto dialog = Open(folder);
    // This click has a location but no name; the second has a name but no location. Each must
    // raise its own box.
    Click(dialog->GetAddButton());
    dialog->GetNameField()->SetValue(wxT("item"));
    dialog->GetLocationField()->SetValue(wxString());
    Click(dialog->GetAddButton());
    ASSERT_EQ(2u, boxes.Boxes().size());
    for (const auto& box : boxes.Boxes())
    {
        EXPECT_EQ(wxString(wxT("Please fill the blank box!")), box.text);
        EXPECT_EQ(wxString(wxT("Message")), box.caption);
    }
    EXPECT_EQ("0", LuaText("#newitem.calls"));
    // A return code of 0 means the dialog was not ended, so the user can still correct the fields.
    EXPECT_EQ(0, dialog->GetReturnCode());
}

TEST_F(NewItem, AddCreatesTheMissingFoldersOfTheLocationFirst)
{
    qmtest::MessageBoxRecorder boxes;
    SetTemplates({Fields({"P", "C", "none.png", "one", "one item", "id1"}), Fields({"P", "C", "none.png", "two", "two items", "id2"})});
    Lua("newitem.answers.first = true");
    const wxString folder = qmtest::MakeTempDir(wxT("newitem"));
    // Three levels are missing, so creating just the last folder would not be enough.
    const wxString location = folder + wxT("/level one/level two/level three");
    const auto dialog = Open(location);
    dialog->GetNameField()->SetValue(wxT("main.lua"));
    // With no template selected, the first one is taken.
    dialog->GetTemplateList()->SetItemState(0, 0, wxLIST_STATE_SELECTED);
    Click(dialog->GetAddButton());
    EXPECT_TRUE(wxFileName::DirExists(location));
    // The joined list holds a single entry, which also shows that the second extension was not
    // asked once the first had accepted.
    EXPECT_EQ("first:id1|main.lua|" + qmtest::Narrow(location), LuaText("table.concat(newitem.calls, ',')"));
    EXPECT_EQ(wxID_OK, dialog->GetReturnCode());
    EXPECT_TRUE(boxes.Boxes().empty());

    // A component that cannot be made is named, and nobody is asked.
    Lua("newitem.calls = {}");
    // A plain file stands where a folder is needed, so nothing can be created below it. The
    // message names this component and not the full location.
    ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/a file"), "x"));
    const auto blocked = Open(folder + wxT("/a file/below"));
    blocked->GetNameField()->SetValue(wxT("main.lua"));
    Click(blocked->GetAddButton());
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ(wxT("Operation aborted, because system cannot create directory :") + folder + wxT("/a file"),
              boxes.Boxes()[0].text);
    EXPECT_EQ("0", LuaText("#newitem.calls"));
    EXPECT_EQ(0, blocked->GetReturnCode());
}

// A location on a file system that never answers holds the dialog only for
// a while: the user is told, nobody is asked to create the item, and the
// dialog stays open for another location.
TEST_F(NewItem, ALocationThatDoesNotAnswerIsSaidAndHoldsNothing)
{
    const wxString mountPoint = qmtest::MakeTempDir(wxT("silent")) + wxT("/mount");
    // A mount needs an existing folder to be placed on.
    ASSERT_TRUE(wxFileName::Mkdir(mountPoint, 0755));
    // Declared before the dialog, so it is destroyed after it and the mount stays in place for the
    // dialog's whole life.
    const qmtest::CSilentMount silent(mountPoint);
    // Where such a mount is refused, the test is skipped with the reason, since that says nothing
    // about the dialog.
    if (!silent.Refusal().empty())
        GTEST_SKIP() << "no file system that never answers: " << silent.Refusal();
    qmtest::MessageBoxRecorder boxes;
    SetTemplates({Fields({"P", "C", "none.png", "one", "one item", "id1"})});
    // The first extension would accept, so an empty call list at the end proves the dialog stopped
    // before asking anyone.
    Lua("newitem.answers.first = true");
    const auto dialog = Open(mountPoint + wxT("/below"));
    dialog->GetNameField()->SetValue(wxT("main.lua"));
    Click(dialog->GetAddButton());
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ(mountPoint + wxT("/below did not answer within 2000 ms; nothing was made."), boxes.Boxes()[0].text);
    EXPECT_EQ("0", LuaText("#newitem.calls"));
    EXPECT_EQ(0, dialog->GetReturnCode());
}

TEST_F(NewItem, TheDialogEndsOnlyWhenAnExtensionCreatedTheItem)
{
    SetTemplates({Fields({"P", "C", "none.png", "one", "one item", "id1"})});
    const wxString folder = qmtest::MakeTempDir(wxT("newitem"));
    // A false answer passes the request to the next extension, true ends the dialog, and an error
    // stops the round: in the last case second would accept but is not asked.
    const struct
    {
        // Both answers are pasted into Lua source, so the quotes in 'error' make it a string,
        // unlike the bare true and false.
        const char* first;
        const char* second;
        const char* asked;
        int result;
        // Null means no box may appear.
        const char* box;
    } cases[] = {
        {"false", "true", "first,second", wxID_OK, nullptr},
        {"true", "true", "first", wxID_OK, nullptr},
        {"false", "false", "first,second", 0, "No plugin added the new item."},
        {"'error'", "true", "first", 0, "onadd failed"},
    };
    for (const auto& one : cases)
    {
        // A new recorder for each case makes its box count start at zero.
        qmtest::MessageBoxRecorder boxes;
        Lua(std::string("newitem.calls = {} newitem.answers = {first = ") + one.first + ", second = " + one.second +
            "}");
        const auto dialog = Open(folder);
        dialog->GetNameField()->SetValue(wxT("item"));
        Click(dialog->GetAddButton());
        // The pattern cuts from each colon to the next comma, turning
        // "first:id1|item|/x,second:id1|item|/x" into "first,second"; a comma in the path would
        // break this. The outer parentheses drop the replacement count that gsub also returns.
        EXPECT_EQ(one.asked, LuaText("(table.concat(newitem.calls, ','):gsub(':[^,]*', ''))")) << one.first;
        EXPECT_EQ(one.result, dialog->GetReturnCode()) << one.first;
        if (one.box)
        {
            ASSERT_EQ(1u, boxes.Boxes().size()) << one.first;
            EXPECT_EQ(wxString(one.box), boxes.Boxes()[0].text);
        }
        else
            EXPECT_TRUE(boxes.Boxes().empty()) << one.first;
    }
    // The error must reach the plugins' output as well as the box.
    EXPECT_TRUE(CGlobalWindows::GetPluginsOutput()->GetLogText().Contains(wxT("onadd failed")));
}

TEST_F(NewItem, CancelEndsTheDialogAndLuaGetsTheResult)
{
    SetTemplates({Fields({"P", "C", "none.png", "one", "one item", "id1"})});
    const auto dialog = Open();
    Click(dialog->GetCancelButton());
    EXPECT_EQ(wxID_CANCEL, dialog->GetReturnCode());

    // The real modal run from Lua: Cancel is pressed once the dialog shows.
    wxTheApp->CallAfter([] {
        // Queued beforehand because the Lua call below blocks until its dialog closes; the modal
        // loop then runs this. The first dialog is still alive and in the list, so it is clicked
        // again too.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* shown = dynamic_cast<CAddNewItemDlg*>(window))
                Click(shown->GetCancelButton());
    });
    // 5101 is the value of wxID_CANCEL, read as text.
    EXPECT_EQ("5101", LuaText("Quillmere.CGW.ShowAddNewItemDlg('/tmp')"));
}
