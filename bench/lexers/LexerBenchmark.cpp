// Times each of the program's lexers on about 10 MB of the text it is made
// for, inside a real editing control, against stock lexers of the component on
// the same text in the same run:
// - colouring alone (fold=0) against the stock "errorlist" lexer (fold=0);
// - colouring and folding (fold=1) against the stock "yaml" lexer (fold=1),
//   which gives every line of any text a level by its indentation (the diff
//   and properties lexers fold only lines that look like theirs, and these
//   texts have next to none). Fold costs are mostly the component's notice
//   of each changed level, so the table also gives the share of lines each
//   side leaves at a level other than the base one.
// Usage: bench_lexers [megabytes]   (needs DISPLAY)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "common/BenchToolkit.h"
#include "editor/lexers/LexerIds.h"
#include "editor/wxScintilla.h"

namespace
{
using Clock = std::chrono::steady_clock;

std::string Repeat(std::size_t bytes, const std::function<std::string(unsigned)>& line)
{
    std::string text;
    text.reserve(bytes + 256);
    for (unsigned i = 0; text.size() < bytes; ++i)
        text += line(i);
    return text;
}

std::string N(unsigned i)
{
    return std::to_string(i);
}

std::string BuildLog(std::size_t bytes)
{
    return Repeat(bytes, [](unsigned i) {
        switch (i % 5)
        {
        case 0:
            return "make[1]: Entering directory '/src/module" + N(i % 97) + "'\n";
        case 1:
            return "gcc -O2 -Wall -c src/file" + N(i) + ".c -o obj/file" + N(i) + ".o\n";
        case 2:
            return "src/file" + N(i) + ".c:" + N(i % 300) + ":5: warning: unused variable 'x" + N(i) + "'\n";
        case 3:
            return "src/file" + N(i) + ".c:" + N(i % 200) + ":9: error: expected ';' before '}' token\n";
        default:
            return "make[1]: Leaving directory '/src/module" + N(i % 97) + "'\n";
        }
    });
}

std::string FindResults(std::size_t bytes)
{
    return Repeat(bytes, [](unsigned i) {
        if (i % 40 == 0)
            return "-project" + N(i) + "\n";
        if (i % 8 == 0)
            return "src/file" + N(i) + ".c\n";
        if (i % 8 == 7)
            return std::string("=\n");
        return "  " + N(i % 500) + ": [function" + N(i % 13) + "] value = compute(value, " + N(i) + ");\n";
    });
}

std::string SvnOutput(std::size_t bytes)
{
    static const char* status[] = {"U    ", "A    ", "D    ", "M    ", "C    ", "G    ", "_U   ", "?    "};
    return Repeat(bytes, [](unsigned i) {
        if (i % 50 == 0)
            return std::string("------------------------------------------------------------------------\n");
        return std::string(status[i % 8]) + "trunk/src/module" + N(i % 31) + "/file" + N(i) + ".cpp\n";
    });
}

std::string CppCheckOutput(std::size_t bytes)
{
    return Repeat(bytes, [](unsigned i) {
        if (i % 3 == 0)
            return "Checking src/file" + N(i) + ".cpp ...\n";
        return "[src/file" + N(i) + ".cpp:" + N(i % 400) +
               "]: (style) The scope of the variable 'n" + N(i) + "' can be reduced.\n";
    });
}

std::string AbapSource(std::size_t bytes)
{
    return Repeat(bytes, [](unsigned i) {
        switch (i % 8)
        {
        case 0:
            return std::string("* Report section ") + N(i) + "\n";
        case 1:
            return "DATA lv_count" + N(i) + " TYPE i VALUE " + N(i % 1000) + ".\n";
        case 2:
            return "IF lv_count" + N(i - 1) + " > 10. \" compare\n";
        case 3:
            return std::string("  CALL FUNCTION 'Z_COMPUTE'\n    EXPORTING iv_value = lv_count\n");
        case 4:
            return std::string("    IMPORTING ev_text = lv_text.\n");
        case 5:
            return "  WRITE: / 'Count: ', lv_count" + N(i) + ", 'it''s', 1.5e+3.\n";
        case 6:
            return std::string("ENDIF.\n");
        default:
            return std::string("PERFORM compute USING lv_count.\n");
        }
    });
}

std::string Bibliography(std::size_t bytes)
{
    return Repeat(bytes, [](unsigned i) {
        return "@article{ref" + N(i) + ",\n  author = {Ada Writer and Bo Reader},\n  title = \"On \"\"Quoted\"\" Things " +
               N(i) + "\",\n  journal = {Journal of Examples},\n  year = " + N(1950 + i % 70) +
               ",\n  pages = {" + N(i % 300) + "--" + N(i % 300 + 12) + "},\n}\n% comment " + N(i) + "\n\n";
    });
}

struct Subject
{
    const char* name;
    int lexer;
    std::string (*make)(std::size_t);
    std::vector<std::pair<int, const char*>> lists;
};

// Selects the lexer with its keyword lists and the fold property. A stock
// lexer starts from the properties set after it is selected, so the property
// is set after the selection.
void Select(wxScintilla& control, int lexer, const std::vector<std::pair<int, const char*>>& lists, bool fold)
{
    control.SetLexer(lexer);
    control.SetProperty(wxT("fold"), fold ? wxT("1") : wxT("0"));
    for (const auto& list : lists)
        control.SetKeyWords(list.first, wxString::FromUTF8(list.second));
}

// Best of three full colourings of the control's text.
double TimeColourise(wxScintilla& control, int lexer, const std::vector<std::pair<int, const char*>>& lists,
                     bool fold)
{
    double best = 1e100;
    for (int run = 0; run < 3; ++run)
    {
        Select(control, lexer, lists, fold);
        control.ClearDocumentStyle();
        const Clock::time_point start = Clock::now();
        control.Colourise(0, -1);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// The share of lines, in percent, that the last run left at a fold level
// other than the base one (read back once, untimed).
double FoldedLinesPercent(wxScintilla& control)
{
    const int lines = control.GetLineCount();
    int folded = 0;
    for (int line = 0; line < lines; ++line)
    {
        if (control.GetFoldLevel(line) != wxSTC_FOLDLEVELBASE)
            ++folded;
    }
    return lines > 0 ? 100.0 * folded / lines : 0.0;
}
}

int main(int argc, char** argv)
{
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10;
    if (!bench::StartToolkit("bench_lexers", argv))
        return 1;
    {
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"));
        wxScintilla* control = new wxScintilla(frame);
        control->SetUndoCollection(false);

        const std::vector<Subject> subjects = {
            {"gcc", SCLEX_GCC, BuildLog, {}},
            {"fif", SCLEX_FIF, FindResults, {}},
            {"svn", SCLEX_SVN, SvnOutput, {}},
            {"cppcheck", SCLEX_CPPCHECK, CppCheckOutput, {}},
            {"abap",
             SCLEX_ABAP,
             AbapSource,
             {{0, "call~function data type value if endif write using perform exporting importing"},
              {1, "i string c"},
              {2, "if"},
              {3, "endif"}}},
            {"bib", SCLEX_BIBTEX, Bibliography, {{0, "author title year journal pages"}}},
        };
        std::printf("%-9s %5s %12s %15s %7s %11s %15s %7s %16s\n", "lexer", "MB", "colour (ms)", "errorlist (ms)",
                    "ratio", "+fold (ms)", "yaml+fold (ms)", "ratio", "folded own/yaml");
        const std::vector<std::pair<int, const char*>> noLists;
        for (const Subject& subject : subjects)
        {
            const std::string text = subject.make(megabytes * 1024 * 1024);
            control->SetLexer(wxSTC_LEX_NULL);
            control->SetTextRaw(text.c_str());
            // Untimed passes, so that no subject pays for first use of the text's memory.
            Select(*control, wxSTC_LEX_ERRORLIST, noLists, false);
            control->Colourise(0, -1);
            Select(*control, subject.lexer, subject.lists, true);
            control->Colourise(0, -1);

            const double colour = TimeColourise(*control, subject.lexer, subject.lists, false);
            const double stockColour = TimeColourise(*control, wxSTC_LEX_ERRORLIST, noLists, false);
            const double folded = TimeColourise(*control, subject.lexer, subject.lists, true);
            const double ownFolded = FoldedLinesPercent(*control);
            const double stockFolded = TimeColourise(*control, wxSTC_LEX_YAML, noLists, true);
            const double yamlFolded = FoldedLinesPercent(*control);
            std::printf("%-9s %5.1f %12.1f %15.1f %7.2f %11.1f %15.1f %7.2f %8.0f%%/%5.0f%%\n", subject.name,
                        text.size() / 1048576.0, colour * 1000, stockColour * 1000, colour / stockColour,
                        folded * 1000, stockFolded * 1000, folded / stockFolded, ownFolded, yamlFolded);
            std::fflush(stdout);
        }
        frame->Destroy();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
