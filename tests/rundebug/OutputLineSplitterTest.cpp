// Bytes of one stream become whole lines of text however they are cut.
#include <gtest/gtest.h>

#include "rundebug/OutputLineSplitter.h"

namespace
{
// Feeds the pieces in turn, then ends the stream; returns the text given
// after each piece and at the end, joined by "|".
std::string Feed(const std::vector<std::string>& pieces)
{
    COutputLineSplitter splitter;
    std::string result;
    for (const std::string& piece : pieces)
    {
        wxString text;
        splitter.Add(piece.data(), piece.size(), text);
        result += std::string(text.utf8_str()) + "|";
    }
    wxString text;
    splitter.Flush(text);
    return result + std::string(text.utf8_str());
}
}

TEST(OutputLineSplitter, LinesAreGivenWholeAndDecodedWithoutLoss)
{
    const struct
    {
        std::vector<std::string> pieces;
        std::string given;
    } cases[] = {
        {{"one\ntw", "o\nthree"}, "one\n|two\n|three"},
        {{"a\r\n", "\n"}, "a\r\n|\n|"},
        // A byte-order mark only at the start, even when it comes in parts.
        {{"\xEF\xBB", "\xBFx\n\xEF\xBB\xBFy\n"}, "|x\n\xEF\xBB\xBFy\n|"},
        {{"\xEF"}, "|\xC3\xAF"},
        // A character cut between pieces is decoded whole.
        {{"caf\xC3", "\xA9\n"}, "|caf\xC3\xA9\n|"},
        // Not UTF-8: that line as Latin-1, the others as UTF-8.
        {{"\xC3\xA9\n\xE9t\xE9\n\xE2\x82\xAC\n"}, "\xC3\xA9\n\xC3\xA9t\xC3\xA9\n\xE2\x82\xAC\n|"},
        {{"\xC0\xAF\n"}, "\xC3\x80\xC2\xAF\n|"},          // overlong
        {{"\xED\xA0\x80\n"}, "\xC3\xAD\xC2\xA0\xC2\x80\n|"},  // surrogate
        {{"\x04\n"}, "\x04\n|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.given, Feed(c.pieces));
}

TEST(OutputLineSplitter, AnOverlongLineIsGivenInPiecesCutBetweenCharacters)
{
    const size_t max = COutputLineSplitter::kMaxLine;
    // The cut would fall inside a two-byte character: it moves before it.
    std::string line(max - 1, 'x');
    line += "\xC3\xA9";
    line += std::string(10, 'y');
    COutputLineSplitter splitter;
    wxString text;
    splitter.Add(line.data(), line.size(), text);
    ASSERT_EQ(max, text.length());
    EXPECT_EQ(wxT('\n'), text.Last());
    text.clear();
    splitter.Add("\n", 1, text);
    EXPECT_EQ(wxString(wxT("\u00e9")) + wxString(10, wxT('y')) + wxT("\n"), text);
}
