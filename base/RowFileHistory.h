#pragma once

#include <wx/filehistory.h>

// A recent-file list whose menu items show each path as a label on one line:
// a control character in a path (a newline, a tab) is drawn as its picture
// instead of breaking the item, and a byte that is not UTF-8 as its Latin-1
// character. The entries themselves, what is saved and what
// GetHistoryFile answers keep the path as it was added.
class CRowFileHistory : public wxFileHistory
{
public:
    using wxFileHistory::wxFileHistory;

    void AddFileToHistory(const wxString& file) override;
    void RemoveFileFromHistory(size_t i) override;
    void AddFilesToMenu() override;
    void AddFilesToMenu(wxMenu* menu) override;

private:
    // The toolkit writes every item's label again whenever the list changes.
    void ShowAsRows();
};
