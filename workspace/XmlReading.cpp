/*
 * Parses plugin XML and converts names and attribute values to wxString or int. Parse comes first
 * and reports whether there is a root; the attribute helpers then read the document's nodes
 * directly, so the document must outlive the nodes in use. Text is taken by pointer and length,
 * and ends up in TextInto or ReadDecimal.
 */
#include "workspace/XmlReading.h"

#include <climits>

#include "platform/LuaText.h"
#include "base/XmlDocumentWrapper.h"

namespace XmlReading
{
EXmlRead Parse(CXmlDocumentWrapper& document, const std::string& text)
{
    document.LoadFromText(text);
    // Checked first, as a refused text has no root either and would be reported as NoRoot.
    if (document.WasTooDeep())
        return EXmlRead::Refused;
    return document.AsNode().IsNull() ? EXmlRead::NoRoot : EXmlRead::Read;
}

void TextInto(wxString& target, const char* text, size_t size)
{
    // Plain ASCII widens character by character in every code page.
    thread_local std::wstring ascii;
    ascii.resize(size);
    for (size_t i = 0; i < size; ++i)
    {
        // One byte from 0x80 up discards the characters widened so far and converts the whole text
        // through CLuaText. The cast matters where char is signed.
        if (static_cast<unsigned char>(text[i]) >= 0x80)
        {
            target = CLuaText::ToWx(text, size);
            return;
        }
        ascii[i] = static_cast<wchar_t>(text[i]);
    }
    target.assign(ascii.data(), size);
}

const rapidxml::xml_attribute<char>* Attribute(const Node* node, const char* name, size_t nameSize)
{
    return node->first_attribute(name, nameSize);
}

wxString TextAttribute(const Node* node, const char* name, size_t nameSize)
{
    const rapidxml::xml_attribute<char>* attribute = Attribute(node, name, nameSize);
    wxString text;
    if (attribute)
        TextInto(text, attribute->value(), attribute->value_size());
    return text;
}

void TextAttributeInto(wxString& target, const Node* node, const char* name, size_t nameSize)
{
    const rapidxml::xml_attribute<char>* attribute = Attribute(node, name, nameSize);
    if (attribute)
        TextInto(target, attribute->value(), attribute->value_size());
    else
        target.clear();
}

int IntAttribute(const Node* node, const char* name, size_t nameSize, int missing)
{
    const rapidxml::xml_attribute<char>* attribute = Attribute(node, name, nameSize);
    if (!attribute || attribute->value_size() == 0)
        return missing;
    return ReadDecimal(attribute->value(), attribute->value_size());
}

int ReadDecimal(const char* text, size_t size)
{
    size_t i = 0;
    while (i < size && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + (text[i] - '0');
        // Holding the value at INT_MAX + 1 keeps the multiplication far from overflow and still
        // lets a minus sign reach INT_MIN: "-99999999999" gives -2147483648, "99999999999" gives
        // 2147483647.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    return static_cast<int>(value > INT_MAX ? INT_MAX : value);
}
}
