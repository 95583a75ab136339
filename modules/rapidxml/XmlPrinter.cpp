#include "modules/rapidxml/XmlPrinter.h"

#include <algorithm>
#include <vector>

namespace
{
void Indent(std::string& out, size_t level)
{
    out.append(std::min(level, XmlPrinter::kDeepestIndent), '\t');
}

void Append(std::string& out, const char* text, size_t size)
{
    out.append(text, size);
}

// Special characters as entities, all but `kept`.
void AppendExpanded(std::string& out, const char* text, size_t size, char kept)
{
    for (const char* end = text + size; text != end; ++text)
    {
        const char c = *text;
        if (c == kept)
        {
            out += c;
            continue;
        }
        switch (c)
        {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += "&apos;"; break;
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        default: out += c;
        }
    }
}

// A value holding a double quote goes in single quotes.
void AppendAttributes(std::string& out, const XmlNode& node)
{
    for (const auto* attribute = node.first_attribute(); attribute; attribute = attribute->next_attribute())
    {
        const char* value = attribute->value();
        const size_t size = attribute->value_size();
        const bool doubleQuoted = std::find(value, value + size, '"') == value + size;
        out += ' ';
        Append(out, attribute->name(), attribute->name_size());
        out += doubleQuoted ? "=\"" : "='";
        AppendExpanded(out, value, size, doubleQuoted ? '\'' : '"');
        out += doubleQuoted ? '"' : '\'';
    }
}

void AppendEndTag(std::string& out, const XmlNode& element)
{
    out += "</";
    Append(out, element.name(), element.name_size());
    out += '>';
}

// An element's start tag, and all of it when its content goes on the same
// line. Returns the first child when the children follow on lines of their
// own.
const XmlNode* StartElement(std::string& out, const XmlNode& element)
{
    out += '<';
    Append(out, element.name(), element.name_size());
    AppendAttributes(out, element);
    const XmlNode* child = element.first_node();
    if (element.value_size() == 0 && !child)
    {
        out += "/>";
        return nullptr;
    }
    out += '>';
    if (!child)
        AppendExpanded(out, element.value(), element.value_size(), '\0');
    else if (!child->next_sibling() && child->type() == rapidxml::node_data)
        AppendExpanded(out, child->value(), child->value_size(), '\0');
    else
    {
        out += '\n';
        return child;
    }
    AppendEndTag(out, element);
    return nullptr;
}

// Prints the node, or the start of it; returns the first child when the
// children follow.
const XmlNode* Start(std::string& out, const XmlNode& node, size_t level)
{
    if (node.type() == rapidxml::node_document)
        return node.first_node();
    Indent(out, level);
    switch (node.type())
    {
    case rapidxml::node_element:
        return StartElement(out, node);
    case rapidxml::node_data:
        AppendExpanded(out, node.value(), node.value_size(), '\0');
        break;
    case rapidxml::node_cdata:
        out += "<![CDATA[";
        Append(out, node.value(), node.value_size());
        out += "]]>";
        break;
    case rapidxml::node_declaration:
        out += "<?xml";
        AppendAttributes(out, node);
        out += "?>";
        break;
    case rapidxml::node_comment:
        out += "<!--";
        Append(out, node.value(), node.value_size());
        out += "-->";
        break;
    case rapidxml::node_doctype:
        out += "<!DOCTYPE ";
        Append(out, node.value(), node.value_size());
        out += '>';
        break;
    case rapidxml::node_pi:
        out += "<?";
        Append(out, node.name(), node.name_size());
        out += ' ';
        Append(out, node.value(), node.value_size());
        out += "?>";
        break;
    default:
        break;
    }
    return nullptr;
}

// Closes a node whose children went on lines of their own.
void Finish(std::string& out, const XmlNode& node, size_t level)
{
    if (node.type() == rapidxml::node_element)
    {
        Indent(out, level);
        AppendEndTag(out, node);
    }
}
}

std::string XmlPrinter::Print(const XmlNode& top)
{
    struct Open
    {
        const XmlNode* node;
        size_t level;
    };
    std::string out;
    std::vector<Open> open;
    const XmlNode* node = &top;
    size_t level = 0;
    for (;;)
    {
        if (const XmlNode* child = Start(out, *node, level))
        {
            open.push_back({node, level});
            // A document's children stand at its own level.
            level += node->type() == rapidxml::node_document ? 0 : 1;
            node = child;
            continue;
        }
        out += '\n';
        // Up to the next node to print, closing what ends on the way.
        for (;;)
        {
            if (node == &top)
                return out;
            if (const XmlNode* next = node->next_sibling())
            {
                node = next;
                break;
            }
            node = open.back().node;
            level = open.back().level;
            open.pop_back();
            Finish(out, *node, level);
            out += '\n';
        }
    }
}
