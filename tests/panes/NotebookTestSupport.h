#pragma once

#include <functional>
#include <string>
#include <vector>
#include <wx/frame.h>
#include <wx/timer.h>

#include "panes/Notebook.h"

namespace notebooktest
{
// Records the book's page events where the program would see them, on the
// book's parent, as "CHANGED 1 0" lines; a handler can veto.
class BookRecorder
{
public:
    explicit BookRecorder(wxWindow* parent);
    // Stops recording; the parent must still be there.
    void Detach();

    // All events recorded since the last call, joined by "; ".
    std::string Take();
    size_t Count() const { return m_events.size(); }
    // Asked for every vetoable event; true vetoes it.
    std::function<bool(const CNotebookEvent&)> veto;

private:
    void OnEvent(CNotebookEvent& event);

    wxWindow* m_parent;
    std::vector<std::string> m_events;
};

// A shown frame holding one book (and a text box outside it) with a recorder
// on the frame.
class BookFrame
{
public:
    explicit BookFrame(long style, const wxSize& bookSize = wxSize(500, 300));
    ~BookFrame();

    // A plain panel page named after its text.
    wxWindow* AddPage(const wxString& text, bool select = false, const wxBitmap& bitmap = wxNullBitmap);
    // The tab texts in strip order, joined by ",".
    std::string TabOrder() const;
    // The text of the most recent entry of the history, "" when empty.
    std::string HistoryFront() const;
    bool StripShown() const;
    CNotebookTab* Tab(size_t index) const;
    // Resizes the book (and the frame around it) and waits for the new size.
    void ResizeBook(const wxSize& size);

    wxFrame* frame;
    wxWindow* outside;
    CNotebook* book;
    BookRecorder recorder;
};

// Steps run from a timer, so that they also run inside modal loops; each
// returns true when done (a wait returns its condition).
class Script : public wxTimer
{
public:
    explicit Script(std::vector<std::function<bool()>> steps);
    bool Done() const { return m_at >= m_steps.size(); }
    void Notify() override;

private:
    std::vector<std::function<bool()>> m_steps;
    size_t m_at;
};

std::string Text(const wxString& text);
}
