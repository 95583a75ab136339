/*
 * Opens a frame holding a text control above one notebook, and turns the notebook's page events
 * into short strings that a test can compare. The recorder is bound to the frame, so it sees
 * events that propagate up from the notebook; taking its text also empties it. Construction pumps
 * events until the book is on the screen at its size, and destruction unbinds the recorder before
 * the frame goes. Tests that must act while a modal loop runs put their steps in a timer instead.
 */
#include "NotebookTestSupport.h"

#include <gtest/gtest.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "panes/NotebookTab.h"
#include "panes/TabContainer.h"
#include "support/TestSupport.h"

namespace notebooktest
{
std::string Text(const wxString& text)
{
    return std::string(text.utf8_str());
}

BookRecorder::BookRecorder(wxWindow* parent)
    : m_parent(parent)
{
    for (wxEventType type : {wxEVT_COMMAND_BOOK_PAGE_CHANGING, wxEVT_COMMAND_BOOK_PAGE_CHANGED,
                             wxEVT_COMMAND_BOOK_PAGE_CLOSING, wxEVT_COMMAND_BOOK_PAGE_CLOSED})
        m_parent->Bind(wxEventTypeTag<CNotebookEvent>(type), &BookRecorder::OnEvent, this);
}

// A second call finds the null parent and returns, so a test may detach early and leave the
// destructor to call again.
void BookRecorder::Detach()
{
    if (!m_parent)
        return;
    for (wxEventType type : {wxEVT_COMMAND_BOOK_PAGE_CHANGING, wxEVT_COMMAND_BOOK_PAGE_CHANGED,
                             wxEVT_COMMAND_BOOK_PAGE_CLOSING, wxEVT_COMMAND_BOOK_PAGE_CLOSED})
        m_parent->Unbind(wxEventTypeTag<CNotebookEvent>(type), &BookRecorder::OnEvent, this);
    m_parent = nullptr;
}

void BookRecorder::OnEvent(CNotebookEvent& event)
{
    std::string name;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_COMMAND_BOOK_PAGE_CHANGING)
        name = "CHANGING";
    else if (type == wxEVT_COMMAND_BOOK_PAGE_CHANGED)
        name = "CHANGED";
    else if (type == wxEVT_COMMAND_BOOK_PAGE_CLOSING)
        name = "CLOSING";
    else
        name = "CLOSED";
    // Selecting tab 2 while tab 0 is current gives "CHANGING 2 0": new index first, old index
    // second.
    m_events.push_back(name + " " + std::to_string(event.GetSelection()) + " " +
                       std::to_string(event.GetOldSelection()));
    // Only the two events sent before the change ask the handler; CHANGED and CLOSED are recorded
    // without asking.
    const bool vetoable = type == wxEVT_COMMAND_BOOK_PAGE_CHANGING || type == wxEVT_COMMAND_BOOK_PAGE_CLOSING;
    if (vetoable && veto && veto(event))
    {
        event.Veto();
        m_events.back() += " vetoed";
    }
}

std::string BookRecorder::Take()
{
    std::string joined;
    for (const std::string& line : m_events)
        joined += (joined.empty() ? "" : "; ") + line;
    m_events.clear();
    return joined;
}

namespace
{
wxFrame* MakeFrame()
{
    return new wxFrame(nullptr, wxID_ANY, wxT("Notebook test"), wxPoint(40, 40), wxDefaultSize);
}
}

BookFrame::BookFrame(long style, const wxSize& bookSize)
    : frame(MakeFrame())
    , outside(new wxTextCtrl(frame, wxID_ANY, wxT("outside")))
    , book(new CNotebook(frame, wxID_ANY, wxDefaultPosition, bookSize, style))
    , recorder(frame)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(outside, 0, wxEXPAND);
    sizer->Add(book, 0);
    // The sizer gives the book no share of spare room, so its minimum size is the size it gets,
    // and the wait below compares the two.
    book->SetMinSize(bookSize);
    frame->SetSizerAndFit(sizer);
    frame->Show();
    qmtest::PumpUntil([this] { return frame->IsShownOnScreen() && book->GetSize() == book->GetMinSize(); });
    qmtest::PumpPending();
}

BookFrame::~BookFrame()
{
    recorder.Detach();
    frame->Destroy();
    // Destroy() only schedules the deletion of a top-level window. The loop looks for the pointer
    // in the list without dereferencing it, so it may run on after the frame is gone.
    qmtest::PumpUntil([this] { return !wxTopLevelWindows.Find(frame); });
}

wxWindow* BookFrame::AddPage(const wxString& text, bool select, const wxBitmap& bitmap)
{
    wxPanel* page = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, text);
    book->AddPage(page, text, text + wxT(" tip"), bitmap, select);
    return page;
}

std::string BookFrame::TabOrder() const
{
    std::string order;
    for (size_t i = 0; i < book->GetPageCount(); ++i)
        order += (i ? "," : "") + Text(book->GetPageText(i));
    return order;
}

std::string BookFrame::HistoryFront() const
{
    const auto& history = book->GetHistory();
    return history.empty() ? std::string() : Text(history.front()->GetText());
}

bool BookFrame::StripShown() const
{
    return book->GetTabContainer()->IsShown();
}

CNotebookTab* BookFrame::Tab(size_t index) const
{
    return book->GetTabContainer()->IndexToTab(index);
}

void BookFrame::ResizeBook(const wxSize& size)
{
    book->SetMinSize(size);
    frame->Fit();
    qmtest::PumpUntil([&] { return book->GetSize() == size; });
    qmtest::PumpPending();
}

Script::Script(std::vector<std::function<bool()>> steps)
    : m_steps(std::move(steps))
    , m_at(0)
{
}

void Script::Notify()
{
    // One tick runs as many steps as are ready. A step that returns false is called again at the
    // next tick, so it must bear being repeated.
    while (m_at < m_steps.size() && m_steps[m_at]())
        ++m_at;
    if (Done())
        Stop();
}
}
