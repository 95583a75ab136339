// The three XML texts plugins hand to the workspace views, read without a
// display: symbol outline, relation tree, local symbols; and the orders of
// the symbol view.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/XmlNesting.h"
#include "workspace/BrowseSymbolsReader.h"
#include "workspace/RelationReader.h"
#include "workspace/SymbolOutlineReader.h"

namespace
{
// Builds an expected entry in one expression. The scope is what the readers take from the
// attribute `local`, and the kind is the element's own tag name.
CSymbolItem Item(int line, int scope, const wxString& name, const wxString& kind)
{
    CSymbolItem item;
    item.line = line;
    item.scope = scope;
    item.name = name;
    item.kind = kind;
    return item;
}

std::vector<CSymbolItem> Outline(const std::string& xml, EXmlRead expected = EXmlRead::Read)
{
    // The list starts with one old entry so that both outcomes show: a successful read has to
    // replace it, while a failed or refused one has to leave "kept" in place.
    std::vector<CSymbolItem> entries{Item(99, 9, wxT("kept"), wxT("old"))};
    EXPECT_EQ(expected, CSymbolOutlineReader::Read(xml, entries)) << xml;
    return entries;
}

// Gives depth elements inside one another, so Nested(2) is <f name="n"><f name="n"></f></f>. Used
// alone, the outermost one is the root.
std::string Nested(size_t depth)
{
    std::string xml;
    for (size_t i = 0; i < depth; ++i)
        xml += "<f name=\"n\">";
    for (size_t i = 0; i < depth; ++i)
        xml += "</f>";
    return xml;
}

std::vector<wxString> Names(const std::vector<CSymbolItem>& items)
{
    std::vector<wxString> names;
    for (const CSymbolItem& item : items)
        names.push_back(item.name);
    return names;
}
}

TEST(SymbolOutlineReader, ReadsTheOutlineParserShape)
{
    // The root gives no entry, and "inner" follows its parent "M.open" in a flat list. Only its
    // scope of 1, from local="1", sets it apart.
    const auto entries = Outline("<?xml version=\"1.0\"?>\n<functions>\n"
                                 "  <function name=\"M.open\" line=\"3\" local=\"0\">\n"
                                 "    <function name=\"inner\" line=\"5\" local=\"1\"/>\n"
                                 "  </function>\n"
                                 "  <function name=\"close\" line=\"9\" local=\"0\"/>\n"
                                 "</functions>\n");
    const std::vector<CSymbolItem> expected{Item(3, 0, wxT("M.open"), wxT("function")),
                                            Item(5, 1, wxT("inner"), wxT("function")),
                                            Item(9, 0, wxT("close"), wxT("function"))};
    EXPECT_EQ(expected, entries);
}

TEST(SymbolOutlineReader, AttributesAndTheirDefaults)
{
    struct Case
    {
        const char* element;
        CSymbolItem expected;
    };
    // A missing line gives -1 and a missing local gives 0, but an attribute that is present and
    // empty gives -1 for both. Numbers are read from the front, with leading spaces and a sign
    // allowed: "12abc" is 12, and "x" has no digits and is 0. Of repeated attributes the first
    // counts, and attribute names must match in case.
    const Case cases[] = {
        {"<e/>", Item(-1, 0, wxT(""), wxT("e"))},
        {"<e line=\"\" local=\"\"/>", Item(-1, -1, wxT(""), wxT("e"))},
        {"<e line=\"12abc\" local=\"x\"/>", Item(12, 0, wxT(""), wxT("e"))},
        {"<e line=\"  -4\" local=\"+3\"/>", Item(-4, 3, wxT(""), wxT("e"))},
        {"<e name=\"a\" name=\"b\" line=\"1\" line=\"2\"/>", Item(1, 0, wxT("a"), wxT("e"))},
        {"<e Name=\"a\" LINE=\"1\"/>", Item(-1, 0, wxT(""), wxT("e"))},
        {"<e name=\"a&lt;b&amp;&#65;\"/>", Item(-1, 0, wxT("a<b&A"), wxT("e"))},
        {"<e name=\"caf\xC3\xA9\"/>", Item(-1, 0, wxString::FromUTF8("caf\xC3\xA9"), wxT("e"))},
        {"<e>text<!-- c --><![CDATA[x]]></e>", Item(-1, 0, wxT(""), wxT("e"))},
    };
    for (const Case& c : cases)
    {
        // Each element is read behind a UTF-8 byte order mark, which must not hinder finding the
        // root.
        const auto entries = Outline(std::string("\xEF\xBB\xBF<root>") + c.element + "</root>");
        ASSERT_EQ(1u, entries.size()) << c.element;
        EXPECT_EQ(c.expected, entries[0]) << c.element;
    }
}

TEST(SymbolOutlineReader, RootAndFurtherTopLevelElementsGiveNoEntries)
{
    // A root without children is still a complete read, so the old entry is replaced by an empty
    // list. Neither the root's own name nor anything in a second top-level element becomes an
    // entry.
    EXPECT_EQ(std::vector<CSymbolItem>{}, Outline("<root name=\"r\" line=\"1\"/><second><e name=\"x\"/></second>"));
    EXPECT_EQ(std::vector<wxString>{wxT("a")}, Names(Outline("<!-- c --><root><e name=\"a\"/></root><e name=\"b\"/>")));
}

TEST(SymbolOutlineReader, NestingIsFlattenedInDocumentOrder)
{
    // Each element comes before its children, and the children before the next sibling. The loose
    // text "t" adds nothing.
    const auto entries =
        Outline("<r><a name=\"1\"><b name=\"2\"><c name=\"3\"/></b><d name=\"4\"/></a>t<e name=\"5\"/></r>");
    EXPECT_EQ((std::vector<wxString>{wxT("1"), wxT("2"), wxT("3"), wxT("4"), wxT("5")}), Names(entries));
}

TEST(SymbolOutlineReader, TextsWithoutACompleteRootLeaveTheEntries)
{
    // In the fourth text the element "a" is complete, but its root is never closed, so nothing of
    // it is taken over and the old entry stays.
    for (const char* xml : {"", "   ", "<!-- only -->", "<root><e name=\"a\"/>", "<root><e name=\"a\"", "<<>"})
        EXPECT_EQ(std::vector<wxString>{wxT("kept")}, Names(Outline(xml, EXmlRead::NoRoot))) << xml;
    // Closing tags are not checked against their start tags.
    EXPECT_EQ(std::vector<wxString>{wxT("a")}, Names(Outline("<a><e name=\"a\"/></b>")));
    // A complete root followed by an error still counts.
    EXPECT_EQ(std::vector<wxString>{wxT("a")}, Names(Outline("<a><e name=\"a\"/></a><b")));
}

TEST(SymbolOutlineReader, DeepOutlinesReadWithinTheBoundAndAreRefusedPastIt)
{
    // kLimit levels are still read and give one entry fewer than that, since the outermost element
    // is the root. One level more is refused and leaves the old entry.
    EXPECT_EQ(CXmlNesting::kLimit - 1, Outline(Nested(CXmlNesting::kLimit)).size());
    EXPECT_EQ(std::vector<wxString>{wxT("kept")}, Names(Outline(Nested(CXmlNesting::kLimit + 1), EXmlRead::Refused)));
}

TEST(SymbolSort, ThreeOrdersWithTies)
{
    const std::vector<CSymbolItem> items{
        Item(5, 2, wxT("b"), wxT("k")), Item(3, 0, wxT("a"), wxT("k")), Item(5, 0, wxT("a"), wxT("k")),
        Item(-1, 1, wxT("c"), wxT("k")), Item(3, 2, wxT("B"), wxT("k")), Item(0, -1, wxT("a"), wxT("k")),
    };
    struct Case
    {
        int order;
        std::vector<std::pair<int, wxString>> expected;  // line, name
    };
    const Case cases[] = {
        // Position: by line, ties by name; no line comes first.
        {SORT_POSITION, {{-1, "c"}, {0, "a"}, {3, "B"}, {3, "a"}, {5, "a"}, {5, "b"}}},
        // Alphabetic: capitals before lower case (code order), ties by line.
        {SORT_ALPHABETIC, {{3, "B"}, {0, "a"}, {3, "a"}, {5, "a"}, {5, "b"}, {-1, "c"}}},
        // Type: by image index (an empty `local` is -1 and first), ties by line.
        {SORT_TYPE, {{0, "a"}, {3, "a"}, {5, "a"}, {-1, "c"}, {3, "B"}, {5, "b"}}},
    };
    for (const Case& c : cases)
    {
        std::vector<CSymbolItem> sorted = items;
        SortSymbolItems(sorted, c.order);
        std::vector<std::pair<int, wxString>> got;
        for (const CSymbolItem& item : sorted)
            got.emplace_back(item.line, item.name);
        EXPECT_EQ(c.expected, got) << "order " << c.order;
    }
}

TEST(RelationReader, ItemsBasePathAndLines)
{
    wxString base;
    std::vector<CRelationItem> items;
    ASSERT_EQ(EXmlRead::Read, CRelationReader::Read("<relation path=\"/src\">"
                                                    "<item path=\"/src/a.c\" line=\"12abc\" symbol=\"f\" text=\"f();\"/>"
                                                    "<other path=\"x\"/><Item path=\"y\"/>"
                                                    "<item path=\"/src/b.c\" symbol=\"g\"><item path=\"deep\"/></item>"
                                                    "</relation>",
                                                    base, items));
    EXPECT_EQ(wxT("/src"), base);
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ(wxT("/src/a.c"), items[0].path);
    EXPECT_EQ(12, items[0].line);
    EXPECT_EQ(wxT("f"), items[0].symbol);
    EXPECT_EQ(wxT("f();"), items[0].text);
    EXPECT_EQ(wxT("/src/b.c"), items[1].path);
    EXPECT_EQ(-1, items[1].line);
    EXPECT_EQ(wxT(""), items[1].text);
}

TEST(RelationReader, ATextCutShortKeepsTheItemsCompletedBeforeTheCut)
{
    const std::string full = "<r path=\"p\"><item path=\"a\" line=\"1\"/><!-- <item path=\"no\"/> -->"
                             "<item path=\"b\" line=\"2\">x</item><item path=\"c\" line=\"3\"/></r>";
    // The cuts below are measured from this point. Adding 12 goes past <item path=" and so ends
    // the text just inside the attribute's value.
    const size_t third = full.find("<item path=\"c\"");
    struct Case
    {
        std::string xml;
        size_t expected;
    };
    // An item counts once it is closed: cutting after the "x" leaves the second one open, so only
    // the first remains. The comment is cut behind the <item inside it, which must not count
    // either. In the row with the unquoted path reading stops at the error, so the sound item
    // after it is not reached.
    const Case cases[] = {
        {full.substr(0, third + 12), 2},                       // inside the third item's tag
        {full.substr(0, third), 2},                            // before it
        {full.substr(0, full.find("x</item>") + 1), 1},        // inside the second item
        {full.substr(0, full.find("<!--") + 10), 1},           // inside the comment
        {full.substr(0, 8), 0},                                // inside the root's tag
        {"<r path=\"p\"><item path=\"a\"/><item path=b/><item path=\"c\"/></r>", 1},  // an error, not a cut
        {full, 3},
    };
    for (const Case& c : cases)
    {
        wxString base;
        std::vector<CRelationItem> items;
        CRelationReader::Read(c.xml, base, items);
        EXPECT_EQ(c.expected, items.size()) << c.xml;
        // Where no item is expected the root's own tag is cut off, so there is no complete base
        // path to compare.
        if (c.expected > 0)
        {
            EXPECT_EQ(wxT("p"), base) << c.xml;
        }
    }
}

TEST(RelationReader, TooDeepIsRefused)
{
    wxString base;
    std::vector<CRelationItem> items;
    // The root plus kLimit levels is one too many. Item "a" is complete before the deep part
    // begins, yet the list stays empty: a text cut short keeps its items, a refused one gives
    // none.
    EXPECT_EQ(EXmlRead::Refused,
              CRelationReader::Read("<r><item path=\"a\"/>" + Nested(CXmlNesting::kLimit) + "</r>", base, items));
    EXPECT_TRUE(items.empty());
}

TEST(BrowseSymbolsReader, OnlyTheRootsSymbolChildren)
{
    std::vector<CSymbolEntry> entries;
    // The nested symbol and the capitalised "Symbol" are skipped, so five elements below the root
    // give three entries. An empty id becomes -1, " +8x" becomes 8, and a missing type is an empty
    // text.
    ASSERT_EQ(EXmlRead::Read,
              CBrowseSymbolsReader::Read("<symbols id=\"7\"><symbol id=\"3\" name=\"open\" type=\"function\">"
                                         "<symbol id=\"4\" name=\"nested\"/></symbol>"
                                         "<Symbol id=\"5\" name=\"capital\"/><symbol name=\"noid\" id=\"\"/>"
                                         "<symbol id=\" +8x\"/></symbols>",
                                         entries));
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ(3, entries[0].id);
    EXPECT_EQ(wxT("open"), entries[0].name);
    EXPECT_EQ(wxT("function"), entries[0].type);
    EXPECT_EQ(-1, entries[1].id);
    EXPECT_EQ(wxT("noid"), entries[1].name);
    EXPECT_EQ(8, entries[2].id);
    EXPECT_EQ(wxT(""), entries[2].type);

    std::vector<CSymbolEntry> none;
    // The symbol is complete but the root is not closed, so nothing is returned. The relation
    // reader would keep an item in the same place.
    EXPECT_EQ(EXmlRead::NoRoot, CBrowseSymbolsReader::Read("<symbols><symbol id=\"1\"/>", none));
    EXPECT_EQ(EXmlRead::Refused, CBrowseSymbolsReader::Read(Nested(CXmlNesting::kLimit + 1), none));
    EXPECT_TRUE(none.empty());
}

TEST(BrowseSymbolsReader, NeighbouringTypesCollapse)
{
    std::vector<CSymbolEntry> entries;
    // Only neighbours that are equal merge: A, A, B, A becomes A, B, A, and the last A stays
    // because B stands between.
    for (const wxChar* type : {wxT("A"), wxT("A"), wxT("B"), wxT("A")})
        entries.push_back(CSymbolEntry{0, wxT("n"), type});
    EXPECT_EQ((std::vector<wxString>{wxT("A"), wxT("B"), wxT("A")}), CollapsedTypes(entries));
    EXPECT_TRUE(CollapsedTypes({}).empty());
}
