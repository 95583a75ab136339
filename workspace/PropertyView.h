#pragma once

#include <string>
#include <wx/panel.h>

class wxPropertyGrid;

// The Property page of the Workspace pane: a property grid in which plugins
// show labelled values, one typed row at a time, at the top level, in the
// order of the calls. Nothing is read back: a value the user edits goes
// nowhere. Labels need not be unique: every row gets a name of its own in
// the grid and shows the plugin's label.
class CPropertyView : public wxPanel
{
public:
    CPropertyView(wxWindow* parent, const wxString& caption, wxWindowID id);

    const wxString& GetCaption() const { return m_caption; }
    wxPropertyGrid* GetGrid() const { return m_grid; }

    void Clear();
    void AppendBoolean(const std::string& label, bool value);
    void AppendInt(const std::string& label, int value);
    void AppendFloat(const std::string& label, double value);
    // A text row: the string is shown as it is, not read as a date.
    void AppendTime(const std::string& label, const std::string& value);
    void AppendFile(const std::string& label, const std::string& path);
    void AppendDir(const std::string& label, const std::string& path);
    void AppendText(const std::string& label, const std::string& value);
    // Edited in a dialog of its own.
    void AppendLongText(const std::string& label, const std::string& value);

private:
    wxString NextRowName();

    wxPropertyGrid* m_grid;
    wxString m_caption;
    unsigned long m_rows = 0;
};
