#pragma once

#include <string>
#include <vector>
#include <wx/panel.h>

class wxListCtrl;

// The breakpoints a debugger plugin reports. A row is known by its key, made
// from the file and the line (RowKey); rows are never merged, so the same
// breakpoint added twice shows twice and a lookup finds the upper row.
//
// The file is a path: its exact bytes make the key, kept beside the rows and
// compared byte by byte, so two files that differ only in bytes the code page
// cannot read never answer for each other. The row shows the key with such
// bytes as visible boxes and control characters as their pictures.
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
    static std::string KeyBytes(const std::string& file, long line);
    long FindRow(const std::string& file, long line) const;
    void DeleteRow(long row);
    void SetColumnOfAll(long column, const wxString& text);

    wxListCtrl* m_list;
    wxString m_caption;
    std::vector<std::string> m_keys;  // one per row, in row order
};
