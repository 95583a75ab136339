/*
 * Exercises the wrappers around rapidxml: text conversion, loading from a file or from memory,
 * lookups and edits through node handles, node lists, and the limit on nesting depth. A typical
 * test loads a short text into a CXmlDocumentWrapper, takes the root from AsNode and compares what
 * lookups return or what Print writes. The nesting tests set the count made by CXmlNesting beside
 * the outcome of a real load, with texts built by Nested or read from a table. Handles refer to
 * nodes inside the document, so a document has to stay alive and loaded while its handles are
 * used.
 */
#include <algorithm>
#include <clocale>
#include <iterator>
#include <stdexcept>
#include <string>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <rapidxml_print.hpp>

#include "base/RapidXMLWrapper.h"
#include "base/XmlDocumentWrapper.h"
#include "platform/XmlNesting.h"
#include "base/XmlNodelistWrapper.h"
#include "support/TestSupport.h"

namespace
{
std::string Print(CXmlDocumentWrapper& document)
{
    std::string text;
    // Without indenting, the output holds just the document's own characters and can be compared
    // as one literal.
    rapidxml::print(std::back_inserter(text), document.GetDocument(), rapidxml::print_no_indenting);
    return text;
}

std::vector<wxString> Names(const CXmlNodeWrapper::NodeList& nodes)
{
    std::vector<wxString> names;
    // Each node becomes "name=n", such as "item=1", so one comparison covers which nodes were
    // found and in what order.
    for (CXmlNodeWrapper::Node* node : nodes)
        names.push_back(RapidXMLWrapper::widen(node->name()) + wxT("=") + CXmlNodeWrapper(node).GetValue(wxT("n")));
    return names;
}

// Restores the ctype locale a test switched away from.
class CtypeLocale
{
public:
    // The name is copied into m_saved before the body runs, because a later setlocale call may
    // overwrite the string that the query returned.
    explicit CtypeLocale(const char* name) : m_saved(std::setlocale(LC_CTYPE, nullptr)) { std::setlocale(LC_CTYPE, name); }
    ~CtypeLocale() { std::setlocale(LC_CTYPE, m_saved.c_str()); }

private:
    std::string m_saved;
};
}

TEST(RapidXMLWrapper, NarrowAndWidenRoundTripEveryUtf8Length)
{
    // One, two, three and four bytes per character in UTF-8.
    const wxString text = wxString::FromUTF8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
    const std::string narrow = RapidXMLWrapper::narrow(text);
    EXPECT_EQ(narrow, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
    EXPECT_EQ(RapidXMLWrapper::widen(narrow), text);
    EXPECT_EQ(RapidXMLWrapper::narrow(wxString()), "");
    EXPECT_EQ(RapidXMLWrapper::widen(static_cast<const char*>(nullptr)), wxString());
}

TEST(RapidXMLWrapper, BytesNoCodePageReadsComeBackExactlyFromAnXmlFile)
{
    // A Latin-1 path in a settings file, a cut character, a byte no UTF-8 has.
    const std::string values[] = {"/home/j\xF6rg/caf\xE9.c", "cut\xE2\x82", "ok\xFFok"};
    const wxString dir = qmtest::MakeTempDir(wxT("xmlbytes"));
    for (const std::string& value : values)
    {
        const wxString file = dir + wxT("/paths.xml");
        ASSERT_TRUE(qmtest::WriteFile(file, "<paths><file path=\"" + value + "\"/></paths>"));
        CXmlDocumentWrapper document;
        ASSERT_TRUE(document.Load(qmtest::Narrow(file).c_str()));
        const wxString read = document.AsNode().FindNode(wxT("file")).GetValue(wxT("path"));
        // Bytes that are not valid UTF-8 have to survive the way into a wxString and back
        // unchanged, or a path read from the file would no longer name the same file.
        EXPECT_EQ(RapidXMLWrapper::narrow(read), value);
        // A replacement character would mean the original byte is lost, as every bad byte would
        // turn into the same character.
        EXPECT_EQ(read.Find(wxUniChar(0xFFFD)), wxNOT_FOUND) << value;
    }
    // The "C" locale cannot express the accented letter, so this shows that narrow writes UTF-8
    // whatever the locale is. The space after the escape in the literal ends it; the letters "ba"
    // would otherwise be read as further hex digits.
    CtypeLocale ascii("C");
    EXPECT_EQ(RapidXMLWrapper::narrow(wxString(L"caf\xE9 bar")), "caf\xC3\xA9 bar") << "no '?' for what the locale lacks";
}

TEST(XmlDocumentWrapper, LoadsFilesAndReportsFailures)
{
    const wxString dir = qmtest::MakeTempDir(wxT("xml"));
    CXmlDocumentWrapper document;

    const std::string missing = RapidXMLWrapper::narrow(dir + wxT("/missing.xml"));
    // Caught by hand rather than with EXPECT_THROW because the message, which must name the file,
    // is checked too.
    try
    {
        document.Load(missing.c_str());
        FAIL() << "a missing file must throw";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_EQ(std::string(error.what()), "cannot open file " + missing);
    }
    EXPECT_TRUE(document.AsNode().IsNull());
    EXPECT_THROW(document.Load(RapidXMLWrapper::narrow(dir).c_str()), std::runtime_error);

    const wxString unquoted = dir + wxT("/unquoted.xml");
    ASSERT_TRUE(qmtest::WriteFile(unquoted, "<root a=1/>"));
    // Malformed content is reported by returning false, while a file that cannot be read throws,
    // so a caller has to handle both.
    EXPECT_FALSE(document.Load(RapidXMLWrapper::narrow(unquoted).c_str()));
    EXPECT_TRUE(document.AsNode().IsNull());

    const wxString declOnly = dir + wxT("/decl.xml");
    ASSERT_TRUE(qmtest::WriteFile(declOnly, "<?xml version=\"1.0\"?>\n<!-- nothing else -->\n"));
    // A file without any element loads successfully yet has a null root, so a true result alone
    // does not promise a usable node.
    EXPECT_TRUE(document.Load(RapidXMLWrapper::narrow(declOnly).c_str()));
    EXPECT_TRUE(document.AsNode().IsNull());

    const wxString good = dir + wxT("/good.xml");
    // The byte order mark, the declaration and the comment must all be passed over before AsNode
    // reaches the root element.
    ASSERT_TRUE(qmtest::WriteFile(good, "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- c --><root v=\"a &amp; b\">t</root>"));
    ASSERT_TRUE(document.Load(RapidXMLWrapper::narrow(good).c_str()));
    EXPECT_EQ(document.AsNode().GetValue(wxT("v")), wxT("a & b"));
    EXPECT_EQ(document.AsNode().GetText(), wxT("t"));
}

TEST(XmlDocumentWrapper, LoadFromTextKeepsCompleteTopLevelNodesOnError)
{
    CXmlDocumentWrapper document;
    EXPECT_TRUE(document.LoadFromText("<a><b/></a>"));
    EXPECT_EQ(document.AsNode().FindNodes(wxT("b")).size(), 1u);

    // The first element was complete before the error and stays reachable, while the unfinished
    // second one is dropped. In the later text the only top-level element never completes, so
    // nothing is left.
    EXPECT_FALSE(document.LoadFromText("<first/><second><broken"));
    CXmlNodeWrapper root = document.AsNode();
    ASSERT_FALSE(root.IsNull());
    EXPECT_EQ(RapidXMLWrapper::widen(root.GetNode()->name()), wxT("first"));
    EXPECT_FALSE(document.LoadFromText("<root><unclosed></root>"));
    EXPECT_TRUE(document.AsNode().IsNull());
}

TEST(XmlNodeWrapper, GetIntValueReadsLikeTheRuntime)
{
    struct Case
    {
        const char* attribute;
        int expected;
    };
    // Leading digits count and the rest is ignored, so "12px" gives 12; text without a number
    // gives 0, and a value too large stops at the greatest int. Empty and missing attributes both
    // give -1, which a caller cannot tell from a stored -1.
    const Case cases[] = {
        {"", -1}, {"abc", 0}, {"12px", 12}, {" -7", -7}, {"+3", 3}, {"42", 42}, {"99999999999", 2147483647},
    };
    for (const Case& c : cases)
    {
        CXmlDocumentWrapper document;
        ASSERT_TRUE(document.LoadFromText(std::string("<r v=\"") + c.attribute + "\"/>"));
        EXPECT_EQ(document.AsNode().GetIntValue(wxT("v")), c.expected) << "value '" << c.attribute << "'";
        EXPECT_EQ(document.AsNode().GetIntValue(wxT("missing")), -1);
    }
}

TEST(XmlNodeWrapper, LookupsAreExactAndCoverDirectChildrenOnly)
{
    CXmlDocumentWrapper document;
    ASSERT_TRUE(document.LoadFromText(
        "<root item=\"attr\"><item n=\"1\"><item n=\"grandchild\"/></item><x n=\"2\"/>text<item n=\"3\"/></root>"));
    CXmlNodeWrapper root = document.AsNode();

    // The grandchild shares the name but is left out, and the matches come in document order.
    EXPECT_EQ(Names(root.FindNodes(wxT("item"))), (std::vector<wxString>{wxT("item=1"), wxT("item=3")}));
    EXPECT_TRUE(root.FindNodes(wxT("Item")).empty());
    EXPECT_TRUE(root.FindNode(wxT("x")).FindNodes(wxT("item")).empty());
    EXPECT_TRUE(root.FindNode(wxT("Item")).IsNull());
    EXPECT_EQ(root.FindNode(wxT("item")).GetValue(wxT("n")), wxT("1"));
    EXPECT_EQ(root.GetValue(wxT("item")), wxT("attr"));
    EXPECT_EQ(root.GetValue(wxT("Item")), wxT(""));

    // Data nodes have empty names, so the empty name finds the text.
    EXPECT_EQ(root.FindNode(wxT("")).GetText(), wxT("text"));
    // The two item elements, x and the text between them: text counts as a child node.
    EXPECT_EQ(root.ChildNodes().size(), 4u);
}

TEST(XmlNodeWrapper, EditingKeepsOrderAndStaysInTheDocument)
{
    CXmlDocumentWrapper document;
    ASSERT_TRUE(document.LoadFromText("<root a=\"1\" b=\"2\"><item/><keep/><item/><item/><other/></root><item/>"));
    CXmlNodeWrapper root = document.AsNode();

    // An existing attribute is changed in its place, while c, which is new, goes after b.
    root.SetValue(wxT("a"), wxString::FromUTF8("\xC3\xA9t\xC3\xA9"));
    root.SetValue(wxT("c"), wxT("<3 & \"q\""));
    // Removes the three direct children only; the item that follows root at the top level must
    // survive, as the printed text shows.
    root.RemoveNodes(wxT("item"));
    CXmlNodeWrapper added = root.AppendNode(wxT("added"), rapidxml::node_element);
    added.SetText(wxT("body"));
    added.SetValue(wxT("k"), wxT("v"));
    // A CDATA node prints no name, so "ignored" does not appear, and its text is written without
    // escaping.
    root.AppendNode(wxT("ignored"), rapidxml::node_cdata).SetText(wxT("raw <text>"));

    // The value of c contains double quotes, so the printer encloses it in single quotes instead
    // of escaping them.
    EXPECT_EQ(Print(document), "<root a=\"\xC3\xA9t\xC3\xA9\" b=\"2\" c='&lt;3 &amp; \"q\"'><keep/><other/>"
                               "<added k=\"v\">body</added><![CDATA[raw <text>]]></root><item/>");
    EXPECT_EQ(root.GetValue(wxT("a")), wxString::FromUTF8("\xC3\xA9t\xC3\xA9"));
}

TEST(XmlNodeWrapper, NullHandleIsHarmless)
{
    // Reads on a null handle give empty results, or -1 for an integer, and edits do nothing.
    // Lookups can therefore be chained without testing each step.
    CXmlNodeWrapper none;
    EXPECT_TRUE(none.IsNull());
    EXPECT_TRUE(none.FindNode(wxT("x")).IsNull());
    EXPECT_TRUE(none.FindNodes(wxT("x")).empty());
    EXPECT_TRUE(none.ChildNodes().empty());
    EXPECT_EQ(none.GetValue(wxT("x")), wxT(""));
    EXPECT_EQ(none.GetIntValue(wxT("x")), -1);
    EXPECT_EQ(none.GetText(), wxT(""));
    none.SetValue(wxT("x"), wxT("y"));
    none.SetText(wxT("y"));
    none.RemoveNodes(wxT("x"));
    EXPECT_TRUE(none.AppendNode(wxT("x"), rapidxml::node_element).IsNull());
}

TEST(XmlNodelistWrapper, ItemsAndIteration)
{
    CXmlNodelistWrapper empty;
    EXPECT_EQ(empty.size(), 0u);
    // An empty list answers any index with a null handle, whereas a filled list throws for an
    // index past its end, as item(3) does below.
    EXPECT_TRUE(empty.item(5).IsNull());
    EXPECT_TRUE(empty.begin() == empty.end());
    EXPECT_THROW(*empty.begin(), std::out_of_range);

    CXmlDocumentWrapper document;
    ASSERT_TRUE(document.LoadFromText("<r><s n=\"a\"/><s n=\"b\"/><s n=\"c\"/></r>"));
    CXmlNodelistWrapper list(document.AsNode().FindNodes(wxT("s")));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.item(2).GetValue(wxT("n")), wxT("c"));
    EXPECT_THROW(list.item(3), std::out_of_range);

    CXmlNodeIterator it = list.begin();
    ++it;
    ++it;
    EXPECT_EQ(it->GetValue(wxT("n")), wxT("c"));
    ++it;
    EXPECT_TRUE(it == list.end());
    // Advancing at the end stays there, so one step too many still compares equal to end().
    ++it;
    EXPECT_TRUE(it == list.end());

    const auto found = std::find_if(list.begin(), list.end(),
                                    [](const CXmlNodeWrapper& node) { return node.GetValue(wxT("n")) == wxT("b"); });
    ASSERT_TRUE(found != list.end());
    EXPECT_EQ(found->GetValue(wxT("n")), wxT("b"));
}

namespace
{
// An element `levels` deep, each level opened by `open` and closed by `close`.
std::string Nested(size_t levels, const std::string& open = "<a>", const std::string& close = "</a>")
{
    std::string text;
    for (size_t i = 0; i < levels; ++i)
        text += open;
    for (size_t i = 0; i < levels; ++i)
        text += close;
    return text;
}
}

TEST(XmlNesting, CountsTheLevelsTheParserRecursesInto)
{
    const size_t limit = 50;
    struct Case
    {
        const char* what;
        std::string open;
        std::string close;
    };
    // Each opening text adds exactly one level but carries characters that a naive count would
    // misread, such as a '>' inside a value or a tag inside a comment. With the limit at 50, fifty
    // levels pass and fifty-one do not.
    const Case cases[] = {
        {"plain elements", "<a>", "</a>"},
        {"attributes with both quotes", "<a x=\"1\" y='2'>", "</a>"},
        {"a '>' and a '/>' in a value", "<a x=\"/>\" y='>'>", "</a>"},
        {"a quote in a name", "<a\"b c\"d=\"v\">", "</a\"b>"},
        {"blanks around '='", "<a x = \"1\">", "</a>"},
        {"text and a comment", "<a>t<!-- <a> -->", "</a>"},
        {"a section", "<a><![CDATA[</a>]]>", "</a>"},
    };
    for (const Case& c : cases)
    {
        const std::string within = Nested(limit, c.open, c.close);
        const std::string beyond = Nested(limit + 1, c.open, c.close);
        EXPECT_TRUE(CXmlNesting::IsWithinLimit(within.data(), within.size(), limit)) << c.what;
        EXPECT_FALSE(CXmlNesting::IsWithinLimit(beyond.data(), beyond.size(), limit)) << c.what;
        CXmlDocumentWrapper document;
        // Loading the same text proves that the parser accepts the construct, so the count is
        // compared with something it really reads.
        EXPECT_TRUE(document.LoadFromText(within)) << c.what;
    }
    // Fifty-one empty elements side by side are still only one level deep.
    const std::string empty = Nested(limit + 1, "<a/>", "") + "<a></a>";
    EXPECT_TRUE(CXmlNesting::IsWithinLimit(empty.data(), empty.size(), limit)) << "empty elements take no level";
    // The quoted '<' inside the doctype must not count: with fifty real levels after it, one more
    // would exceed the limit.
    const std::string doctype = "<!DOCTYPE a [<!ENTITY e \"<\">]>" + Nested(limit);
    EXPECT_TRUE(CXmlNesting::IsWithinLimit(doctype.data(), doctype.size(), limit));
    // An unknown "<!" ends at its first '>', as the parser reads it.
    const std::string unknown = "<!x [ >" + Nested(limit + 1);
    // If the '[' were matched as in a doctype, the elements behind it would be swallowed and the
    // fifty-one levels missed.
    EXPECT_FALSE(CXmlNesting::IsWithinLimit(unknown.data(), unknown.size(), limit));
}

namespace
{
// The table of hostile texts the XML module's tests read too: each line
// verdict|prefix|unit|count|suffix|what.
struct HostileText
{
    std::string verdict;
    std::string text;
    std::string what;
};

std::vector<HostileText> HostileTexts()
{
    std::vector<HostileText> texts;
    std::ifstream table(QM_SOURCE_DIR "/tests/modules/fixtures/rapidxml/hostile.txt");
    std::string line;
    while (std::getline(table, line))
    {
        std::vector<std::string> fields;
        size_t start = 0;
        // Splits off at most five fields and leaves start just behind the fifth bar, so the
        // description may itself contain bars. For example "deep|x|<a>|3|y|many" gives the text
        // "x<a><a><a>y" and the description "many".
        for (size_t bar; fields.size() < 5 && (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
            fields.push_back(line.substr(start, bar - start));
        if (line.empty() || line[0] == '#' || fields.size() < 5)
            continue;
        HostileText hostile{fields[0], fields[1], line.substr(start)};
        for (size_t n = std::stoul(fields[3]); n > 0; --n)
            hostile.text += fields[2];
        hostile.text += fields[4];
        texts.push_back(hostile);
    }
    return texts;
}

// What the wrapper made of the text, in the table's words.
std::string Outcome(const std::string& text)
{
    CXmlDocumentWrapper document;
    if (document.LoadFromText(text))
        return "flat";
    // Asked only after a failed load, to tell a refusal for depth from a syntax error.
    return document.WasTooDeep() ? "deep" : "malformed";
}

// The texts whose outcome is not their verdict, one per line.
std::string Mismatches(const std::vector<HostileText>& texts)
{
    // Collected as text rather than asserted, because this also runs in a forked child whose test
    // failures would not reach the parent.
    std::string mismatches;
    for (const HostileText& hostile : texts)
    {
        const std::string outcome = Outcome(hostile.text);
        if (outcome != hostile.verdict)
            mismatches += hostile.what + ": " + outcome + "\n";
    }
    return mismatches;
}

#if !defined(__SANITIZE_ADDRESS__)
size_t AddressSpaceInUse()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    // The first field of statm is the total size in pages, so 1000 pages of 4096 bytes make
    // 4096000 bytes.
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}
#endif
}

TEST(XmlNesting, HostileTextsAreRefusedForTheirDepthAndForNothingElse)
{
    const std::vector<HostileText> texts = HostileTexts();
    // An unreadable or empty table would produce no mismatches and pass unnoticed without this
    // check.
    ASSERT_GT(texts.size(), 10u);
    EXPECT_EQ("", Mismatches(texts));
}

TEST(XmlNesting, WithLittleAddressSpaceOnlyTheDepthDecides)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer reserves more address space than any such limit allows";
#else
    const std::vector<HostileText> texts = HostileTexts();
    int pipeEnds[2];
    ASSERT_EQ(0, pipe(pipeEnds));
    // The limit applies to a whole process and the hard limit is lowered too, so a child takes it
    // and the test program keeps its own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        close(pipeEnds[0]);
        // The child may map 384 MiB, or 402653184 bytes, beyond what it already has.
        const rlim_t limit = AddressSpaceInUse() + (rlim_t(384) << 20);
        const rlimit little{limit, limit};
        // A limit that could not be set goes into the report, so the test cannot pass without one.
        const std::string report = setrlimit(RLIMIT_AS, &little) == 0 ? Mismatches(texts) : "no limit\n";
        const ssize_t written = write(pipeEnds[1], report.data(), report.size());
        // Leaves without running the exit handlers inherited from the parent; a short write turns
        // into exit code 1.
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    // The parent's copy of the writing end must be closed, or read would never see the end of the
    // data.
    close(pipeEnds[1]);
    std::string report;
    char chunk[4096];
    // Drained before waitpid, since a child whose report overfills the pipe would block in write
    // and never exit.
    for (ssize_t got; (got = read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        report.append(chunk, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ("", report);
#endif
}

TEST(XmlNesting, DocumentsDeepEnoughToOverflowTheStackAreRefused)
{
    const size_t deep = 400000;
    // Covers plain tags, a quote within a value, and a quote within a name with no closing tags at
    // all. Recursing once for each of the 400000 levels would exhaust the stack and end the whole
    // test run.
    const std::string variants[] = {Nested(deep), Nested(deep, "<a x=\"'\">", "</a>"), Nested(deep, "<a\"x=\"v\">", "")};
    for (const std::string& text : variants)
    {
        CXmlDocumentWrapper document;
        EXPECT_FALSE(document.LoadFromText(text));
        EXPECT_TRUE(document.AsNode().IsNull());
    }
    const wxString path = qmtest::MakeTempDir() + wxT("/deep.xml");
    ASSERT_TRUE(qmtest::WriteFile(path, Nested(deep)));
    CXmlDocumentWrapper document;
    EXPECT_FALSE(document.Load(qmtest::Narrow(path).c_str()));

    // Exactly kLimit levels are still accepted, and by a wrapper whose previous load was refused.
    const std::string generous = Nested(CXmlNesting::kLimit);
    EXPECT_TRUE(document.LoadFromText(generous)) << "real files stay far below the limit";
}

TEST(XmlDocumentWrapper, OnlyRegularFilesAreRead)
{
    const wxString dir = qmtest::MakeTempDir();
    const std::string pipe = qmtest::Narrow(dir + wxT("/pipe.xml"));
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    CXmlDocumentWrapper document;
    // Opening the pipe for reading would wait for a writer for ever.
    EXPECT_THROW(document.Load(pipe.c_str()), std::runtime_error);
    // A folder is refused by exception, like a missing file, not with the false that malformed
    // text gives.
    EXPECT_THROW(document.Load(qmtest::Narrow(dir).c_str()), std::runtime_error);
}
