// Times each of the program's lexers colouring and folding about 10 MB of the
// text it is made for, inside a real editing control, and prints the time
// next to that of the stock "errorlist" lexer on the same text in the same run.
// Usage: bench_lexers [megabytes]   (needs DISPLAY)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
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

// Best of three full colourings (with folding) of the control's text.
double TimeColourise(wxScintilla& control, const std::function<void()>& select)
{
    double best = 1e100;
    for (int run = 0; run < 3; ++run)
    {
        select();
        control.ClearDocumentStyle();
        const Clock::time_point start = Clock::now();
        control.Colourise(0, -1);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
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
        control->SetProperty(wxT("fold"), wxT("1"));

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
        // Folding is timed apart: the stock lexer has none, and every fold
        // level the component takes is a message with a notification.
        std::printf("%-9s %6s %12s %12s %15s %13s %14s\n", "lexer", "MB", "colour (ms)", "+fold (ms)",
                    "errorlist (ms)", "ratio colour", "ratio +fold");
        for (const Subject& subject : subjects)
        {
            const std::string text = subject.make(megabytes * 1024 * 1024);
            control->SetLexer(wxSTC_LEX_NULL);
            control->SetTextRaw(text.c_str());
            // Untimed passes, so that no subject pays for first use of the text's memory.
            control->SetLexer(wxSTC_LEX_ERRORLIST);
            control->Colourise(0, -1);
            control->SetLexer(subject.lexer);
            control->Colourise(0, -1);
            const double folded = TimeColourise(*control, [&] {
                control->SetLexer(subject.lexer);
                for (const auto& list : subject.lists)
                    control->SetKeyWords(list.first, wxString::FromUTF8(list.second));
            });
            control->SetProperty(wxT("fold"), wxT("0"));
            const double colour = TimeColourise(*control, [] {});
            control->SetProperty(wxT("fold"), wxT("1"));
            const double stock = TimeColourise(*control, [&] { control->SetLexer(wxSTC_LEX_ERRORLIST); });
            std::printf("%-9s %6.1f %12.1f %12.1f %15.1f %13.2f %14.2f\n", subject.name, text.size() / 1048576.0,
                        colour * 1000, folded * 1000, stock * 1000, colour / stock, folded / stock);
            std::fflush(stdout);
        }
        frame->Destroy();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
