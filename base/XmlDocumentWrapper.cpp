/*
 * Fills one RapidXML document from a file or from a string. Both loaders drop the old tree, place
 * the text in a writable buffer that lives as long as the new nodes, and hand it to Parse. Parse
 * checks the nesting before RapidXML sees the text, and turns a parse error into false with an
 * offset and a message.
 */
#include "base/XmlDocumentWrapper.h"

#include <stdexcept>

#include "platform/Platform.h"
#include "platform/XmlNesting.h"
#include "base/RegularFile.h"

bool CXmlDocumentWrapper::Load(const char* path)
{
    // The old nodes point into m_file, so the tree goes before its bytes.
    m_document.clear();
    m_file.clear();
    std::string bytes;
    if (CRegularFile::Read(path, bytes) != CRegularFile::EResult::Read)
        throw std::runtime_error(std::string("cannot open file ") + path);
    m_file.assign(bytes.begin(), bytes.end());
    // RapidXML reads up to a zero byte; the size given to Parse leaves it out.
    m_file.push_back('\0');
    return Parse(m_file.data(), bytes.size(), path, true);
}

bool CXmlDocumentWrapper::LoadFromText(const std::string& text, bool checkClosingTags)
{
    m_document.clear();
    m_file.clear();
    return Parse(m_document.allocate_string(text.c_str(), text.size() + 1), text.size(), "an XML text",
                 checkClosingTags);
}

bool CXmlDocumentWrapper::Parse(char* text, size_t size, const std::string& source, bool checkClosingTags)
{
    m_tooDeep = false;
    m_errorOffset = std::string::npos;
    m_error.clear();
    if (!CXmlNesting::IsWithinLimit(text, size))
    {
        m_tooDeep = true;
        m_error = "elements nested more than " + std::to_string(CXmlNesting::kLimit) + " deep";
        Platform::DebugOutput("Quillmere: " + source + " is nested more than " + std::to_string(CXmlNesting::kLimit) +
                              " elements deep and was not read");
        return false;
    }
    try
    {
        if (checkClosingTags)
            m_document.parse<rapidxml::parse_validate_closing_tags>(text);
        else
            m_document.parse<0>(text);
        return true;
    }
    catch (const rapidxml::parse_error& error)
    {
        // RapidXML reports a pointer into the text; stopping at the third byte gives offset 2.
        m_errorOffset = static_cast<size_t>(error.where<char>() - text);
        m_error = error.what();
        return false;
    }
}

CXmlNodeWrapper CXmlDocumentWrapper::AsNode()
{
    // Top-level nodes of other types, such as a declaration, are passed over.
    for (CXmlNodeWrapper::Node* node = m_document.first_node(); node; node = node->next_sibling())
    {
        if (node->type() == rapidxml::node_element)
            return CXmlNodeWrapper(node);
    }
    return CXmlNodeWrapper();
}
