#include "settings/SymbolParserConfig.h"

#include <cerrno>
#include <sys/stat.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "shell/AppPaths.h"
#include "shell/RapidXMLWrapper.h"
#include "shell/XmlDocumentWrapper.h"

CSymbolParserConfig::CSymbolParserConfig(wxWindow* parent, const wxString& caption, int id)
{
    wxPanel::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, caption);
    m_bInitialized = false;
    CreateGUI(caption);
}

CSymbolParserConfig::~CSymbolParserConfig() = default;

wxString CSymbolParserConfig::FilePath()
{
    return CAppPaths::UserDataDir() + wxT("/SymbolParser.xml");
}

void CSymbolParserConfig::CreateGUI(const wxString& caption)
{
    auto* outer = new wxStaticBoxSizer(wxVERTICAL, this, caption);
    m_pParsers = new wxListBox(outer->GetStaticBox(), wxID_ANY);
    outer->Add(m_pParsers, 1, wxALL | wxEXPAND, 5);
    SetSizer(outer);
    Layout();
}

wxArrayString CSymbolParserConfig::ReadParserNames()
{
    wxArrayString names;
    const std::string path = RapidXMLWrapper::narrow(FilePath());
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 && errno == ENOENT)
        return names;
    CXmlDocumentWrapper document;
    document.Load(path.c_str());
    // A malformed file shows the parsers read before the fault.
    const rapidxml::xml_node<char>* root = document.GetDocument().first_node();
    for (auto* parser = root ? root->first_node("parser") : nullptr; parser; parser = parser->next_sibling("parser"))
    {
        const rapidxml::xml_attribute<char>* name = parser->first_attribute("name");
        names.Add(wxString(name ? name->value() : "", wxConvLocal));
    }
    return names;
}

void CSymbolParserConfig::Initialize()
{
    m_pParsers->Set(ReadParserNames());
    m_bInitialized = true;
}

void CSymbolParserConfig::OnApply()
{
    ReadParserNames();
}
