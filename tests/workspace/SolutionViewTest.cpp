// The solution view in a window of its own: its two tools under real clicks.
#include <gtest/gtest.h>
#include <vector>
#include <wx/toolbar.h>

#include "WorkspaceTestSupport.h"
#include "panes/ChoiceBook.h"
#include "platform/ToolkitCalls.h"
#include "support/RealInput.h"
#include "support/TestSupport.h"
#include "workspace/SolutionView.h"

namespace
{
class SolutionView : public wstest::ViewInFrame<CSolutionView>
{
protected:
    SolutionView() : ViewInFrame(wxT("Solution"), wxPoint(60, 60), wxSize(300, 400)) {}
};

template <typename Function>
Function Lookup(const char* name)
{
    return CToolkitCalls::Lookup<Function>(name);
}

// The toolkit's own button of a tool: it keeps no rectangle or state of its
// own that a test could ask, so GTK is asked.
void* ToolButton(wxToolBar* toolbar, int id)
{
    return Lookup<void* (*)(void*, int)>("gtk_toolbar_get_nth_item")(toolbar->GTKGetToolbar(),
                                                                     toolbar->GetToolPos(id));
}

// The centre of a tool, in the toolbar's coordinates.
wxPoint ToolCentre(wxToolBar* toolbar, int id)
{
    using Extent = int (*)(void*);
    const auto translate = Lookup<int (*)(void*, void*, int, int, int*, int*)>("gtk_widget_translate_coordinates");
    const auto width = Lookup<Extent>("gtk_widget_get_allocated_width");
    const auto height = Lookup<Extent>("gtk_widget_get_allocated_height");
    void* button = ToolButton(toolbar, id);
    int x = 0;
    int y = 0;
    translate(button, toolbar->GetHandle(), 0, 0, &x, &y);
    return wxPoint(x + width(button) / 2, y + height(button) / 2);
}

// Counts the "toggled" signals of a tool's button while it lives: the
// toolkit answers a click with one, so a test knows the click was handled
// even when nothing else shows it.
class ToggledSignals
{
public:
    ToggledSignals(wxToolBar* toolbar, int id) : m_button(ToolButton(toolbar, id))
    {
        const auto connect =
            Lookup<unsigned long (*)(void*, const char*, void (*)(), void*, void*, int)>("g_signal_connect_data");
        m_handler = connect(m_button, "toggled", reinterpret_cast<void (*)()>(&ToggledSignals::OnToggled), &m_count,
                            nullptr, 0);
    }
    ~ToggledSignals()
    {
        Lookup<void (*)(void*, unsigned long)>("g_signal_handler_disconnect")(m_button, m_handler);
    }
    ToggledSignals(const ToggledSignals&) = delete;
    ToggledSignals& operator=(const ToggledSignals&) = delete;
    int Count() const { return m_count; }

private:
    static void OnToggled(void*, void* count) { ++*static_cast<int*>(count); }

    void* m_button;
    unsigned long m_handler = 0;
    int m_count = 0;
};

// Whether the tool is drawn pressed, which can differ from the state the
// toolbar keeps.
bool ShownPressed(wxToolBar* toolbar, int id)
{
    return Lookup<int (*)(void*)>("gtk_toggle_tool_button_get_active")(ToolButton(toolbar, id)) != 0;
}
}

// The two tools under the pointer behave as a radio group: a click turns one
// on and the other off and switches the page; a click on the tool that is on
// changes nothing and sends nothing, which shows once a click on the other
// tool has been handled after it.
TEST_F(SolutionView, ClickedToolsActAsARadioGroup)
{
    notebooktest::RealInput input;
    ASSERT_TRUE(input.IsOk());
    wxToolBar* tools = m_view->GetToolBar();
    std::vector<int> sent;
    m_view->Bind(wxEVT_TOOL, [&sent](wxCommandEvent& event) {
        sent.push_back(event.GetId());
        event.Skip();
    });
    ASSERT_TRUE(qmtest::PumpUntil([tools] { return tools->IsShownOnScreen(); }));

    const int tree = CSolutionView::nTreeView;
    const int list = CSolutionView::nListView;
    const struct
    {
        std::vector<int> clicks;
        std::vector<int> sent;
    } cases[] = {{{list}, {list}},
                 {{list, tree}, {list, tree}},
                 {{tree, list}, {list, tree, list}},
                 {{tree}, {list, tree, list, tree}}};
    for (const auto& each : cases)
    {
        for (const int tool : each.clicks)
        {
            input.MoveTo(tools, ToolCentre(tools, tool));
            input.Button(notebooktest::RealInput::Left, true);
            input.Button(notebooktest::RealInput::Left, false);
        }
        const int last = each.clicks.back();
        const int page = last == list ? 1 : 0;
        EXPECT_TRUE(qmtest::PumpUntil([&] { return m_view->GetBook()->GetSelection() == page && sent == each.sent; }));
        EXPECT_EQ(each.sent, sent);
        EXPECT_EQ(last == tree, tools->GetToolState(tree));
        EXPECT_EQ(last == list, tools->GetToolState(list));
        EXPECT_EQ(last == tree, ShownPressed(tools, tree));
        EXPECT_EQ(last == list, ShownPressed(tools, list));
    }
}

// A click on the choice that is on leaves its button drawn pressed, as well
// as kept on, and sends nothing.
TEST_F(SolutionView, AClickOnTheChoiceThatIsOnLeavesItPressed)
{
    notebooktest::RealInput input;
    ASSERT_TRUE(input.IsOk());
    wxToolBar* tools = m_view->GetToolBar();
    int sent = 0;
    m_view->Bind(wxEVT_TOOL, [&sent](wxCommandEvent& event) {
        ++sent;
        event.Skip();
    });
    ASSERT_TRUE(qmtest::PumpUntil([tools] { return tools->IsShownOnScreen(); }));
    const int tree = CSolutionView::nTreeView;
    ASSERT_TRUE(tools->GetToolState(tree));

    const ToggledSignals toggled(tools, tree);
    input.MoveTo(tools, ToolCentre(tools, tree));
    input.Button(notebooktest::RealInput::Left, true);
    input.Button(notebooktest::RealInput::Left, false);
    ASSERT_TRUE(qmtest::PumpUntil([&toggled] { return toggled.Count() > 0; }));
    EXPECT_TRUE(tools->GetToolState(tree));
    EXPECT_TRUE(ShownPressed(tools, tree));
    EXPECT_FALSE(ShownPressed(tools, CSolutionView::nListView));
    EXPECT_EQ(0, sent);
}
