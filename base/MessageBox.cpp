#include "base/MessageBox.h"

#include <algorithm>
#include <memory>
#include <string>
#include <wx/arrstr.h>
#include <wx/artprov.h>
#include <wx/dcscreen.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/timer.h>
// After the toolkit's own box, which declares what the generic one builds on.
#include <wx/generic/msgdlgg.h>

#include "base/ProductTitle.h"
#include "base/TestHooks.h"
#include "platform/OpenDialogs.h"
#include "platform/ProcessDeadline.h"
#include "platform/TestsOnly.h"

namespace
{
// Whether a test's log (platform/TestsOnly.h) took the box. The log ends
// at the first request to end the program: its answer, the default, would
// turn the request down unseen (the close's question keeps the tab by
// default), so from there on every box is shown, the close's question for
// the user to answer and the others backed out of while the request waits.
bool LogForTest(const wxString& text, const wxString& caption)
{
    if (CProcessDeadline::Arrivals() != 0)
        return false;
    return CTestsOnly::LogBox(std::string(caption.utf8_str()), std::string(text.utf8_str()));
}

bool HasLabels(const CMessageBox::Labels& labels)
{
    return !labels.yes.empty() || !labels.no.empty() || !labels.ok.empty() || !labels.cancel.empty();
}

void SetLabels(wxMessageDialogBase& dialog, long style, const CMessageBox::Labels& labels)
{
    using ButtonLabel = wxMessageDialogBase::ButtonLabel;
    const auto label = [](const wxString& given, wxWindowID standard) {
        return given.empty() ? ButtonLabel(standard) : ButtonLabel(given);
    };
    const ButtonLabel yes = label(labels.yes, wxID_YES);
    const ButtonLabel no = label(labels.no, wxID_NO);
    const ButtonLabel ok = label(labels.ok, wxID_OK);
    const ButtonLabel cancel = label(labels.cancel, wxID_CANCEL);
    if ((style & wxYES_NO) && (style & wxCANCEL))
        dialog.SetYesNoCancelLabels(yes, no, cancel);
    else if (style & wxYES_NO)
        dialog.SetYesNoLabels(yes, no);
    else if (style & wxCANCEL)
        dialog.SetOKCancelLabels(ok, cancel);
    else
        dialog.SetOKLabel(ok);
}

// The longest line of a box's text, in average characters of its font: the
// desktop's own box wraps its text at this width.
constexpr int kLineChars = 60;

// How many characters from the start of the text fit in the width, one at
// least. A character is a pixel wide at least, so no longer prefix is
// measured than the width allows.
size_t FittingLength(const wxString& text, const wxDC& dc, int width)
{
    size_t fits = 1;
    size_t tooLong = std::min(text.length(), static_cast<size_t>(std::max(width, 1))) + 1;
    while (tooLong - fits > 1)
    {
        const size_t middle = fits + (tooLong - fits) / 2;
        if (dc.GetTextExtent(text.Left(middle)).x <= width)
            fits = middle;
        else
            tooLong = middle;
    }
    return fits;
}

// A line cut into lines that fit the width: after the last space that
// fits, else after the last "/" (a path names no space), else where the
// width ends, so that every character shows.
wxString WrapLine(const wxString& line, const wxDC& dc, int width)
{
    wxString wrapped;
    for (size_t from = 0;;)
    {
        // More than fits the width is never measured.
        const wxString rest = line.Mid(from, static_cast<size_t>(std::max(width, 1)) + 1);
        const size_t fits = FittingLength(rest, dc, width);
        if (fits >= rest.length())
            return wrapped + rest;
        size_t cut = fits;
        size_t next = fits;
        const size_t space = rest.find_last_of(wxT(' '), fits);
        const size_t slash = rest.find_last_of(wxT('/'), fits - 1);
        if (space != wxString::npos && space > 0)
        {
            cut = space;
            next = space + 1;
        }
        else if (slash != wxString::npos && slash > 0)
            cut = next = slash + 1;
        wrapped << rest.Left(cut) << wxT('\n');
        from += next;
    }
}

// The text with its lines wrapped, in the font a box's text is drawn in, so
// that the text and the icon beside it (20 pixels apart in the generic box)
// take the width the desktop's box gives its text alone.
wxString Wrapped(const wxString& text)
{
    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const int icon = wxArtProvider::GetSizeHint(wxART_MESSAGE_BOX).x + 20;
    const int width = std::max(dc.GetCharWidth() * kLineChars - icon, dc.GetCharWidth() * kLineChars / 2);
    const wxArrayString lines = wxSplit(text, wxT('\n'), wxT('\0'));
    wxString wrapped;
    for (size_t i = 0; i < lines.size(); ++i)
        wrapped << (i == 0 ? wxT("") : wxT("\n")) << WrapLine(lines[i], dc, width);
    return wrapped;
}

// The generic box lays its text out one line per line given, however long:
// it is given the text wrapped as the desktop's box wraps it.
std::unique_ptr<wxGenericMessageDialog> GenericBox(wxWindow* parent, const wxString& text, const wxString& title,
                                                  long style)
{
    return std::make_unique<wxGenericMessageDialog>(parent, Wrapped(text), title, style);
}

// The answers of wxMessageBox for the dialog's return codes.
int AnswerOf(int code)
{
    switch (code)
    {
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    case wxID_OK:
        return wxOK;
    case wxID_HELP:
        return wxHELP;
    default:
        return wxCANCEL;
    }
}
}

int CMessageBox::DefaultAnswer(long style)
{
    if ((style & wxCANCEL) && (style & wxCANCEL_DEFAULT))
        return wxCANCEL;
    if (style & wxYES_NO)
        return (style & wxNO_DEFAULT) ? wxNO : wxYES;
    return wxOK;
}

bool CMessageBox::Intercept(const wxString& text, const wxString& caption, long style, int& answer)
{
    if (TestHooks().messageBox)
    {
        answer = TestHooks().messageBox(text, caption, style);
        return true;
    }
    if (LogForTest(text, caption))
    {
        answer = DefaultAnswer(style);
        return true;
    }
    return false;
}

int CMessageBox::Show(const wxString& text, const wxString& caption, long style, wxWindow* parent,
                      const Labels& labels)
{
    int answer = wxCANCEL;
    if (Intercept(text, caption, style, answer))
        return answer;
    return ShowDialog(text, caption, style, parent, labels);
}

// The toolkit leaves the window title of a box captioned with its default
// word ("Message") empty; the user sees the program's name there instead,
// which says whose box it is among other windows.
wxString CMessageBox::TitleShown(const wxString& caption)
{
    return caption.empty() || caption == wxT("Message") ? wxString(wxT(QM_PRODUCT_TITLE)) : caption;
}

// The toolkit's own box runs a loop of the desktop's that a timer cannot
// end; the generic one is an ordinary modal dialog.
void CMessageBox::ShowForAWhile(const wxString& text, const wxString& caption, std::chrono::milliseconds lifetime,
                                wxWindow* parent)
{
    const long style = wxOK | wxCENTRE | wxICON_ERROR;
    int answer = wxOK;
    if (Intercept(text, caption, style, answer))
        return;
    // The box ends through the hook that knows which loop is the innermost.
    COpenDialogs::Watch();
    const std::unique_ptr<wxGenericMessageDialog> dialog = GenericBox(parent, text, TitleShown(caption), style);
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&dialog](wxTimerEvent&) { COpenDialogs::EndWhenInnermost(*dialog, wxID_OK); });
    timer.StartOnce(static_cast<int>(lifetime.count()));
    dialog->ShowModal();
}

// What wxMessageBox does, with the buttons' texts: a box without an icon
// of its own gets the question or the information icon. The toolkit's own
// box draws no icon at all; a failure is told in the generic box, which
// shows the error icon, as a box shown for a while does, and wraps its text
// as the toolkit's own box would.
int CMessageBox::ShowDialog(const wxString& text, const wxString& caption, long style, wxWindow* parent,
                            const Labels& labels)
{
    if (!(style & wxICON_NONE) && !(style & wxICON_MASK))
        style |= (style & wxYES) ? wxICON_QUESTION : wxICON_INFORMATION;
    std::unique_ptr<wxMessageDialogBase> dialog;
    if ((style & wxICON_MASK) == wxICON_ERROR)
        dialog = GenericBox(parent, text, TitleShown(caption), style);
    else
        dialog = std::make_unique<wxMessageDialog>(parent, text, TitleShown(caption), style);
    if (HasLabels(labels))
        SetLabels(*dialog, style, labels);
    return AnswerOf(dialog->ShowModal());
}
