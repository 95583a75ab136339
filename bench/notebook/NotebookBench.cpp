// Selection costs of the tabbed book, as ratios against references measured
// in the same run:
//  - selecting the last tab on a 300 px top strip whose leading tabs must be
//    scrolled away (and the first again), 200 tabs against 20 (goal: at
//    most 12, i.e. linear);
//  - a notified page switch in a ten-page book against the toolkit's own
//    notebook switching between the same kind of pages (goal: at most 1.5).
// Switches are followed by a yield, so the repaint they cause is counted.
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <functional>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "common/BenchToolkit.h"
#include "panes/Notebook.h"

namespace
{
using Clock = std::chrono::steady_clock;

double Microseconds(const std::function<void()>& run, int units)
{
    const auto start = Clock::now();
    run();
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    return spent.count() / units;
}

// The best of several rounds of each, taking turns so that a busy machine
// slows both alike.
std::pair<double, double> MeasurePair(const std::function<void()>& reference, int referenceUnits,
                                      const std::function<void()>& subject, int subjectUnits)
{
    double bestReference = 1e300;
    double bestSubject = 1e300;
    for (int round = 0; round < 7; ++round)
    {
        bestReference = std::min(bestReference, Microseconds(reference, referenceUnits));
        bestSubject = std::min(bestSubject, Microseconds(subject, subjectUnits));
    }
    return {bestReference, bestSubject};
}

void Settle()
{
    wxTheApp->Yield(true);
}

wxWindow* MakePage(wxWindow* parent)
{
    wxPanel* page = new wxPanel(parent);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxTextCtrl(page, wxID_ANY, wxT("page")), 0, wxEXPAND);
    page->SetSizer(sizer);
    return page;
}

CNotebook* MakeTopBook(wxFrame* frame, int tabs, const wxSize& size)
{
    CNotebook* book = new CNotebook(frame, wxID_ANY, wxDefaultPosition, size, 4);
    for (int i = 0; i < tabs; ++i)
        book->AddPage(MakePage(frame), wxString::Format("Page %d", i), wxEmptyString, wxNullBitmap, false);
    return book;
}

}

int main(int, char** argv)
{
    std::setlocale(LC_ALL, "");
    if (!bench::StartToolkit("bench_notebook", argv))
        return 1;
    int rc = 0;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("Notebook bench"), wxPoint(0, 0), wxSize(1000, 700));
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        CNotebook* short20 = MakeTopBook(frame, 20, wxSize(300, 150));
        CNotebook* long200 = MakeTopBook(frame, 200, wxSize(300, 150));
        CNotebook* ten = MakeTopBook(frame, 10, wxSize(600, 150));
        wxNotebook* reference = new wxNotebook(frame, wxID_ANY, wxDefaultPosition, wxSize(600, 150));
        for (int i = 0; i < 10; ++i)
            reference->AddPage(MakePage(reference), wxString::Format("Page %d", i), false);
        for (wxWindow* w : std::initializer_list<wxWindow*>{short20, long200, ten, reference})
            sizer->Add(w, 0);
        frame->SetSizer(sizer);
        frame->Show();
        for (int i = 0; i < 20; ++i)
            Settle();

        // The last tab, from a state where the first one is current and the
        // leading tabs are all shown: each round trip selects the first tab
        // and then the last one. Measured with the repaint and without it
        // (the layout alone, where a lay-out per hidden tab would show).
        const int reps = 40;
        auto lastOf = [reps](CNotebook* book, bool repaint) {
            return [book, reps, repaint] {
                for (int i = 0; i < reps; ++i)
                {
                    book->SetSelection(0, true);
                    book->SetSelection(book->GetPageCount() - 1, true);
                    if (repaint)
                        Settle();
                }
                Settle();
            };
        };
        for (bool repaint : {true, false})
        {
            const auto overflow = MeasurePair(lastOf(short20, repaint), reps, lastOf(long200, repaint), reps);
            const char* how = repaint ? "with repaint" : "layout only";
            std::printf("first then last tab, 20 tabs, %s:  %8.1f us\n", how, overflow.first);
            std::printf("first then last tab, 200 tabs, %s: %8.1f us\n", how, overflow.second);
            std::printf("ratio 200/20, %s: %.2f (goal <= 12)\n", how, overflow.second / overflow.first);
        }

        const int switches = 200;
        const auto pageSwitch = MeasurePair(
            [&] {
                for (int i = 0; i < switches; ++i)
                {
                    reference->SetSelection(static_cast<size_t>(i % 10));
                    Settle();
                }
            },
            switches,
            [&] {
                for (int i = 0; i < switches; ++i)
                {
                    ten->SetSelection(static_cast<size_t>(i % 10), true);
                    Settle();
                }
            },
            switches);
        const double switchRatio = pageSwitch.second / pageSwitch.first;
        std::printf("page switch, wxNotebook:   %8.1f us\n", pageSwitch.first);
        std::printf("page switch, book:         %8.1f us\n", pageSwitch.second);
        std::printf("ratio book/wxNotebook: %.2f (goal <= 1.5)\n", switchRatio);
        frame->Destroy();
        Settle();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
