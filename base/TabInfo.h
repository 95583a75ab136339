// Kept for future use; nothing in the program uses it yet.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include "base/SerializedObject.h"

// What is remembered of one editor tab: its file, where it was scrolled to,
// the caret line and the bookmarked lines.
class TabInfo : public SerializedObject
{
public:
    TabInfo() = default;

    void Serialize(Archive& arch) override;
    void DeSerialize(Archive& arch) override;

    const wxString& GetFileName() const { return m_fileName; }
    void SetFileName(const wxString& fileName) { m_fileName = fileName; }
    int GetFirstVisibleLine() const { return m_firstVisibleLine; }
    void SetFirstVisibleLine(int line) { m_firstVisibleLine = line; }
    int GetCurrentLine() const { return m_currentLine; }
    void SetCurrentLine(int line) { m_currentLine = line; }
    const wxArrayString& GetBookmarks() const { return m_bookmarks; }
    void SetBookmarks(const wxArrayString& bookmarks) { m_bookmarks = bookmarks; }

private:
    wxString m_fileName;
    int m_firstVisibleLine = 0;
    int m_currentLine = 0;
    wxArrayString m_bookmarks;
};
