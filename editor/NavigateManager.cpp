#include "editor/NavigateManager.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <boost/lexical_cast.hpp>
#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>
#include <wx/filename.h>

#include "editor/EditorManager.h"
#include "platform/FileReplace.h"
#include "platform/LuaText.h"
#include "platform/PathCompare.h"
#include "platform/XmlNesting.h"
#include "base/ProgramObjects.h"
#include "base/RegularFile.h"
#include "base/TestHooks.h"

namespace
{
const char* const kRoot = "QuillmereNavigatorHistory";
const char* const kRecord = "record";

// The record's path relative to the history file's path taken as a folder:
// a file beside the history file becomes "../name".
wxString RelativeForm(const wxString& file, const wxString& historyFile)
{
    wxFileName name(file);
    name.MakeAbsolute();
    name.MakeRelativeTo(historyFile);
    return name.GetFullPath();
}

wxString ResolvedForm(const wxString& file, const wxString& historyFile)
{
    wxFileName name(file);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE, historyFile);
    return name.GetFullPath();
}

// Read like every other file the program parses: a pipe in the history's
// place would block the UI, and a text nested deeper than the parser's
// recursion can go would overflow the stack.
std::string ReadHistoryFile(const std::string& path)
{
    std::string bytes;
    if (CRegularFile::Read(path, bytes) != CRegularFile::EResult::Read)
        throw std::runtime_error("cannot open file " + path);
    if (!CXmlNesting::IsWithinLimit(bytes.data(), bytes.size()))
        throw std::runtime_error(path + " is nested too deep");
    return bytes;
}

// Writes beside the target and renames over it, so a failed write leaves the
// old history as it was.
void ReplaceFile(const std::string& path, const std::string& text)
{
    const SReplaceOutcome outcome = ReplaceFileContents(path, text);
    if (!outcome.Done())
        throw std::runtime_error("cannot write file " + path + ": " + outcome.ErrorText());
}
}

CNavigateManager* CNavigateManager::QueryInstance()
{
    return &CProgramObjects::Get<CNavigateManager>(EProgramObject::NavigateManager,
                                                   [] { return new CNavigateManager; });
}

void CNavigateManager::DeleteInstance()
{
    CProgramObjects::Reset(EProgramObject::NavigateManager);
}

INavigationEditor* CNavigateManager::Editor() const
{
    INavigationEditor* hooked = TestHooks().navigationEditor;
    return hooked ? hooked : m_editors.get();
}

bool CNavigateManager::StandsAt(size_t index, const wxString& file, int pos) const
{
    const CBrowseRecord& record = m_records[index];
    return record.pos == pos && CPathCompare::SameFile(record.file, file);
}

// After a move, the record the move came from counts as where the history
// stands too: clicking there again adds nothing.
bool CNavigateManager::NeighbourStandsAt(const wxString& file, int pos) const
{
    const size_t current = static_cast<size_t>(m_nCurrent);
    const size_t last = m_records.size() - 1;
    if (m_nDirection == kBackward)
        return StandsAt(current == last ? 0 : current + 1, file, pos);
    if (m_nDirection == kForward)
        return StandsAt(current == 0 ? last : current - 1, file, pos);
    return false;
}

void CNavigateManager::AddRecord()
{
    wxString file;
    int pos = 0;
    INavigationEditor* editor = Editor();
    if (!editor || !editor->GetCurrentPlace(file, pos))
        return;
    if (!m_records.empty() && (StandsAt(static_cast<size_t>(m_nCurrent), file, pos) || NeighbourStandsAt(file, pos)))
    {
        m_nDirection = kNoMove;
        return;
    }
    const size_t at = m_records.empty() ? 0 : static_cast<size_t>(m_nCurrent) + 1;
    m_records.insert(m_records.begin() + static_cast<std::ptrdiff_t>(at), CBrowseRecord{file, pos});
    m_nCurrent = static_cast<int>(at);
    m_nDirection = kNoMove;
}

void CNavigateManager::Backward()
{
    if (m_records.size() < 2)
        return;
    const size_t current = static_cast<size_t>(m_nCurrent);
    MoveTo(current == 0 ? m_records.size() - 1 : current - 1, kBackward);
}

void CNavigateManager::Forward()
{
    if (m_records.size() < 2)
        return;
    const size_t current = static_cast<size_t>(m_nCurrent);
    MoveTo(current + 1 >= m_records.size() ? 0 : current + 1, kForward);
}

// The index moves even when the file no longer exists and nothing opens.
void CNavigateManager::MoveTo(size_t index, EDirection direction)
{
    const CBrowseRecord target = m_records[index];
    m_nCurrent = static_cast<int>(index);
    m_nDirection = direction;
    if (INavigationEditor* editor = Editor())
        editor->Navigate(target.file, target.pos);
}

wxString CNavigateManager::HistoryFilePath(const std::string& path)
{
    wxFileName name(CLuaText::PathToWx(path.c_str()));
    name.SetExt(wxT("qmnav"));
    return name.GetFullPath();
}

// Keeps the last records; the current index follows its record, stopping
// at the first one when its record was dropped.
void CNavigateManager::TrimForSaving()
{
    if (m_records.size() <= kMaxSavedRecords)
        return;
    const size_t removed = m_records.size() - kMaxSavedRecords;
    m_records.erase(m_records.begin(), m_records.begin() + static_cast<std::ptrdiff_t>(removed));
    m_nCurrent = std::max(0, m_nCurrent - static_cast<int>(removed));
}

void CNavigateManager::ClampCurrent()
{
    if (m_records.empty())
        m_nCurrent = 0;
    else if (static_cast<size_t>(m_nCurrent) >= m_records.size())
        m_nCurrent = static_cast<int>(m_records.size()) - 1;
}

std::string CNavigateManager::HistoryText(const wxString& historyFile) const
{
    rapidxml::xml_document<> document;
    auto attribute = [&document](const std::string& name, const std::string& value) {
        return document.allocate_attribute(document.allocate_string(name.c_str()),
                                           document.allocate_string(value.c_str(), value.size() + 1));
    };
    rapidxml::xml_node<>* declaration = document.allocate_node(rapidxml::node_declaration);
    declaration->append_attribute(attribute("version", "1.0"));
    declaration->append_attribute(attribute("encoding", "utf-8"));
    document.append_node(declaration);
    rapidxml::xml_node<>* root = document.allocate_node(rapidxml::node_element, kRoot);
    root->append_attribute(attribute("version", "1.0"));
    document.append_node(root);
    for (const CBrowseRecord& record : m_records)
    {
        rapidxml::xml_node<>* element = document.allocate_node(rapidxml::node_element, kRecord);
        element->append_attribute(attribute("file", CLuaText::PathToLua(RelativeForm(record.file, historyFile))));
        element->append_attribute(attribute("pos", std::to_string(record.pos)));
        root->append_node(element);
    }
    std::string text;
    rapidxml::print(std::back_inserter(text), document);
    return text;
}

void CNavigateManager::SaveRecord(const std::string& path)
{
    if (m_records.empty())
        return;
    const wxString historyFile = HistoryFilePath(path);
    TrimForSaving();
    ReplaceFile(CLuaText::PathToLua(historyFile), HistoryText(historyFile));
}

// Records read before a failure stay in the list.
void CNavigateManager::LoadRecord(const std::string& path)
{
    m_records.clear();
    ClampCurrent();
    const wxString historyFile = HistoryFilePath(path);
    if (!wxFileName::Exists(historyFile))
        return;
    const std::string bytes = ReadHistoryFile(CLuaText::PathToLua(historyFile));
    // The parser works in place and needs the terminating zero in the buffer.
    std::vector<char> text(bytes.begin(), bytes.end());
    text.push_back('\0');
    rapidxml::xml_document<> document;
    document.parse<rapidxml::parse_no_data_nodes>(text.data());

    const rapidxml::xml_node<>* root = document.first_node(kRoot);
    for (const rapidxml::xml_node<>* node = root ? root->first_node(kRecord) : nullptr; node;
         node = node->next_sibling(kRecord))
    {
        const rapidxml::xml_attribute<>* file = node->first_attribute("file");
        const rapidxml::xml_attribute<>* pos = node->first_attribute("pos");
        // A record without its place is skipped.
        if (!file || !pos)
            continue;
        const std::string posText(pos->value(), pos->value_size());
        const int position = boost::lexical_cast<int>(posText);
        const std::string stored(file->value(), file->value_size());
        m_records.push_back(CBrowseRecord{ResolvedForm(CLuaText::PathToWx(stored.c_str()), historyFile), position});
    }
    ClampCurrent();
}
