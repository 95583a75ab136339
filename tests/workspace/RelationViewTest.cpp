// The relation view in a window of its own: the query tools, the tree that
// Add and Display build, and activation.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include "WorkspaceTestSupport.h"
#include "scripting/GlobalWindows.h"
#include "support/TestSupport.h"
#include "workspace/RelationView.h"

namespace
{
// The base class supplies m_view in a frame of its own. A test feeds the view through Add, Display
// or an event, then compares the tree as one flat text from Tree(), or the plugin calls recorded
// by wstest.
class RelationView : public wstest::ViewInFrame<CRelationView>
{
protected:
    RelationView() : ViewInFrame(wxT("Relation"), wxPoint(80, 80), wxSize(360, 300)) {}

    // The tree as "file[hit;hit]" per file node.
    wxString Tree()
    {
        wxTreeCtrl* tree = m_view->GetTree();
        // An empty tree has no root item whose children could be walked, so it gets a text of its
        // own.
        if (tree->IsEmpty())
            return wxT("(empty)");
        wxString text;
        wxTreeItemIdValue files;
        for (wxTreeItemId file = tree->GetFirstChild(tree->GetRootItem(), files); file.IsOk();
             file = tree->GetNextChild(tree->GetRootItem(), files))
        {
            text += tree->GetItemText(file) + wxT("[");
            // The inner loop needs its own cookie, because the cookie holds the position of the
            // walk over the files. Every hit ends in ";", so one whose text is "f();" shows as
            // "f();;".
            wxTreeItemIdValue hits;
            for (wxTreeItemId hit = tree->GetFirstChild(file, hits); hit.IsOk(); hit = tree->GetNextChild(file, hits))
                text += tree->GetItemText(hit) + wxT(";");
            text += wxT("]");
        }
        return text;
    }

    void Activate(const wxTreeItemId& node)
    {
        wxTreeEvent activated(wxEVT_TREE_ITEM_ACTIVATED, m_view->GetTree(), node);
        m_view->GetTree()->GetEventHandler()->ProcessEvent(activated);
    }
};
}

TEST_F(RelationView, EachToolSetsItsOptionAndAsksForTheQueryOnce)
{
    // The view starts with option 3 and the matching tool pressed, before anything is clicked.
    EXPECT_EQ(3, m_view->GetOption());
    EXPECT_TRUE(m_view->GetToolBar()->GetToolState(CRelationView::nCaller));
    const std::pair<int, int> tools[] = {{CRelationView::nCSymbol, 0},
                                         {CRelationView::nGlobalDefinition, 1},
                                         {CRelationView::nCall, 2},
                                         {CRelationView::nCaller, 3}};
    for (const auto& [tool, option] : tools)
    {
        // The record is emptied for each tool, so the exact text "display" below proves one
        // request per click and not a sum over several.
        wstest::ResetCalls();
        // A toolbar click arrives as a menu command event carrying the tool's id, so this stands
        // in for the mouse. The last tool is clicked while its option is set by no other step than
        // this one.
        wxCommandEvent click(wxEVT_MENU, tool);
        click.SetEventObject(m_view->GetToolBar());
        m_view->GetToolBar()->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(option, m_view->GetOption());
        EXPECT_EQ("display", wstest::Calls());
    }
}

TEST_F(RelationView, HitsGatherUnderTheirFileByExactPath)
{
    EXPECT_EQ(wxT("(empty)"), Tree());
    m_view->Add("/src", "/src/a.c", "f", 3, "f();");
    m_view->Add("/src", "/src/A.c", "g", 4, "g();");
    m_view->Add("/src", "/src/a.c", "h", 1, "h();");
    EXPECT_EQ(wxT("a.c[Line: 3, f, f();;Line: 1, h, h();;]A.c[Line: 4, g, g();;]"), Tree());

    // This text has no closing root tag, yet its two items are added to what Add built before. The
    // missing line shows as -1 and "7x" as 7. The next text has no base path, and its hit still
    // joins the existing b.c node.
    m_view->Display("<r path=\"/src\"><item path=\"/src/A.c\" symbol=\"k\" text=\"k\"/>"
                    "<item path=\"/src/b.c\" line=\"7x\" symbol=\"m\" text=\"m\"/>");
    m_view->Display("<r><item path=\"/src/b.c\" line=\"8\" symbol=\"n\" text=\"n\"/></r>");
    EXPECT_EQ(wxT("a.c[Line: 3, f, f();;Line: 1, h, h();;]A.c[Line: 4, g, g();;Line: -1, k, k;]"
                  "b.c[Line: 7, m, m;Line: 8, n, n;]"),
              Tree());

    m_view->Clear();
    EXPECT_EQ(wxT("(empty)"), Tree());
    m_view->Add("", "/src/c.c", "p", 2, "p");
    EXPECT_EQ(wxT("c.c[Line: 2, p, p;]"), Tree());
}

TEST_F(RelationView, AHitTellsThePluginsItsPlaceAndAFileNodeNothing)
{
    m_view->Add("/src", "/src/a.c", "f", 3, "f();");
    wxTreeCtrl* tree = m_view->GetTree();
    wxTreeItemIdValue cookie;
    const wxTreeItemId file = tree->GetFirstChild(tree->GetRootItem(), cookie);
    // A file node has no single place to report, so the record must still be empty before the hit
    // is activated.
    Activate(file);
    EXPECT_EQ("", wstest::Calls());
    Activate(tree->GetFirstChild(file, cookie));
    EXPECT_EQ("hit:/src/a.c|number|3|f|f();", wstest::Calls());
}

TEST_F(RelationView, ATooDeepTextAddsNothingAndIsNamedInTheLog)
{
    // The log is emptied first, so the message found at the end must come from this call.
    wstest::ClearPluginsLog();
    std::string deep = "<r><item path=\"a\"/>";
    // 5000 has to stay above the reader's nesting limit. The tags are left open, but the text must
    // be refused for its depth and not treated as merely cut short, in which case the completed
    // item "a" would appear in the tree.
    for (int i = 0; i < 5000; ++i)
        deep += "<x>";
    m_view->Display(deep);
    EXPECT_EQ(wxT("(empty)"), Tree());
    EXPECT_NE(wxString::npos, wstest::PluginsLog().find(wxT("Relation: the XML text is nested too deeply")));
}
