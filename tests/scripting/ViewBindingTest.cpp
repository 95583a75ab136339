// The editor view's own members as plugin scripts use them: hot fields and
// the objects that refer to them, text and path reads, snippets, images, and
// the refusal of the plugin host's own view objects.
#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "editor/ScintillaView.h"
#include "support/EditorTestSupport.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"

namespace
{
using scriptgui::CFrameTest;

class ViewBinding : public testing::Test, public CFrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ("", Exec("em = Quillmere.GetMainFrame():GetEditorManager(); em:New();"
                           "view = em:GetCurrentScintillaView()"));
        native = Frame()->GetEditorManager()->GetCurrentScintillaView();
        ASSERT_NE(nullptr, native);
    }

    // The view's update after a caret move, as the control sends it.
    void Update() const
    {
        wxScintillaEvent update(wxEVT_SCI_UPDATEUI, native->GetId());
        update.SetEventObject(native);
        native->GetEventHandler()->ProcessEvent(update);
    }

    // The numbers of `count` fields returned by the walk.
    std::string Walk(const char* step, int count) const
    {
        return Value("(function() local t = {} for i = 1, " + std::to_string(count) + " do t[i] = view:" + step +
                     "().num end return table.concat(t, ',') end)()");
    }

    CScintillaView* native = nullptr;
};

TEST_F(ViewBinding, TheWalkFollowsTheNumbersAndWraps)
{
    EXPECT_EQ("nil", Value("view:NextHotfield()"));
    EXPECT_EQ("nil", Value("view:PrevHotfield()"));
    ASSERT_EQ("", Exec("view:AppendHotfield(3, 30, 1, 2); view:AppendHotfield(1, 10, 1, 2);"
                       "view:AppendHotfield(2, 20, 1, 2)"));
    EXPECT_EQ("-1", Value("view:GetCurrentHotfieldIndex()"));
    EXPECT_EQ("1,2,3,1", Walk("NextHotfield", 4));
    EXPECT_EQ("1", Value("view:GetCurrentHotfieldIndex()"));
    EXPECT_EQ("3,2,1", Walk("PrevHotfield", 3));
    ASSERT_EQ("", Exec("view:SetCurrentHotfieldIndex(7)"));
    EXPECT_EQ("1", Walk("NextHotfield", 1));
    EXPECT_EQ("1", Value("view:GetCurrentHotfieldIndex()"));
    ASSERT_EQ("", Exec("view:SetCurrentHotfieldIndex(-5)"));
    EXPECT_EQ("-5", Value("view:GetCurrentHotfieldIndex()"));
    // Each call makes a new object; the entry is the same.
    EXPECT_EQ("false", Value("(function() view:SetCurrentHotfieldIndex(0) local a = view:NextHotfield()"
                             " view:SetCurrentHotfieldIndex(0) local b = view:NextHotfield()"
                             " return a == b or not swig_equals(a, b) end)()"));
    EXPECT_EQ("CHotfield *", Value("swig_type(view:NextHotfield())"));
    EXPECT_EQ("10 1 2", Value("(function() view:SetCurrentHotfieldIndex(0) local f = view:NextHotfield()"
                              " return f.start_pos .. ' ' .. f.hotfield_len .. ' ' .. f.value_len end)()"));
}

TEST_F(ViewBinding, AGapSendsTheWalkToTheFirstOrLastField)
{
    ASSERT_EQ("", Exec("view:AppendHotfield(1, 0, 1, 1); view:AppendHotfield(3, 5, 1, 1)"));
    ASSERT_EQ("", Exec("view:SetCurrentHotfieldIndex(1)"));
    EXPECT_EQ("1", Walk("NextHotfield", 1));
    ASSERT_EQ("", Exec("view:SetCurrentHotfieldIndex(3)"));
    EXPECT_EQ("3", Walk("PrevHotfield", 1));
}

TEST_F(ViewBinding, TypingInsideTheCurrentFieldMovesTheFieldsAfterIt)
{
    native->SetText(wxT("aaaa bbbb cccc"));
    ASSERT_EQ("", Exec("view:AppendHotfield(1, 0, 4, 4); view:AppendHotfield(2, 5, 4, 4);"
                       "view:AppendHotfield(3, 10, 4, 4); view:SetCurrentHotfieldIndex(1)"));
    ASSERT_EQ("", Exec("second = view:NextHotfield(); third = view:NextHotfield(); view:SetCurrentHotfieldIndex(2)"));
    native->GotoPos(7);
    native->InsertText(7, wxT("xx"));
    EXPECT_EQ("5 6 12 4", Value("second.start_pos .. ' ' .. second.value_len .. ' ' .. third.start_pos .. ' ' .."
                                " third.value_len"));
    ASSERT_EQ("", Exec("view:SetCurrentHotfieldIndex(0)"));
    native->InsertText(7, wxT("y"));
    EXPECT_EQ("6 12", Value("second.value_len .. ' ' .. third.start_pos"));
    // The caret stays inside a field: the update keeps the list.
    Update();
    EXPECT_EQ("5", Value("second.start_pos"));
}

TEST_F(ViewBinding, AFieldWrittenByAScriptDecidesTheNextUpdate)
{
    native->SetText(wxT("0123456789"));
    ASSERT_EQ("", Exec("view:AppendHotfield(1, 2, 1, 1); field = view:NextHotfield()"));
    native->GotoPos(6);
    ASSERT_EQ("", Exec("field.value_len = 5"));
    EXPECT_EQ(5, native->GetHotfields().GetFields()[0].value_len);
    Update();
    EXPECT_EQ("1", Value("view:GetCurrentHotfieldIndex()"));
    ASSERT_EQ("", Exec("field.num = 4; field.hotfield_len = 9; field.start_pos = 0"));
    EXPECT_EQ("4 9 0", Value("field.num .. ' ' .. field.hotfield_len .. ' ' .. field.start_pos"));
}

// A field object is valid while the list keeps its entries; after that every
// use is a Lua error, never a read of released or reused storage.
TEST_F(ViewBinding, AFieldObjectIsGoneOnceTheListChangesItsEntries)
{
    auto gone = [](const char* accessor) {
        return std::string("Error in CHotfield_") + accessor + " (arg 1), the 'CHotfield *' object no longer exists";
    };
    const char* changes[] = {"view:AppendHotfield(9, 0, 1, 1)", "view:ClearHotfield()"};
    for (const char* change : changes)
    {
        ASSERT_EQ("", Exec("view:ClearHotfield(); view:AppendHotfield(1, 0, 1, 1); field = view:NextHotfield()"));
        ASSERT_EQ("", Exec("field.value_len = 2"));
        ASSERT_EQ("", Exec(change));
        EXPECT_EQ(gone("num_get"), Error("return field.num")) << change;
        EXPECT_EQ(gone("num_set"), Error("field.num = 3")) << change;
    }
    // The view's own clear when the caret leaves every field.
    native->SetText(wxT("0123456789"));
    ASSERT_EQ("", Exec("view:AppendHotfield(1, 0, 1, 1); field = view:NextHotfield()"));
    native->GotoPos(8);
    Update();
    EXPECT_EQ("-1", Value("view:GetCurrentHotfieldIndex()"));
    EXPECT_EQ(gone("value_len_get"), Error("return field.value_len"));
    // The closing of the tab.
    ASSERT_EQ("", Exec("view:AppendHotfield(1, 0, 1, 1); field = view:NextHotfield(); em:Close()"));
    qmtest::PumpPending();
    EXPECT_EQ(gone("start_pos_get"), Error("return field.start_pos"));
    EXPECT_EQ("Error in CScintillaView_GetCurrentHotfieldIndex (arg 1), the 'CScintillaView *' object no longer exists",
              Error("view:GetCurrentHotfieldIndex()"));
}

TEST_F(ViewBinding, TextAndPathReads)
{
    native->SetText(wxT("0123456789abc"));
    EXPECT_EQ("56789", Value("view:GetTarget(10, 5)"));
    EXPECT_EQ("56789", Value("view:GetTarget(5, 10)"));
    EXPECT_EQ("", Value("view:GetTarget(5, 5)"));
    // An unnamed document: its tab title, without the modified marker.
    const std::string title = qmtest::Narrow(native->GetTabText());
    ASSERT_NE(std::string::npos, title.find('*')) << title;
    EXPECT_EQ(title.substr(0, title.size() - 1), Value("view:GetFilePath()"));
    EXPECT_EQ("", Value("view:GetEncoding()"));
    ASSERT_EQ("", Exec("view:SetEncoding('ISO-8859-1\\0ignored')"));
    EXPECT_EQ("ISO-8859-1", Value("view:GetEncoding()"));
}

// Positions beyond the text, in either order, read up to its ends.
TEST_F(ViewBinding, TargetPositionsBeyondTheTextAreHeldToIt)
{
    native->SetText(wxT("0123456789abc"));
    const struct
    {
        const char* call;
        const char* text;
    } cases[] = {{"view:GetTarget(0, 2^31 - 1)", "0123456789abc"},
                 {"view:GetTarget(2^31 - 1, 10)", "abc"},
                 {"view:GetTarget(-5, 3)", "012"},
                 {"view:GetTarget(-2^31, 2^31 - 1)", "0123456789abc"},
                 {"view:GetTarget(100, 2^31 - 1)", ""},
                 {"view:GetTarget(-100, -1)", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(c.text, Value(c.call)) << c.call;
}

TEST_F(ViewBinding, SnippetsGoToTheLuaSideAndTheirErrorsAreLogged)
{
    edittest::TakePluginsOutput();
    ASSERT_EQ("", Exec("view:InsertSnippet('for', true, false)"));
    EXPECT_EQ("snippet for true false", TakeLog());
    ASSERT_EQ("", Exec("view:InsertSnippet('fail', false, true); after = true"));
    EXPECT_NE(wxNOT_FOUND, edittest::TakePluginsOutput().Find(wxT("snippet failure")));
    EXPECT_EQ("Error in InsertSnippet (arg 3), expected 'bool' got 'number'", Error("view:InsertSnippet('x', 1, true)"));
}

TEST_F(ViewBinding, ImagesThatCannotBeReadAreNoError)
{
    EXPECT_EQ("", Exec("view:RegisterMarkerImage(3, '/no/such/image.png', -1)"));
    EXPECT_EQ("", Exec("view:RegisterAutoCImage(3, '/no/such/image.png', -1)"));
}

// The view an extension point hands over is this module's object of the
// view, as the editor manager's is: each takes the other's place.
TEST_F(ViewBinding, APointHandsTheModulesViewObject)
{
    Exec("fixture.query = {true}; hosts_view = nil;"
         "local query = rec_query.query; rec_query.query = function(v) hosts_view = v return true end;"
         "em:QueryClose(); rec_query.query = query");
    EXPECT_EQ("CScintillaView *", Value("swig_type(hosts_view)"));
    EXPECT_EQ("true", Value("swig_equals(hosts_view, view)"));
    EXPECT_EQ("true", Value("getmetatable(hosts_view) == getmetatable(view)"));
    EXPECT_EQ(Value("view:GetFilePath()"), Value("view.GetFilePath(hosts_view)"));
    EXPECT_EQ(Value("view:GetFilePath()"), Value("hosts_view.GetFilePath(view)"));
}
}
