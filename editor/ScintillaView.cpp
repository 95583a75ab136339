#include "editor/ScintillaView.h"

#include <algorithm>
#include <utility>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/weakref.h>

#include "base/IMainFrame.h"
#include "base/MessageBox.h"
#include "editor/EditorDropTarget.h"
#include "editor/EditorManager.h"
#include "editor/IEditorObserver.h"
#include "editor/InputDuringLoad.h"
#include "editor/NavigateManager.h"
#include "editor/ViewPlace.h"
#include "platform/ByteDigest.h"
#include "platform/LoadStop.h"
#include "platform/LuaText.h"
#include "platform/PathCompare.h"
#include "platform/ProcessDeadline.h"
#include "platform/ReplaceCheck.h"
#include "platform/wxFlatNotebook.h"
#include "pluginhost/ExtensionPoints.h"
#include "pluginhost/FiredPoint.h"
#include "pluginhost/LuaErrorLog.h"

namespace
{
const wxChar kProgramTitle[] = wxT("Quillmere");

// The error of the last failed load, for the box that reports it; it is
// logged as every plugin error is.
std::string g_loadError;

void NoteLoadError(const std::string& text)
{
    g_loadError = text;
    CLuaErrorLog::Write(text);
}

// The same for the last save whose plugin failed.
std::string g_saveError;

void NoteSaveError(const std::string& text)
{
    g_saveError = text;
    CLuaErrorLog::Write(text);
}

// The first change of a line count after start-up (usually the loading of
// the first file) does not refresh the symbol view; every later one does.
bool g_firstLineChange = true;

void Report(const wxString& text)
{
    CLuaErrorLog::Write(CLuaText::ToLua(text));
}

wxString WithoutTrailingBlanks(wxString path)
{
    return path.Trim(true);
}

// A path in a message reads as the tab names the file.
wxString Named(const wxString& path)
{
    return CLuaText::ForLabel(path);
}

bool IsBrace(int ch)
{
    return ch == '(' || ch == ')' || ch == '[' || ch == ']' || ch == '{' || ch == '}';
}

// The end-of-line character that starts a new line in each mode: a line
// feed for CR LF and LF, a carriage return for CR.
bool EndsLine(int ch, int eolMode)
{
    return (ch == '\n' && (eolMode == wxSTC_EOL_CRLF || eolMode == wxSTC_EOL_LF)) ||
           (ch == '\r' && eolMode == wxSTC_EOL_CR);
}

const int kBeforeInsert = 0x400;
const int kBeforeDelete = 0x800;

// An image the library cannot read registers nothing: a bitmap made of it
// would be invalid.
bool LoadBitmap(const std::string& imageFile, int depth, wxBitmap& bitmap)
{
    wxLogNull quiet;
    const wxImage image(CLuaText::PathToWx(imageFile.c_str()), wxBITMAP_TYPE_ANY);
    if (!image.IsOk())
        return false;
    bitmap = wxBitmap(image, depth);
    return bitmap.IsOk();
}
}

// Marks a handler (or a load) of the view as running for as long as it lives.
class CScintillaView::HandlerScope
{
public:
    explicit HandlerScope(CScintillaView& view) : m_view(view) { ++m_view.m_handling; }
    ~HandlerScope() { m_view.LeaveHandler(); }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    CScintillaView& m_view;
};

// While a load runs, the lines it changes are noted, not told; the load
// tells them once it has returned. A load inside another of the same view
// tells its own.
class CScintillaView::LinesHeard
{
public:
    LinesHeard(CScintillaView& view, bool& changed)
        : m_view(view), m_outer(std::exchange(view.m_linesChangedInLoad, &changed))
    {
    }
    ~LinesHeard() { m_view.m_linesChangedInLoad = m_outer; }
    LinesHeard(const LinesHeard&) = delete;
    LinesHeard& operator=(const LinesHeard&) = delete;

private:
    CScintillaView& m_view;
    bool* m_outer;
};

wxBEGIN_EVENT_TABLE(CScintillaView, wxScintilla)
    EVT_SCI_CHARADDED(wxID_ANY, CScintillaView::OnCharAdded)
    EVT_SCI_MARGINCLICK(wxID_ANY, CScintillaView::OnMarginClick)
    EVT_SCI_DWELLSTART(wxID_ANY, CScintillaView::OnDwellStart)
    EVT_SCI_DWELLEND(wxID_ANY, CScintillaView::OnDwellEnd)
    EVT_SCI_UPDATEUI(wxID_ANY, CScintillaView::OnSciUpdateUI)
    EVT_SCI_MODIFIED(wxID_ANY, CScintillaView::OnModified)
    EVT_SCI_SAVEPOINTREACHED(wxID_ANY, CScintillaView::OnSavePointChanged)
    EVT_SCI_SAVEPOINTLEFT(wxID_ANY, CScintillaView::OnSavePointChanged)
    EVT_CONTEXT_MENU(CScintillaView::OnContextMenu)
    EVT_LEFT_UP(CScintillaView::OnLeftUp)
    EVT_KILL_FOCUS(CScintillaView::OnKillFocus)
    EVT_SET_FOCUS(CScintillaView::OnGetFocus)
wxEND_EVENT_TABLE()

CScintillaView::CScintillaView(wxWindow* parent, const wxString& path, CEditorManager* editors)
    : wxScintilla(parent, wxID_ANY, wxDefaultPosition, wxSize(1, 1), 0, wxT("SCIwindow")),
      m_notebook(dynamic_cast<wxFlatNotebook*>(parent)),
      m_editors(editors),
      m_fileFullPath(WithoutTrailingBlanks(path)),
      m_charAdded(CFiredPoint(ExtensionPoints::kEditorCharAdded).Repeated()),
      m_lineAdded(ExtensionPoints::kEditorLineAdded),
      m_idleStyler(*this)
{
    // Until its notebook sizes it, the view is 1 x 1, too small for the
    // scroll bars the toolkit gives it: a paint while its file loads (a long
    // load's progress, a box the load brings up) would lay them out below
    // zero. It stays hidden while it is made.
    Hide();
    // Its tab is there while its file loads, not selected until it holds
    // the text (the notebook keeps a page that is not selected hidden).
    if (m_editors && !m_fileFullPath.empty())
        m_editors->PlaceLoadingView(*this);
    // The plugins' popup menu is the only one the view shows.
    UsePopUp(wxSTC_POPUP_NEVER);
    // A file dropped on the text opens; dropped text still lands in it.
    SetDropTarget(new CEditorDropTarget(*this));
    // Two identical passes: the second finds the text, styles and lexer of
    // the first in place, which plugins rely on. What the user gives
    // meanwhile is guarded from the first to the end of the second: the
    // load's own guard joins this one.
    LoadGuarded(m_fileFullPath, [this] {
        Initialize(true);
        // A file that did not load is not read again: its failure was told once.
        Initialize(m_loaded);
        return m_loaded;
    });
    SetSavePoint();
    EmptyUndoBuffer();
    m_shownOnce = true;
    if (OwnTabIndex() == wxNOT_FOUND)
        Show();
}

CScintillaView::~CScintillaView() = default;

// ---- set-up ----

void CScintillaView::Initialize(bool load)
{
    InitializeEditor();
    if (m_fileFullPath.empty())
        return;
    if (load)
        RichLoadFile(m_fileFullPath);
    InitializeBuffer();
    InitializeLexer();
}

void CScintillaView::InitializeEditor()
{
    CFiredPoint(ExtensionPoints::kEditorInitScintilla).Call(this);
}

void CScintillaView::InitializeBuffer()
{
    CFiredPoint(ExtensionPoints::kEditorInitBuffer).Call(this);
}

// Each init_lexer extension sees the lexer the earlier ones chose. An error
// in either firing leaves the styling to the control's painting. The whole
// text is never styled here: a large file would hold the window for
// seconds, twice over with the two set-up passes.
void CScintillaView::InitializeLexer()
{
    const std::string path = CLuaText::PathToLua(m_fileFullPath);
    const auto& styles = ExtensionPoints::kEditorInitStyles;
    if (!CFiredPoint(styles).Call(this, path))
        return;
    const CExtensionPoint::Live<int> lexer{[this] { return GetLexer(); }};
    const auto& lexers = ExtensionPoints::kEditorInitLexer;
    if (!CFiredPoint(lexers).Call(this, lexer, path))
        return;
    m_idleStyler.Start();
}

// Colourising an empty range marks every style out of date (the control's
// own lexers do that themselves when their settings change) and styles
// nothing yet.
void CScintillaView::RestyleWhenIdle()
{
    Colourise(0, 0);
    m_idleStyler.Start();
}

// ---- loading and saving ----

bool CScintillaView::RichLoadFile(const wxString& path)
{
    return LoadGuarded(path, [this, &path] { return LoadThroughPlugins(path); });
}

// An unnamed document loads nothing as it is built: nothing to guard. A
// view closes itself once a load outside its build has returned; a view
// being built cannot, and whoever builds it asks ClosedWhileLoading.
bool CScintillaView::LoadGuarded(const wxString& path, const std::function<bool()>& load)
{
    if (path.empty())
        return load();
    const HandlerScope running(*this);
    bool loaded = false;
    {
        CInputDuringLoad input(*this, path);
        loaded = load();
        input.Finish();
        m_closedWhileLoading = input.CloseAsked();
    }
    if (m_closedWhileLoading && m_shownOnce && m_editors && m_notebook)
        m_editors->ClosePage(m_notebook->GetPageIndex(this));
    return loaded;
}

// A plugin may fill the control from a file itself, through the control's
// own LoadFile: the user's input meanwhile is guarded as in any load.
bool CScintillaView::DoLoadFile(const wxString& file, int fileType)
{
    const SFileStamp asked = SFileStamp::Of(std::string(file.fn_str()));
    const unsigned long told = m_versionsTold;
    const bool loaded =
        LoadGuarded(file, [this, &file, fileType] { return wxScintilla::DoLoadFile(file, fileType); });
    if (loaded && m_versionsTold == told && CPathCompare::SameFile(m_fileFullPath, file))
        TakeLoadedVersion(file, SFileStamp(), asked);
    return loaded;
}

bool CScintillaView::LoadThroughPlugins(const wxString& path)
{
    // A plugin must be able to fill a view that an earlier failure left
    // read-only.
    if (!m_loaded)
        SetReadOnly(false);
    const bool reload = m_shownOnce;
    // A reload that fails must leave the text the view held; a plugin other
    // than the suite's may fail with part of the new text in. What it
    // changes with the undo history on is one step, undone then.
    SControlState before{GetModEventMask(), GetUndoCollection(), 0, 0, std::nullopt};
    const bool grouped = reload && before.undoCollection;
    if (reload)
    {
        before.length = GetLength();
        before.digest = TextDigest();
        if (!grouped)
            before.text = TextBytes();
    }
    const int linesBefore = GetLineCount();
    // The lines the load changes are told once it has returned (below).
    bool linesChanged = false;
    const LinesHeard linesHeard(*this, linesChanged);
    // Where the user was in the text a reload replaces.
    const CViewPlace place(*this);
    bool loaded = false;
    CFiredPoint point(ExtensionPoints::kEditorFileLoad);
    g_loadError.clear();
    const std::string luaPath = CLuaText::PathToLua(path);
    // Taken before reading: a change made while a plugin reads is one the
    // text does not hold, unless the plugin tells when it opened the file.
    const SFileStamp asked = SFileStamp::Of(std::string(path.fn_str()));
    const unsigned long told = m_versionsTold;
    EFireOutcome outcome = EFireOutcome::Answered;
    SFileStamp began;
    bool stopped = false;
    {
        // This load's own answer: a load a plugin's handler starts meanwhile
        // for another view answers to that view.
        const CLoadStop answer;
        // A reload's view shows the text it held until the new one is in
        // whole, and spends no time painting the text half made.
        const RepaintsHeld repaints(*this, reload);
        if (grouped)
        {
            m_keptBefore = &before;
            BeginUndoAction();
        }
        outcome = point.ReportErrorsTo(&NoteLoadError).Try(loaded, this, luaPath);
        if (grouped)
        {
            EndUndoAction();
            m_keptBefore = nullptr;
        }
        loaded = outcome == EFireOutcome::Answered && loaded;
        stopped = answer.Stopped();
        m_loadStopped = !loaded && !reload && stopped;
        began = answer.Began(luaPath);
    }
    if (outcome == EFireOutcome::Failed)
        RecoverFromFailedLoad(before, reload, path);
    if ((loaded || !reload) && m_versionsTold == told)
        TakeLoadedVersion(path, began, asked);
    else if (outcome == EFireOutcome::Declined && !stopped)
        KeepTextOverRefused(path, began.valid ? began : asked);
    // The user finds the place they were at in the text replaced.
    if (reload && (loaded || outcome == EFireOutcome::Failed))
        place.PutBack(*this);
    // Listeners hear the load once it has returned, so that they find the
    // document as the loader left it: its line ends and encoding (set after
    // the text went in) are the new text's. A reload's old text goes unheard
    // (the suite's loader spares the toolkit converting it for the notice):
    // its lines, which all changed, are told whatever their count; so is a
    // first load's line count that changed unheard.
    if (linesChanged || (loaded && (reload || GetLineCount() != linesBefore)))
        LinesChanged();
    // A reload the plugins refused or that was stopped leaves the document
    // as the user had it: its text, whether it is modified, its steps to
    // undo and redo, and a file to save to (which asks first: the file
    // changed since).
    if (!loaded && reload && m_loaded && outcome == EFireOutcome::Declined)
    {
        const wxString kept = wxString::Format(_("%s was not reloaded: the document keeps its text as it was."),
                                               Named(path));
        Report(stopped ? kept : kept + _(" This version of the file is not offered again."));
        return false;
    }
    // Whatever a failed load left in the buffer is not the user's edit.
    SetSavePoint();
    MarkLoaded(loaded, point.HasExtensions());
    return loaded;
}

// Where the loader told no version (TextIsVersion), a load moves the tab's
// version here: to the file its text was taken from, as the loader found
// it at its first step (`began`) or, from a loader that does not tell even
// that, as it was before the loader was asked.
// A reload that did not happen keeps the version its text came from, so the
// file is offered again; a first load that did not happen records the file
// it was asked about, offered once it changes. The set-up's second pass,
// where the suite's loader keeps the text of the first, reads nothing and
// moves nothing.
void CScintillaView::TakeLoadedVersion(const wxString& path, const SFileStamp& began, const SFileStamp& asked)
{
    const std::string file(path.fn_str());
    if (began.valid)
        TakeVersion(file, began);
    else if (m_shownOnce || !m_baseVersion.Stamp().valid)
        TakeVersion(file, asked);
}

void CScintillaView::TakeVersion(const std::string& file, const SFileStamp& stamp)
{
    m_baseVersion.Take(file, stamp);
    m_keptOver = CFileVersion();
}

// Told inside the load or save (the suite's loader as it fills the view,
// from the load point or from a plugin that called it itself; its saver
// once the file is in place), so the look the view would take after them
// is not taken.
void CScintillaView::TextIsVersion(const std::string& path, const SKnownVersion& version)
{
    if (m_fileFullPath.empty() || !version.stamp.valid ||
        !CPathCompare::SameFile(m_fileFullPath, CLuaText::PathToWx(path.c_str())))
        return;
    m_baseVersion.Take(version);
    m_keptOver = CFileVersion();
    ++m_versionsTold;
}

// A reload the plugins refused (not one stopped, which is offered again)
// answers the version they refused as the user's unchecking would: asking
// again would only bring the refusal again. The version is the one the
// loader opened or, from a loader that does not tell, the one it was asked
// about.
void CScintillaView::KeepTextOverRefused(const wxString& path, const SFileStamp& refused)
{
    CFileVersion version;
    version.Take(std::string(path.fn_str()), refused);
    KeepTextOver(version);
}

// A plugin that failed inside a load (its call budget ran out, a Lua
// error) may have left the control half-way: notifications or undo
// collection off, part of the text in. The control is put back in order: a
// first load leaves no text at all, and a reload the text the view held
// (with no undo history when that text had to be put back). The user is
// told which file and why, unless a request to end waits: the plugin was
// ended for it (or its load stopped), and the close that follows asks
// about what matters.
void CScintillaView::RecoverFromFailedLoad(const SControlState& before, bool reload, const wxString& path)
{
    bool kept = reload && Holds(before);
    if (reload && !kept && !before.text && GetUndoCollection() && CanUndo())
    {
        SetModEventMask(before.modEventMask);
        Undo();
        kept = Holds(before);
    }
    if (!kept)
    {
        SetModEventMask(0);
        SetUndoCollection(false);
        ClearAll();
        if (before.text && !before.text->empty())
            AppendTextRaw(before.text->data(), static_cast<int>(before.text->size()));
        EmptyUndoBuffer();
    }
    SetModEventMask(before.modEventMask);
    SetUndoCollection(before.undoCollection);
    if (CProcessDeadline::RequestPending())
        return;
    const wxString text = wxString::Format(_("%s could not be loaded: a plugin failed while it read the file, "
                                             "and the document is left without its text.\n\n%s"),
                                           Named(path), CLuaText::ToWx(g_loadError.c_str()));
    const wxString reloadText = wxString::Format(_("%s could not be reloaded: a plugin failed while it read the "
                                                   "file, and the document keeps its earlier text.\n\n%s"),
                                                 Named(path), CLuaText::ToWx(g_loadError.c_str()));
    CMessageBox::Show(reload ? reloadText : text, kProgramTitle, wxOK | wxICON_ERROR | wxCENTRE,
                      GetMainFrameWindow());
}

// Plugins that refuse a file say why themselves: the line here only tells
// what becomes of the document.
void CScintillaView::MarkLoaded(bool loaded, bool pluginsAsked)
{
    const bool wasLoaded = m_loaded;
    m_loaded = loaded;
    m_refused = !loaded && pluginsAsked;
    if (!loaded)
        SetReadOnly(true);
    // A stopped load is said by whatever stopped it.
    if (!wasLoaded || loaded || m_loadStopped)
        return;
    if (pluginsAsked)
        Report(wxString::Format(_("%s was not loaded: the plugins that read files did not take it; the document is "
                                  "read-only and will not be saved."),
                                Named(m_fileFullPath)));
    else
        Report(wxString::Format(_("No plugin loaded %s: the document is read-only and will not be saved."),
                                Named(m_fileFullPath)));
}

// A plugin that failed inside a save (its call budget ran out, a Lua error)
// had no chance to tell the user why: the box says which file and why, as
// for a load.
bool CScintillaView::RichSaveFile(const wxString& path)
{
    bool saved = false;
    g_saveError.clear();
    const unsigned long told = m_versionsTold;
    const EFireOutcome outcome = CFiredPoint(ExtensionPoints::kEditorFileSave)
                                     .ReportErrorsTo(&NoteSaveError)
                                     .Try(saved, this, CLuaText::PathToLua(path), m_encoding);
    if (outcome == EFireOutcome::Failed)
    {
        const wxString text = wxString::Format(_("%s could not be saved: a plugin failed while it wrote the file, "
                                                 "and the document keeps its changes.\n\n%s"),
                                               Named(path), CLuaText::ToWx(g_saveError.c_str()));
        CMessageBox::Show(text, kProgramTitle, wxOK | wxICON_ERROR | wxCENTRE, GetMainFrameWindow());
    }
    if (!saved)
    {
        Report(wxString::Format(_("No plugin saved %s: the document keeps its changes."), Named(path)));
        return false;
    }
    SetSavePoint();
    // A saver that does not tell what it put in place leaves only a look at
    // the name, which another program may have written since.
    if (m_versionsTold == told)
    {
        const std::string file(path.fn_str());
        TakeVersion(file, SFileStamp::Of(file));
    }
    return true;
}

// Whether the file, whose stamp is now `now`, is a version the save may
// replace without asking: the tab's own, or the one the user said Overwrite
// to (known by its stamp alone). A file that is gone is not asked about: the
// save puts it back.
bool CScintillaView::MayReplaceVersion(const SFileStamp& now, const std::optional<SFileStamp>& accepted)
{
    if (!now.valid)
        return true;
    if (accepted)
        return CFileVersion::Judge(*accepted, now, [] { return CFileVersion::EVerdict::Changed; }) ==
               CFileVersion::EVerdict::Same;
    return m_baseVersion.Compare(std::string(m_fileFullPath.fn_str()), now) == CFileVersion::EVerdict::Same;
}

bool CScintillaView::AskToOverwrite(const wxString& changed)
{
    CMessageBox::Labels labels;
    labels.ok = _("&Overwrite");
    const wxString text =
        changed + wxT("\n\n") + _("Overwrite the file with the text of this tab? The changes made outside are lost.");
    return CMessageBox::Show(text, wxT("Message"), wxOK | wxCANCEL | wxCANCEL_DEFAULT | wxICON_WARNING | wxCENTRE,
                             GetMainFrameWindow(), labels) == wxOK;
}

// The version the user says Overwrite to is the one this save may replace.
bool CScintillaView::MayOverwriteOutsideChange(std::optional<SFileStamp>& accepted)
{
    const SFileStamp now = SFileStamp::Of(std::string(m_fileFullPath.fn_str()));
    if (MayReplaceVersion(now, accepted))
        return true;
    if (!AskToOverwrite(wxString::Format(_("%s changed on disk since it was opened."), Named(m_fileFullPath))))
        return false;
    accepted = now;
    return true;
}

// Before the save's final step: another program may have written the file
// while the save ran. A version the user said Overwrite to is not asked
// about again, a newer one is, also one that came while the user was
// asked. Plugins run while the question is up: a text that changed
// meanwhile is not the one written, and the save point must not mark it
// saved.
CReplaceCheck::EAnswer CScintillaView::MayReplaceAtTheEnd(std::optional<SFileStamp>& accepted)
{
    const std::string file(m_fileFullPath.fn_str());
    for (;;)
    {
        const SFileStamp now = SFileStamp::Of(file);
        if (MayReplaceVersion(now, accepted))
            return CReplaceCheck::EAnswer::Replace;
        const int length = GetLength();
        const std::uint64_t digest = TextDigest();
        if (!AskToOverwrite(wxString::Format(_("%s changed on disk while it was saved."), Named(m_fileFullPath))))
            return CReplaceCheck::EAnswer::Keep;
        if (GetLength() != length || TextDigest() != digest)
            return CReplaceCheck::EAnswer::DocumentChanged;
        accepted = now;
    }
}

// A plugin, or the event loop of a question, may close the tab while it
// saves: the view goes once the save has returned.
bool CScintillaView::Save()
{
    if (m_fileFullPath.empty())
        return false;
    const HandlerScope running(*this);
    // A Save As's caller asked about the file at the new name: this save
    // may replace it as it was then, and only this save.
    std::optional<SFileStamp> accepted = std::exchange(m_renamedOnto, std::nullopt);
    if (!m_loaded)
    {
        Report(wxString::Format(_("%s was not loaded and is not saved."), Named(m_fileFullPath)));
        ShowSaveOutcome(false);
        return false;
    }
    bool saved = MayOverwriteOutsideChange(accepted);
    if (saved)
    {
        const CReplaceCheck check(std::string(m_fileFullPath.fn_str()),
                                  [this, &accepted] { return MayReplaceAtTheEnd(accepted); });
        saved = RichSaveFile(m_fileFullPath);
    }
    ShowSaveOutcome(saved);
    if (saved)
        SetTabText(TabCaption(m_fileFullPath));
    return saved;
}

// The plugins tell the user why a save failed; the status line must not go
// on saying all is well meanwhile. The failure stays the tab's: the frame
// shows it again when the tab is selected (SaveOutcomeText).
void CScintillaView::ShowSaveOutcome(bool saved)
{
    m_lastSaveFailed = !saved;
    if (wxFrame* frame = GetMainFrameWindow())
        frame->SetStatusText(SaveOutcomeText(), 0);
}

wxString CScintillaView::SaveOutcomeText() const
{
    return m_lastSaveFailed ? wxString::Format(_("%s was not saved."), Named(m_fileFullPath)) : _("Ready!");
}

void CScintillaView::SetFileFullPath(const wxString& path)
{
    const wxString newPath = WithoutTrailingBlanks(path);
    const bool sameExtension = wxFileName(m_fileFullPath).GetExt() == wxFileName(newPath).GetExt();
    // A new name (Save As) is written as the caller chose; whoever asked
    // for it asked about a file already there, which the next save may
    // replace. The tab's version moves once that save succeeded: until
    // then its text was taken from no version of the new file.
    if (newPath != m_fileFullPath)
        m_renamedOnto = SFileStamp::Of(std::string(newPath.fn_str()));
    m_fileFullPath = newPath;
    if (sameExtension)
        return;
    InitializeEditor();
    if (m_fileFullPath.empty())
        return;
    InitializeBuffer();
    InitializeLexer();
}

// The control's bytes as they are, without a conversion.
std::string CScintillaView::TextBytes()
{
    const int length = GetLength();
    if (length == 0)
        return std::string();
    return std::string(GetCharacterPointer(), static_cast<std::size_t>(length));
}

std::uint64_t CScintillaView::TextDigest()
{
    CByteDigest digest;
    if (const int length = GetLength())
        digest.Add(GetCharacterPointer(), static_cast<std::size_t>(length));
    return digest.Value();
}

bool CScintillaView::Holds(const SControlState& state)
{
    return GetLength() == state.length && TextDigest() == state.digest;
}

// A loader of a reload is about to stop the undo history from holding what
// it changes: the text it replaces is taken now, once.
void CScintillaView::BeforeHistoryBypassed()
{
    if (m_keptBefore && !m_keptBefore->text)
        m_keptBefore->text = TextBytes();
}

// ---- path, encoding, outside changes ----

std::string CScintillaView::GetFilePath() const
{
    if (!m_fileFullPath.empty())
        return CLuaText::PathToLua(m_fileFullPath);
    wxString text = GetTabText();
    if (text.find(wxT('*')) != wxString::npos)
        text.RemoveLast();
    return CLuaText::ToLua(text);
}

std::string CScintillaView::GetEncoding() const
{
    return CLuaText::ToLua(m_encoding);
}

std::string_view CScintillaView::GetBytes(int start, int end)
{
    const int length = GetLength();
    const int from = std::clamp(std::min(start, end), 0, length);
    const int to = std::clamp(std::max(start, end), 0, length);
    if (from == to)
        return std::string_view("", 0);
    return std::string_view(GetRangePointer(from, to - from), static_cast<std::size_t>(to - from));
}

void CScintillaView::SetEncoding(const std::string& name)
{
    m_encoding = CLuaText::ToWx(name.c_str());
}

// Any other time counts, not only a later one: a checkout or a copy that
// keeps the source's time may set an earlier one. A file of the same size
// is asked about once its bytes are known to differ.
bool CScintillaView::IsModifiedExternally() const
{
    return OutsideChange() == CFileVersion::EVerdict::Changed;
}

// The file is offered while it is neither the tab's version nor the one the
// text was kept over: Same as either is Same, and one still being read
// leaves the answer Unknown.
CFileVersion::EVerdict CScintillaView::OutsideChange() const
{
    using EVerdict = CFileVersion::EVerdict;
    if (m_fileFullPath.empty())
        return EVerdict::Same;
    const std::string file(m_fileFullPath.fn_str());
    const SFileStamp stamp = SFileStamp::Of(file);
    if (!stamp.valid)
        return EVerdict::Same;
    const EVerdict base = m_baseVersion.Compare(file, stamp);
    if (base == EVerdict::Same || !m_keptOver.Stamp().valid)
        return base;
    const EVerdict kept = m_keptOver.Compare(file, stamp);
    return kept == EVerdict::Changed ? base : kept;
}

void CScintillaView::ProcessModified(bool reload)
{
    if (reload)
        RichLoadFile(m_fileFullPath);
}

void CScintillaView::KeepTextOver(const CFileVersion& version)
{
    if (version.Stamp().valid)
        m_keptOver = version;
}

// ---- the tab ----

int CScintillaView::OwnTabIndex() const
{
    return m_notebook ? m_notebook->GetPageIndex(const_cast<CScintillaView*>(this)) : wxNOT_FOUND;
}

IEditorObserver* CScintillaView::Observer() const
{
    return m_editors ? m_editors->GetObserver() : nullptr;
}

wxString CScintillaView::TabCaption(const wxString& path)
{
    return CLuaText::ForLabel(wxFileName(path).GetFullName());
}

wxString CScintillaView::GetTabText() const
{
    const int index = OwnTabIndex();
    return index == wxNOT_FOUND ? wxString() : m_notebook->GetPageText(static_cast<size_t>(index));
}

// Setting a tab's text repaints the tab row; it is set only when it changes.
// The frame's title shows the selected tab's text, marker included.
void CScintillaView::SetTabText(const wxString& text)
{
    const int index = OwnTabIndex();
    if (index == wxNOT_FOUND || m_notebook->GetPageText(static_cast<size_t>(index)) == text)
        return;
    m_notebook->SetPageText(static_cast<size_t>(index), text);
    if (IEditorObserver* observer = Observer())
        observer->OnTabTextChanged();
}

void CScintillaView::FixFlatNotebookTabTitle()
{
    if (OwnTabIndex() == wxNOT_FOUND)
        return;
    const wxString text = GetTabText();
    if (GetModify())
    {
        if (!m_fileFullPath.empty())
            SetTabText(TabCaption(m_fileFullPath) + wxT("*"));
        else if (!text.EndsWith(wxT("*")))
            SetTabText(text + wxT("*"));
    }
    else if (text.EndsWith(wxT("*")))
        SetTabText(text.Left(text.length() - 1));
}

// ---- closing ----

void CScintillaView::LeaveHandler()
{
    if (--m_handling > 0 || !m_destroyWaiting)
        return;
    // The control's own code may still run on return from a handler: the
    // destruction comes from the event loop.
    m_destroyWaiting = false;
    wxWeakRef<CScintillaView> self(this);
    wxTheApp->CallAfter([self] {
        if (self)
            self->Destroy();
    });
}

// A key or click after the undo or redo of a reload finds the user's place
// put back; the key that asked for the undo puts it back as it ends.
bool CScintillaView::ProcessEvent(wxEvent& event)
{
    HandlerScope running(*this);
    const bool input = dynamic_cast<wxKeyEvent*>(&event) || dynamic_cast<wxMouseEvent*>(&event);
    if (input)
        m_reloadUndo.PutThePlaceBack();
    const bool processed = wxScintilla::ProcessEvent(event);
    if (input)
        m_reloadUndo.PutThePlaceBack();
    return processed;
}

bool CScintillaView::Destroy()
{
    if (m_handling > 0)
    {
        m_destroyWaiting = true;
        return true;
    }
    return wxScintilla::Destroy();
}

ECloseAnswer CScintillaView::AskToClose()
{
    // A plugin asked here may close this very tab, and a question box runs
    // the event loop meanwhile.
    HandlerScope running(*this);
    bool mayClose = true;
    const auto& point = ExtensionPoints::kEditorQueryClose;
    const EFireOutcome outcome = CFiredPoint(point).Try(mayClose, this);
    if (outcome == EFireOutcome::Answered)
        return mayClose ? ECloseAnswer::Close : ECloseAnswer::PluginKeeps;
    // Without a plugin's answer the user decides: closing must never drop
    // an edit silently.
    if (!GetModify() || !m_loaded || AskToSaveBeforeClosing())
        return ECloseAnswer::Close;
    return ECloseAnswer::UserKeeps;
}

bool CScintillaView::QueryClose()
{
    return AskToClose() == ECloseAnswer::Close;
}

// Enter keeps the text: the default of both questions is the answer that
// keeps the tab open, and every button says what it does. An unnamed
// document has no file to save to here, so its text is kept or discarded.
bool CScintillaView::AskToSaveBeforeClosing()
{
    const wxString caption = _("Unsaved Changes");
    CMessageBox::Labels labels;
    if (m_fileFullPath.empty())
    {
        const wxString name = CLuaText::ToWx(GetFilePath());
        labels.yes = _("Do&n't Save");
        labels.no = _("&Cancel");
        const wxString text = wxString::Format(
            _("%s has text that is in no file.\nClose it without saving? The text will be lost."), name);
        return CMessageBox::Show(text, caption, wxYES_NO | wxNO_DEFAULT | wxICON_WARNING | wxCENTRE,
                                 GetMainFrameWindow(), labels) == wxYES;
    }
    labels.yes = _("&Save");
    labels.no = _("Do&n't Save");
    labels.cancel = _("&Cancel");
    const wxString text = wxString::Format(_("%s has unsaved changes.\nSave them before closing?"),
                                           Named(m_fileFullPath));
    // A save that did not happen (it failed and said why, or the user
    // turned down its own question) leaves the edits only here: the tab is
    // asked about again, and only Cancel keeps it. A close that a request to
    // end asked for so goes on instead of being dropped without a word.
    for (;;)
    {
        const int answer = CMessageBox::Show(text, caption,
                                             wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT | wxICON_WARNING | wxCENTRE,
                                             GetMainFrameWindow(), labels);
        if (answer != wxYES)
            return answer == wxNO;
        if (Save())
            return true;
    }
}

// ---- plugin hooks ----

void CScintillaView::InsertSnippet(const std::string& text, bool flag1, bool flag2)
{
    const auto& module = ExtensionPoints::kSnippetInsertion;
    CExtensionPoint(std::vector<wxString>{module.id}).Call(EFireMode::CallAll, module.method, text, flag1, flag2);
}

std::string CScintillaView::GetTarget(int start, int end)
{
    // The toolkit allocates for the span it is given, however far beyond
    // the text, and writes through the failed allocation.
    const int length = GetLength();
    return CLuaText::ToLua(GetTextRange(std::clamp(start, 0, length), std::clamp(end, 0, length)));
}

void CScintillaView::RegisterMarkerImage(int id, const std::string& imageFile, int depth)
{
    wxBitmap bitmap;
    if (LoadBitmap(imageFile, depth, bitmap))
        MarkerDefineBitmap(id, bitmap);
}

void CScintillaView::RegisterAutoCImage(int id, const std::string& imageFile, int depth)
{
    wxBitmap bitmap;
    if (LoadBitmap(imageFile, depth, bitmap))
        RegisterImage(id, bitmap);
}

void CScintillaView::AppendHotfield(int num, int start_pos, int hotfield_len, int value_len)
{
    m_hotfields.Append(num, start_pos, hotfield_len, value_len);
}

void CScintillaView::ClearHotfield()
{
    m_hotfields.Clear();
}

CHotfield* CScintillaView::NextHotfield()
{
    return m_hotfields.Next();
}

CHotfield* CScintillaView::PrevHotfield()
{
    return m_hotfields.Previous();
}

int CScintillaView::GetCurrentHotfieldIndex() const
{
    return m_hotfields.GetIndex();
}

void CScintillaView::SetCurrentHotfieldIndex(int index)
{
    m_hotfields.SetIndex(index);
}

// ---- notifications ----

void CScintillaView::OnCharAdded(wxScintillaEvent& event)
{
    m_charAdded.Call(this, event.GetChar());
    MaintainIndentation(event.GetChar());
    event.Skip();
}

// A new line takes the indentation of the nearest line above that has any
// characters.
void CScintillaView::MaintainIndentation(int ch)
{
    if (!EndsLine(ch, GetEOLMode()))
        return;
    const int line = GetCurrentLine();
    int above = line - 1;
    while (above >= 0 && LineLength(above) == 0)
        --above;
    if (above < 0)
        return;
    const int indentation = GetLineIndentation(above);
    if (indentation <= 0)
        return;
    SetLineIndentation(line, indentation);
    LineEnd();
}

void CScintillaView::OnModified(wxScintillaEvent& event)
{
    if (m_reloadUndo.Hear(event))
        return event.Skip();
    LineAddedHandler(event);
    FixFlatNotebookTabTitle();
    FixHotfieldsInfomations(event);
    event.Skip();
}

// A save point set without a change of text (after loading or saving) sends
// no modification notification.
void CScintillaView::OnSavePointChanged(wxScintillaEvent& event)
{
    FixFlatNotebookTabTitle();
    event.Skip();
}

void CScintillaView::LineAddedHandler(wxScintillaEvent& event)
{
    if (event.GetLinesAdded() == 0)
        return;
    if (m_linesChangedInLoad)
        *m_linesChangedInLoad = true;
    else
        LinesChanged();
}

void CScintillaView::LinesChanged()
{
    if (g_firstLineChange)
        g_firstLineChange = false;
    else if (IEditorObserver* observer = Observer())
        observer->OnLinesChanged();
    m_lineAdded.Call(this);
}

// Spelled so on purpose: the name is part of the interface callers use; do not correct it.
void CScintillaView::FixHotfieldsInfomations(wxScintillaEvent& event)
{
    const int type = event.GetModificationType();
    if (m_hotfields.GetIndex() > 0 && (type & (kBeforeInsert | kBeforeDelete)))
        m_hotfields.Fix(event.GetPosition(), (type & kBeforeDelete) != 0, event.GetLength());
}

void CScintillaView::OnMarginClick(wxScintillaEvent& event)
{
    CFiredPoint(ExtensionPoints::kEditorMarginClick).Call(this, event.GetMargin(), event.GetPosition());
    event.Skip();
}

void CScintillaView::OnDwellStart(wxScintillaEvent& event)
{
    CFiredPoint(ExtensionPoints::kEditorDwellStart).Call(this, event.GetPosition(), event.GetX(), event.GetY());
    event.Skip();
}

void CScintillaView::OnDwellEnd(wxScintillaEvent& event)
{
    CFiredPoint(ExtensionPoints::kEditorDwellEnd).Call(this);
    event.Skip();
}

void CScintillaView::OnSciUpdateUI(wxScintillaEvent& event)
{
    const int position = GetCurrentPos();
    DoUpdateCaretPos(position);
    // While the caret is inside a snippet field the plugin is filling it in.
    if (!m_hotfields.IsValid(position))
    {
        DoBraceMatch(position);
        DoContextView(position);
    }
    event.Skip();
}

// The status line is written only when the caret moved, and only by the
// selected tab's view: a view painted late, after the user moved on to
// another tab, must not put its caret there. The frame writes a tab's caret
// itself when the tab is selected.
void CScintillaView::DoUpdateCaretPos(int position)
{
    if (position == m_shownCaret)
        return;
    IEditorObserver* observer = Observer();
    if (!observer || m_editors->GetCurrentScintillaView() != this)
        return;
    m_shownCaret = position;
    observer->OnCaretMoved(LineFromPosition(position), GetColumn(position));
}

void CScintillaView::DoBraceMatch(int position)
{
    int match = BraceMatch(position);
    if (match == wxSTC_INVALID_POSITION && position > 0)
    {
        --position;
        match = BraceMatch(position);
    }
    if (!IsBrace(GetCharAt(position)))
    {
        BraceHighlight(wxSTC_INVALID_POSITION, wxSTC_INVALID_POSITION);
        return;
    }
    if (match == wxSTC_INVALID_POSITION)
    {
        BraceBadLight(position);
        return;
    }
    BraceHighlight(position, match);
    SetHighlightGuide(std::min(GetColumn(position), GetColumn(match)));
}

void CScintillaView::DoContextView(int position)
{
    const int start = WordStartPosition(position, true);
    const int end = WordEndPosition(position, true);
    if (start == end)
        return;
    m_word = GetTextRange(start, end);
    if (AutoCompActive())
        return;
    if (IEditorObserver* observer = Observer())
        observer->OnCaretWord(GetFileFullPath(), m_word, GetCurrentLine());
}

// The plugins' items only; the event is not skipped, so the control shows
// no menu of its own.
void CScintillaView::OnContextMenu(wxContextMenuEvent&)
{
    if (IEditorObserver* observer = Observer())
        observer->OnPopupMenuAsked(ExtensionPoints::kEditorPopup.name);
}

void CScintillaView::OnLeftUp(wxMouseEvent& event)
{
    CNavigateManager::QueryInstance()->AddRecord();
    event.Skip();
}

void CScintillaView::OnKillFocus(wxFocusEvent& event)
{
    if (AutoCompActive())
        AutoCompCancel();
    if (CallTipActive())
        CallTipCancel();
    event.Skip();
}

// Another view may have written the status line meanwhile.
void CScintillaView::OnGetFocus(wxFocusEvent& event)
{
    m_shownCaret = -1;
    event.Skip();
}
