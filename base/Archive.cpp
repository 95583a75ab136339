/*
 * Stores typed values as child elements of one current XML node and finds them again by element
 * name and "Name" attribute together. The public overloads choose the element name and the text
 * form of the value; the private helpers append the element or look it up. Lists and maps keep
 * their items in child elements, while objects and tabs get a nested Archive whose current node is
 * their own element, so the names inside cannot meet those outside. SetXmlNode has to come first,
 * and the tree owns the nodes that are added.
 */
#include "base/Archive.h"

#include <wx/xml/xml.h>

namespace
{
const wxChar* const kName = wxT("Name");
const wxChar* const kValue = wxT("Value");

wxString Decimal(long value)
{
    return wxString::Format(wxT("%ld"), value);
}

bool ParseLong(const wxXmlNode* node, const wxString& attribute, long& value)
{
    // The whole text must be a number: "12" is read, while "12px" or a missing attribute gives
    // false.
    wxString text;
    return node->GetAttribute(attribute, &text) && text.ToLong(&value);
}

// The toolkit's parent-taking constructor puts a node first among its
// siblings; values must keep the order they were written in.
wxXmlNode* Append(wxXmlNode* parent, wxXmlNodeType type, const wxString& name, const wxString& content = wxEmptyString)
{
    // The parent takes ownership here and deletes the node along with itself, so callers use the
    // returned pointer only to fill the node in.
    wxXmlNode* node = new wxXmlNode(type, name, content);
    parent->AddChild(node);
    return node;
}

bool IsElement(const wxXmlNode* node, const wxString& tagName)
{
    return node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == tagName;
}
}

wxXmlNode* FindNodeByName(const wxXmlNode* parent, const wxString& tagName, const wxString& name)
{
    if (!parent)
        return nullptr;
    // Looks at direct children only, so items inside a stored list or object are not found from
    // outside. The element name must match too: an int and a wxString may share a name without
    // hiding each other.
    for (wxXmlNode* child = parent->GetChildren(); child; child = child->GetNext())
    {
        wxString value;
        if (IsElement(child, tagName) && child->GetAttribute(kName, &value) && value == name)
            return child;
    }
    return nullptr;
}

wxXmlNode* Archive::NewElement(const wxString& typeName)
{
    // Needs a current node, since Append uses the parent unchecked; the writing methods test
    // m_root before they come here.
    return Append(m_root, wxXML_ELEMENT_NODE, typeName);
}

wxXmlNode* Archive::Find(const wxString& typeName, const wxString& name) const
{
    // Without a current node this gives null, which is why the reading methods need no test of
    // m_root of their own.
    return FindNodeByName(m_root, typeName, name);
}

bool Archive::WriteSimple(long value, const wxString& typeName, const wxString& name)
{
    if (!m_root)
        return false;
    // An int 5 named "width" becomes an element "int" with Value "5" and Name "width". Reading it
    // back as a long looks for an element "long" and returns false.
    wxXmlNode* node = NewElement(typeName);
    node->AddAttribute(kValue, Decimal(value));
    node->AddAttribute(kName, name);
    return true;
}

bool Archive::ReadSimple(long& value, const wxString& typeName, const wxString& name)
{
    const wxXmlNode* node = Find(typeName, name);
    // Parsed into a local first, so that a value that is not a number leaves the caller's variable
    // untouched.
    long read = 0;
    if (!node || !ParseLong(node, kValue, read))
        return false;
    value = read;
    return true;
}

bool Archive::Write(const wxString& name, SerializedObject* obj)
{
    if (!m_root || !obj)
        return false;
    if (wxXmlNode* old = Find(wxT("SerializedObject"), name))
    {
        // RemoveChild only unlinks the old element, so it has to be deleted here, which frees its
        // children as well. The new element goes to the end, not to the old one's place.
        m_root->RemoveChild(old);
        delete old;
    }
    wxXmlNode* node = NewElement(wxT("SerializedObject"));
    node->AddAttribute(kName, name);
    // The nested archive only points at the new element, which is already in the tree; nothing has
    // to be handed back when it goes out of scope.
    Archive nested;
    nested.SetXmlNode(node);
    obj->Serialize(nested);
    return true;
}

bool Archive::Read(const wxString& name, SerializedObject* obj)
{
    wxXmlNode* node = Find(wxT("SerializedObject"), name);
    if (!node || !obj)
        return false;
    Archive nested;
    nested.SetXmlNode(node);
    obj->DeSerialize(nested);
    // True says that the element was found and handed to the object, not that the object found all
    // its values in it.
    return true;
}

bool Archive::Write(const wxString& name, bool value)
{
    return WriteSimple(value ? 1 : 0, wxT("bool"), name);
}

bool Archive::Read(const wxString& name, bool& value)
{
    long read = 0;
    if (!ReadSimple(read, wxT("bool"), name))
        return false;
    // Any number other than 0 reads as true, so "2" does as well as "1".
    value = read != 0;
    return true;
}

bool Archive::Write(const wxString& name, int value)
{
    return WriteSimple(value, wxT("int"), name);
}

bool Archive::Read(const wxString& name, int& value)
{
    long read = 0;
    if (!ReadSimple(read, wxT("int"), name))
        return false;
    value = static_cast<int>(read);
    return true;
}

bool Archive::Write(const wxString& name, long value)
{
    return WriteSimple(value, wxT("long"), name);
}

bool Archive::Read(const wxString& name, long& value)
{
    return ReadSimple(value, wxT("long"), name);
}

bool Archive::Write(const wxString& name, unsigned int value)
{
    // Shares the element name "long" with the long overload, so the two can read each other's
    // elements. Where long has 32 bits, 3000000000 is written as -1294967296, and the cast in Read
    // turns it back into 3000000000.
    return WriteSimple(static_cast<long>(value), wxT("long"), name);
}

bool Archive::Read(const wxString& name, unsigned int& value)
{
    long read = 0;
    if (!ReadSimple(read, wxT("long"), name))
        return false;
    value = static_cast<unsigned int>(read);
    return true;
}

bool Archive::Write(const wxString& name, const wxString& value)
{
    if (!m_root)
        return false;
    wxXmlNode* node = NewElement(wxT("wxString"));
    node->AddAttribute(kValue, value);
    node->AddAttribute(kName, name);
    return true;
}

bool Archive::Read(const wxString& name, wxString& value)
{
    const wxXmlNode* node = Find(wxT("wxString"), name);
    if (!node)
        return false;
    // An element without a Value attribute counts as found and reads as the empty string.
    value = node->GetAttribute(kValue, wxEmptyString);
    return true;
}

bool Archive::Write(const wxString& name, const wxFileName& value)
{
    // Stored as a plain wxString element, so a path can also be read as a string, and a string as
    // a path.
    return Write(name, value.GetFullPath());
}

bool Archive::Read(const wxString& name, wxFileName& value)
{
    wxString path;
    if (!Read(name, path))
        return false;
    value = wxFileName(path);
    return true;
}

bool Archive::Write(const wxString& name, const wxArrayString& value)
{
    if (!m_root)
        return false;
    wxXmlNode* node = NewElement(wxT("wxArrayString"));
    node->AddAttribute(kName, name);
    for (const wxString& item : value)
        Append(node, wxXML_ELEMENT_NODE, wxT("wxString"))->AddAttribute(kValue, item);
    return true;
}

bool Archive::Read(const wxString& name, wxArrayString& value)
{
    const wxXmlNode* node = Find(wxT("wxArrayString"), name);
    if (!node)
        return false;
    // Cleared only once the element is found. A stored empty list therefore empties the target and
    // returns true, while a missing one returns false and changes nothing.
    value.Clear();
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
    {
        if (IsElement(child, wxT("wxString")))
            value.Add(child->GetAttribute(kValue, wxEmptyString));
    }
    return true;
}

bool Archive::Write(const wxString& name, const StringMap& value)
{
    if (!m_root)
        return false;
    wxXmlNode* node = NewElement(wxT("StringMap"));
    node->AddAttribute(kName, name);
    for (const auto& entry : value)
    {
        wxXmlNode* child = Append(node, wxXML_ELEMENT_NODE, wxT("MapEntry"));
        child->AddAttribute(wxT("Key"), entry.first);
        child->AddAttribute(kValue, entry.second);
    }
    return true;
}

bool Archive::Read(const wxString& name, StringMap& value)
{
    const wxXmlNode* node = Find(wxT("StringMap"), name);
    if (!node)
        return false;
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
    {
        // Stored entries are laid over what the map already holds: a key in both takes the stored
        // value, and the other keys stay. The std::map overload clears its map first.
        if (IsElement(child, wxT("MapEntry")))
            value[child->GetAttribute(wxT("Key"), wxEmptyString)] = child->GetAttribute(kValue, wxEmptyString);
    }
    return true;
}

bool Archive::Write(const wxString& name, const std::map<wxString, wxString>& value)
{
    if (!m_root)
        return false;
    // An element name of its own keeps this form apart from StringMap, whose entries hold the
    // value in an attribute; here it is the text inside the entry.
    wxXmlNode* node = NewElement(wxT("std_string_map"));
    node->AddAttribute(kName, name);
    for (const auto& entry : value)
    {
        wxXmlNode* child = Append(node, wxXML_ELEMENT_NODE, wxT("MapEntry"));
        child->AddAttribute(wxT("Key"), entry.first);
        Append(child, wxXML_TEXT_NODE, wxEmptyString, entry.second);
    }
    return true;
}

bool Archive::Read(const wxString& name, std::map<wxString, wxString>& value)
{
    const wxXmlNode* node = Find(wxT("std_string_map"), name);
    if (!node)
        return false;
    value.clear();
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
    {
        // GetNodeContent takes the entry's text child; an entry without one gives an empty value.
        if (IsElement(child, wxT("MapEntry")))
            value[child->GetAttribute(wxT("Key"), wxEmptyString)] = child->GetNodeContent();
    }
    return true;
}

bool Archive::WritePair(const wxString& typeName, const wxString& name, int x, int y)
{
    if (!m_root)
        return false;
    wxXmlNode* node = NewElement(typeName);
    node->AddAttribute(kName, name);
    node->AddAttribute(wxT("x"), wxString::Format(wxT("%d"), x));
    node->AddAttribute(wxT("y"), wxString::Format(wxT("%d"), y));
    return true;
}

bool Archive::ReadPair(const wxString& typeName, const wxString& name, int& x, int& y)
{
    const wxXmlNode* node = Find(typeName, name);
    long readX = 0;
    long readY = 0;
    // Both numbers must be read before either is passed on, so a pair with a broken "y" does not
    // change "x" alone. The wxPoint overload relies on this, as it hands over the caller's own
    // members.
    if (!node || !ParseLong(node, wxT("x"), readX) || !ParseLong(node, wxT("y"), readY))
        return false;
    x = static_cast<int>(readX);
    y = static_cast<int>(readY);
    return true;
}

bool Archive::Write(const wxString& name, const wxSize& value)
{
    // Width is stored as "x" and height as "y".
    return WritePair(wxT("wxSize"), name, value.GetWidth(), value.GetHeight());
}

bool Archive::Read(const wxString& name, wxSize& value)
{
    int x = 0;
    int y = 0;
    if (!ReadPair(wxT("wxSize"), name, x, y))
        return false;
    value = wxSize(x, y);
    return true;
}

bool Archive::Write(const wxString& name, const wxPoint& value)
{
    return WritePair(wxT("wxPoint"), name, value.x, value.y);
}

bool Archive::Read(const wxString& name, wxPoint& value)
{
    return ReadPair(wxT("wxPoint"), name, value.x, value.y);
}

bool Archive::Write(const wxString& name, const wxColour& value)
{
    if (!m_root)
        return false;
    wxXmlNode* node = NewElement(wxT("wxColour"));
    // The text is what GetAsString gives by default, a colour name or the CSS form, and the
    // wxColour constructor in Read understands both.
    node->AddAttribute(kValue, value.GetAsString());
    node->AddAttribute(kName, name);
    return true;
}

bool Archive::Read(const wxString& name, wxColour& value)
{
    const wxXmlNode* node = Find(wxT("wxColour"), name);
    if (!node)
        return false;
    const wxString text = node->GetAttribute(kValue, wxEmptyString);
    // An empty or missing Value counts as no colour, so the target keeps the one it had.
    if (text.empty())
        return false;
    value = wxColour(text);
    return true;
}

bool Archive::Write(const wxString& name, const std::vector<TabInfo>& value)
{
    if (!m_root)
        return false;
    wxXmlNode* node = NewElement(wxT("TabInfoArray"));
    node->AddAttribute(kName, name);
    for (const TabInfo& info : value)
    {
        Archive nested;
        nested.SetXmlNode(Append(node, wxXML_ELEMENT_NODE, wxT("TabInfo")));
        // The items are const here, so Serialize runs on a copy, and whatever it may change in it
        // is dropped.
        TabInfo copy = info;
        copy.Serialize(nested);
    }
    return true;
}

bool Archive::Read(const wxString& name, std::vector<TabInfo>& value)
{
    wxXmlNode* node = Find(wxT("TabInfoArray"), name);
    if (!node)
        return false;
    value.clear();
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
    {
        // Other nodes between the tabs, such as blank text or comments, are skipped.
        if (!IsElement(child, wxT("TabInfo")))
            continue;
        Archive nested;
        nested.SetXmlNode(child);
        // A fresh TabInfo for each element, so that a value missing from one tab is not carried
        // over from the tab before.
        TabInfo info;
        info.DeSerialize(nested);
        value.push_back(info);
    }
    return true;
}

bool Archive::WriteCData(const wxString& name, const wxString& value)
{
    if (!m_root)
        return false;
    wxXmlNode* node = NewElement(wxT("CData"));
    node->AddAttribute(kName, name);
    // In a CDATA section characters such as "<" and "&" stand as they are, without escapes.
    Append(node, wxXML_CDATA_SECTION_NODE, wxEmptyString, value);
    return true;
}

bool Archive::ReadCData(const wxString& name, wxString& value)
{
    const wxXmlNode* node = Find(wxT("CData"), name);
    if (!node)
        return false;
    value = node->GetNodeContent();
    // Trim(false) cuts the blanks on the left and Trim(true) those on the right: "  a b " becomes
    // "a b". Blanks the text itself began or ended with are lost as well.
    value.Trim(false).Trim(true);
    return true;
}
