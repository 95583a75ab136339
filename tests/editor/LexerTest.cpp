// The program's lexers on in-memory documents: style runs and fold levels for
// small texts, with LF and CR LF line ends.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "LexerTestSupport.h"
#include "editor/RawMessageGuard.h"
#include "editor/lexers/LexerCatalogue.h"
#include "editor/lexers/LexerIds.h"
#include "editor/lexers/LexerInstance.h"
#include "editor/lexers/LexerModule.h"
#include "editor/lexers/LexerModules.h"
#include "editor/lexers/LineEnds.h"
#include "editor/lexers/WordList.h"

using lextest::Colour;
using lextest::FoldLevels;
using lextest::Job;

namespace
{
struct Case
{
    const char* text;
    // One character for each byte of the text, line ends included, so both strings have the same
    // length.
    const char* styles;
};

// Checks each case as written and, for line-based lexers, with CR LF line ends
// and with lone CR line ends.
void ExpectStyles(int lexer, const std::vector<Case>& cases, const std::map<int, std::string>& lists = {},
                  bool alsoCrLf = true)
{
    for (const Case& c : cases)
    {
        EXPECT_EQ(Colour({lexer, c.text, lists, {}}), c.styles) << "text: " << c.text;
        // Texts that already contain CR LF, such as the BibTeX ones, must switch this off, and
        // then give their line ends in the cases themselves.
        if (alsoCrLf)
        {
            const std::string crlf = lextest::WithCrLf(c.text);
            EXPECT_EQ(Colour({lexer, crlf, lists, {}}), lextest::StylesWithCrLf(c.text, c.styles))
                << "CR LF text: " << c.text;
            // A lone CR takes one byte just as LF does, so the expected styles hold unchanged.
            // With CR LF the style string has to grow along with the text.
            EXPECT_EQ(Colour({lexer, lextest::WithCr(c.text), lists, {}}), c.styles) << "CR text: " << c.text;
        }
    }
}

// Checks that colouring [start, end), with the style a whole run left before
// start, styles that part as the whole run did (and nothing else).
void ExpectRangeAsWhole(int lexer, const std::string& text, Sci_Position start, Sci_Position end,
                        const std::map<int, std::string>& lists = {})
{
    // Runs the lexer over the whole text for reference, wipes the styles, then runs only the range
    // on a new instance. The range must start at 1 or later, because the style before it is read.
    StringLexDocument document(text);
    lextest::RunWhole(document, {lexer, text, lists, {}});
    const std::string whole = lextest::StyleString(document);
    // Has to be read before the styles are wiped, since it is what the range run gets to know of
    // the text before it.
    const int initStyle = document.StyleAt(start - 1);
    // With all styles at 0, any other style written outside the range shows up in the comparison,
    // and the lexer cannot lean on styles left by the whole run.
    document.FillStyles(0);
    // A new instance carries nothing over from the whole run, so it needs the word lists again.
    LexerInstance instance(*LexerCatalogue::Find(lexer));
    for (const auto& list : lists)
        instance.SetWordList(list.first, list.second.c_str());
    instance.Run(document, static_cast<Sci_PositionU>(start), end - start, initStyle, false);
    EXPECT_EQ(lextest::StyleString(document),
              std::string(start, '0') + whole.substr(start, end - start) + std::string(text.size() - end, '0'))
        << "text: " << text << " from " << start << " to " << end;
}

// Lines starting with '#' count as building lines and all others as output. The span is left
// untouched, so no link is marked.
int BuildingHook(int, const char* line, unsigned int&, unsigned int&)
{
    return line[0] == '#' ? SCLEX_GCC_BUILDING : SCLEX_GCC_OUTPUT;
}

// Reports the same span for every line whatever it says: five characters from offset 3, which are
// offsets 3 to 7.
int LinkHook(int, const char*, unsigned int& spanStart, unsigned int& spanLength)
{
    spanStart = 3;
    spanLength = 5;
    return SCLEX_GCC_ERROR;
}

// Installs a colour hook for one test and removes it afterwards.
class HookScope
{
public:
    // The setter is kept so that the destructor clears the same hook. The hook outlives a single
    // lexer run, so without the scope it would change the results of later tests.
    HookScope(void (*setter)(OutputColourFunction), OutputColourFunction hook) : m_setter(setter)
    {
        m_setter(hook);
    }
    // Clears the hook rather than bringing back an earlier one, so two scopes for the same setter
    // must not overlap.
    ~HookScope() { m_setter(nullptr); }

private:
    void (*m_setter)(OutputColourFunction);
};

// Short names for the expected fold levels: a line one level deep is B + 1, and a line that opens
// a fold has H added with a bitwise or.
const int H = QM_FOLDLEVELHEADERFLAG;
const int W = QM_FOLDLEVELWHITEFLAG;
const int B = QM_FOLDLEVELBASE;
}

// ---- the framework ----

TEST(LineEnds, LfCrLfAndALoneCrEachEndALine)
{
    struct LineEndCase
    {
        const char* text;
        Sci_Position from;
        Sci_Position end;
        // The position of the line end's last byte, or the end of the range when there is none.
        Sci_Position expected;
    };
    // In "ab\r\ncd" the line ends at the LF, position 3, not at the CR. In "\r\r\n" the first CR
    // is a line end by itself, while the second belongs to the LF, so starting from 1 gives 2.
    const std::vector<LineEndCase> cases = {
        {"ab\ncd", 0, 6, 2},    {"ab\r\ncd", 0, 6, 3}, {"ab\rcd", 0, 5, 2},   {"ab\r", 0, 3, 2},
        {"a\rb\nc", 0, 5, 1},   {"\r\r\n", 0, 3, 0},   {"\r\r\n", 1, 3, 2}, {"abc", 0, 3, 3},
        {"ab\ncd\n", 3, 6, 5}, {"ab\n", 3, 3, 3},
        // A carriage return just before the end is judged by the byte past it.
        {"ab\r\ncd", 0, 3, 3}, {"ab\rcd", 0, 3, 2},
    };
    for (const LineEndCase& c : cases)
    {
        const Sci_Position length = static_cast<Sci_Position>(std::strlen(c.text));
        // The length is that of the whole text, not the range. That lets a CR at the last place of
        // the range be checked against the byte after it.
        EXPECT_EQ(LineEnds::NextLineEnd(c.text, length, c.from, c.end), c.expected)
            << "text: " << c.text << " from " << c.from << " to " << c.end;
        // Checks the two functions against each other: no position that NextLineEnd passed over
        // may be a line end for IsLineEnd.
        for (Sci_Position pos = c.from; pos < c.expected; ++pos)
        {
            EXPECT_FALSE(LineEnds::IsLineEnd(c.text, length, pos)) << c.text << " at " << pos;
        }
        // When the result equals the end of the range no line end was found, so there is nothing
        // to confirm.
        if (c.expected < c.end)
        {
            EXPECT_TRUE(LineEnds::IsLineEnd(c.text, length, c.expected)) << c.text << " at " << c.expected;
        }
    }
}

TEST(StringLexDocument, LinesStartAfterEachLineEnd)
{
    // An empty text still has one line, and a line end at the very end opens one more, empty line.
    // In "a\nb\r\nc\rd" the CR LF pair at 3 and 4 counts once, so the next line starts at 5.
    const std::vector<std::pair<std::string, std::vector<Sci_Position>>> cases = {
        {"", {0}},
        {"a", {0}},
        {"a\nb\r\nc\rd", {0, 2, 5, 7}},
        {"\r", {0, 1}},
        {"a\r\n", {0, 3}},
        {"\r\r\n\n", {0, 1, 3, 4}},
    };
    for (const auto& c : cases)
    {
        const StringLexDocument document(c.first);
        std::vector<Sci_Position> starts;
        for (Sci_Position line = 0; line < document.LineCount(); ++line)
            starts.push_back(document.LineStart(line));
        EXPECT_EQ(starts, c.second) << c.first;
        for (Sci_Position line = 0; line < document.LineCount(); ++line)
            EXPECT_EQ(document.LineFromPosition(document.LineStart(line)), line) << c.first;
    }
}

TEST(LexerCatalogue, FindsEachLexerByNumberAndName)
{
    const std::vector<std::pair<int, const char*>> lexers = {
        {49, "bib"}, {80, "cmake"}, {141, "abap"}, {150, "gcc"}, {151, "fif"}, {152, "svn"}, {153, "cppcheck"}};
    for (const auto& lexer : lexers)
    {
        const LexerModule* byNumber = LexerCatalogue::Find(lexer.first);
        ASSERT_NE(byNumber, nullptr) << lexer.second;
        // Compares addresses: both lookups must give the same module object, not just equal ones.
        EXPECT_EQ(byNumber, LexerCatalogue::Find(lexer.second));
        EXPECT_STREQ(byNumber->GetName(), lexer.second);
        EXPECT_EQ(byNumber->GetStyleBitsNeeded(), 5);
    }
    // Scintilla's own C++ lexer is not part of this catalogue, neither by its number nor by its
    // name.
    EXPECT_EQ(LexerCatalogue::Find(3), nullptr);
    EXPECT_EQ(LexerCatalogue::Find("cpp"), nullptr);
    EXPECT_EQ(lmGcc.DescribeWordListSets(), "Internal Commands\nExternal Commands");
    EXPECT_EQ(lmABAP.GetNumWordLists(), 8);
    EXPECT_EQ(lmBiB.DescribeWordListSets(), "Fields");
}

namespace
{
// Every match of the pattern's first group in the files.
std::set<std::string> Matches(const std::vector<std::filesystem::path>& files, const std::regex& pattern)
{
    // A set, so repeated matches count once. Checks that care about duplicates need a separate
    // count.
    std::set<std::string> found;
    for (const std::filesystem::path& file : files)
    {
        std::ifstream in(file);
        // The extra parentheses around the first iterator keep this from being parsed as the
        // declaration of a function.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The iterator refers to the text and the pattern without copying them, so both must live
        // as long as the loop.
        for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
            found.insert((*it)[1].str());
    }
    return found;
}
} // namespace

// A lexer file's module is reachable only through the catalogue's list and
// the declarations it reads: a module left out of either is dropped by the
// linker or never found, and nothing else would say so.
TEST(LexerCatalogue, ListsEveryLexerModuleDefinedInTheLexerFiles)
{
    // The test reads the source files when it runs, so the source tree must be present at the path
    // given at build time.
    const std::filesystem::path folder = std::filesystem::path(QM_SOURCE_DIR) / "editor" / "lexers";
    std::vector<std::filesystem::path> sources;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".cpp")
            sources.push_back(entry.path());
    // The leading line end ties the match to the start of a line, which leaves out indented text
    // and the extern declarations.
    const std::set<std::string> defined = Matches(sources, std::regex(R"(\nconst LexerModule (lm\w+)\()"));
    // The pattern itself contains a closing parenthesis followed by a quote, which would end a
    // plain raw string, hence the delimiter. It captures the lexer's name instead of the
    // variable's.
    const std::set<std::string> named =
        Matches(sources, std::regex(R"re(\nconst LexerModule lm\w+\(\w+, "(\w+)")re"));
    // If the definitions were ever written in another form, the patterns would find nothing and
    // the loop over the names would pass without checking anything.
    ASSERT_FALSE(defined.empty());

    EXPECT_EQ(defined, Matches({folder / "LexerModules.h"}, std::regex(R"(extern const LexerModule (lm\w+);)")));
    EXPECT_EQ(defined, Matches({folder / "LexerCatalogue.cpp"}, std::regex(R"(&(lm\w+))")));
    // The sets above hide duplicates, so only this count notices a module that is listed twice.
    EXPECT_EQ(LexerCatalogue::Modules().size(), defined.size());
    for (const std::string& name : named)
        EXPECT_NE(LexerCatalogue::Find(name.c_str()), nullptr) << name;
}

// ---- gcc and cppcheck ----

TEST(GccLexer, CompleteLinesAreOutputAndAnUnfinishedLastLineKeepsItsStyle)
{
    for (int lexer : {SCLEX_GCC, SCLEX_CPPCHECK})
    {
        for (const std::string& eol : {std::string("\n"), std::string("\r\n"), std::string("\r")})
        {
            const std::string text = "make[1]: Entering directory '/src'" + eol + "cc -c a.c" + eol + "partial";
            StringLexDocument document(text);
            // Style 9 marks the bytes the lexer did not touch, which a fill of 0 could not tell
            // from a style it wrote.
            document.FillStyles(9);
            lextest::RunWhole(document, {lexer, text, {}, {}});
            // The 7 is the length of "partial". Everything before it belongs to complete lines,
            // whose line ends are styled with them.
            const std::size_t unfinished = text.size() - 7;
            EXPECT_EQ(lextest::StyleString(document), std::string(unfinished, '5') + "9999999") << lexer;
            for (Sci_Position line = 0; line < document.LineCount(); ++line)
                EXPECT_EQ(document.GetLevel(line), B) << lexer;
        }
    }
}

TEST(GccLexer, ARangeEndingBetweenCrAndLfHasNoCompleteLine)
{
    const std::string text = "ab\r\ncd\n";
    StringLexDocument document(text);
    document.FillStyles(9);
    LexerInstance lexer(lmGcc);
    // The range holds "ab\r" and the document goes on with LF, so the CR does not end the line yet
    // and nothing is styled.
    lexer.Run(document, 0, 3, 0, false);
    EXPECT_EQ(lextest::StyleString(document), "9999999");
    // With the LF inside the range the line is complete, and exactly its four bytes change from 9
    // to 5.
    lexer.Run(document, 0, 4, 0, false);
    EXPECT_EQ(lextest::StyleString(document), "5555999");
}

TEST(GccLexer, HookMarksAFileLinkSpanWithinTheLine)
{
    {
        // Three bytes before the link get the hook's style 1, five get 4, and the remaining three,
        // line end included, get 1 again. The other lexer ignores this hook, because each has its
        // own.
        HookScope hook(SetGccColourFunction, LinkHook);
        EXPECT_EQ(Colour({SCLEX_GCC, "0123456789\n", {}, {}}), "11144444111");
        EXPECT_EQ(Colour({SCLEX_CPPCHECK, "0123456789\n", {}, {}}), "55555555555");
    }
    HookScope hook(SetCppCheckColourFunction, LinkHook);
    EXPECT_EQ(Colour({SCLEX_CPPCHECK, "0123456789\r\n", {}, {}}), "111444441111");
    EXPECT_EQ(Colour({SCLEX_GCC, "0123456789\n", {}, {}}), "55555555555");
}

TEST(GccLexer, BuildingLinesOpenFoldsAndAHeaderBeforeAHeaderHoldsNothing)
{
    // "#a" opens a fold over b and c. "#d" is followed at once by another building line, so it
    // stays at the base without a header flag, and "#e" opens the next fold.
    HookScope hook(SetGccColourFunction, BuildingHook);
    for (const std::string& text : {std::string("#a\nb\nc\n#d\n#e\nf\n"), lextest::WithCrLf("#a\nb\nc\n#d\n#e\nf\n")})
        EXPECT_EQ(FoldLevels({SCLEX_GCC, text, {}, {}}),
                  (std::vector<int>{B | H, B + 1, B + 1, B, B | H, B + 1, B}));
}

// ---- find in files ----

TEST(FifLexer, ColoursLinesByTheirFirstCharacter)
{
    // In "  12: [scope] text" the number, its colon and the blank are 3, the bracketed part with
    // the blank after it is 5, and the rest is 2. A colon or closing bracket at the start of a
    // line is not enough for either, so those lines are plain 2.
    ExpectStyles(SCLEX_FIF, {
                                {"  12: [scope] text\n", "3333335555555522222"},
                                {"  12: text\n", "33333322222"},
                                {"src/file.c:\n", "111111111111"},
                                {"-project\n", "444444444"},
                                {"=end\n", "00000"},
                                {"[x] y\n", "555522"},
                                {":ab\n", "2222"},
                                {"]ab\n", "2222"},
                                {" no colon\n", "2222222222"},
                                {"\n", "1"},
                            });
}

TEST(FifLexer, ProjectsHoldFilesAndFilesHoldMatches)
{
    // A project is at level 1, a file at 2 and a match at 3. The "=" line falls back to the base
    // and so closes both folds.
    const std::string text = "-proj\nfile.c\n  1: a\n  2: b\n=\n";
    const std::vector<int> expected = {B | H | 1, B | H | 2, B + 3, B + 3, B, B};
    EXPECT_EQ(FoldLevels({SCLEX_FIF, text, {}, {}}), expected);
    EXPECT_EQ(FoldLevels({SCLEX_FIF, lextest::WithCrLf(text), {}, {}}), expected);
    // Files keep level 2 even without a project above them, and a.c gets no header flag because no
    // match follows it.
    EXPECT_EQ(FoldLevels({SCLEX_FIF, "a.c\nb.c\n  1: x\n", {}, {}}), (std::vector<int>{B + 2, B | H | 2, B + 3, B}));
}

// ---- version control ----

TEST(SvnLexer, ClassifiesEachLineByItsStatus)
{
    // The status letter needs something after it: "U" alone and "Ux" are plain, while "_U" and
    // "UU" count as updates. Leading blanks and tabs are skipped, and a single "-" is no
    // separator.
    const std::vector<std::pair<std::string, char>> lines = {
        {"  U  file.c", '1'}, {"U", '0'},          {"Ux file.c", '0'}, {"_U file.c", '1'},
        {"UU file.c", '1'},   {"M file.c", '3'},   {"G file.c", '3'},  {"C file.c", '2'},
        {"D file.c", '4'},    {"A file.c", '5'},   {"--- text", '6'},  {"=== text", '6'},
        {"? file.c", '0'},    {"\tA  file.c", '5'}, {"-", '0'},
    };
    for (const auto& line : lines)
    {
        const std::string text = line.first + "\n";
        EXPECT_EQ(Colour({SCLEX_SVN, text, {}, {}}), std::string(text.size(), line.second)) << line.first;
    }
    // "U" with CR LF is three characters, but the second is no blank.
    EXPECT_EQ(Colour({SCLEX_SVN, "U\r\n", {}, {}}), "000");
}

TEST(SvnLexer, ALongLineIsClassifiedInPieces)
{
    const std::string text = "A " + std::string(3000, 'x') + "\n";
    const std::string styles = Colour({SCLEX_SVN, text, {}, {}});
    // The line has 3003 bytes. The first 2047 are judged by their "A", while the other 956 start
    // with "x", which is no status, and become plain.
    EXPECT_EQ(styles, std::string(2047, '5') + std::string(text.size() - 2047, '0'));
}

// ---- ABAP ----

namespace
{
// A "~" stands for the blank inside a phrase. Some words are in two lists: "data" takes the style
// of list 5 (a) rather than that of list 0, while "endif" keeps the 7 of list 0 although list 3
// has it too.
const std::map<int, std::string> kAbapLists = {
    {0, "call~function data type endif if"}, {1, "i string"}, {2, "if"}, {3, "endif"}, {5, "data"}};
}

TEST(AbapLexer, ColoursWordsPhrasesAndLiterals)
{
    // A phrase is styled 7 with the blanks or line end between its words, but "call" without
    // "function" is a plain identifier, 6. A word of list 1 counts only after "type", so the first
    // "i" is 8 and the second 6. A "*" starts a comment only as the first character of a line.
    ExpectStyles(SCLEX_ABAP,
                 {
                     {"call  function 'X'.", "7777777777777704445"},
                     {"call\nfunction x.", "7777777777777065"},
                     {"call foo", "66660666"},
                     {"DATA x", "aaaa06"},
                     {"Data", "aaaa"},
                     {"type i. x i.", "777708506065"},
                     {"* c\n x * y\n", "22220605060"},
                     {"x \"c\ny", "60111" "6"},
                     {"'it''s' x", "444444406"},
                     {"'open\nmore", "4444444444"},
                     {"1.5e+3", "353333"},
                     {"endif", "77777"},
                     {"a-b_c ~", "6666605"},
                 },
                 kAbapLists);
}

TEST(AbapLexer, LongWordsAreLookedUpByTheirFirst999Characters)
{
    const std::string word(1200, 'a');
    // The first 999 letters match the entry, and all 1200 get its style. The entry of 1000 letters
    // below can never be reached.
    EXPECT_EQ(Colour({SCLEX_ABAP, word, {{0, std::string(999, 'a')}}, {}}), std::string(1200, '7'));
    EXPECT_EQ(Colour({SCLEX_ABAP, word, {{0, std::string(1000, 'a')}}, {}}), std::string(1200, '6'));
}

TEST(AbapLexer, RestylingInsideAPhraseStartsAgainAtItsFirstWord)
{
    const std::string text = "call\nfunction x.\nmore text.";
    StringLexDocument document(text);
    lextest::RunWhole(document, {SCLEX_ABAP, text, kAbapLists, {}});
    const std::string whole = lextest::StyleString(document);

    // Forget the styles of the second line, then restyle from there.
    const Sci_Position second = document.LineStart(1);
    // Clears from position 5 to the end but keeps the styles of the first line, because the style
    // of its line end is what tells the lexer that a phrase is open.
    document.SetStyles(second, document.Length() - second, std::string(document.Length() - second, '\0').data());
    LexerInstance lexer(lmABAP);
    for (const auto& list : kAbapLists)
        lexer.SetWordList(list.first, list.second.c_str());
    lexer.Run(document, second, document.Length() - second, document.StyleAt(second - 1), false);
    // The range moved back to "call" (and kept its length).
    const std::string restyled = lextest::StyleString(document);
    EXPECT_EQ(restyled.substr(0, 13), std::string(13, '7'));
    // Moving 22 bytes from position 5 back to 0 leaves the last 5 bytes of the 27 unstyled, so
    // only the first 22 can be compared.
    EXPECT_EQ(restyled.substr(0, text.size() - second), whole.substr(0, text.size() - second));
}

TEST(AbapLexer, ARangeStartingInsideALineGoesOnAsAWholeRun)
{
    for (const std::string& eol : {std::string("\n"), std::string("\r\n"), std::string("\r")})
    {
        // The starts lie in awkward places: 4 is inside the comment, and with LF 19 is the first
        // quote of the doubled pair and 22 the closing quote. A doubled quote must not end the
        // literal.
        const std::string text = "* a comment" + eol + "x = 'it''s'. \"note" + eol + "data y.";
        for (Sci_Position start : {4, 13, 15, 19, 22})
            ExpectRangeAsWhole(SCLEX_ABAP, text, start, static_cast<Sci_Position>(text.size()), kAbapLists);
    }
}

TEST(AbapLexer, ARangeEndingInsideAWordLeavesItAnIdentifier)
{
    StringLexDocument document("endif.");
    LexerInstance lexer(lmABAP);
    lexer.SetWordList(0, "endif");
    // The range holds only "end" of "endif". The bytes past its end do not complete the word, so
    // list 0 gives no match.
    lexer.Run(document, 0, 3, 0, false);
    EXPECT_EQ(lextest::StyleString(document).substr(0, 3), "666");
}

TEST(AbapLexer, FoldsStatementsCallsAndCommentBlocks)
{
    // The closing line still belongs to its fold, so "endif." is at B + 1. An if closed on its own
    // line opens nothing, and two opened on one line go only one level deeper. A function call
    // folds up to its full stop, even past a trailing comment, and one comment line alone does not
    // fold.
    const std::vector<std::pair<std::string, std::vector<int>>> cases = {
        {"if a = 1.\n  x = 2.\nendif.\n", {B | H, B + 1, B + 1, B}},
        {"if a. endif.\n", {B, B}},
        {"if a. if b.\nx.\n", {B | H, B + 1, B}},
        {"call function 'F'\n  exporting a = 1 \"note\n  importing b = 2.\nx.\n", {B | H, B + 1, B + 1, B, B}},
        {"perform x.\n", {B, B}},
        {"* a\n* b\n* c\nx.\n", {B | H, B + 1, B + 1, B, B}},
        {"* a\nx.\n", {B, B, B}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(FoldLevels({SCLEX_ABAP, c.first, kAbapLists, {}}), c.second) << c.first;
        EXPECT_EQ(FoldLevels({SCLEX_ABAP, lextest::WithCrLf(c.first), kAbapLists, {}}), c.second) << c.first;
    }
}

TEST(AbapLexer, FoldingResumedInsideACallStillClosesItAtTheFullStop)
{
    const std::string text = "call function 'F'\n  exporting a = 1\n  importing b = 2.\nx.\n";
    StringLexDocument document(text);
    lextest::RunWhole(document, {SCLEX_ABAP, text, kAbapLists, {}});
    std::vector<int> before;
    for (Sci_Position line = 0; line < document.LineCount(); ++line)
        before.push_back(document.GetLevel(line));
    // Checked first, so that the comparison at the end is against known levels and not just
    // against an equally wrong first run.
    ASSERT_EQ(before, (std::vector<int>{B | H, B + 1, B + 1, B, B}));

    document.SetLevel(3, B + 7); // a stale level the resumed pass must correct
    LexerInstance lexer(lmABAP);
    for (const auto& list : kAbapLists)
        lexer.SetWordList(list.first, list.second.c_str());
    const Sci_Position from = document.LineStart(1);
    lexer.Run(document, from, document.Length() - from, document.StyleAt(from - 1), true);
    std::vector<int> after;
    for (Sci_Position line = 0; line < document.LineCount(); ++line)
        after.push_back(document.GetLevel(line));
    EXPECT_EQ(after, before);
}

TEST(WordList, MultiWordLookupMatchesPhrasesBlankForSeparator)
{
    WordList list;
    // The second entry extends the first, so looking up "a" is a whole match and a prefix at once,
    // and the rest points just behind the separator.
    list.Set("a a~b ~c");
    bool whole = false;
    bool prefix = false;
    const char* rest = nullptr;
    EXPECT_TRUE(list.InMultiWordsList("a", '~', whole, prefix, rest));
    EXPECT_TRUE(whole);
    EXPECT_TRUE(prefix);
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(rest, "b");

    // A blank in the searched text matches the "~" of the entry. No longer entry starts with "a
    // b", so it is not a prefix.
    EXPECT_TRUE(list.InMultiWordsList("a b", '~', whole, prefix));
    EXPECT_TRUE(whole);
    EXPECT_FALSE(prefix);
    // Exactly one blank stands for a separator, and one at the start of the text matches nothing,
    // not even the entry "~c".
    EXPECT_FALSE(list.InMultiWordsList("a  b", '~', whole, prefix));
    EXPECT_FALSE(list.InMultiWordsList(" c", '~', whole, prefix));
    EXPECT_FALSE(list.InMultiWordsList("", '~', whole, prefix));
    WordList empty;
    EXPECT_FALSE(empty.InMultiWordsList("a", '~', whole, prefix));
    // The plain lookup does not treat "~" as a blank, so it finds the entry only as it is written
    // in the list.
    EXPECT_TRUE(list.InList("a~b"));
    EXPECT_FALSE(list.InList("a b"));
}

// ---- BibTeX ----

namespace
{
const std::map<int, std::string> kBibFields = {{0, "author title year"}};
}

TEST(BibLexer, ColoursEntriesFieldsValuesAndComments)
{
    // Only listed field names get 6: "title" does, "month" stays 9. Before CR LF the CR still has
    // the comment's style and the LF is 9. An escaped quote opens no string, and a string goes on
    // over a line end.
    ExpectStyles(SCLEX_BIBTEX,
                 {
                     {"@article{ref84,\r\n", "555555553888889" "00"},
                     {"  title = {The Art},\r\n", "99666669193999999939" "00"},
                     {"  month = 7,\r\n", "999999991929" "00"},
                     {"  a = 1\r\n", "9909192" "00"},
                     {"% note\r\n@x{k,\r\n", "4444444" "9" "55389" "00"},
                     {"\"a\"\"b\"\"c\"", "777777777"},
                     {" \\\"", "991"},
                     {"@book{k, title = \"x\ny\"}\n", "555553899666669197777730"},
                 },
                 kBibFields, false);
}

TEST(BibLexer, AnEntryAtTheStartOfALineIsARecordWithLfAndCrLf)
{
    // The expected styles are split where the second line begins, so the 5s of "@book" can be seen
    // to start right there.
    EXPECT_EQ(Colour({SCLEX_BIBTEX, "x\n@book{k,\n", kBibFields, {}}), "00" "55555389" "0");
    EXPECT_EQ(Colour({SCLEX_BIBTEX, "x\r\n@book{k,\r\n", kBibFields, {}}), "000" "55555389" "00");
    EXPECT_EQ(Colour({SCLEX_BIBTEX, "% c\n@book{k,\n", kBibFields, {}}), "4449" "55555389" "0");
}

TEST(BibLexer, ALoneCrEndsALineAndTheLastLineNeedsNoLineEnd)
{
    // A lone CR after a comment is 9, unlike the CR of a CR LF pair, which keeps the comment's 4.
    // A string still open at the end of the text is styled up to its last byte.
    ExpectStyles(SCLEX_BIBTEX,
                 {
                     {"% note\r@x{k,\r", "444444" "9" "55389" "0"},
                     {"@book{k, title = \"x\ry\"}\r", "555553899666669197777730"},
                     {"% c", "444"},
                     {"x = \"a", "091977"},
                 },
                 kBibFields, false);
}

TEST(BibLexer, ARangeStartingOrEndingInsideALineStylesAsAWholeRun)
{
    for (const std::string& eol : {std::string("\n"), std::string("\r\n"), std::string("\r")})
    {
        const std::string text = "% note here" + eol + "@x{k," + eol + "% more";
        const Sci_Position length = static_cast<Sci_Position>(text.size());
        // The comment takes bytes 0 to 10, so the starts are inside it, on its last byte, and on
        // the line end itself.
        for (Sci_Position start : {4, 10, 11})
            ExpectRangeAsWhole(SCLEX_BIBTEX, text, start, length, kBibFields);
        // A range ending inside the comment leaves no line end in it.
        ExpectRangeAsWhole(SCLEX_BIBTEX, text, 1, 6, kBibFields);
        // Ends two bytes before the end of the text, inside the last comment.
        ExpectRangeAsWhole(SCLEX_BIBTEX, text, 1, length - 2, kBibFields);
    }
}

TEST(BibLexer, EntriesFoldAndEmptyLinesAreWhiteWhenCompact)
{
    const std::string text = "@book{x,\n  title = {A},\n}\n\n@book{y,\n}\n";
    // Without the property the result is the same as with "1": the empty line has the white flag.
    // Braces opened and closed on one line, as in "{A}", leave the level as it was.
    EXPECT_EQ(FoldLevels({SCLEX_BIBTEX, text, kBibFields, {}}),
              (std::vector<int>{B | H, B + 1, B + 1, B | W, B | H, B + 1, B}));
    EXPECT_EQ(FoldLevels({SCLEX_BIBTEX, text, kBibFields, {{"fold.compact", "1"}}}),
              (std::vector<int>{B | H, B + 1, B + 1, B | W, B | H, B + 1, B}));
    EXPECT_EQ(FoldLevels({SCLEX_BIBTEX, lextest::WithCrLf(text), kBibFields, {{"fold.compact", "0"}}}),
              (std::vector<int>{B | H, B + 1, B + 1, B, B | H, B + 1, B}));
}

// ---- CMake ----

namespace
{
const std::map<int, std::string> kCMakeLists = {{0, "message project set"}, {1, "EQUAL REQUIRED"}};
}

// Styles: 1 comment, 2 string, 5 command, 6 parameter, 7 variable, b if,
// d variable in a string, e number.
TEST(CMakeLexer, BracketCommentsAndArgumentsRunToTheirOwnCloseAndCodeFollows)
{
    // Inside a bracket argument "${x}" and a single quote mark are plain string text, 2, whereas a
    // quoted string shows its variables as d. A "#[[" within a line comment opens nothing, so the
    // next line is code again. In "v1.2" the digits belong to a word and are no number.
    ExpectStyles(SCLEX_CMAKE,
                 {
                     {"#[==[\nset(x)\n]==]\nset(y)\n", "1111111111111111105550000"},
                     {"#[[ x ]] set(a)\n", "1111111105550000"},
                     // Only as many '=' as opened it close it.
                     {"#[=[\n]]\n]==]\n]=]\nset(z)\n", "111111111111111105550000"},
                     {"# set(x) #[[\nset(y)\n", "11111111111115550000"},
                     {"message([=[\n${x} \"q\n]=] 1)\n", "555555502222222222222220e00"},
                     // A bracket only opens an argument.
                     {"set(a[[b]] v1.2 1.2)\n", "5550000000000000eee00"},
                 },
                 kCMakeLists);
}

TEST(CMakeLexer, ColoursCommandsBlocksVariablesAndQuotedStrings)
{
    // The escaped quote does not close the first string, so the "y" after it is still 2. Strings
    // run over line ends, and a command is found in any case and with a blank before its
    // parenthesis.
    ExpectStyles(SCLEX_CMAKE,
                 {
                     {"set(a \"x${b}\\\"y\")\n", "55500022dddd222200"},
                     {"if(${A} EQUAL 2)\nendif()\n", "bb077770666660e00bbbbb000"},
                     {"set(s \"one\ntwo ${v}\")\n", "555000222222222dddd200"},
                     {"SET (x)\n", "55500000"},
                 },
                 kCMakeLists);
}

// The word classes a scheme relies on, as the control's stock lexer had
// them: the blocks it knew by name keep their own styles (9 while, a
// foreach, b if, c macro) whatever the lists say; function and block are
// commands when the list of commands names them, as any other; user-defined
// commands (8) are found as listed; ${...} is a variable; digits a number.
TEST(CMakeLexer, KeepsTheStockWordClasses)
{
    // Unlike kCMakeLists, list 0 names the function and block words here, which makes them
    // commands, 5. Words of list 2 get style 8.
    const std::map<int, std::string> lists = {
        {0, "message project set function endfunction block endblock"},
        {1, "EQUAL REQUIRED"},
        {2, "MyHelper my_tool"}};
    ExpectStyles(SCLEX_CMAKE,
                 {
                     {"function(f)\nendfunction()\n", "55555555000055555555555000"},
                     {"block()\nendblock()\n", "5555500055555555000"},
                     {"macro(m)\nendmacro()\n", "ccccc0000cccccccc000"},
                     {"if(a)\nelseif(b)\nelse()\nendif()\n", "bb0000bbbbbb0000bbbb000bbbbb000"},
                     {"foreach(i 1 2)\nendforeach()\n", "aaaaaaa000e0e00aaaaaaaaaa000"},
                     {"while(x)\nendwhile()\n", "99999000099999999000"},
                     {"MyHelper(${A})\nmy_tool(y)\n", "88888888077770088888880000"},
                     {"set(x 10 v2 2x)\n", "555000ee00000000"},
                     // Styled otherwise on purpose: a command's name is in
                     // any case, $ENV{...} is a variable, a version a number,
                     // and an argument is never a command nor a quote ('...').
                     {"MY_TOOL(z)\n", "88888880000"},
                     {"set(v $ENV{HOME} 3.16)\n", "55500077777777770eeee00"},
                     {"set(x message 'a b')\n", "555000000000000000000"},
                 },
                 lists);
    // Not in the list of commands, function is no command.
    ExpectStyles(SCLEX_CMAKE, {{"function(f)\n", "000000000000"}}, kCMakeLists);
}

// Styling resumes at any line: inside a bracket, after one, inside a quoted string.
TEST(CMakeLexer, StylingFromAnyLineStylesAsAWholeRun)
{
    for (const std::string& eol : {std::string("\n"), std::string("\r\n"), std::string("\r")})
    {
        // The "]]" line must not close the comment opened with "#[==[". A run starting there is
        // told only the style before it, and that does not say how many "=" the opening had.
        const std::string text = "#[==[" + eol + "set(x)" + eol + "]]" + eol + "]==]" + eol + "set(y)" + eol +
                                 "message([[" + eol + "a" + eol + "]] \"q" + eol + "r\")" + eol + "set(z)";
        const Sci_Position length = static_cast<Sci_Position>(text.size());
        StringLexDocument lines(text);
        for (Sci_Position line = 1; line < lines.LineCount(); ++line)
            ExpectRangeAsWhole(SCLEX_CMAKE, text, lines.LineStart(line), length, kCMakeLists);
    }
}

TEST(CMakeLexer, BlocksFoldAndBracketCommentsFoldWithFoldComment)
{
    const std::string text = "if(x)\n#[[\nc\n]]\nendif()\n";
    // The comment is a fold within the if block: its first line is a header at B + 1, and its
    // closing line still belongs to it at B + 2.
    EXPECT_EQ(FoldLevels({SCLEX_CMAKE, text, kCMakeLists, {{"fold.comment", "1"}}}),
              (std::vector<int>{B | H, (B + 1) | H, B + 2, B + 2, B + 1, B}));
    EXPECT_EQ(FoldLevels({SCLEX_CMAKE, lextest::WithCrLf(text), kCMakeLists, {}}),
              (std::vector<int>{B | H, B + 1, B + 1, B + 1, B + 1, B}));
    // Functions and blocks fold whether the list of commands names them or
    // not; the words as arguments, or in a comment, fold nothing.
    const std::string blocks = "function(f)\nblock()\nset(x block endblock)\n# endfunction()\nendblock()\n"
                               "endfunction()\n";
    // The same levels are expected from both sets of lists: the first does not name the function
    // and block words at all, the second does.
    for (const auto& lists : {kCMakeLists, std::map<int, std::string>{{0, "set function endfunction block endblock"}}})
    {
        EXPECT_EQ(FoldLevels({SCLEX_CMAKE, blocks, lists, {}}),
                  (std::vector<int>{B | H, (B + 1) | H, B + 2, B + 2, B + 2, B + 1, B}));
    }
}

TEST(ScintillaMessages, TableIsOrderedAndKnowsWhatMessagesTake)
{
    EXPECT_TRUE(CRawMessageGuard::TableIsOrdered());
    using Param = CRawMessageGuard::Param;
    const CRawMessageGuard::Entry* getText = CRawMessageGuard::Find(2182);
    // Stops the test here when there is no entry, since the next line reads from it.
    ASSERT_NE(getText, nullptr);
    EXPECT_EQ(getText->lParam, Param::ResultCount);
    EXPECT_EQ(CRawMessageGuard::Find(2162)->lParam, Param::Address); // a text range structure
    EXPECT_EQ(CRawMessageGuard::Find(2534)->lParam, Param::MarginStyles);
    EXPECT_EQ(CRawMessageGuard::Find(4004)->wParam, Param::Text);
    // No entry means that neither parameter of the message needs special treatment, so null is an
    // ordinary answer.
    EXPECT_EQ(CRawMessageGuard::Find(2024), nullptr); // go to line: numbers only
}
