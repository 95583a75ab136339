#pragma once

#include <optional>
#include <string>
#include <vector>
#include <wx/colour.h>
#include <wx/string.h>

#include "settings/SyntaxHighlightItem.h"
#include "base/FileAside.h"
#include "base/XmlDocumentWrapper.h"

// The colour schemes behind the syntax highlight page, without any window.
//
// A scheme is the file "scheme/<name>.qmscheme" in the user data directory;
// the name is compared exactly, as the file system does. Its root element
// (any name) holds `GlobalStyles` with `WidgetStyle` elements (the global
// styles, of which 32 to 39 are shown) and `LexerStyles` with one
// `LexerType` per language (`name`, `ext`), each holding `WordsStyle`
// elements. A style has `name`, `styleID`, `fgColor` and `bgColor` (six hex
// digits, red first, read as every colour text is, CColourText; missing or
// empty means black and white), `fontName`, `fontSize`
// (missing means -1, no size of its own) and `fontStyle` (bits: 1 bold,
// 2 italic, 4 underline; missing means -1, all three).
//
// Queries read the document loaded last; the page reloads the file at every
// selection, so a file changed behind its back shows as it now stands.
//
// Pending edits: one per key (scheme, language, style); a newer edit of a key
// replaces the older and goes last, and an edit of a language's extension
// carries over to that language's other edits. The values shown for a style
// are its pending edit's when it has one, so editing one attribute after
// another keeps them all.
//
// Apply writes each scheme that has edits once, through the shared atomic
// replace, and only when some edit differs from what the file holds: an
// untouched scheme stays byte for byte. A file that cannot be read or parsed
// is never written. Every failure is named in one message box and keeps that
// scheme's edits, so a later Apply retries.
class CSchemeModel
{
public:
    enum class ELoad
    {
        Loaded,
        Missing,     // cannot be opened
        Unparsable   // malformed, nested too deeply, or without a root element
    };

    struct SStyleEntry
    {
        wxString name;
        int id;
    };

    static const int kFirstGlobalStyle = 32;
    static const int kLastGlobalStyle = 39;

    static wxString Folder();
    static wxString PathOf(const wxString& scheme);
    // The schemes in the folder, sorted: plain files whose extension is
    // exactly "qmscheme", without it.
    static std::vector<wxString> List();
    // The entry equal to `wanted`, else one that differs only in case; -1.
    static int Match(const std::vector<wxString>& names, const wxString& wanted);
    // At start-up: moves aside every scheme far larger than a scheme ever
    // is (CFileAside) and keeps aside every scheme that does not parse whole
    // (CFileAside::KeepAside), each said once in Plugins Output; a
    // scheme the user linked into place stays a link and its target gets
    // the shipped scheme, as the name would have. A scheme's name that reads
    // as no file (a pipe, a link to nothing or in a loop) is left alone and
    // said once there too (CLeftAlone). Then copies the shipped scheme into
    // a folder that holds no scheme (creating the folder), never over a
    // file; where the user's scheme of its name was kept aside, the copy
    // takes that file's owner, group and permission bits
    // (CFileAside::WriteInItsPlace).
    // False when the copy was needed and failed; the failure is in the debug
    // output, unless the settings told the user that the data folder takes
    // no writing (CConfigManager::DataFolderRefusalSaid).
    static bool InstallShipped(const wxString& source);

    // The file format's values.
    static wxColour ReadColour(const wxString& text, const wxColour& missing);
    static wxString WriteColour(const wxColour& colour);
    static int FontStyleBits(int stored) { return stored & 7; }

    ELoad Load(const wxString& scheme);
    bool IsLoaded() const { return m_state == ELoad::Loaded; }

    // The loaded scheme's languages; false when it has no `LexerStyles`.
    bool Languages(std::vector<wxString>& names);
    wxString Extension(const wxString& language);
    // A language's styles that have a name, or the global styles 32 to 39.
    std::vector<SStyleEntry> Styles(const wxString& language, bool global);
    // What the page shows for one style of the loaded scheme: its pending
    // edit, else the file's values. False when the scheme has no such style.
    bool Values(const wxString& language, bool global, int styleId, CSyntaxHighlightItem& values);

    void Record(const CSyntaxHighlightItem& edit);
    const std::vector<CSyntaxHighlightItem>& Pending() const { return m_pending; }
    void Apply();

    // Writes the document loaded last (not the pending edits) to `path`;
    // refused with a box when the scheme did not load. False on a failure,
    // which has been shown.
    bool Export(const wxString& path);
    // Copies a file into the folder as a scheme of the file's name, asking
    // before it replaces a scheme of that name. Returns the scheme's name;
    // empty when nothing was imported (declined, or a failure that has been
    // shown).
    static wxString Import(const wxString& source);

private:
    // Where a scheme that was read and does not parse whole is kept;
    // nothing for a sound one, or one that cannot be opened.
    static std::optional<CFileAside::SKept> KeepAsideWhenDamaged(const wxString& scheme,
                                                                 const CFileAside::StandIn& shipped);

    CXmlNodeWrapper FindLanguage(const wxString& language);
    CXmlNodeWrapper FindStyle(const wxString& language, bool global, int styleId);
    // Writes the scheme's edits into its file; false (after a box) when the
    // file could not be read or written.
    bool ApplyScheme(const wxString& scheme);

    CXmlDocumentWrapper m_document;
    ELoad m_state = ELoad::Missing;
    wxString m_scheme;
    std::vector<CSyntaxHighlightItem> m_pending;
};
