#pragma once

#include <string>
#include <rapidxml.hpp>
#include <wx/string.h>

class CXmlDocumentWrapper;

// What the readers of the plugins' XML texts (symbol outline, relation tree,
// local symbols) share: how a text ended up, and attribute reading with the
// XML wrapper family's conventions, taken straight from the parsed nodes so
// that outlines of tens of thousands of entries read quickly.
enum class EXmlRead
{
    Read,    // a root element was found and read
    NoRoot,  // no element completed before the text ended or failed
    Refused  // nested too deeply to parse safely; nothing was parsed
};

namespace XmlReading
{
using Node = rapidxml::xml_node<char>;

// Parses the text into the document and says whether a root was found.
EXmlRead Parse(CXmlDocumentWrapper& document, const std::string& text);

// The plugin's text as the toolkit's, every byte kept (CLuaText), into a
// string whose storage is reused: plain ASCII, the bulk of any outline, is
// copied directly, with no allocation when it fits what the string held.
void TextInto(wxString& target, const char* text, size_t size);

// The first attribute of that exact name, or null.
const rapidxml::xml_attribute<char>* Attribute(const Node* node, const char* name, size_t nameSize);

// The attribute's value, empty when it is missing.
wxString TextAttribute(const Node* node, const char* name, size_t nameSize);
void TextAttributeInto(wxString& target, const Node* node, const char* name, size_t nameSize);

// The attribute as a decimal integer: leading blanks and one sign, digits up
// to the first other character, 0 without digits; `missing` when the
// attribute is missing or empty.
int IntAttribute(const Node* node, const char* name, size_t nameSize, int missing = -1);

// Leading blanks and one sign, then digits up to the first other character;
// 0 without digits. Values beyond int are held at its limits.
int ReadDecimal(const char* text, size_t size);
}
