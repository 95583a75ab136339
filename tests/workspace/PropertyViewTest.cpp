// The property grid as plugins fill it from Lua.
#include <gtest/gtest.h>
#include <string>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>

#include "scripting/GlobalWindows.h"
#include "support/LuaTestSupport.h"
#include "support/PluginTexts.h"
#include "workspace/PropertyView.h"

namespace
{
// The script fills the grid through the Lua interface, then the grid is walked in step with a
// table of expected rows, so kind, order and displayed value are checked together.
TEST(PropertyView, PluginsAppendTheEightKindsInOrder)
{
    CPropertyView* view = CGlobalWindows::GetPropertyView();
    ASSERT_NE(nullptr, view);
    // The row added before Clear must not turn up below. "Name" is used twice and has to give two
    // rows, so a label need not be unique. In this raw string the \n reaches Lua as an escape, and
    // Lua turns it into the line break.
    const char* const script = R"(
        local view = Quillmere.CGW.GetPropertyView()
        view:Text('stale', 'gone after Clear')
        view:Clear()
        view:bool('Built', true)
        view:Int('Lines', 42)
        view:Float('Ratio', 0.5)
        view:Time('Saved', 'yesterday, 25:61')
        view:File('Path', '/tmp/x.c')
        view:Dir('Folder', '/tmp')
        view:Text('Name', 'main')
        view:LongText('Notes', 'one\ntwo')
        view:Text('Name', 'again')
    )";
    ASSERT_EQ("", qmtest::RunLua(script));

    // Kinds are compared as class info pointers, so a derived or base property class would not
    // match. Time gives a plain string row, which is why "25:61" comes back unchanged. The file
    // row displays only "x.c" although its value is the full path.
    const struct
    {
        const wxChar* label;
        wxClassInfo* kind;
        const wxChar* value;
    } rows[] = {
        {wxT("Built"), wxCLASSINFO(wxBoolProperty), wxT("True")},
        {wxT("Lines"), wxCLASSINFO(wxIntProperty), wxT("42")},
        {wxT("Ratio"), wxCLASSINFO(wxFloatProperty), wxT("0.5")},
        {wxT("Saved"), wxCLASSINFO(wxStringProperty), wxT("yesterday, 25:61")},
        {wxT("Path"), wxCLASSINFO(wxFileProperty), wxT("x.c")},
        {wxT("Folder"), wxCLASSINFO(wxDirProperty), wxT("/tmp")},
        {wxT("Name"), wxCLASSINFO(wxStringProperty), wxT("main")},
        {wxT("Notes"), wxCLASSINFO(wxLongStringProperty), wxT("one\ntwo")},
        {wxT("Name"), wxCLASSINFO(wxStringProperty), wxT("again")},
    };
    wxPropertyGrid* grid = view->GetGrid();
    size_t index = 0;
    for (wxPropertyGridIterator it = grid->GetIterator(); !it.AtEnd(); ++it, ++index)
    {
        // This has to stop the test before rows is indexed, as one row too many would read past
        // the table. Too few rows are caught by the count after the loop.
        ASSERT_LT(index, std::size(rows));
        wxPGProperty* row = *it;
        EXPECT_EQ(rows[index].label, row->GetLabel()) << index;
        EXPECT_EQ(rows[index].kind, row->GetClassInfo()) << index;
        EXPECT_EQ(rows[index].value, row->GetValueAsString()) << index;
    }
    EXPECT_EQ(std::size(rows), index);
    EXPECT_EQ(wxT("/tmp/x.c"), grid->GetPropertyByLabel(wxT("Path"))->GetValue().GetString()) << "the file keeps its path";
    // The view is shared with other tests, so the rows are removed again.
    view->Clear();
}

// Labels and values of each kind of text are shown on one line, none empty.
TEST(PropertyView, EachKindOfTextIsShown)
{
    CPropertyView* view = CGlobalWindows::GetPropertyView();
    // The whole script is one line of Lua; spaces are enough to separate its statements. It starts
    // with Clear because the row count at the end includes whatever is in the grid.
    std::string script = "local view = Quillmere.CGW.GetPropertyView() view:Clear() ";
    for (const auto& text : qmtest::PluginTexts())
    {
        const std::string quoted = qmtest::LuaQuoted(text.bytes);
        // Each text becomes four rows, one per kind, and serves as label and as value. The file
        // row puts "/tmp/" before it to form a path.
        script += "view:Text(" + quoted + ", " + quoted + ") view:Time(" + quoted + ", " + quoted + ") view:File(" +
                  quoted + ", '/tmp/' .. " + quoted + ") view:LongText(" + quoted + ", " + quoted + ") ";
    }
    ASSERT_EQ("", qmtest::RunLua(script));
    wxPropertyGrid* grid = view->GetGrid();
    size_t rows = 0;
    for (wxPropertyGridIterator it = grid->GetIterator(); !it.AtEnd(); ++it, ++rows)
    {
        const wxPGProperty* row = *it;
        EXPECT_FALSE(row->GetLabel().empty()) << rows;
        EXPECT_TRUE(qmtest::ShowsOnOneLine(row->GetLabel())) << rows;
        EXPECT_FALSE(row->GetValueAsString().empty()) << rows;
        // A long text may hold line breaks in its value, so it is left out of this check; its
        // label was still tested above.
        if (!row->IsKindOf(wxCLASSINFO(wxLongStringProperty)))
        {
            EXPECT_TRUE(qmtest::ShowsOnOneLine(row->GetValueAsString())) << rows;
        }
    }
    EXPECT_EQ(4 * qmtest::PluginTexts().size(), rows);
    view->Clear();
}
}
