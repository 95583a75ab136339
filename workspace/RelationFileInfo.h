#pragma once

#include <wx/treebase.h>

// The data of a file node of the relation view: the file's path as given.
class CRelationFileInfo : public wxTreeItemData
{
public:
    explicit CRelationFileInfo(const wxString& path) : m_path(path) {}
    const wxString& GetPath() const { return m_path; }

private:
    wxString m_path;
};
