#include "base/FileChooser.h"

#include <wx/filedlg.h>

namespace
{
CFileChooser::Interceptor& CurrentInterceptor()
{
    static CFileChooser::Interceptor interceptor;
    return interceptor;
}
}

wxString CFileChooser::Choose(wxWindow* parent, const Request& request)
{
    if (CurrentInterceptor())
        return CurrentInterceptor()(request);
    wxFileDialog dialog(parent, request.title, wxEmptyString, wxEmptyString, request.wildcard, request.style,
                        wxDefaultPosition, wxDefaultSize, wxT("filedlg"));
    if (dialog.ShowModal() != wxID_OK)
        return wxEmptyString;
    return dialog.GetPath();
}

CFileChooser::Interceptor CFileChooser::SetInterceptor(Interceptor interceptor)
{
    Interceptor previous = CurrentInterceptor();
    CurrentInterceptor() = std::move(interceptor);
    return previous;
}
