#include "shell/XmlDocumentWrapper.h"

#include <stdexcept>
#include <sys/stat.h>

bool CXmlDocumentWrapper::Load(const char* path)
{
    m_document.clear();
    m_file.reset();
    // A folder opens as a stream on this platform but has no bytes to read;
    // it is as unopenable as a missing file.
    struct stat info;
    if (::stat(path, &info) == 0 && S_ISDIR(info.st_mode))
        throw std::runtime_error(std::string("cannot open file ") + path);
    m_file = std::make_unique<rapidxml::file<char>>(path);
    return Parse(m_file->data());
}

bool CXmlDocumentWrapper::LoadFromText(const std::string& text)
{
    m_document.clear();
    m_file.reset();
    return Parse(m_document.allocate_string(text.c_str(), text.size() + 1));
}

bool CXmlDocumentWrapper::Parse(char* text)
{
    try
    {
        m_document.parse<0>(text);
        return true;
    }
    catch (const rapidxml::parse_error&)
    {
        return false;
    }
}

CXmlNodeWrapper CXmlDocumentWrapper::AsNode()
{
    for (CXmlNodeWrapper::Node* node = m_document.first_node(); node; node = node->next_sibling())
    {
        if (node->type() == rapidxml::node_element)
            return CXmlNodeWrapper(node);
    }
    return CXmlNodeWrapper();
}
