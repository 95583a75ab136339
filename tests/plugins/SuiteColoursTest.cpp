// Every style the lexers the bundled suite sets up give a sample has a
// colour of its own, from the suite's table and from the shipped scheme:
// CMake's block commands and variables inside strings, and code in C and
// C++ branches the lexer judges inactive, drawn as a paler form of the
// same code when active. And every command of the installed CMake is
// coloured as a command.
#include <cmath>
#include <set>
#include <sstream>
#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "SuiteTestSupport.h"
#include "support/AppTestSupport.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
#include "settings/SchemeModel.h"
#include "base/ConfigManager.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"

using namespace suitetest;

namespace
{
const wxString kShipped = wxT(QM_STAGE_DIR "/rc/scheme/Default.qmscheme");
// What the C++ lexer adds to the style of code in an inactive branch.
const int kInactive = 64;

// Holds only colours and emphasis. Two styles that differ in font face or size alone count as
// equal here, so a style is "coloured" only when one of these five values sets it apart from plain
// text.
struct SLook
{
    wxColour fore, back;
    bool bold, italic, underline;

    bool operator==(const SLook& other) const
    {
        return fore == other.fore && back == other.back && bold == other.bold && italic == other.italic &&
               underline == other.underline;
    }
};

// The values are given by position and must keep the order of SLook's fields.
SLook LookOf(CScintillaView* view, int style)
{
    return {view->StyleGetForeground(style), view->StyleGetBackground(style), view->StyleGetBold(style),
            view->StyleGetItalic(style), view->StyleGetUnderline(style)};
}

// A weighted sum by how bright the eye finds red, green and blue. The weights add up to 1, so
// black gives 0 and white 255.
double Luminance(const wxColour& colour)
{
    return 0.299 * colour.Red() + 0.587 * colour.Green() + 0.114 * colour.Blue();
}

// How far the text stands out from its background.
double Contrast(const SLook& look)
{
    // The absolute value lets it serve light and dark backgrounds alike. On white, blue 0000FF
    // gives about 226, and its half-way form 7F7FFF about 113, so the paler one has the smaller
    // number.
    return std::fabs(Luminance(look.fore) - Luminance(look.back));
}

// Reads the style at each position, so the text must have been styled to its end first; an empty
// view gives an empty set.
std::set<int> StylesUsed(CScintillaView* view)
{
    std::set<int> used;
    for (int pos = 0; pos < view->GetLength(); ++pos)
        used.insert(view->GetStyleAt(pos));
    return used;
}

// The style numbers the scheme file lists for one language.
std::set<int> SchemeStyles(const std::string& scheme, const std::string& language)
{
    std::set<int> ids;
    // The closing quote is part of the search, so a language is found by its whole name and not by
    // the start of a longer one.
    const size_t start = scheme.find("<LexerType name=\"" + language + "\"");
    // An unknown language gives an empty set, which makes the "lists it" check fail for each style
    // its sample uses.
    if (start == std::string::npos)
        return ids;
    const size_t end = scheme.find("</LexerType>", start);
    const std::string key = "styleID=\"";
    // Stops at the first styleID beyond this language's closing tag. When there is none left, find
    // returns npos, the largest value, which ends the loop as well.
    for (size_t at = scheme.find(key, start); at < end; at = scheme.find(key, at + 1))
        ids.insert(std::stoi(scheme.substr(at + key.size())));
    return ids;
}

// One file to open, with the name its language bears in the scheme. A style the text shows is
// expected to be coloured unless it stands in plain, so a new lexer style fails the test until
// somebody decides about it.
struct SSample
{
    const char* file;
    const char* schemeName;
    const char* text;
    std::set<int> plain;    // styles the suite draws as plain text on purpose
    std::set<int> required; // styles the sample must show, so that the check covers them
    std::set<int> absent = {}; // styles of errors the sample does not make
};

// What a.c must show in its #if 0 part and its untaken branches. Each number is the active style
// plus 64: a keyword, 5, becomes 69.
const std::set<int> kCppInactive = {kInactive + wxSTC_C_DEFAULT,     kInactive + wxSTC_C_COMMENT,
                                    kInactive + wxSTC_C_COMMENTLINE, kInactive + wxSTC_C_NUMBER,
                                    kInactive + wxSTC_C_WORD,        kInactive + wxSTC_C_STRING,
                                    kInactive + wxSTC_C_CHARACTER,   kInactive + wxSTC_C_OPERATOR,
                                    kInactive + wxSTC_C_IDENTIFIER,  kInactive + wxSTC_C_WORD2,
                                    kInactive + wxSTC_C_PREPROCESSOR};

// Each sample shows as many of its lexer's styles as plain files do.
const SSample kSamples[] = {
    {"a.c", "C/C++",
     "/* block */ // line\n"
     "/** doc @param x @bogus */\n"
     "#include <stdio.h>\n"
     "#define TWICE(x) ((x) * 2) /* on a preprocessor line */\n"
     "int main(void) { const char c = 'c'; return TWICE(1) + \"s\"[0] + 0x1F; }\n"
     "#if 0\n"
     "/* inactive */ // inactive line\n"
     "#define GONE 1\n"
     "size_t old(void) { return \"gone\"[0] + 'x' + 42; }\n"
     "#endif\n"
     "#ifdef _WIN32\n"
     "int windows_only = 1;\n"
     "#else\n"
     "int elsewhere = 2;\n"
     "#endif\n"
     "const char* unclosed = \"no end\n",
     {wxSTC_C_DEFAULT, wxSTC_C_IDENTIFIER},
     kCppInactive},
    {"b.cpp", "C/C++",
     "/// line doc\n"
     "auto raw = R\"x(raw \" text)x\";\n"
     "auto km = 10_km + \"abc\"_s.size();\n"
     "#ifdef __cplusplus_not_defined\n"
     "std::string s = R\"(inactive raw)\"; /// doc\n"
     "#endif\n",
     {wxSTC_C_DEFAULT, wxSTC_C_IDENTIFIER},
     {kInactive + wxSTC_C_STRINGRAW, kInactive + wxSTC_C_COMMENTLINEDOC, wxSTC_C_USERLITERAL}},
    {"a.json", "JSON", "{ \"a\": [1, 2.5, true, null], \"b\": \"c\" }\n", {wxSTC_C_DEFAULT, wxSTC_C_IDENTIFIER}, {}},
    {"a.lua", "Lua",
     "#!/usr/bin/lua\n"
     "-- line\n"
     "--[[ block ]]\n"
     "local t = { \"s\", 'c', [[long]], 1.5 }\n"
     "::label::\n"
     "print(#t) local u = \"unclosed\n",
     {wxSTC_LUA_DEFAULT, wxSTC_LUA_IDENTIFIER},
     {wxSTC_LUA_LABEL}},
    {"a.py", "Python",
     "# comment\n"
     "## block\n"
     "@decorator\n"
     "class C:\n"
     "    def f(self): return len('c') + 1\n"
     "s = \"\"\"triple\"\"\" + '''t'''\n"
     "u = \"unclosed\n",
     {wxSTC_P_DEFAULT, wxSTC_P_IDENTIFIER},
     {}},
    {"a.sh", "Shell",
     "# comment\n"
     "echo \"s $HOME\" 'c' ${x} `date` 42 | cat\n"
     "cat <<EOF\n"
     "here\n"
     "EOF\n",
     {wxSTC_SH_DEFAULT, wxSTC_SH_IDENTIFIER},
     {}},
    {"Makefile", "Makefile",
     "# comment\n"
     "!include other\n"
     "VAR = value\n"
     "all: dep\n"
     "\techo $(VAR)\n"
     "x = $(open\n",
     {wxSTC_MAKE_DEFAULT},
     {}},
    {"a.xml", "XML",
     "<?xml version=\"1.0\"?>\n"
     "<!DOCTYPE note SYSTEM \"note.dtd\">\n"
     "<!-- comment -->\n"
     "<a b=\"c\" d='e' f=1>&amp; text <![CDATA[ raw ]]></a>\n",
     {wxSTC_H_DEFAULT},
     {wxSTC_H_SGML_COMMAND},
     {wxSTC_H_SGML_ERROR}},
    {"a.html", "HTML",
     "<!DOCTYPE html>\n"
     "<!doctype html>\n"
     "<!DocType html>\n"
     "<p class=\"x\" id=y>&amp; text</p>\n"
     "<script>\n"
     "// js line\n"
     "var s = \"str\" + 'c' + 1; /* block */\n"
     "</script>\n"
     "<?php $x = \"a $y\"; // c\n"
     "echo 'b' . 2; ?>\n",
     {wxSTC_H_DEFAULT, wxSTC_HJ_START, wxSTC_HJ_DEFAULT, wxSTC_HJ_WORD, wxSTC_HPHP_DEFAULT},
     {wxSTC_H_SGML_COMMAND, wxSTC_HJ_COMMENTLINE, wxSTC_HPHP_VARIABLE},
     {wxSTC_H_SGML_ERROR}},
    {"a.diff", "Diff",
     "diff --git a/x b/x\n"
     "--- a/x\n"
     "+++ b/x\n"
     "@@ -1,2 +1,2 @@\n"
     "-old\n"
     "+new\n"
     " same\n"
     "! changed\n",
     {wxSTC_DIFF_DEFAULT},
     {}},
    {"a.ini", "Properties", "# comment\n[section]\nkey=value\n", {wxSTC_PROPS_DEFAULT}, {}},
    {"CMakeLists.txt", "CMake",
     "# comment\n"
     "cmake_minimum_required(VERSION 3.25)\n"
     "project(demo)\n"
     "set(X \"a ${Y} b\" 42 ${Z})\n"
     "if(X)\n"
     "elseif(Y)\n"
     "else()\n"
     "endif()\n"
     "foreach(f IN LISTS X)\n"
     "endforeach()\n"
     "while(FALSE)\n"
     "endwhile()\n"
     "macro(m)\n"
     "endmacro()\n"
     "mark_as_advanced(X)\n",
     {wxSTC_CMAKE_DEFAULT},
     {wxSTC_CMAKE_WHILEDEF, wxSTC_CMAKE_FOREACHDEF, wxSTC_CMAKE_IFDEFINEDEF, wxSTC_CMAKE_MACRODEF,
      wxSTC_CMAKE_STRINGVAR}},
    {"a.bib", "BibTeX",
     "% comment\n"
     "@article{key,\n"
     "  title = \"A title\",\n"
     "  note = {Some text},\n"
     "  year = 2020,\n"
     "}\n",
     {0, 9},
     {}},
    {"a.log", "Build Output",
     "make: Entering directory '/x'\n"
     "gcc -c a.c\n"
     "a.c:1:2: error: x\n"
     "a.c:3:4: warning: y\n"
     "make: Leaving directory '/x'\n",
     {0, 5},
     {}},
};

// The two sources of colours each parameterised test runs with, since both must cover the same
// styles.
enum class EColours
{
    SuiteTable,
    ShippedScheme
};

// Sets up a frame with no scheme installed. It is kept apart from the parameterised fixture below
// so that a plain TEST_F can use it and write a scheme of its own.
class Colours : public testing::Test
{
protected:
    void SetUp() override
    {
        wxFileName::Rmdir(CSchemeModel::Folder(), wxPATH_RMDIR_RECURSIVE);
        m_frame = MakeSuiteFrame();
        CConfigManager::QueryInstance()->SetString("config/scheme", "");
    }
    void TearDown() override
    {
        DestroySuiteFrame(m_frame);
        wxFileName::Rmdir(CSchemeModel::Folder(), wxPATH_RMDIR_RECURSIVE);
    }

    // Opens the text under a name that picks the lexer and returns once it is styled to the end;
    // without that wait, the style checks could read positions the lexer has not reached.
    CScintillaView* OpenStyled(const wxString& name, const std::string& text)
    {
        CScintillaView* view = Open(m_frame, MakeFile(name, text));
        // Left to the callers to judge: they assert on the pointer before they use it.
        if (!view)
            return nullptr;
        // An end of -1 means the end of the document, so parts outside the visible lines are
        // styled too.
        view->Colourise(0, -1);
        // An EXPECT, because GoogleTest's ASSERT macros return without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(qmtest::PumpUntil([&] { return view->GetEndStyled() >= view->GetLength(); }));
        return view;
    }

    CMainFrm* m_frame = nullptr;
};

class SuiteColours : public Colours, public testing::WithParamInterface<EColours>
{
protected:
    void SetUp() override
    {
        // Must come first: it removes the scheme folder and resets the scheme's name, which would
        // undo the installation below.
        Colours::SetUp();
        if (GetParam() == EColours::ShippedScheme)
        {
            ASSERT_TRUE(CSchemeModel::InstallShipped(kShipped));
            CConfigManager::QueryInstance()->SetString("config/scheme", "Default");
        }
    }
};
}

// Opens each sample, collects the styles its lexer really gave and holds each against plain text,
// the shipped scheme's list and, for inactive C++ code, the active style it belongs to.
TEST_P(SuiteColours, EveryStyleALexerGivesHasAColourAndInactiveCodeIsAPalerFormOfItsActiveStyle)
{
    // The shipped file is read in both runs, so its list of styles is checked even while the
    // colours come from the suite's table.
    const std::string scheme = qmtest::ReadFile(kShipped);
    for (const SSample& sample : kSamples)
    {
        SCOPED_TRACE(sample.file);
        CScintillaView* view = OpenStyled(wxString::FromUTF8(sample.file), sample.text);
        ASSERT_TRUE(view);
        const std::set<int> used = StylesUsed(view);
        // Guards the sample itself: if the lexer stopped giving one of these styles, the loop
        // below would pass over it without a word.
        for (int style : sample.required)
            EXPECT_TRUE(used.count(style)) << "the sample shows style " << style;
        for (int style : sample.absent)
            EXPECT_FALSE(used.count(style)) << "the sample shows no style " << style;
        // Plain text is what the view's default style shows under the colours in force, not a
        // fixed pair of colours.
        const SLook plain = LookOf(view, wxSTC_STYLE_DEFAULT);
        const std::set<int> listed = SchemeStyles(scheme, sample.schemeName);
        for (int style : used)
        {
            SCOPED_TRACE(testing::Message() << "style " << style);
            EXPECT_TRUE(listed.count(style)) << "the shipped scheme lists it";
            const SLook look = LookOf(view, style);
            // Works both ways: a style meant to be plain fails when it gets a colour, just as a
            // coloured one fails when it has none.
            if (sample.plain.count(style))
                EXPECT_TRUE(look == plain) << "plain text";
            else
                EXPECT_FALSE(look == plain) << "coloured";
            // The offset has this meaning only in the C++ lexer. HTML, for one, gives script
            // styles numbers above 64 that have no active partner 64 below.
            if (style < kInactive || view->GetLexer() != wxSTC_LEX_CPP)
                continue;
            // Taking 64 off gives the active style, so 65, an inactive block comment, is compared
            // with 1.
            const SLook active = LookOf(view, style - kInactive);
            EXPECT_LT(Contrast(look), Contrast(active)) << "paler than when active";
            EXPECT_GT(Contrast(look), 0.0) << "still seen";
            // Only the text colour may change between the two forms; background, bold and italics
            // have to stay as in active code.
            EXPECT_EQ(active.back, look.back);
            EXPECT_EQ(active.bold, look.bold);
            EXPECT_EQ(active.italic, look.italic);
        }
    }
    EXPECT_EQ(wxString(), TakePluginsOutput());
}

// Every command of the CMake installed here, deprecated ones included, in
// the colour of commands: the suite's list follows what `cmake
// --help-command-list` names.
TEST_P(SuiteColours, EveryCommandOfTheInstalledCMakeIsColouredAsACommand)
{
    wxArrayString commands;
    wxArrayString errors;
    // Runs the command to its end and gathers its output line by line, one command name to an
    // entry. The quotes keep a path with blanks together, and any exit code but 0 stops the test
    // here.
    ASSERT_EQ(0, wxExecute(wxString::Format(wxT("\"%s\" --help-command-list"), wxT(QM_CMAKE_COMMAND)), commands,
                           errors, wxEXEC_SYNC | wxEXEC_NODISABLE));
    // With an empty or cut-off list the loop below would have little or nothing to check and still
    // pass.
    ASSERT_GT(commands.size(), 100u);
    std::string text;
    // One call to a line, so that a command's index in the list is also its line number in the
    // view.
    for (const wxString& command : commands)
        text += command.ToStdString() + "()\n";
    CScintillaView* view = OpenStyled(wxT("CMakeLists.txt"), text);
    ASSERT_TRUE(view);
    const SLook plain = LookOf(view, wxSTC_STYLE_DEFAULT);
    // Block commands have styles of their own in this lexer, so "while" or "macro" counts as a
    // command without bearing the general command style.
    const std::set<int> commandStyles = {wxSTC_CMAKE_COMMANDS, wxSTC_CMAKE_WHILEDEF, wxSTC_CMAKE_FOREACHDEF,
                                         wxSTC_CMAKE_IFDEFINEDEF, wxSTC_CMAKE_MACRODEF};
    for (size_t line = 0; line < commands.size(); ++line)
    {
        // The name starts its line, so the style of the line's first character is that of the
        // command.
        const int style = view->GetStyleAt(view->PositionFromLine(static_cast<int>(line)));
        EXPECT_TRUE(commandStyles.count(style)) << commands[line] << " has style " << style;
        EXPECT_FALSE(LookOf(view, style) == plain) << commands[line];
    }
    EXPECT_EQ(wxString(), TakePluginsOutput());
}

// The function gives each run a readable name in place of its index. GoogleTest wants such names
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Colours, SuiteColours, testing::Values(EColours::SuiteTable, EColours::ShippedScheme),
                         [](const testing::TestParamInfo<EColours>& info) {
                             return info.param == EColours::SuiteTable ? "FromTheSuitesTable"
                                                                       : "FromTheShippedScheme";
                         });

// A scheme written before inactive code had styles of its own (every user's
// installed copy of the shipped one) draws it as a paler form of its own
// colours, recoloured ones too.
TEST_F(Colours, ASchemeWithoutInactiveStylesGreysItsOwnColours)
{
    std::string scheme;
    std::istringstream shipped(qmtest::ReadFile(kShipped));
    // Drops whole lines, which relies on the shipped scheme keeping each style entry on a line of
    // its own.
    for (std::string line; std::getline(shipped, line);)
        if (line.find("name=\"Inactive ") == std::string::npos)
            scheme += line + "\n";
    const std::string comment = "name=\"Comment\" styleID=\"1\" fgColor=\"3F7F3F\"";
    ASSERT_NE(std::string::npos, scheme.find(comment));
    // The new colour is not the shipped one, so a paler form taken from built-in colours instead
    // of this scheme's would show up in the checks below.
    scheme.replace(scheme.find(comment), comment.size(), "name=\"Comment\" styleID=\"1\" fgColor=\"0000FF\"");
    // SetUp removed the folder, so it has to be made again, with any missing parents, before the
    // scheme can be written.
    ASSERT_TRUE(wxFileName::Mkdir(CSchemeModel::Folder(), 0700, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(qmtest::WriteFile(CSchemeModel::Folder() + wxT("/Mine.qmscheme"), scheme));
    // Comes before the file is opened, so the view gets this scheme's colours from the start.
    CConfigManager::QueryInstance()->SetString("config/scheme", "Mine");

    const std::string text = "#if 0\n/* inactive */ return \"s\";\n#endif\n/* active */\n";
    CScintillaView* view = OpenStyled(wxT("old.c"), text);
    ASSERT_TRUE(view);
    // The text is plain ASCII, so an offset in the string is also a position in the view. The
    // first "inactive" lies inside the comment of the #if 0 part.
    const int inactive = view->GetStyleAt(static_cast<int>(text.find("inactive")));
    ASSERT_EQ(kInactive + wxSTC_C_COMMENT, inactive);
    EXPECT_EQ(wxColour(0, 0, 0xFF), view->StyleGetForeground(wxSTC_C_COMMENT));
    // Each channel is the mean of the text colour and the white background: (0 + 255) / 2 gives
    // 127, or 7F, for red and green, while blue stays at FF.
    EXPECT_EQ(wxColour(0x7F, 0x7F, 0xFF), view->StyleGetForeground(inactive)) << "half way to the background";
    EXPECT_TRUE(view->StyleGetItalic(inactive));
    // The same mean for the string colour A31515, which was not edited: (163 + 255) / 2 is 209, or
    // D1, and (21 + 255) / 2 is 138, or 8A.
    EXPECT_EQ(wxColour(0xD1, 0x8A, 0x8A), view->StyleGetForeground(kInactive + wxSTC_C_STRING));
    EXPECT_EQ(wxString(), TakePluginsOutput());
}
