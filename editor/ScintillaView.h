#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <wx/weakref.h>

#include "editor/EditorManager.h"
#include "editor/HotfieldManager.h"
#include "editor/IdleStyler.h"
#include "editor/ReloadUndo.h"
#include "editor/wxScintilla.h"
#include "platform/FileVersion.h"
#include "platform/ReplaceCheck.h"
#include "pluginhost/FiredPoint.h"

class wxFlatNotebook;

// The editor view: one editing control per document tab. The core never
// reads or writes a document's bytes: plugins set the control up, pick its
// styles and lexer, load the text and save it, at the points under
// "quillmere.ui.editor.", each receiving the view as its first argument.
// The view keeps what the core itself needs: the file's path, the encoding
// name plugins chose, the version of the file its text came from, the tab's
// "*" marker, its snippet fields, and the id lists of its two per-keystroke
// points, taken once when it is built.
//
// A file that no plugin loaded is kept read-only and never written back, so
// an empty or partial buffer cannot replace the file on disk. A save that no
// plugin carried out leaves the document modified. A file that changed on
// disk since the text was loaded or last saved (another program wrote it, or
// the user kept the tab's text in the reload dialog) is overwritten only when
// the user says so.
class CScintillaView : public wxScintilla
{
public:
    // Sets the control up through the plugins and, with a path, loads the
    // file; the parent is the editor notebook. The view announces what
    // changes in it through the editor manager that made it; a view without
    // one announces nothing.
    CScintillaView(wxWindow* parent, const wxString& path, CEditorManager* editors = nullptr);
    ~CScintillaView() override;

    // One set-up pass: control, then (for a named document) loading when
    // asked, buffer, styles and lexer.
    void Initialize(bool load);
    void InitializeEditor();
    void InitializeBuffer();
    void InitializeLexer();
    // Styles the whole text again after settings changed, the way a load
    // does: what a screen shows at once, the rest when idle.
    void RestyleWhenIdle();

    // True when a plugin loaded (saved) the file. A load whose plugin fails
    // leaves no partial text: a first load leaves the view empty, a reload
    // the text it held; the control's notifications and undo collection are
    // as before, and a box tells the user.
    // Every load passes through LoadGuarded (the user's input meanwhile).
    bool RichLoadFile(const wxString& path);
    bool RichSaveFile(const wxString& path);

    virtual const wxString& GetFileFullPath() const { return m_fileFullPath; }
    // A new extension re-runs the set-up, without loading.
    virtual void SetFileFullPath(const wxString& path);
    // Asks the first plugin under "query_close"; without its answer, a
    // modified document is put to the user. The answer says who kept the
    // tab open, when one did.
    ECloseAnswer AskToClose();
    // Whether AskToClose let the tab close.
    bool QueryClose();
    virtual bool Save();
    // What the status line says of the view while its tab is selected: that
    // its last save failed, until one succeeds, otherwise "Ready!".
    wxString SaveOutcomeText() const;

    // Whether the text came from the file (always so for unnamed documents).
    bool IsLoaded() const { return m_loaded; }
    // Whether the plugins that read files were asked for the text and did
    // not give it (a binary file, one too large, a plugin that failed).
    bool IsRefused() const { return m_refused; }
    // Whether the first load was stopped half-way (a request to end, the
    // window or the tab closed while it ran): the tab holds none of the
    // file.
    bool LoadStopped() const { return m_loadStopped; }
    // Whether the user closed the tab while its last load ran (its close
    // button, a middle or double click on it, File - Close): the load was
    // asked to stop. A load outside the view's build closes the tab once it
    // has returned; whoever builds a view closes it.
    bool ClosedWhileLoading() const { return m_closedWhileLoading; }

    std::string GetFilePath() const;
    std::string GetEncoding() const;
    void SetEncoding(const std::string& name);
    // The control's own bytes between two positions (in either order, held
    // to the text), as the component stores them: UTF-8 whatever the
    // locale, and bytes that are no UTF-8 as they are. Savers read a
    // document through here in large ranges; the locale's conversion
    // (GetTarget) may change bytes. The view is of the control's buffer,
    // good until the text next changes: a save reads the whole text through
    // here into its Lua string without a copy of its own.
    std::string_view GetBytes(int start, int end);

    // Whether the file on disk is a version to offer the user: another one
    // than the tab's text was last taken from or written to (a load or
    // reload that completed, a save), and than the one the user kept the
    // tab's text over, if any (KeepTextOver). A version is another when its
    // size differs, or its stamp moved and its bytes differ.
    bool IsModifiedExternally() const;
    // The same, with Unknown while the bytes that decide it are still being
    // read beside the UI thread (a large file).
    CFileVersion::EVerdict OutsideChange() const;
    // Whether the bytes the last look at the file waited for are still being
    // read; a cheap question, which looks at nothing on disk.
    bool IsChangeBeingRead() const { return m_baseVersion.IsReading() || m_keptOver.IsReading(); }
    // Reloading is one step the user can undo. A reload the plugins refused
    // (a file now binary) keeps the text over the version they refused.
    void ProcessModified(bool reload);
    // The native code that filled the view from its file, or saved its text
    // there, tells the version it read or put in place (the suite's, through
    // platform/TextVersionDoor.h): the view's text is now that version of
    // its file, whatever the name holds a moment later and whichever door
    // the load or save came through. A path that names another file is no
    // version of this view's.
    void TextIsVersion(const std::string& path, const SKnownVersion& version);
    // The user kept the tab's text over this version of the file (left it
    // unchecked in the reload question): it is not offered again, a later
    // one is. The tab's own version stays the one its text came from, so a
    // save still asks before it overwrites the file.
    void KeepTextOver(const CFileVersion& version);
    void FixFlatNotebookTabTitle();

    // Plugin hooks.
    void InsertSnippet(const std::string& text, bool flag1, bool flag2);
    std::string GetTarget(int start, int end);
    void RegisterMarkerImage(int id, const std::string& imageFile, int depth);
    void RegisterAutoCImage(int id, const std::string& imageFile, int depth);
    void DoBraceMatch(int position);
    void DoContextView(int position);
    void LineAddedHandler(wxScintillaEvent& event);
    void MaintainIndentation(int ch);
    // Spelled so on purpose: the name is part of the interface callers use; do not correct it.
    void FixHotfieldsInfomations(wxScintillaEvent& event);
    void DoUpdateCaretPos(int position);

    // Snippet fields, for plugins.
    void AppendHotfield(int num, int start_pos, int hotfield_len, int value_len);
    void ClearHotfield();
    CHotfield* NextHotfield();
    CHotfield* PrevHotfield();
    int GetCurrentHotfieldIndex() const;
    void SetCurrentHotfieldIndex(int index);
    CHotfieldManager& GetHotfields() { return m_hotfields; }

    // The text of this view's own tab, or empty when it is not a page.
    wxString GetTabText() const;
    // What the tab of a file shows: its name as a label.
    static wxString TabCaption(const wxString& path);

    // A view closed from inside one of its own handlers (a plugin closing
    // its tab on a typed character, say) is destroyed only once every
    // handler of it has returned, never under their feet.
    bool ProcessEvent(wxEvent& event) override;
    bool Destroy() override;
    // The manager that made the view; null without one, or once it went.
    CEditorManager* GetEditors() const { return m_editors.get(); }

protected:
    bool DoLoadFile(const wxString& file, int fileType) override;

private:
    // Runs a load of the view's text from the file, whichever door started
    // it, with the user's input guarded (CInputDuringLoad); a load inside
    // another of the same view (the one the view's build runs) joins it.
    bool LoadGuarded(const wxString& path, const std::function<bool()>& load);
    bool LoadThroughPlugins(const wxString& path);
    int OwnTabIndex() const;
    // Whom the view announces its changes to; null when nobody listens.
    IEditorObserver* Observer() const;
    void SetTabText(const wxString& text);
    void TakeLoadedVersion(const wxString& path, const SFileStamp& began, const SFileStamp& asked);
    // The tab's version moves: what the text was kept over goes with it.
    void TakeVersion(const std::string& file, const SFileStamp& stamp);
    void KeepTextOverRefused(const wxString& path, const SFileStamp& refused);
    // Tells plugins and the Symbol view that the line count changed (or,
    // for the undo and redo of a reload, which hears them, that the whole
    // text did).
    void LinesChanged();
    class LinesHeard;
    friend class CReloadUndo;
    bool MayReplaceVersion(const SFileStamp& now, const std::optional<SFileStamp>& accepted);
    bool AskToOverwrite(const wxString& changed);
    // At a save's start, and before its final step (the judge of its
    // CReplaceCheck); `accepted` is the version the user said Overwrite to
    // (none: the tab's own).
    bool MayOverwriteOutsideChange(std::optional<SFileStamp>& accepted);
    CReplaceCheck::EAnswer MayReplaceAtTheEnd(std::optional<SFileStamp>& accepted);
    void ShowSaveOutcome(bool saved);
    // pluginsAsked: some plugin reads files (it refused this one or failed).
    void MarkLoaded(bool loaded, bool pluginsAsked);
    // What a failed load must leave as it found. A reload's earlier text is
    // known by its length and digest; the text itself is taken only where
    // the undo history cannot give it back: before a loader stops the
    // history from holding what it changes (BeforeHistoryBypassed), or at
    // once when the history holds nothing. Taken whole before every reload,
    // it would cost a large file's reload a copy of all of it.
    struct SControlState
    {
        int modEventMask;
        bool undoCollection;
        int length = 0;
        std::uint64_t digest = 0;
        std::optional<std::string> text;
    };
    std::string TextBytes();
    std::uint64_t TextDigest();
    bool Holds(const SControlState& state);
    void BeforeHistoryBypassed() override;
    void RecoverFromFailedLoad(const SControlState& before, bool reload, const wxString& path);
    bool AskToSaveBeforeClosing();
    class HandlerScope;
    void LeaveHandler();

    void OnCharAdded(wxScintillaEvent& event);
    void OnMarginClick(wxScintillaEvent& event);
    void OnDwellStart(wxScintillaEvent& event);
    void OnDwellEnd(wxScintillaEvent& event);
    void OnSciUpdateUI(wxScintillaEvent& event);
    void OnModified(wxScintillaEvent& event);
    void OnSavePointChanged(wxScintillaEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnGetFocus(wxFocusEvent& event);

    wxFlatNotebook* m_notebook;
    wxWeakRef<CEditorManager> m_editors;
    wxString m_word;
    wxString m_fileFullPath;
    wxString m_encoding;
    // The version of the file the text was last taken from or written to:
    // a return offers the file while it is another version (but the one
    // kept over), and a save asks before it overwrites one, at its start and
    // before its final step. A change of the file's mode or owner alone is
    // no new version, nor are its bytes written back under a new stamp. Its
    // writers: a load or reload that completed and a save that succeeded,
    // as the code that moved the bytes tells (TextIsVersion) or, where none
    // tells, as the view found the file (TakeLoadedVersion, RichSaveFile);
    // and a comparison that finds the same bytes under a new stamp; nothing
    // else, not a Save As's new name.
    mutable CFileVersion m_baseVersion;
    // How many versions were told (TextIsVersion): a load or save during
    // which one was told takes no look of its own.
    unsigned long m_versionsTold = 0;
    // The file at a new name as the Save As found it, which the save that
    // follows may replace without asking; none once that save ran.
    std::optional<SFileStamp> m_renamedOnto;
    // The version of the file the user kept the text over, or whose reload
    // the plugins refused; none (no valid stamp) until then, and again once
    // the tab's own version moves.
    mutable CFileVersion m_keptOver;
    CFiredPoint m_charAdded;
    CFiredPoint m_lineAdded;
    // Where the load that runs notes that it changed the line count; null
    // while none runs.
    bool* m_linesChangedInLoad = nullptr;
    CHotfieldManager m_hotfields;
    CIdleStyler m_idleStyler;
    // The undo or redo of a reload, heard through its marks.
    CReloadUndo m_reloadUndo{*this};
    bool m_refused = false;
    bool m_loadStopped = false;
    bool m_closedWhileLoading = false;
    bool m_loaded = true;
    bool m_lastSaveFailed = false;
    // Where the text a reload replaces is to be kept, while a loader runs.
    SControlState* m_keptBefore = nullptr;
    // Set once the view is built: a load after that is a reload.
    bool m_shownOnce = false;
    // The caret position last shown in the status line.
    int m_shownCaret = -1;
    // Events of this view being handled now, and whether a destruction
    // waits for them to end.
    int m_handling = 0;
    bool m_destroyWaiting = false;

    wxDECLARE_EVENT_TABLE();
};
