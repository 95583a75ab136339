#pragma once

#include <string>
#include <vector>
#include <rapidxml.hpp>

#include "base/XmlNodeWrapper.h"

// One XML document of narrow text (local code page), parsed in place by
// RapidXML with its default flags. A file (the user's shortcuts and schemes,
// plugin descriptions) has its closing tags checked too: one whose end tag
// names another element (`<a><b/></x>`) is malformed, not read as another
// tree. Every node handle, list and iterator taken from it dies with it, or
// with the next Load.
class CXmlDocumentWrapper
{
public:

    CXmlDocumentWrapper() = default;
    CXmlDocumentWrapper(const CXmlDocumentWrapper&) = delete;
    CXmlDocumentWrapper& operator=(const CXmlDocumentWrapper&) = delete;

    // Reads and parses the file. A file that cannot be opened, or is not a
    // regular file, throws std::runtime_error "cannot open file <path>" (the
    // document is then empty); malformed XML returns false, keeping the
    // top-level nodes that were complete before the error. So does a
    // document nested too deeply to parse safely, which is also logged.
    bool Load(const char* path);

    // Parses a copy of the text, kept in the document's own pool; same
    // results as Load for malformed text. The texts plugins hand to the
    // views are read as they always were, closing tags unchecked; a reader
    // of the user's files asks for the check.
    bool LoadFromText(const std::string& text, bool checkClosingTags = false);

    // The root element: the document's first element child, or a null handle.
    CXmlNodeWrapper AsNode();

    // What the last Load or LoadFromText met: a document refused for its
    // depth (nothing was parsed), and where in the text RapidXML stopped on
    // malformed XML (npos when it did not).
    bool WasTooDeep() const { return m_tooDeep; }
    size_t ErrorOffset() const { return m_errorOffset; }
    // Why the last Load or LoadFromText failed ("invalid closing tag name");
    // empty when it did not.
    const std::string& ErrorText() const { return m_error; }

    // For writers, which print the document with RapidXML's printer.
    rapidxml::xml_document<char>& GetDocument() { return m_document; }

private:
    bool Parse(char* text, size_t size, const std::string& source, bool checkClosingTags);

    rapidxml::xml_document<char> m_document;
    // The file's bytes and a terminating zero; the parsed names and values
    // point into it.
    std::vector<char> m_file;
    bool m_tooDeep = false;
    size_t m_errorOffset = std::string::npos;
    std::string m_error;
};
