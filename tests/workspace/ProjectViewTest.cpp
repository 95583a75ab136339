// The project tree as plugins build and walk it, what it tells plugins of
// the user's actions, and that no plugin handler can make it touch a node
// that is gone.
#include <gtest/gtest.h>
#include <string>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "platform/luabind/luabind.hpp"
#include "pluginhost/ExtensionPoint.h"
#include "pluginhost/LuaInterpreter.h"
#include "scripting/GlobalWindows.h"
#include "support/LuaTestSupport.h"
#include "support/PluginTexts.h"
#include "support/TestSupport.h"
#include "workspace/ProjectView.h"

namespace
{
// The tests drive the one project view that CGlobalWindows hands out, so state left in it would
// reach the next test. SetUp fetches it with its tree control and writes four small source files.
// Two Lua globals link a test with the plugin side: tree_action selects what a handler does when
// an event fires, and tree_log holds the line it recorded. TearDown closes the solution and
// empties both.
class ProjectTree : public testing::Test
{
protected:
    void SetUp() override
    {
        m_view = CGlobalWindows::GetProjectView();
        ASSERT_NE(nullptr, m_view);
        m_tree = m_view->GetTreeCtrl();
        m_dir = qmtest::MakeTempDir(wxT("tree"));
        for (const char* name : {"a.c", "b.c", "c.c", "d.c"})
            qmtest::WriteFile(m_dir + wxT("/") + name, "int x;\n");
        // With no action set and any old log text taken, a test starts without leftovers from an
        // earlier one.
        ASSERT_EQ("", qmtest::RunLua("tree_action = nil"));
        qmtest::TakeLuaText("tree_log");
    }

    void TearDown() override
    {
        // The order matters: the action goes first so that no handler acts on events raised by the
        // closing, the pump then runs calls still queued, and the log is taken last so that their
        // lines are dropped too.
        ASSERT_EQ("", qmtest::RunLua("tree_action = nil"));
        m_view->CloseSolution();
        qmtest::PumpPending();
        qmtest::TakeLuaText("tree_log");
    }

    std::string Path(const char* name) const { return qmtest::Narrow(m_dir) + "/" + name; }

    // s / p / f (a.c, b.c) and g (c.c).
    void BuildSmallSolution()
    {
        // A failing ASSERT_TRUE returns from this helper only. The calling test goes on with a
        // half-built tree, so look for the first failure here when later expectations fail as
        // well.
        ASSERT_TRUE(m_view->AddSolution(Path("s.qmsln"), "s"));
        ASSERT_TRUE(m_view->AddProject(Path("p.qmprj"), "p"));
        ASSERT_TRUE(m_view->AddFolder("p", "f", "f"));
        ASSERT_TRUE(m_view->AddFolder("p", "g", "g"));
        // Files get short keys that differ from their paths, "a" for a.c and so on. d.c lies on
        // disk but is not added here.
        ASSERT_TRUE(m_view->AddFileToFolder("f", Path("a.c"), "a"));
        ASSERT_TRUE(m_view->AddFileToFolder("f", Path("b.c"), "b"));
        ASSERT_TRUE(m_view->AddFileToFolder("g", Path("c.c"), "c"));
        m_tree->ExpandAll();
    }

    wxTreeItemId Node(const char* key) { return m_view->GetTreeItemId(key); }

    // Waits for the deferred plugin call that records one line.
    std::string AwaitLog()
    {
        std::string log;
        // Text is appended to the log, not assigned, so what one poll takes is kept. The wait ends
        // at the first poll that finds something, so a test that expects an exact line must drain
        // tree_log before its action. An empty result means nothing was recorded and makes the
        // caller's expectation fail.
        qmtest::PumpUntil([&] {
            log += qmtest::TakeLuaText("tree_log");
            return !log.empty();
        });
        return log;
    }

    CProjectView* m_view = nullptr;
    wxTreeCtrl* m_tree = nullptr;
    wxString m_dir;
};

TEST_F(ProjectTree, PluginsBuildAndWalkASolution)
{
    // The recorder has to exist before the plugin runs, because the refused calls below raise
    // their message boxes during Ask.
    qmtest::MessageBoxRecorder boxes;
    // The checks run on the Lua side and come back as text, where empty means that all passed. The
    // fallback "not run" keeps a handler that never answered from counting as success.
    const std::string failures = CExtensionPoint(wxT("test.workspace.tree"))
                                     .Ask<std::string>(EFireMode::FirstOnly, "run", "not run", qmtest::Narrow(m_dir));
    EXPECT_EQ("", failures);

    // One text for each refused call, in the order the plugin makes them; two folder calls fail in
    // the same way. The spelling has to match the view's messages letter for letter.
    const wxString expected[] = {
        wxT("Please create a new solution first."),
        wxT("Please create a new project first."),
        wxT("The spicific parent does not exist, folder cannot be created."),
        wxT("The spicific parent does not exist, folder cannot be created."),
        wxT("The spicific folder node does not exist, file cannot be added."),
    };
    // This is an ASSERT because the loop runs over the recorded boxes and indexes expected with
    // the same number.
    ASSERT_EQ(std::size(expected), boxes.Boxes().size());
    for (size_t i = 0; i < boxes.Boxes().size(); ++i)
    {
        EXPECT_EQ(expected[i], boxes.Boxes()[i].text);
        EXPECT_EQ(wxT("Message"), boxes.Boxes()[i].caption);
    }
}

TEST_F(ProjectTree, SelectionWalkPassesOverDeletedNodes)
{
    BuildSmallSolution();
    m_tree->UnselectAll();
    for (const char* key : {"a", "b", "c"})
        m_tree->SelectItem(Node(key), true);
    // The walk stands on "a" when "b" is deleted, so the next step has to pass over a node that
    // was selected when the walk began. It gives "c", then an empty string for the end.
    EXPECT_EQ("a", m_view->GetFirstSelected());
    m_view->Delete("b");
    EXPECT_EQ("c", m_view->GetNextSelected());
    EXPECT_EQ("", m_view->GetNextSelected());

    // The walk survives the whole solution going.
    EXPECT_EQ("a", m_view->GetFirstSelected());
    m_view->CloseSolution();
    EXPECT_EQ("", m_view->GetNextSelected());
}

TEST_F(ProjectTree, DeleteSelectedTakesAParentWithItsSelectedChild)
{
    BuildSmallSolution();
    m_tree->UnselectAll();
    m_tree->SelectItem(Node("f"), true);
    m_tree->SelectItem(Node("a"), true);
    m_tree->SelectItem(Node("c"), true);
    // The selection holds folder f, its child a, and c under g. Removing f takes a with it, so the
    // deletion meets a selected node that no longer exists. b was not selected but goes as a child
    // of f.
    m_view->DeleteSelected();
    for (const char* key : {"f", "a", "b", "c"})
        EXPECT_EQ(PTIT_INVALID, m_view->GetNodeType(key)) << key;
    // Folder g loses its only file yet stays, and with f gone from before it, it is now the first
    // child of p.
    EXPECT_EQ(PTIT_FOLDER, m_view->GetNodeType("g"));
    EXPECT_EQ("g", m_view->GetFirstChild("p"));
}

TEST_F(ProjectTree, PluginsHearOfSelectionAndActivation)
{
    BuildSmallSolution();
    m_tree->UnselectAll();
    // Building and unselecting can leave selection calls queued. They are run first and their text
    // thrown away, otherwise AwaitLog could return their line instead of the one for "b".
    qmtest::PumpPending();
    qmtest::TakeLuaText("tree_log");
    m_tree->SelectItem(Node("b"), true);
    EXPECT_EQ("selected 3 b " + Path("b.c"), AwaitLog());

    // The event is built by hand and given straight to the tree's handler, so activation needs no
    // real double click or key press.
    wxTreeEvent activated(wxEVT_TREE_ITEM_ACTIVATED, m_tree, Node("b"));
    m_tree->GetEventHandler()->ProcessEvent(activated);
    EXPECT_EQ("activated b", AwaitLog());
}

// A handler may close the solution or delete nodes from any of the firings.
TEST_F(ProjectTree, HandlersMayDeleteWhatTheEventNamed)
{
    // The second field is a key that must be invalid once the action has run. "delete f" is
    // checked through "a", which shows that children go with their folder, while "delete selected"
    // removes b, the very node whose selection fired the event.
    const struct
    {
        const char* action;
        const char* gone;
    } cases[] = {{"close", "s"}, {"delete b", "b"}, {"delete f", "a"}, {"delete selected", "b"}};
    for (const auto& each : cases)
    {
        BuildSmallSolution();
        m_tree->UnselectAll();
        qmtest::PumpPending();
        qmtest::TakeLuaText("tree_log");
        // The action is set only after the queue is drained, so the events from building and
        // unselecting have passed before any handler may delete something.
        ASSERT_EQ("", qmtest::RunLua(std::string("tree_action = '") + each.action + "'"));
        m_tree->SelectItem(Node("b"), true);
        EXPECT_FALSE(AwaitLog().empty()) << each.action;
        EXPECT_EQ(PTIT_INVALID, m_view->GetNodeType(each.gone)) << each.action;
        // The action is cleared before closing so that the closing cannot trigger it. Each round
        // has to end with the solution closed, since the next one builds the same keys again.
        ASSERT_EQ("", qmtest::RunLua("tree_action = nil"));
        m_view->CloseSolution();
    }

    BuildSmallSolution();
    ASSERT_EQ("", qmtest::RunLua("tree_action = 'delete b'"));
    wxTreeEvent activated(wxEVT_TREE_ITEM_ACTIVATED, m_tree, Node("b"));
    m_tree->GetEventHandler()->ProcessEvent(activated);
    EXPECT_FALSE(AwaitLog().empty());
    EXPECT_EQ(PTIT_INVALID, m_view->GetNodeType("b"));

    // The folder being renamed goes while the toolkit finishes the edit.
    ASSERT_EQ("", qmtest::RunLua("tree_action = 'delete f'"));
    // EditLabel opens a text control, and EndEditLabel with false accepts its content. The handler
    // deletes f because of that rename, yet the recorded line still carries the key, the earlier
    // name and the new label.
    m_tree->EditLabel(Node("f"));
    ASSERT_NE(nullptr, m_tree->GetEditControl());
    m_tree->GetEditControl()->SetValue(wxT("renamed"));
    m_tree->EndEditLabel(Node("f"), false);
    EXPECT_EQ("renamed f f renamed", AwaitLog());
    EXPECT_EQ(PTIT_INVALID, m_view->GetNodeType("f"));
}

TEST_F(ProjectTree, OnlyFoldersAreRenamedAndOnlyAcceptedEditsFire)
{
    BuildSmallSolution();
    for (const char* key : {"s", "p", "a"})
    {
        m_tree->EditLabel(Node(key));
        // No edit control means that the view refused the edit; solution, project and file nodes
        // are tried in turn.
        EXPECT_EQ(nullptr, m_tree->GetEditControl()) << key;
    }

    // The same text still counts as a rename.
    m_tree->EditLabel(Node("g"));
    ASSERT_NE(nullptr, m_tree->GetEditControl());
    m_tree->EndEditLabel(Node("g"), false);
    EXPECT_EQ("renamed g g g", AwaitLog());

    m_tree->EditLabel(Node("g"));
    ASSERT_NE(nullptr, m_tree->GetEditControl());
    m_tree->GetEditControl()->SetValue(wxT("other"));
    // The second argument of EndEditLabel is true when the edit is to be discarded, so "other"
    // must neither reach the label nor fire a rename.
    m_tree->EndEditLabel(Node("g"), true);
    // Nothing is expected here, so the queue is pumped once and the log read directly. AwaitLog
    // would wait for a line that must not come.
    qmtest::PumpPending();
    EXPECT_EQ("", qmtest::TakeLuaText("tree_log"));
    EXPECT_EQ("g", m_view->GetNodeText("g"));

    // An accepted rename keeps the new label; the info stays the created name.
    m_tree->EditLabel(Node("g"));
    ASSERT_NE(nullptr, m_tree->GetEditControl());
    m_tree->GetEditControl()->SetValue(wxT("lib"));
    m_tree->EndEditLabel(Node("g"), false);
    EXPECT_EQ("renamed g g lib", AwaitLog());
    EXPECT_EQ("lib", m_view->GetNodeText("g"));
    EXPECT_EQ("g", m_view->GetNodeInfo("g"));
}

// A folder and a file named with each kind of text, keyed by it: every key
// answers its own node, labels show on one line, and plugins get back the
// bytes they gave (a file with a name the locale cannot read is added too).
TEST_F(ProjectTree, EachTextIsShownAndHandedBackAsGiven)
{
    const std::string dir = qmtest::Narrow(m_dir);
    ASSERT_TRUE(m_view->AddSolution(Path("s.qmsln"), "s"));
    ASSERT_TRUE(m_view->AddProject(Path("p.qmprj"), "p"));
    // All texts are added before the second loop checks any of them, so two keys that got mixed up
    // would show as a wrong node there.
    for (const auto& text : qmtest::PluginTexts())
    {
        SCOPED_TRACE(text.kind);
        const std::string file = dir + "/" + text.bytes + ".c";
        ASSERT_TRUE(qmtest::WriteFileAt(file, "int x;\n"));
        // The prefixes "d" and "f" keep the folder's key apart from the file's, as both are made
        // from the same text. The folder's name is the bare text.
        ASSERT_TRUE(m_view->AddFolder("p", text.bytes, "d" + text.bytes));
        ASSERT_TRUE(m_view->AddFileToFolder("d" + text.bytes, file, "f" + text.bytes));
    }
    m_tree->ExpandAll();
    for (const auto& text : qmtest::PluginTexts())
    {
        SCOPED_TRACE(text.kind);
        const std::string folder = "d" + text.bytes;
        const std::string file = "f" + text.bytes;
        EXPECT_EQ(text.bytes, m_view->GetNodeText(folder));
        EXPECT_EQ(text.bytes, m_view->GetNodeInfo(folder));
        EXPECT_EQ(text.bytes + ".c", m_view->GetNodeText(file));
        EXPECT_EQ(dir + "/" + text.bytes + ".c", m_view->GetNodeInfo(file));
        EXPECT_EQ(folder, m_view->GetParent(file));
        EXPECT_EQ(file, m_view->GetFirstChild(folder));
        for (const char* key : {folder.c_str(), file.c_str()})
        {
            // The control's label may differ from the plugin's bytes, so it is only checked for
            // being visible and on one line. The exact bytes were compared above through the
            // view's own getters.
            const wxString shown = m_tree->GetItemText(Node(key));
            EXPECT_FALSE(shown.empty());
            EXPECT_TRUE(qmtest::ShowsOnOneLine(shown)) << qmtest::Narrow(shown);
        }

        m_tree->UnselectAll();
        qmtest::PumpPending();
        qmtest::TakeLuaText("tree_log");
        m_tree->SelectItem(Node(file.c_str()), true);
        EXPECT_EQ("selected 3 " + file + " " + dir + "/" + text.bytes + ".c", AwaitLog());

        // A label left as shown is renamed to itself, control characters and all.
        m_tree->EditLabel(Node(folder.c_str()));
        ASSERT_NE(nullptr, m_tree->GetEditControl());
        m_tree->EndEditLabel(Node(folder.c_str()), false);
        EXPECT_EQ("renamed " + folder + " " + text.bytes + " " + text.bytes, AwaitLog());
        EXPECT_EQ(text.bytes, m_view->GetNodeText(folder));
    }
}
}
