// The main frame as plugin scripts use it: the Tools-menu items that scripts
// own, closing, the window's id and handle, and the frames scripts may not make.
#include <gtest/gtest.h>
#include <wx/menu.h>

#include "FrameTestSupport.h"
#include "support/AppTestSupport.h"
#include "support/EditorTestSupport.h"
#include "platform/wxFlatNotebook.h"
#include "pluginhost/LuaInterpreter.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"

namespace
{
using scriptgui::CFrameTest;

// Every test starts with the Lua global frame set to the main frame, and checks what scripts do to
// it from the C++ side through Frame().
class FrameBinding : public testing::Test, public CFrameTest
{
protected:
    void SetUp() override { ASSERT_EQ("", Exec("frame = Quillmere.GetMainFrame()")); }

    wxMenu* ToolsMenu() const
    {
        // The menu is looked up by its translated title on each call, so the result follows
        // changes to the bar. It is null when the bar has no such menu, and stays owned by the
        // bar.
        wxMenuBar* bar = Frame()->GetMenuBar();
        const int index = bar->FindMenu(_("&Tools"));
        return index == wxNOT_FOUND ? nullptr : bar->GetMenu(static_cast<size_t>(index));
    }

    // Clicks the Tools item with this label, as the menu does.
    void Click(const wxString& label) const
    {
        // Needs a Tools menu to exist. The lookup ignores the mnemonic mark, so "Third" finds
        // "&Third".
        const int id = ToolsMenu()->FindItem(label);
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_NE(wxNOT_FOUND, id) << label;
        wxCommandEvent click(wxEVT_MENU, id);
        click.SetEventObject(Frame());
        // The event is handled before this call returns, so the log can be read straight after a
        // click.
        Frame()->ProcessWindowEvent(click);
    }

    // Every item label of the menu bar, menu after menu.
    std::string MenuBarText() const
    {
        std::string text;
        wxMenuBar* bar = Frame()->GetMenuBar();
        for (size_t m = 0; m < bar->GetMenuCount(); ++m)
        {
            text += qmtest::Narrow(bar->GetMenuLabel(m)) + ":";
            // Gives text such as "Title:first;second;", which changes when an item is added,
            // removed, renamed or moved. Only the direct items of each menu are listed, not those
            // inside submenus.
            for (wxMenuItem* item : bar->GetMenu(m)->GetMenuItems())
                text += qmtest::Narrow(item->GetItemLabel()) + ";";
        }
        return text;
    }
};

TEST_F(FrameBinding, ToolsItemsReportTheirPositionSinceTheLastClear)
{
    ASSERT_NE(nullptr, ToolsMenu());
    // Counts the items the program put there itself. Clearing must leave these alone, so every
    // later count is checked against this number.
    const size_t before = ToolsMenu()->GetMenuItemCount();
    ASSERT_EQ("", Exec("frame:ClearToolsMenu()"));
    EXPECT_EQ(before, ToolsMenu()->GetMenuItemCount());
    ASSERT_EQ("", Exec("frame:AppendToolsMenuItem('First'); frame:AppendToolsMenuItem('Second');"
                       "frame:AppendToolsMenuItem('&Third')"));
    EXPECT_EQ(before + 3, ToolsMenu()->GetMenuItemCount());
    // Clicking out of order tells an item's position from the order of clicks: Third reports 2,
    // First 0 and Second 1.
    Click(wxT("Third"));
    Click(wxT("First"));
    Click(wxT("Second"));
    EXPECT_EQ("tools click 2 number,tools click 0 number,tools click 1 number", TakeLog());
    // The ampersand marks the mnemonic.
    EXPECT_EQ(wxT("&Third"), ToolsMenu()->FindItem(ToolsMenu()->FindItem(wxT("Third")))->GetItemLabel());

    // The count drops from three script items to one, and numbering starts again at 0 for the new
    // item.
    ASSERT_EQ("", Exec("frame:ClearToolsMenu(); frame:AppendToolsMenuItem('Again')"));
    EXPECT_EQ(before + 1, ToolsMenu()->GetMenuItemCount());
    EXPECT_EQ(wxNOT_FOUND, ToolsMenu()->FindItem(wxT("First")));
    Click(wxT("Again"));
    EXPECT_EQ("tools click 0 number", TakeLog());

    ASSERT_EQ("", Exec("frame:UpdateToolsMenu()"));
    EXPECT_EQ("tools update", TakeLog());
}

TEST_F(FrameBinding, WithoutAToolsMenuTheToolsMembersTouchNothing)
{
    wxMenuBar* bar = Frame()->GetMenuBar();
    // Remove detaches the menu and hands it to the caller, who has to delete it.
    delete bar->Remove(static_cast<size_t>(bar->FindMenu(_("&Tools"))));
    // Taken after the removal, so the comparison sees only what the script calls did.
    const std::string before = MenuBarText();
    EXPECT_EQ("", Exec("frame:AppendToolsMenuItem('Lost'); frame:ClearToolsMenu(); frame:AppendToolsMenuItem('x')"));
    EXPECT_EQ(before, MenuBarText());
}

// The handle is formatted with '%.0f' because Lua's default text for a large number may round it
// or use an exponent.
TEST_F(FrameBinding, IdAndHandleAreTheWindowsOwn)
{
    EXPECT_EQ(std::to_string(Frame()->GetId()), Value("frame:GetMainFrameId()"));
    // Ids that wxWidgets generates are negative, so the check above also covers the sign on its
    // way to the script.
    EXPECT_LT(Frame()->GetId(), 0);
    // The whole pointer, not its low 32 bits.
    EXPECT_EQ(std::to_string(reinterpret_cast<wxIntPtr>(Frame()->GetHandle())),
              Value("string.format('%.0f', frame:GetMainFrameHandle())"));
    EXPECT_EQ("true", Value("swig_equals(frame:GetEditorManager(), frame:GetEditorManager())"));
    EXPECT_EQ("Error in GetMainFrameId (arg 1), expected 'CMainFrm const *' got 'nil'",
              Error("frame.GetMainFrameId(nil)"));
}

TEST_F(FrameBinding, ScriptsCannotMakeAFrame)
{
    // Each call stops at a different check: nil passes as a pointer and meets the explicit
    // refusal, no argument fails the count, and a string and a frame fail the type check with
    // different messages.
    const struct
    {
        const char* code;
        const char* error;
    } cases[] = {
        {"Quillmere.CMainFrm(nil)",
         "Error in CMainFrm, scripts cannot create a main frame: GetMainFrame gives the program's own"},
        {"Quillmere.CMainFrm()", "Error in CMainFrm expected 1..1 args, got 0"},
        {"Quillmere.CMainFrm('title')", "Error in CMainFrm (arg 1), expected 'wxChar const *' got 'string'"},
        {"Quillmere.CMainFrm(frame)", "Error in new_CMainFrm (arg 1), expected 'wxChar *' got 'CMainFrm *'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.error, Error(c.code)) << c.code;
    EXPECT_EQ(Frame(), GetMainFrame());
}

TEST_F(FrameBinding, ARefusedExitLeavesTheProgramRunning)
{
    ASSERT_EQ("true", Value("frame:GetEditorManager():Open('" + qmtest::Narrow(MakeFile("keep.txt")) + "')"));
    // Makes the fixture script refuse to close the file of this name.
    Exec("fixture.refuse = 'keep.txt'");
    ASSERT_EQ("", Exec("frame:Exit()"));
    // Work that Exit left in the event queue has to run first, or the checks below could pass only
    // because nothing had happened yet.
    qmtest::PumpPending();
    EXPECT_EQ(Frame(), GetMainFrame());
    EXPECT_FALSE(Frame()->IsBeingDeleted());
    EXPECT_EQ("1", Value("frame:GetEditorManager():GetEditorCount()"));
    // The refusal ends the closing round: the welcome page, asked last, stays.
    EXPECT_EQ(2u, Frame()->GetNotebook()->GetPageCount());
}

// A frame's objects held past its end are errors to use, never reads of the
// destroyed frame or its editor manager.
TEST(FrameBindingEnd, TheFrameAndItsManagerHeldByAScriptGoWithIt)
{
    // The frame is made by hand, without the fixture, because it must be destroyed in mid-test
    // while the Lua state lives on.
    CMainFrm* frame = edittest::MakeEditorFrame();
    edittest::Lua("held_frame = Quillmere.GetMainFrame(); held_manager = held_frame:GetEditorManager()");
    apptest::DestroyFrame(frame);
    lua_State* L = CLuaInterpreterHolder::Instance().GetLuaState();
    for (const char* code : {"held_frame:GetMainFrameId()", "held_manager:GetEditorCount()"})
    {
        // A nonzero result means the chunk failed and left its message on top of the stack; the
        // pop below keeps the stack level for the next round.
        ASSERT_NE(0, luaL_dostring(L, code)) << code;
        EXPECT_NE(std::string::npos, std::string(lua_tostring(L, -1)).find("object no longer exists"))
            << lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    // The Lua state outlives this test, so the globals are cleared to keep the dead objects from
    // later scripts.
    edittest::Lua("held_frame = nil; held_manager = nil");
}
}
