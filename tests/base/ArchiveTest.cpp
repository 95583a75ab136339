/*
 * Pins down the XML that an archive writes and what it takes back. The archive tests lend a
 * stack-allocated root element to an Archive, which adds child elements on writing and searches
 * them by element type and Name on reading; nothing can be read or written until a node has been
 * set. Exact text is compared through one helper, and a small serialized class shows how objects
 * nest. The last test loads a toolbar from an XRC resource, with the custom handler registered
 * before the load.
 */
#include <map>
#include <vector>
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sstream.h>
#include <wx/toolbar.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include "base/Archive.h"
#include "base/wxToolBarAddOnXmlHandler.h"
#include "support/TestSupport.h"

namespace
{
// The archive's tree as text, without the declaration, for exact comparisons.
wxString Text(wxXmlNode* root)
{
    // The document takes ownership of the root it is given and deletes it when it goes. The
    // callers pass nodes that live on their stack, so the root has to be detached again before
    // returning.
    wxXmlDocument document;
    document.SetRoot(root);
    wxStringOutputStream out;
    document.Save(out, wxXML_NO_INDENTATION);
    document.DetachRoot();
    wxString text = out.GetString();
    text = text.AfterFirst(wxT('\n'));
    text.Trim();
    return text;
}

class Window : public SerializedObject
{
public:
    wxSize size;
    wxString title;
    void Serialize(Archive& arch) override
    {
        arch.Write(wxT("size"), size);
        arch.Write(wxT("title"), title);
    }
    void DeSerialize(Archive& arch) override
    {
        arch.Read(wxT("size"), size);
        arch.Read(wxT("title"), title);
    }
};
}

TEST(Archive, WritesOneElementPerValueInTheDocumentedForm)
{
    wxXmlNode root(wxXML_ELEMENT_NODE, wxT("root"));
    Archive arch;
    arch.SetXmlNode(&root);
    wxArrayString items;
    items.Add(wxT("a"));
    items.Add(wxT("b"));
    StringMap hashed;
    hashed[wxT("k")] = wxT("v");
    std::map<wxString, wxString> ordered{{wxT("x"), wxT("1 < 2")}};

    EXPECT_TRUE(arch.Write(wxT("b"), true));
    EXPECT_TRUE(arch.Write(wxT("i"), -5));
    EXPECT_TRUE(arch.Write(wxT("l"), 70000L));
    // An unsigned int has no element type of its own: it is stored as a long, and the read of an
    // unsigned int finds it there.
    EXPECT_TRUE(arch.Write(wxT("u"), 7u));
    EXPECT_TRUE(arch.Write(wxT("s"), wxT("text")));
    EXPECT_TRUE(arch.Write(wxT("f"), wxFileName(wxT("/tmp/x.lua"))));
    EXPECT_TRUE(arch.Write(wxT("a"), items));
    EXPECT_TRUE(arch.Write(wxT("h"), hashed));
    EXPECT_TRUE(arch.Write(wxT("m"), ordered));
    EXPECT_TRUE(arch.Write(wxT("z"), wxSize(3, 4)));
    EXPECT_TRUE(arch.Write(wxT("p"), wxPoint(-1, 2)));
    // A colour that wxWidgets knows by name is stored as that name, so 255, 0, 0 becomes red and
    // has to be resolved back when read.
    EXPECT_TRUE(arch.Write(wxT("c"), wxColour(255, 0, 0)));
    EXPECT_TRUE(arch.WriteCData(wxT("d"), wxT("  <raw>  ")));

    EXPECT_EQ(Text(&root),
              wxT("<root><bool Value=\"1\" Name=\"b\"/><int Value=\"-5\" Name=\"i\"/>")
              wxT("<long Value=\"70000\" Name=\"l\"/><long Value=\"7\" Name=\"u\"/>")
              wxT("<wxString Value=\"text\" Name=\"s\"/><wxString Value=\"/tmp/x.lua\" Name=\"f\"/>")
              wxT("<wxArrayString Name=\"a\"><wxString Value=\"a\"/><wxString Value=\"b\"/></wxArrayString>")
              wxT("<StringMap Name=\"h\"><MapEntry Key=\"k\" Value=\"v\"/></StringMap>")
              wxT("<std_string_map Name=\"m\"><MapEntry Key=\"x\">1 &lt; 2</MapEntry></std_string_map>")
              wxT("<wxSize Name=\"z\" x=\"3\" y=\"4\"/><wxPoint Name=\"p\" x=\"-1\" y=\"2\"/>")
              wxT("<wxColour Value=\"red\" Name=\"c\"/><CData Name=\"d\"><![CDATA[  <raw>  ]]></CData></root>"));

    bool b = false;
    int i = 0;
    long l = 0;
    unsigned int u = 0;
    wxString s;
    wxFileName f;
    // The array and the map start with an entry that was not written. The later comparison with
    // what was written fails unless a read empties its container first.
    wxArrayString a(1, wxT("stale"));
    StringMap h;
    std::map<wxString, wxString> m{{wxT("stale"), wxT("")}};
    wxSize z;
    wxPoint p;
    wxColour c;
    wxString d;
    EXPECT_TRUE(arch.Read(wxT("b"), b) && arch.Read(wxT("i"), i) && arch.Read(wxT("l"), l) && arch.Read(wxT("u"), u));
    EXPECT_TRUE(arch.Read(wxT("s"), s) && arch.Read(wxT("f"), f) && arch.Read(wxT("a"), a) && arch.Read(wxT("h"), h));
    EXPECT_TRUE(arch.Read(wxT("m"), m) && arch.Read(wxT("z"), z) && arch.Read(wxT("p"), p) && arch.Read(wxT("c"), c));
    EXPECT_TRUE(arch.ReadCData(wxT("d"), d));
    EXPECT_TRUE(b);
    EXPECT_EQ(i, -5);
    EXPECT_EQ(l, 70000L);
    EXPECT_EQ(u, 7u);
    EXPECT_EQ(s, wxT("text"));
    EXPECT_EQ(f.GetFullPath(), wxT("/tmp/x.lua"));
    EXPECT_EQ(a, items);
    EXPECT_EQ(h[wxT("k")], wxT("v"));
    EXPECT_EQ(m, ordered);
    EXPECT_EQ(z, wxSize(3, 4));
    EXPECT_EQ(p, wxPoint(-1, 2));
    EXPECT_EQ(c, wxColour(255, 0, 0));
    // The element keeps the blanks around CDATA text, but ReadCData hands it back trimmed.
    EXPECT_EQ(d, wxT("<raw>"));
}

TEST(Archive, ReadsFailWithoutAMatchingElementOrNode)
{
    wxXmlNode root(wxXML_ELEMENT_NODE, wxT("root"));
    Archive arch;
    int value = 42;
    EXPECT_FALSE(arch.Write(wxT("x"), 1));
    EXPECT_FALSE(arch.Read(wxT("x"), value));
    arch.SetXmlNode(&root);
    // Plain values are appended without looking for an earlier one of the same name. The tree now
    // holds x=1 and x=2, and a read gets the first, 1.
    arch.Write(wxT("x"), 1);
    arch.Write(wxT("x"), 2);
    EXPECT_FALSE(arch.Read(wxT("X"), value));
    long asLong = 9;
    // The element type counts as well as the name: x exists as an int, so asking for a long finds
    // nothing and leaves the variable at 9.
    EXPECT_FALSE(arch.Read(wxT("x"), asLong));
    EXPECT_EQ(asLong, 9);
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(arch.Read(wxT("x"), value));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(FindNodeByName(nullptr, wxT("int"), wxT("x")), nullptr);
    EXPECT_EQ(FindNodeByName(&root, wxT("int"), wxT("x")), root.GetChildren());

    // An element that has the right type and name but no Value attribute also fails, and the
    // caller's colour stays as it was.
    wxColour colour(1, 2, 3);
    (new wxXmlNode(&root, wxXML_ELEMENT_NODE, wxT("wxColour")))->AddAttribute(wxT("Name"), wxT("empty"));
    EXPECT_FALSE(arch.Read(wxT("empty"), colour));
    EXPECT_EQ(colour, wxColour(1, 2, 3));
}

TEST(Archive, SerializedObjectsReplaceTheirElement)
{
    wxXmlNode root(wxXML_ELEMENT_NODE, wxT("root"));
    Archive arch;
    arch.SetXmlNode(&root);
    Window window;
    window.size = wxSize(10, 20);
    window.title = wxT("first");
    EXPECT_TRUE(arch.Write(wxT("main"), &window));
    window.title = wxT("second");
    // Unlike plain values, an object written under a name already taken replaces the earlier
    // element, so the text below has one main element with the second title.
    EXPECT_TRUE(arch.Write(wxT("main"), &window));
    EXPECT_EQ(Text(&root), wxT("<root><SerializedObject Name=\"main\"><wxSize Name=\"size\" x=\"10\" y=\"20\"/>")
                           wxT("<wxString Value=\"second\" Name=\"title\"/></SerializedObject></root>"));
    Window read;
    EXPECT_TRUE(arch.Read(wxT("main"), &read));
    EXPECT_EQ(read.size, wxSize(10, 20));
    EXPECT_EQ(read.title, wxT("second"));
    EXPECT_FALSE(arch.Read(wxT("other"), &read));
}

TEST(Archive, TabInfoListsRoundTrip)
{
    wxXmlNode root(wxXML_ELEMENT_NODE, wxT("root"));
    Archive arch;
    arch.SetXmlNode(&root);
    TabInfo tab;
    tab.SetFileName(wxT("/src/a.lua"));
    tab.SetFirstVisibleLine(10);
    tab.SetCurrentLine(12);
    tab.SetBookmarks(wxArrayString(1, wxT("3")));
    EXPECT_TRUE(arch.Write(wxT("tabs"), std::vector<TabInfo>{tab, TabInfo()}));

    // Starts with five entries so that the size check shows the list being replaced, not appended
    // to: 2 remain, not 7.
    std::vector<TabInfo> tabs(5);
    ASSERT_TRUE(arch.Read(wxT("tabs"), tabs));
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].GetFileName(), wxT("/src/a.lua"));
    EXPECT_EQ(tabs[0].GetFirstVisibleLine(), 10);
    EXPECT_EQ(tabs[0].GetCurrentLine(), 12);
    EXPECT_EQ(tabs[0].GetBookmarks(), wxArrayString(1, wxT("3")));
    EXPECT_EQ(tabs[1].GetFileName(), wxT(""));
}

TEST(ToolBarAddOnXmlHandler, BuildsAFreeStandingToolbar)
{
    wxInitAllImageHandlers();
    const wxString path = qmtest::MakeTempDir(wxT("xrc")) + wxT("/toolbar.xrc");
    ASSERT_TRUE(qmtest::WriteFile(path, R"(<?xml version="1.0"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxToolBarAddOn" name="addon">
    <style>wxTB_FLAT|wxTB_HORIZONTAL</style>
    <bitmapsize>32,32</bitmapsize>
    <object class="tool" name="tool_new"><label>New</label><bitmap stock_id="wxART_NEW" stock_client="wxART_MENU"/><tooltip>New file</tooltip></object>
    <object class="separator"/>
    <object class="tool" name="tool_check"><label>Check</label><bitmap stock_id="wxART_FIND"/><toggle>1</toggle><disabled>1</disabled></object>
    <object class="wxButton" name="button"><label>Go</label></object>
  </object>
</resource>
)"));
    wxXmlResource resources(wxXRC_NO_RELOADING);
    resources.AddHandler(new wxToolBarAddOnXmlHandler);
    resources.InitAllHandlers();
    ASSERT_TRUE(resources.Load(path));

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("toolbars"));
    wxToolBar* toolbar = wxDynamicCast(resources.LoadObject(frame, wxT("addon"), wxT("wxToolBarAddOn")), wxToolBar);
    ASSERT_NE(toolbar, nullptr);
    // The standard toolbar handler would attach the bar to its parent frame; this one must leave
    // the frame without one.
    EXPECT_EQ(frame->GetToolBar(), nullptr);
    // The separator counts too: two tools, one separator and the button make 4, with the button at
    // position 3 counted from zero.
    EXPECT_EQ(toolbar->GetToolsCount(), 4u);

    const int newId = wxXmlResource::GetXRCID(wxT("tool_new"));
    const int checkId = wxXmlResource::GetXRCID(wxT("tool_check"));
    const wxToolBarToolBase* newTool = toolbar->FindById(newId);
    ASSERT_NE(newTool, nullptr);
    EXPECT_EQ(newTool->GetShortHelp(), wxT("New file"));
    // The menu-sized image sits in the middle of the toolbar's larger square.
    const wxBitmap centred = newTool->GetNormalBitmap();
    ASSERT_EQ(centred.GetSize(), wxSize(32, 32));
    const wxImage image = centred.ConvertToImage();
    EXPECT_TRUE(image.IsTransparent(0, 0));
    EXPECT_TRUE(image.IsTransparent(31, 31));
    const wxToolBarToolBase* checkTool = toolbar->FindById(checkId);
    ASSERT_NE(checkTool, nullptr);
    EXPECT_EQ(checkTool->GetKind(), wxITEM_CHECK);
    EXPECT_FALSE(toolbar->GetToolEnabled(checkId));
    EXPECT_TRUE(toolbar->GetToolByPos(3)->IsControl());
    // Destroying a frame is put off until idle time, so pending events are pumped for it to go
    // before the next test.
    frame->Destroy();
    qmtest::PumpPending();
}
