#pragma once

#include <memory>
#include <string>
#include <rapidxml.hpp>
#include <rapidxml_utils.hpp>

#include "shell/XmlNodeWrapper.h"

// One XML document of narrow text (local code page), parsed in place by
// RapidXML with its default flags. Every node handle, list and iterator taken
// from it dies with it, or with the next Load.
class CXmlDocumentWrapper
{
public:
    CXmlDocumentWrapper() = default;
    CXmlDocumentWrapper(const CXmlDocumentWrapper&) = delete;
    CXmlDocumentWrapper& operator=(const CXmlDocumentWrapper&) = delete;

    // Reads and parses the file. A file that cannot be opened throws
    // std::runtime_error "cannot open file <path>" (the document is then
    // empty); malformed XML returns false, keeping the top-level nodes that
    // were complete before the error.
    bool Load(const char* path);

    // Parses a copy of the text, kept in the document's own pool; same
    // results as Load for malformed text.
    bool LoadFromText(const std::string& text);

    // The root element: the document's first element child, or a null handle.
    CXmlNodeWrapper AsNode();

    // For writers, which print the document with RapidXML's printer.
    rapidxml::xml_document<char>& GetDocument() { return m_document; }

private:
    bool Parse(char* text);

    rapidxml::xml_document<char> m_document;
    std::unique_ptr<rapidxml::file<char>> m_file;
};
