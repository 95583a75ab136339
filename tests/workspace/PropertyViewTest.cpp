// The property grid as plugins fill it from Lua.
#include <gtest/gtest.h>
#include <string>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>

#include "shell/GlobalWindows.h"
#include "support/LuaTestSupport.h"
#include "workspace/PropertyView.h"

namespace
{
TEST(PropertyView, PluginsAppendTheEightKindsInOrder)
{
    CPropertyView* view = CGlobalWindows::GetPropertyView();
    ASSERT_NE(nullptr, view);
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
        ASSERT_LT(index, std::size(rows));
        wxPGProperty* row = *it;
        EXPECT_EQ(rows[index].label, row->GetLabel()) << index;
        EXPECT_EQ(rows[index].kind, row->GetClassInfo()) << index;
        EXPECT_EQ(rows[index].value, row->GetValueAsString()) << index;
    }
    EXPECT_EQ(std::size(rows), index);
    EXPECT_EQ(wxT("/tmp/x.c"), grid->GetPropertyByLabel(wxT("Path"))->GetValue().GetString()) << "the file keeps its path";
    view->Clear();
}
}
