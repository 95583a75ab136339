#pragma once

#include <string>
#include <wx/panel.h>

class wxListCtrl;

// The breakpoints a debugger plugin reports. A row is known by its key, made
// from the file and the line (RowKey); rows are never merged, so the same
// breakpoint added twice shows twice and a lookup finds the upper row.
class CBreakpointView : public wxPanel
{
public:
    enum
    {
        kEnabledImage = 0,
        kDisabledImage = 1,
    };

    CBreakpointView(wxWindow* parent, const wxString& caption, wxWindowID id = wxID_ANY);

    const wxString& GetCaption() const { return m_caption; }
    wxListCtrl* GetList() const { return m_list; }

    void AddBreakpoint(const std::string& file, long line, long hitCount, const std::string& condition);
    bool RemoveBreakpoint(const std::string& file, long line);
    bool DisableBreakpoint(const std::string& file, long line);
    bool EnableBreakpoint(const std::string& file, long line);
    void ClearAllBreakpoints();
    void SetProcess(const std::string& name);
    void ClearProcess();

    // "name.ext , line N , in directory": the path as given, split in the
    // native format, with no normalising.
    static wxString RowKey(const std::string& file, long line);

private:
    long FindRow(const std::string& file, long line) const;
    void SetColumnOfAll(long column, const wxString& text);

    wxListCtrl* m_list;
    wxString m_caption;
};
