#pragma once

#include <string>
#include <wx/listctrl.h>

// The properties of the selected item; plugins fill it.
class CPropertyView : public wxListCtrl
{
public:
    explicit CPropertyView(wxWindow* parent);
    void Clear() { DeleteAllItems(); }

    // Display-only properties for plugins; none is shown until the view is
    // built.
    void AppendBoolean(const std::string&, bool) {}
    void AppendInt(const std::string&, int) {}
    void AppendFloat(const std::string&, double) {}
    void AppendText(const std::string&, const std::string&) {}
    void AppendLongText(const std::string&, const std::string&) {}
    void AppendFile(const std::string&, const std::string&) {}
    void AppendDir(const std::string&, const std::string&) {}
    void AppendTime(const std::string&, const std::string&) {}
};
