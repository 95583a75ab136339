// The symbol view's Update of a 20 000-entry outline shaped like the outline
// parser's, next to a bare RapidXML parse of the same text; and one filter
// keystroke over those entries, next to a plain substring loop over the
// names. Both pairs run in turns in the same process; the best round counts.
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include <rapidxml.hpp>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/sizer.h>

#include "common/BenchToolkit.h"
#include "panes/TextCtrl.h"
#include "workspace/SymbolListCtrl.h"
#include "workspace/SymbolView.h"

namespace
{
using Clock = std::chrono::steady_clock;

double Microseconds(const std::function<void()>& run)
{
    const auto start = Clock::now();
    run();
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    return spent.count();
}

std::pair<double, double> MeasurePair(const std::function<void()>& reference, const std::function<void()>& subject)
{
    double bestReference = 1e300, bestSubject = 1e300;
    for (int round = 0; round < 15; ++round)
    {
        bestReference = std::min(bestReference, Microseconds(reference));
        bestSubject = std::min(bestSubject, Microseconds(subject));
    }
    return {bestReference, bestSubject};
}

// Functions at increasing lines, one in four nested in the one before, a
// third of them local, with names as Lua modules write them.
std::string Outline(int entries)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<functions>\n";
    for (int i = 0; i < entries; ++i)
    {
        const bool nested = i % 4 == 1;
        xml += std::string(nested ? "    " : "  ") + "<function name=\"module" + std::to_string(i % 50) +
               ".handler_" + std::to_string(i) + "\" line=\"" + std::to_string(3 + i * 7) + "\" local=\"" +
               (i % 3 == 0 ? "1" : "0") + "\"" + (i % 4 == 0 ? ">\n" : "/>\n");
        if (nested)
            xml += "  </function>\n";
    }
    if (entries % 4 == 1)
        xml += "  </function>\n";
    xml += "</functions>\n";
    return xml;
}

}

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    if (!bench::StartProgram("bench_symbolview", argv))
        return 1;
    const int entries = argc > 1 ? std::atoi(argv[1]) : 20000;
    int rc = 0;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("Symbol view bench"), wxPoint(0, 0), wxSize(320, 600));
        auto* view = new CSymbolView(frame, wxT("Symbol"), wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        wxTheApp->ProcessPendingEvents();

        const std::string xml = Outline(entries);
        const auto update = MeasurePair(
            [&] {
                std::vector<char> text(xml.begin(), xml.end());
                text.push_back('\0');
                rapidxml::xml_document<char> document;
                document.parse<0>(text.data());
            },
            [&] { view->Update(xml); });
        if (view->GetEntries().size() != static_cast<size_t>(entries))
        {
            std::fprintf(stderr, "the view read %zu entries, not %d\n", view->GetEntries().size(), entries);
            rc = 1;
        }
        const double updateRatio = update.second / update.first;
        std::printf("%d entries, %zu bytes\n", entries, xml.size());
        std::printf("bare RapidXML parse:       %10.1f us\n", update.first);
        std::printf("symbol view Update:        %10.1f us\n", update.second);
        std::printf("ratio Update/parse: %.2f (goal <= 5)\n", updateRatio);

        // One keystroke: the filter grows from "handler_1" to "handler_12",
        // as typing does; the reference finds the same names.
        std::vector<wxString> names;
        for (const CSymbolItem& item : view->GetEntries())
            names.push_back(item.name);
        CTextCtrl* filter = view->GetFilter();
        size_t found = 0;
        const auto keystroke = MeasurePair(
            [&] {
                found = 0;
                const wxString typed = wxT("handler_12");
                for (const wxString& name : names)
                    found += name.find(typed) != wxString::npos;
            },
            [&] {
                filter->ChangeValue(wxT("handler_1"));
                filter->AppendText(wxT("2"));
            });
        if (view->GetList()->GetShownCount() != found)
        {
            std::fprintf(stderr, "the view shows %zu rows, the loop found %zu\n", view->GetList()->GetShownCount(),
                         found);
            rc = 1;
        }
        const double filterRatio = keystroke.second / keystroke.first;
        std::printf("substring loop over names: %10.1f us\n", keystroke.first);
        std::printf("filter keystroke:          %10.1f us\n", keystroke.second);
        std::printf("ratio keystroke/loop: %.2f (goal <= 2)\n", filterRatio);
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
