/*
 * Keeps colour schemes as XML files in the user's scheme folder, and edits them through a list of
 * pending changes. Load reads one scheme into the document that the queries look at; Record only
 * adds to the pending list, and Values and Extension lay that list over what the file says. Apply
 * groups the pending edits by scheme, reads each file anew and drops a scheme's edits only once
 * they are dealt with. InstallShipped works apart from the loaded document: it sets unusable files
 * aside and puts the shipped scheme in place when none is left.
 */
#include "settings/SchemeModel.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <optional>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <rapidxml_print.hpp>

#include "platform/FileReplace.h"
#include "platform/LuaText.h"
#include "platform/Platform.h"
#include "settings/ColourText.h"
#include "base/AppPaths.h"
#include "base/ConfigManager.h"
#include "base/FileAside.h"
#include "base/LeftAlone.h"
#include "base/MessageBox.h"
#include "base/OutputNotices.h"
#include "base/RapidXMLWrapper.h"
#include "base/RegularFile.h"
#include "base/XmlNodelistWrapper.h"

namespace
{
const wxChar* const kExtension = wxT("qmscheme");

std::string FileName(const wxString& path)
{
    return std::string(path.fn_str());
}

void Tell(const wxString& text)
{
    CMessageBox::Show(text, wxT("Message"), wxOK | wxCENTRE | wxICON_WARNING);
}

// Both ends of the range belong to it.
bool IsGlobalStyleNumber(int id)
{
    return id >= CSchemeModel::kFirstGlobalStyle && id <= CSchemeModel::kLastGlobalStyle;
}

// The first element with the name wins. A null wrapper means not found, and callers go on
// searching in it as if it were empty.
CXmlNodeWrapper LanguageIn(const CXmlNodeWrapper& root, const wxString& language)
{
    for (CXmlNodeWrapper::Node* node : root.FindNode(wxT("LexerStyles")).FindNodes(wxT("LexerType")))
    {
        const CXmlNodeWrapper element(node);
        if (element.GetValue(wxT("name")) == language)
            return element;
    }
    return CXmlNodeWrapper();
}

// Global styles sit directly under one element, while a language's styles sit under that language,
// so the same number can occur in several languages without a clash.
CXmlNodeWrapper StyleIn(const CXmlNodeWrapper& root, const wxString& language, bool global, int styleId)
{
    const CXmlNodeWrapper parent = global ? root.FindNode(wxT("GlobalStyles")) : LanguageIn(root, language);
    for (CXmlNodeWrapper::Node* node : parent.FindNodes(global ? wxT("WidgetStyle") : wxT("WordsStyle")))
    {
        const CXmlNodeWrapper element(node);
        if (element.GetIntValue(wxT("styleID")) == styleId)
            return element;
    }
    return CXmlNodeWrapper();
}

// Fills in only the values an element holds; the key fields and the extension are the caller's to
// set. Absent colours read as black on white.
void ReadStyle(const CXmlNodeWrapper& element, CSyntaxHighlightItem& values)
{
    values.fontName = element.GetValue(wxT("fontName"));
    values.fontSize = element.GetIntValue(wxT("fontSize"));
    values.fontStyle = CSchemeModel::FontStyleBits(element.GetIntValue(wxT("fontStyle")));
    values.foreground = CSchemeModel::ReadColour(element.GetValue(wxT("fgColor")), wxColour(0, 0, 0));
    values.background = CSchemeModel::ReadColour(element.GetValue(wxT("bgColor")), wxColour(255, 255, 255));
}

// Lays one edit onto a document; true when it changed something. An edit
// equal to what the file holds changes nothing, so the file keeps its bytes.
bool WriteEdit(const CXmlNodeWrapper& root, const CSyntaxHighlightItem& edit)
{
    // Stays null for a global edit, which has no language and so no extension to write.
    CXmlNodeWrapper language = edit.global ? CXmlNodeWrapper() : LanguageIn(root, edit.language);
    CXmlNodeWrapper style = StyleIn(root, edit.language, edit.global, edit.styleId);
    // The file has neither the style nor the language, so the edit has no place in it; elements
    // are not created here.
    if (style.IsNull() && language.IsNull())
        return false;
    // Starting from a copy of the edit means that, without a style element, the two can differ in
    // the extension at most.
    CSyntaxHighlightItem stored = edit;
    if (!style.IsNull())
        ReadStyle(style, stored);
    stored.extension = edit.global ? edit.extension : language.GetValue(wxT("ext"));
    if (stored.SameValues(edit))
        return false;
    // The extension belongs to the language element, so one style's edit changes it for the whole
    // language.
    if (!language.IsNull())
        language.SetValue(wxT("ext"), edit.extension);
    if (!style.IsNull())
    {
        style.SetValue(wxT("fontName"), edit.fontName);
        style.SetValue(wxT("fontSize"), wxString::Format(wxT("%d"), edit.fontSize));
        style.SetValue(wxT("fgColor"), CSchemeModel::WriteColour(edit.foreground));
        style.SetValue(wxT("bgColor"), CSchemeModel::WriteColour(edit.background));
        style.SetValue(wxT("fontStyle"), wxString::Format(wxT("%d"), edit.fontStyle));
    }
    return true;
}

std::string Print(CXmlDocumentWrapper& document)
{
    std::string text;
    rapidxml::print(std::back_inserter(text), document.GetDocument());
    return text;
}

// Writes through the shared atomic replace; a failure is shown naming the
// file and the system's error.
bool Replace(const wxString& path, const std::string& bytes)
{
    const SReplaceOutcome outcome = ReplaceFileContents(FileName(path), bytes);
    if (outcome.Done())
        return true;
    Tell(wxString::Format(_("The file %s cannot be written:\n%s"), path, RapidXMLWrapper::widen(outcome.ErrorText())));
    return false;
}

// Made quietly: a data folder that takes no writing is the settings' to
// tell (CConfigManager), never the toolkit's log window's.
bool EnsureFolder()
{
    return CAppPaths::EnsureFolder(CSchemeModel::Folder());
}
}

wxString CSchemeModel::Folder()
{
    return CAppPaths::UserDataDir() + wxT("/scheme");
}

// A scheme named "Dark" gives "Dark.qmscheme" in the scheme folder.
wxString CSchemeModel::PathOf(const wxString& scheme)
{
    return Folder() + wxT("/") + scheme + wxT(".") + kExtension;
}

// Returns the names without extension, sorted because a directory is read in no dependable order.
// A folder that is missing or cannot be opened gives an empty list.
std::vector<wxString> CSchemeModel::List()
{
    std::vector<wxString> names;
    if (!wxFileName::DirExists(Folder()))
        return names;
    // Silences the toolkit's own messages for the rest of this function, should the folder refuse
    // to open.
    wxLogNull quiet;
    wxDir dir(Folder());
    wxString file;
    for (bool more = dir.IsOpened() && dir.GetFirst(&file, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&file))
    {
        const wxFileName name(file);
        if (name.GetExt() == kExtension && !name.GetName().empty())
            names.push_back(name.GetName());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// An exact match anywhere beats one that differs in case: with "dark" and "Dark" listed, "Dark"
// gives 1, while "DARK" gives 0. The result is -1 when nothing matches.
int CSchemeModel::Match(const std::vector<wxString>& names, const wxString& wanted)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == wanted)
            return static_cast<int>(i);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].IsSameAs(wanted, false))
            return static_cast<int>(i);
    return -1;
}

// A scheme that was read but does not parse whole would colour the text by
// a part of itself; the program's own colours serve instead, and the file
// is kept for the user to mend.
std::optional<CFileAside::SKept> CSchemeModel::KeepAsideWhenDamaged(const wxString& scheme,
                                                                   const CFileAside::StandIn& shipped)
{
    const std::string path = FileName(PathOf(scheme));
    CXmlDocumentWrapper document;
    try
    {
        if (document.Load(path.c_str()) && !document.AsNode().IsNull())
            return std::nullopt;
    }
    catch (const std::exception&)
    {
        // A file that cannot be opened has not been shown to be damaged, so it stays where it is.
        return std::nullopt;
    }
    // A file can parse without an error and still hold no element, and then there is no parser
    // message to show.
    const wxString reason = document.ErrorText().empty() ? wxString(_("no root element"))
                                                         : CLuaText::ToWx(document.ErrorText());
    const CFileAside::SKept kept = CFileAside::KeepAside(path, shipped);
    if (!kept.Kept())
        COutputNotices::Say(CLuaText::ToLua(
            wxString::Format(_("The colour scheme %s cannot be read (%s) and cannot be kept aside (%s); it is not used."),
                             CLuaText::PathToWx(path), reason, kept.why)));
    else
        COutputNotices::Say(CLuaText::ToLua(
            wxString::Format(_("The colour scheme %s cannot be read (%s): it is kept as %s, and the program's own "
                               "colours are used."),
                             CLuaText::PathToWx(path), reason, CLuaText::PathToWx(kept.name))));
    return kept;
}

// Returns true when a scheme remains or something already occupies the shipped one's path, and
// false when the shipped one was needed but could not be put there.
bool CSchemeModel::InstallShipped(const wxString& source)
{
    // A linked scheme kept aside is written over by the shipped one, which
    // a plain file's free name gets below: the next start finds nothing
    // damaged and keeps no second copy of the same bytes. A start with its
    // schemes sound reads the shipped one not at all.
    std::string bytes;
    // Unset means not tried yet, so the shipped file is read at most once, even after a failure.
    // The pointer handed out refers to the local bytes, so it must not outlive this call.
    std::optional<bool> readable;
    const CFileAside::StandIn shipped = [&]() -> const std::string* {
        if (!readable)
            readable = CRegularFile::Read(FileName(source), bytes) == CRegularFile::EResult::Read;
        return *readable ? &bytes : nullptr;
    };
    // The installed scheme takes its name from the shipped file's base name.
    const wxString target = PathOf(wxFileName(source).GetName());
    // The user's scheme of the shipped one's name, when it was kept aside:
    // the shipped one takes its place as that file.
    CFileAside::SKept keptAtTarget;
    for (const wxString& scheme : List())
    {
        const std::string path = FileName(PathOf(scheme));
        // Every name that is no folder is listed; one that reads as no file
        // (a pipe, a link to nothing) is no scheme, and the user's to mend.
        if (CLeftAlone::IsNoFile(path))
        {
            CLeftAlone::SayWhenRefused(path, _("The colour scheme"), _("its colours are not used."));
            continue;
        }
        // Size comes first, so a file set aside as oversized is not parsed as well.
        std::optional<CFileAside::SKept> kept = CFileAside::SetAsideWhenOversized(
            path, wxString::Format(_("The colour scheme \"%s\""), scheme), shipped);
        if (!kept)
            kept = KeepAsideWhenDamaged(scheme, shipped);
        // Remembered for the write below, which replaces exactly this file.
        if (kept && PathOf(scheme) == target)
            keptAtTarget = *kept;
    }
    // Listed again because the loop may have moved files away. Any name still there is enough,
    // even one skipped above as no file.
    if (!List().empty())
        return true;
    // A folder of that name is not in the list, and a link is not followed, so even one pointing
    // nowhere counts as present and is not written over.
    if (wxFileName::Exists(target, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
        return true;
    // Besides testing that the file can be read, this call fills the bytes written below when
    // nothing has asked for them yet.
    if (!shipped())
    {
        Platform::DebugOutput("Quillmere: the shipped scheme " + FileName(source) + " cannot be read");
        return false;
    }
    // A data folder that takes no writing is the settings' to tell, once.
    const bool folderTold = CConfigManager::DataFolderRefusalSaid();
    if (!EnsureFolder())
    {
        if (!folderTold)
            Platform::DebugOutput("Quillmere: the scheme folder " + FileName(Folder()) +
                                  " cannot be created: " + std::strerror(errno));
        return false;
    }
    const SReplaceOutcome outcome = CFileAside::WriteInItsPlace(FileName(target), keptAtTarget, bytes);
    if (!outcome.Done() && !folderTold)
        Platform::DebugOutput("Quillmere: cannot install " + FileName(target) + ": " + outcome.ErrorText());
    return outcome.Done();
}

// Takes the bytes from high to low as red, green and blue: the value 0xFF8000 becomes 255, 128, 0.
// An empty text gives the caller's colour instead.
wxColour CSchemeModel::ReadColour(const wxString& text, const wxColour& missing)
{
    if (text.empty())
        return missing;
    const std::uint32_t value = CColourText::Read(text);
    return wxColour((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// Two upper-case hex digits for each part, so 255, 128, 0 becomes "FF8000". Alpha is not stored.
wxString CSchemeModel::WriteColour(const wxColour& colour)
{
    return wxString::Format(wxT("%02X%02X%02X"), colour.Red(), colour.Green(), colour.Blue());
}

CSchemeModel::ELoad CSchemeModel::Load(const wxString& scheme)
{
    // Set before the reading, so that a failed load still has a name for Export to report.
    m_scheme = scheme;
    try
    {
        // Loaded needs a root element as well as a clean parse; a file that cannot be opened ends
        // in the catch as Missing.
        m_state = m_document.Load(FileName(PathOf(scheme)).c_str()) && !m_document.AsNode().IsNull()
                      ? ELoad::Loaded
                      : ELoad::Unparsable;
    }
    catch (const std::exception&)
    {
        m_state = ELoad::Missing;
    }
    return m_state;
}

// False means that no scheme is loaded or it has no language section; a section without languages
// gives true and an empty list.
bool CSchemeModel::Languages(std::vector<wxString>& names)
{
    names.clear();
    const CXmlNodeWrapper styles = IsLoaded() ? m_document.AsNode().FindNode(wxT("LexerStyles")) : CXmlNodeWrapper();
    if (styles.IsNull())
        return false;
    for (CXmlNodeWrapper::Node* node : styles.FindNodes(wxT("LexerType")))
        names.push_back(CXmlNodeWrapper(node).GetValue(wxT("name")));
    return true;
}

// A pending edit outranks the file. The first one found will do, since Record keeps a language's
// pending edits at the same extension.
wxString CSchemeModel::Extension(const wxString& language)
{
    for (const CSyntaxHighlightItem& edit : m_pending)
        if (edit.scheme == m_scheme && edit.language == language && !edit.global)
            return edit.extension;
    return FindLanguage(language).GetValue(wxT("ext"));
}

std::vector<CSchemeModel::SStyleEntry> CSchemeModel::Styles(const wxString& language, bool global)
{
    std::vector<SStyleEntry> styles;
    if (!IsLoaded())
        return styles;
    const CXmlNodeWrapper root = m_document.AsNode();
    if (global)
    {
        for (CXmlNodeWrapper::Node* node : root.FindNode(wxT("GlobalStyles")).FindNodes(wxT("WidgetStyle")))
        {
            const CXmlNodeWrapper element(node);
            const int id = element.GetIntValue(wxT("styleID"));
            // The text is checked besides the number, so an element without a styleID is not
            // listed under whatever number its absence reads as.
            if (!element.GetValue(wxT("styleID")).empty() && IsGlobalStyleNumber(id))
                styles.push_back(SStyleEntry{element.GetValue(wxT("name")), id});
        }
        return styles;
    }
    for (CXmlNodeWrapper::Node* node : FindLanguage(language).FindNodes(wxT("WordsStyle")))
    {
        const CXmlNodeWrapper element(node);
        // The attribute must exist, though it may be empty; unnamed styles are left out.
        if (node->first_attribute("name"))
            styles.push_back(SStyleEntry{element.GetValue(wxT("name")), element.GetIntValue(wxT("styleID"))});
    }
    return styles;
}

// Needs the style in the loaded file: without it the result is false and the output stays
// untouched, even if an edit is pending.
bool CSchemeModel::Values(const wxString& language, bool global, int styleId, CSyntaxHighlightItem& values)
{
    const CXmlNodeWrapper style = FindStyle(language, global, styleId);
    if (style.IsNull())
        return false;
    values = CSyntaxHighlightItem();
    values.scheme = m_scheme;
    values.language = language;
    values.styleId = styleId;
    values.global = global;
    ReadStyle(style, values);
    values.extension = global ? wxString() : Extension(language);
    // The pending edit replaces the whole set of values, not single fields. Record leaves at most
    // one per key.
    for (const CSyntaxHighlightItem& edit : m_pending)
        if (edit.SameKey(values))
            values = edit;
    return true;
}

CXmlNodeWrapper CSchemeModel::FindLanguage(const wxString& language)
{
    return IsLoaded() ? LanguageIn(m_document.AsNode(), language) : CXmlNodeWrapper();
}

CXmlNodeWrapper CSchemeModel::FindStyle(const wxString& language, bool global, int styleId)
{
    return IsLoaded() ? StyleIn(m_document.AsNode(), language, global, styleId) : CXmlNodeWrapper();
}

// A newer edit of the same style replaces the older one. The extension is then copied to the
// language's other pending edits; otherwise a later one would write the old extension back during
// Apply.
void CSchemeModel::Record(const CSyntaxHighlightItem& edit)
{
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [&edit](const CSyntaxHighlightItem& older) { return older.SameKey(edit); }),
                    m_pending.end());
    if (!edit.global)
        for (CSyntaxHighlightItem& other : m_pending)
            if (other.scheme == edit.scheme && other.language == edit.language && !other.global)
                other.extension = edit.extension;
    m_pending.push_back(edit);
}

// One scheme's failure does not stop the others, and its edits stay pending for another Apply.
void CSchemeModel::Apply()
{
    // Holds copies of the names, because the edits they come from are erased in the loop below.
    std::vector<wxString> schemes;
    for (const CSyntaxHighlightItem& edit : m_pending)
        if (std::find(schemes.begin(), schemes.end(), edit.scheme) == schemes.end())
            schemes.push_back(edit.scheme);
    for (const wxString& scheme : schemes)
    {
        if (!ApplyScheme(scheme))
            continue;
        m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                       [&scheme](const CSyntaxHighlightItem& edit) { return edit.scheme == scheme; }),
                        m_pending.end());
    }
}

// Reads the file again into a document of its own, so the edits land on what is on disk now.
// Returning false tells Apply to keep the edits.
bool CSchemeModel::ApplyScheme(const wxString& scheme)
{
    const wxString path = PathOf(scheme);
    CXmlDocumentWrapper document;
    bool parsed = false;
    try
    {
        parsed = document.Load(FileName(path).c_str()) && !document.AsNode().IsNull();
    }
    catch (const std::exception&)
    {
        Tell(wxString::Format(_("The scheme file %s cannot be opened; your changes to it are kept."), path));
        return false;
    }
    if (!parsed)
    {
        Tell(wxString::Format(_("The scheme file %s cannot be read as a scheme, so it is left as it is; your changes "
                                "to it are kept."),
                              path));
        return false;
    }
    const CXmlNodeWrapper root = document.AsNode();
    bool changed = false;
    for (const CSyntaxHighlightItem& edit : m_pending)
        if (edit.scheme == scheme)
            changed = WriteEdit(root, edit) || changed;
    // Having nothing to change counts as success, so the edits are dropped and the file is not
    // rewritten.
    return !changed || Replace(path, Print(document));
}

// Prints the document as Load read it; edits that are still pending are not part of it.
bool CSchemeModel::Export(const wxString& path)
{
    if (!IsLoaded())
    {
        Tell(wxString::Format(_("The scheme \"%s\" could not be read, so there is nothing to export."), m_scheme));
        return false;
    }
    return Replace(path, Print(m_document));
}

// Returns the new scheme's name, or an empty string when the user declines or a step fails. The
// name is the source's base name, so "Dark.xml" becomes the scheme "Dark".
wxString CSchemeModel::Import(const wxString& source)
{
    const wxString name = wxFileName(source).GetName();
    const wxString target = PathOf(name);
    // A link counts as existing without being followed, so the user is asked about that too. "No"
    // is the preselected answer.
    if (wxFileName::Exists(target, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW) &&
        CMessageBox::Show(_("There is a scheme file using the same name, overwrite it now?"), wxT("Message"),
                          wxYES_NO | wxNO_DEFAULT) != wxYES)
        return wxString();
    std::string bytes;
    if (CRegularFile::Read(FileName(source), bytes) != CRegularFile::EResult::Read)
    {
        Tell(wxString::Format(_("The file %s cannot be read."), source));
        return wxString();
    }
    if (!EnsureFolder())
    {
        Tell(wxString::Format(_("The scheme folder %s cannot be created."), Folder()));
        return wxString();
    }
    // The bytes are copied unchanged rather than parsed and printed again, so the source's layout
    // is kept.
    return Replace(target, bytes) ? name : wxString();
}
