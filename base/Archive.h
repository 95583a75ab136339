// Kept for future use; nothing in the program uses it yet.
#pragma once

#include <map>
#include <vector>
#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/filename.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "base/SerializedObject.h"
#include "base/StringMap.h"
#include "base/TabInfo.h"

class wxXmlNode;

// The first child of the parent with the element name whose "Name"
// attribute equals the name; null when there is none or no parent.
wxXmlNode* FindNodeByName(const wxXmlNode* parent, const wxString& tagName, const wxString& name);

// Writes typed values as child elements of an XML node and reads them back
// by name. Every value is one element named after its type with a "Name"
// attribute; writing a name twice adds a second element (except for
// serialized objects, which replace theirs) and reads find the first.
// Without a current node every call returns false; a Read that finds no
// element returns false and leaves the target as it was.
class Archive
{
public:
    Archive() = default;
    virtual ~Archive() = default;

    void SetXmlNode(wxXmlNode* node) { m_root = node; }

    bool Write(const wxString& name, SerializedObject* obj);
    bool Read(const wxString& name, SerializedObject* obj);

    bool Write(const wxString& name, bool value);
    bool Read(const wxString& name, bool& value);
    bool Write(const wxString& name, int value);
    bool Read(const wxString& name, int& value);
    bool Write(const wxString& name, long value);
    bool Read(const wxString& name, long& value);
    bool Write(const wxString& name, unsigned int value);
    bool Read(const wxString& name, unsigned int& value);

    bool Write(const wxString& name, const wxString& value);
    bool Read(const wxString& name, wxString& value);
    // Literal text is a string, never the bool a pointer would convert to.
    bool Write(const wxString& name, const char* value) { return Write(name, wxString(value)); }
    bool Write(const wxString& name, const wchar_t* value) { return Write(name, wxString(value)); }
    bool Write(const wxString& name, const wxFileName& value);
    bool Read(const wxString& name, wxFileName& value);

    bool Write(const wxString& name, const wxArrayString& value);
    bool Read(const wxString& name, wxArrayString& value);
    bool Write(const wxString& name, const StringMap& value);
    bool Read(const wxString& name, StringMap& value);
    bool Write(const wxString& name, const std::map<wxString, wxString>& value);
    bool Read(const wxString& name, std::map<wxString, wxString>& value);

    bool Write(const wxString& name, const wxSize& value);
    bool Read(const wxString& name, wxSize& value);
    bool Write(const wxString& name, const wxPoint& value);
    bool Read(const wxString& name, wxPoint& value);
    bool Write(const wxString& name, const wxColour& value);
    bool Read(const wxString& name, wxColour& value);

    bool Write(const wxString& name, const std::vector<TabInfo>& value);
    bool Read(const wxString& name, std::vector<TabInfo>& value);

    // Text kept verbatim in a CDATA section; read back without the blanks
    // around it.
    bool WriteCData(const wxString& name, const wxString& value);
    bool ReadCData(const wxString& name, wxString& value);

private:
    bool WriteSimple(long value, const wxString& typeName, const wxString& name);
    bool ReadSimple(long& value, const wxString& typeName, const wxString& name);

    // A new element of the type appended to the current node; the caller
    // adds the attributes in their order.
    wxXmlNode* NewElement(const wxString& typeName);
    wxXmlNode* Find(const wxString& typeName, const wxString& name) const;
    bool WritePair(const wxString& typeName, const wxString& name, int x, int y);
    bool ReadPair(const wxString& typeName, const wxString& name, int& x, int& y);

    wxXmlNode* m_root = nullptr;
};
