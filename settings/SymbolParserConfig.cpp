/*
 * Edits the parsers of an XML file through a list, an extension box, a kind choice and two
 * sub-pages. Edits wait in m_overlay, a small document with one element per changed parser, while
 * m_edits remembers by parser name what the controls first showed and which parts have changed
 * since. A change of selection saves the controls under the old name, then shows the new parser
 * from the overlay if it is there, else from the file. Applying reads the file again, merges only
 * the changed parts and writes only when the result differs.
 */
#include "settings/SymbolParserConfig.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <rapidxml_print.hpp>
#include <stdexcept>
#include <sys/stat.h>
#include <wx/bitmap.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "panes/ChoiceBook.h"
#include "platform/FileReplace.h"
#include "settings/SymbolParserCodePage.h"
#include "settings/SymbolParserRegexPage.h"
#include "base/AppPaths.h"
#include "base/RapidXMLWrapper.h"

wxBEGIN_EVENT_TABLE(CSymbolParserConfig, wxPanel)
    EVT_LISTBOX(wxID_ANY, CSymbolParserConfig::OnListBox)
    EVT_RADIOBOX(wxID_ANY, CSymbolParserConfig::OnRadioBox)
wxEND_EVENT_TABLE()

namespace
{
// The index is also the radio box's selection, so the order here must match the choices that
// CreateGUI gives the box.
const char* const kKinds[] = {"regex", "ctags", "custom"};
const int kRegex = 0;

using Node = CXmlNodeWrapper::Node;

// Asks the node itself, so an attribute that is present but empty still counts as there.
bool HasAttribute(const CXmlNodeWrapper& node, const char* name)
{
    return !node.IsNull() && node.GetNode()->first_attribute(name) != nullptr;
}

// The pairs a list can show: items with both attributes.
std::vector<std::pair<wxString, wxString>> CompleteItems(const CXmlNodeWrapper& parser)
{
    std::vector<std::pair<wxString, wxString>> items;
    for (Node* node : parser.FindNodes(wxT("item")))
    {
        const CXmlNodeWrapper item(node);
        if (HasAttribute(item, "type") && HasAttribute(item, "exp"))
            items.emplace_back(item.GetValue(wxT("type")), item.GetValue(wxT("exp")));
    }
    return items;
}

// The code of a parser: all the text and CDATA children of its first `code`
// element, in order (XML writers split code holding "]]>" over several
// sections); false when there is none.
bool CodeOf(const CXmlNodeWrapper& parser, wxString& code)
{
    const CXmlNodeWrapper element = parser.FindNode(wxT("code"));
    // An element without children counts as no code. The output is left untouched then, so callers
    // that ignore the result pass in an empty string.
    if (element.IsNull() || !element.GetNode()->first_node())
        return false;
    std::string text;
    for (const Node* child = element.GetNode()->first_node(); child; child = child->next_sibling())
    {
        if (child->type() == rapidxml::node_data || child->type() == rapidxml::node_cdata)
            text.append(child->value(), child->value_size());
    }
    code = RapidXMLWrapper::widen(text);
    return true;
}

// A CDATA section cannot hold its own end marker: such code goes in as
// escaped text, which reads back the same.
void AppendCode(CXmlNodeWrapper& parser, const wxString& code)
{
    const bool holdsEndMarker = code.find(wxT("]]>")) != wxString::npos;
    parser.AppendNode(wxT("code"))
        .AppendNode(wxEmptyString, holdsEndMarker ? rapidxml::node_data : rapidxml::node_cdata)
        .SetText(code);
}

// Every old element goes before the new one is appended at the end: CodeOf reads the first, so a
// leftover would hide the new code.
void ReplaceCode(CXmlNodeWrapper& parser, const wxString& code)
{
    parser.RemoveNodes(wxT("code"));
    AppendCode(parser, code);
}

// Items the list could not show stay where they are.
void ReplaceItems(CXmlNodeWrapper& parser, const std::vector<std::pair<wxString, wxString>>& items)
{
    // Only complete items are removed and the new ones go to the end. With items A, B (no exp) and
    // C in the file and a list of A and D, the result is B, A, D.
    for (Node* node : parser.FindNodes(wxT("item")))
    {
        const CXmlNodeWrapper item(node);
        if (HasAttribute(item, "type") && HasAttribute(item, "exp"))
            parser.GetNode()->remove_node(node);
    }
    for (const auto& pair : items)
    {
        CXmlNodeWrapper item = parser.AppendNode(wxT("item"));
        item.SetValue(wxT("type"), pair.first);
        item.SetValue(wxT("exp"), pair.second);
    }
}

// Prints the parsed tree with rapidxml's default indentation, so two prints differ only where the
// trees do, whatever the layout of the file on disk.
std::string Print(CXmlDocumentWrapper& document)
{
    std::string text;
    rapidxml::print(std::back_inserter(text), document.GetDocument(), 0);
    return text;
}

std::runtime_error Error(const wxString& text)
{
    return std::runtime_error(RapidXMLWrapper::narrow(text));
}
}

CSymbolParserConfig::CSymbolParserConfig(wxWindow* parent, const wxString& caption, int id)
{
    wxPanel::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, caption);
    m_bInitialized = false;
    // The overlay needs a root element from the start, since edited parsers are appended to it and
    // looked up under it just as under the file's root.
    m_overlay.LoadFromText("<QuillmereSymbolParser version=\"1.0\"></QuillmereSymbolParser>");
    CreateGUI(caption);
}

CSymbolParserConfig::~CSymbolParserConfig() = default;

wxString CSymbolParserConfig::FilePath()
{
    return CAppPaths::UserDataDir() + wxT("/SymbolParser.xml");
}

// A choice out of range, such as -1 for no selection, gives "custom".
const char* CSymbolParserConfig::KindKeyword(int choice)
{
    return kKinds[choice >= 0 && choice < 3 ? choice : 2];
}

// Accepts the keyword or its translation in the current language, compared exactly. Anything else,
// an empty type included, gives -1, and the callers then leave the radio box alone or mark the
// kind as unknown.
int CSymbolParserConfig::KindChoice(const wxString& type)
{
    for (int choice = 0; choice < 3; ++choice)
    {
        const wxString keyword = wxString::FromAscii(kKinds[choice]);
        if (type == keyword || type == wxGetTranslation(keyword))
            return choice;
    }
    return -1;
}

void CSymbolParserConfig::CreateGUI(const wxString& caption)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    auto* main = new wxBoxSizer(wxHORIZONTAL);

    m_pList = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE,
                            wxDefaultValidator, wxT("listBox"));
    main->Add(m_pList, 0, wxALL | wxEXPAND, 5);

    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* label = new wxStaticText(this, wxID_ANY, _("File Extension:"), wxDefaultPosition, wxDefaultSize, 0,
                                   wxT("staticText"));
    row->Add(label, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_pExt = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            wxT("text"));
    row->Add(m_pExt, 1, wxALL | wxEXPAND, 5);
    column->Add(row, 0, wxALL | wxEXPAND, 5);

    const wxString kinds[] = {wxT("regex"), wxT("ctags"), wxT("custom")};
    m_pRadio = new wxRadioBox(this, wxID_ANY, _("Parser Type:"), wxDefaultPosition, wxDefaultSize, WXSIZEOF(kinds),
                              kinds, 1, wxRA_SPECIFY_ROWS, wxDefaultValidator, wxT("radioBox"));
    m_pRadio->SetSelection(kRegex);
    column->Add(m_pRadio, 0, wxALL | wxEXPAND, 5);

    m_pBook = new CChoiceBook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxEmptyString);
    column->Add(m_pBook, 1, wxALL | wxEXPAND, 5);
    main->Add(column, 1, wxEXPAND);

    wxBitmap bitmap;
    {
        // Keeps a missing or unreadable picture from raising a log message; the pages are then
        // added with an empty bitmap.
        wxLogNull quiet;
        bitmap.LoadFile(GetExeDirectory() + wxT("/rc/image/pane/context.png"), wxBITMAP_TYPE_PNG);
    }
    m_pRegexPage = new CSymbolParserRegexPage(m_pBook, caption, wxID_ANY);
    // The order of the two pages matters: ShowSubPage selects them by position, 0 for the regex
    // page and 1 for the code page.
    m_pBook->AddPage(m_pRegexPage, caption, true, bitmap);
    m_pCodePage = new CSymbolParserCodePage(m_pBook, caption, wxID_ANY);
    m_pBook->AddPage(m_pCodePage, caption, false, bitmap);

    SetSizer(main);
    Layout();
}

CSymbolParserConfig::EFileState CSymbolParserConfig::ReadFile(CXmlDocumentWrapper& file)
{
    const std::string path = RapidXMLWrapper::narrow(FilePath());
    struct stat info;
    // lstat looks at the name itself, so a link to nothing is not Missing: it goes on to Load,
    // which fails, and comes out as Unparsable. Errors other than ENOENT take the same way.
    if (::lstat(path.c_str(), &info) != 0 && errno == ENOENT)
        return EFileState::Missing;
    return file.Load(path.c_str()) ? EFileState::Parsed : EFileState::Unparsable;
}

// Takes the first parser of that name and gives a null wrapper when there is none. Parsers that
// share a name therefore share one set of edits, and a merge changes only the first of them.
CXmlNodeWrapper CSymbolParserConfig::FindParser(const CXmlNodeWrapper& root, const wxString& name)
{
    for (Node* node : root.FindNodes(wxT("parser")))
    {
        const CXmlNodeWrapper parser(node);
        if (parser.GetValue(wxT("name")) == name)
            return parser;
    }
    return CXmlNodeWrapper();
}

void CSymbolParserConfig::Initialize()
{
    m_pRegexPage->Initialize();
    m_pCodePage->Initialize();

    CXmlDocumentWrapper file;
    if (ReadFile(file) != EFileState::Missing)
    {
        // A malformed file shows the parsers read before the fault.
        for (Node* node : file.AsNode().FindNodes(wxT("parser")))
            m_pList->Append(CXmlNodeWrapper(node).GetValue(wxT("name")));
    }
    if (m_pList->GetCount() > 0)
    {
        // Setting the selection from code sends no list box event, so the first parser has to be
        // displayed by hand. The save before it does nothing while m_strCurrent is still empty.
        m_pList->SetSelection(0);
        SaveConfigItems();
        DisplayConfigItems();
        m_pList->SetFirstItem(0);
    }
    m_bInitialized = true;
}

void CSymbolParserConfig::OnListBox(wxCommandEvent& /*event*/)
{
    // The list already stands on the new row here, but the controls and m_strCurrent still belong
    // to the old one. Saving must come first, because displaying overwrites both.
    SaveConfigItems();
    DisplayConfigItems();
}

void CSymbolParserConfig::OnRadioBox(wxCommandEvent& /*event*/)
{
    // Selections made by FillControls send no event, so kindPicked records only a choice made by
    // the user.
    ShowSubPage();
    if (!m_strCurrent.empty())
        m_edits[m_strCurrent].kindPicked = true;
}

void CSymbolParserConfig::ShowSubPage()
{
    // The ctags and custom kinds share the code page.
    m_pBook->ChangeSelection(m_pRadio->GetSelection() == kRegex ? 0 : 1);
}

CSymbolParserConfig::SValues CSymbolParserConfig::ControlValues() const
{
    SValues values;
    values.ext = m_pExt->GetValue();
    values.kind = m_pRadio->GetSelection();
    m_pRegexPage->Get(values.items);
    values.code = m_pCodePage->GetCode();
    return values;
}

// Compares the controls with what was first shown and adds to the flags. A flag once set stays
// set, even when the user later restores the old value.
void CSymbolParserConfig::SaveConfigItems()
{
    if (m_strCurrent.empty())
        return;
    SEdits& edits = m_edits[m_strCurrent];
    const SValues now = ControlValues();
    edits.ext = edits.ext || now.ext != edits.shown.ext;
    // For a type the page does not know, the radio box shows a leftover choice, so comparing is
    // not enough. With type "foo" shown as regex, picking ctags and then regex again ends where it
    // began, yet the pick means that "regex" is to be stored.
    edits.kindChanged = edits.kindChanged || now.kind != edits.shown.kind || (!edits.knownKind && edits.kindPicked);
    edits.items = edits.items || now.items != edits.shown.items;
    edits.code = edits.code || now.code != edits.shown.code;

    CXmlNodeWrapper element = FindParser(m_overlay.AsNode(), m_strCurrent);
    if (element.IsNull())
    {
        // An unedited parser gets no overlay element, so it is read from the file again at the
        // next display and passed over by Apply.
        if (!edits.Any())
            return;
        element = m_overlay.AsNode().AppendNode(wxT("parser"));
        element.SetValue(wxT("name"), m_strCurrent);
    }
    FillDOM(element);
}

void CSymbolParserConfig::DisplayConfigItems()
{
    const int row = m_pList->GetSelection();
    const wxString name = row == wxNOT_FOUND ? wxString() : m_pList->GetString(static_cast<unsigned>(row));
    CXmlNodeWrapper element = FindParser(m_overlay.AsNode(), name);
    if (!element.IsNull())
    {
        // The record in m_edits is not renewed here: its shown values stay those first read from
        // the file, and later saves go on comparing with them.
        FillControls(element);
    }
    else
    {
        // The file is read again: another program may have changed it. A
        // parser that is gone, or a file that can no longer be read, shows
        // nothing.
        CXmlDocumentWrapper file;
        // Points into the tree owned by the document above, so that document must live until the
        // controls are filled.
        CXmlNodeWrapper found;
        try
        {
            if (ReadFile(file) != EFileState::Missing)
                found = FindParser(file.AsNode(), name);
        }
        catch (const std::exception&)
        {
        }
        if (found.IsNull())
            ShowNothing();
        else
            FillControls(found);
        SEdits fresh;
        // The snapshot is taken from the filled controls, not from the XML. What the controls
        // cannot show, such as an incomplete item or an unknown type, thus does not look like an
        // edit.
        fresh.shown = ControlValues();
        fresh.knownKind = found.IsNull() || KindChoice(found.GetValue(wxT("type"))) != -1;
        m_edits[name] = fresh;
    }
    // Without a selection the name is empty, which makes the next SaveConfigItems return at once.
    m_strCurrent = name;
}

void CSymbolParserConfig::ShowNothing()
{
    ShowSubPage();
    m_pExt->ChangeValue(wxEmptyString);
    m_pRegexPage->Clear();
    m_pCodePage->SetCode(wxEmptyString);
}

void CSymbolParserConfig::FillControls(CXmlNodeWrapper& parser)
{
    const int kind = KindChoice(parser.GetValue(wxT("type")));
    // An unknown type leaves the choice of the parser shown before: after a ctags parser, one of
    // type "foo" also shows ctags. DisplayConfigItems records this in knownKind.
    if (kind != -1)
        m_pRadio->SetSelection(kind);
    ShowSubPage();
    m_pExt->ChangeValue(parser.GetValue(wxT("ext")));
    m_pRegexPage->Clear();
    for (const auto& item : CompleteItems(parser))
        m_pRegexPage->Add(item.first, item.second);
    // A parser without code shows none, rather than the previous parser's.
    wxString code;
    CodeOf(parser, code);
    m_pCodePage->SetCode(code);
}

// Stores the extension and kind from the controls, edited or not, and the contents of the sub-page
// that belongs to the kind. Merge later uses the flags to pick out what really changed.
void CSymbolParserConfig::FillDOM(CXmlNodeWrapper& parser)
{
    parser.SetValue(wxT("ext"), m_pExt->GetValue());
    const int kind = m_pRadio->GetSelection();
    parser.SetValue(wxT("type"), wxString::FromAscii(KindKeyword(kind)));
    if (kind == kRegex)
    {
        std::vector<Pair> items;
        m_pRegexPage->Get(items);
        parser.RemoveNodes(wxT("item"));
        ReplaceItems(parser, items);
    }
    else
    {
        ReplaceCode(parser, m_pCodePage->GetCode());
    }
}

// Copies only flagged parts, so changes another program made to the rest of the parser survive.
// Going from regex to ctags, for example, sets the type, drops every item, incomplete ones
// included, and puts in the code. With only the extension edited, type, items and code stay as
// they are in the file.
void CSymbolParserConfig::Merge(CXmlNodeWrapper& target, const CXmlNodeWrapper& overlay, const SEdits& edits)
{
    if (edits.ext)
        target.SetValue(wxT("ext"), overlay.GetValue(wxT("ext")));
    const int kind = KindChoice(overlay.GetValue(wxT("type")));
    if (edits.kindChanged)
        target.SetValue(wxT("type"), wxString::FromAscii(KindKeyword(kind)));
    if (kind == kRegex)
    {
        if (edits.kindChanged)
            target.RemoveNodes(wxT("code"));
        if (edits.kindChanged || edits.items)
            ReplaceItems(target, CompleteItems(overlay));
    }
    else
    {
        if (edits.kindChanged)
            target.RemoveNodes(wxT("item"));
        wxString code;
        CodeOf(overlay, code);
        if (edits.kindChanged || edits.code)
            ReplaceCode(target, code);
    }
}

void CSymbolParserConfig::OnApply()
{
    // The parser on display may hold edits that no change of selection has saved yet.
    SaveConfigItems();
    const CXmlNodeWrapper::NodeList changed = m_overlay.AsNode().FindNodes(wxT("parser"));
    if (changed.empty())
        return;

    const wxString path = FilePath();
    CXmlDocumentWrapper file;
    switch (ReadFile(file))
    {
    case EFileState::Missing:
        // Every throw in this method leaves the overlay and the flags as they are, so a later call
        // tries the same edits again.
        throw std::runtime_error("cannot open file " + RapidXMLWrapper::narrow(path));
    case EFileState::Unparsable:
        throw Error(wxString::Format(_("%s could not be read as XML, so it was left as it is; your changes are "
                                       "kept."),
                                     path));
    case EFileState::Parsed:
        break;
    }

    const std::string before = Print(file);
    const CXmlNodeWrapper root = file.AsNode();
    for (Node* node : changed)
    {
        const CXmlNodeWrapper overlay(node);
        const wxString name = overlay.GetValue(wxT("name"));
        CXmlNodeWrapper target = FindParser(root, name);
        const auto edits = m_edits.find(name);
        // A parser that has gone from the file since it was edited is skipped, not added back.
        if (!target.IsNull() && edits != m_edits.end())
            Merge(target, overlay, edits->second);
    }
    const std::string after = Print(file);
    // The trees decide, not the flags: an edit that ends up equal to what the file holds causes no
    // write, so the file keeps its own layout.
    if (after != before)
        Write(after);
}

void CSymbolParserConfig::Write(const std::string& text) const
{
    const wxString path = FilePath();
    const SReplaceOutcome outcome = ReplaceFileContents(RapidXMLWrapper::narrow(path), text);
    if (!outcome.Done())
        throw Error(wxString::Format(_("%s could not be written (%s); your changes are kept."), path,
                                     RapidXMLWrapper::widen(outcome.ErrorText())));
}
