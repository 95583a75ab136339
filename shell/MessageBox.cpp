/*
 * Answers message boxes in one of three ways, tried in order: an installed interceptor replies in
 * the box's stead, a log file named by an environment variable takes the text and gives the
 * default button, or wxMessageBox asks the user. The interceptor is one process-wide slot;
 * SetInterceptor hands back the previous one so a caller can restore it.
 */
#include "shell/MessageBox.h"

#include <cstdlib>
#include <cstdio>
#include <wx/msgdlg.h>

namespace
{
CMessageBox::Interceptor& CurrentInterceptor()
{
    static CMessageBox::Interceptor interceptor;
    return interceptor;
}

void AppendToLog(const char* path, const wxString& text, const wxString& caption)
{
    wxString line = caption + wxT("\t") + text;
    // Backslashes are doubled first, so a real line break and a literal backslash followed by n
    // stay distinct.
    line.Replace(wxT("\\"), wxT("\\\\"));
    line.Replace(wxT("\n"), wxT("\\n"));
    if (FILE* f = std::fopen(path, "a"))
    {
        const wxScopedCharBuffer utf8 = line.utf8_str();
        std::fprintf(f, "%s\n", utf8.data());
        std::fclose(f);
    }
}
}

const char* CMessageBox::LogVariable()
{
    return "QUILLMERE_MESSAGEBOX_LOG";
}

int CMessageBox::DefaultAnswer(long style)
{
    if (style & wxYES_NO)
        return (style & wxNO_DEFAULT) ? wxNO : wxYES;
    return wxOK;
}

int CMessageBox::Show(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    if (CurrentInterceptor())
        return CurrentInterceptor()(text, caption, style);
    if (const char* log = std::getenv(LogVariable()))
    {
        AppendToLog(log, text, caption);
        return DefaultAnswer(style);
    }
    return wxMessageBox(text, caption, style, parent);
}

CMessageBox::Interceptor CMessageBox::SetInterceptor(Interceptor interceptor)
{
    Interceptor previous = CurrentInterceptor();
    CurrentInterceptor() = std::move(interceptor);
    return previous;
}
