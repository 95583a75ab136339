#pragma once

#include <deque>
#include <memory>
#include <vector>
#include <wx/stc/stc.h>

#include "editor/RawMessageGuard.h"

class LexerInstance;
class LexerModule;

// The notification event of the editing control: the toolkit's event plus the
// typed character, which is set for the character-added and key notifications
// and 0 for every other.
class wxScintillaEvent : public wxStyledTextEvent
{
public:
    wxScintillaEvent(wxEventType commandType = 0, int id = 0);
    wxScintillaEvent(const wxScintillaEvent& event);
    // The program's event for a notification the component sent as the toolkit's event.
    explicit wxScintillaEvent(const wxStyledTextEvent& componentEvent);

    int GetChar() const { return m_char; }
    void SetChar(int c) { m_char = c; }
    // The dragged text, a field of its own: the toolkit's event keeps it in
    // the text field, so setting one would change the other.
    wxString GetDragText() const { return m_dragText; }
    void SetDragText(const wxString& text) { m_dragText = text; }

    wxEvent* Clone() const override { return new wxScintillaEvent(*this); }

private:
    int m_char;
    wxString m_dragText;

    wxDECLARE_DYNAMIC_CLASS(wxScintillaEvent);
};

typedef void (wxEvtHandler::*wxScintillaEventFunction)(wxScintillaEvent&);
#define wxScintillaEventHandler(func) wxEVENT_HANDLER_CAST(wxScintillaEventFunction, func)

// The notification event types. They share their ids with the toolkit's
// editing-control events, and every such event that leaves a wxScintilla is a
// wxScintillaEvent, so handlers may take either class.
#define QM_SCINTILLA_EVENTS(X)                                                                                     \
    X(CHANGE) X(STYLENEEDED) X(CHARADDED) X(SAVEPOINTREACHED) X(SAVEPOINTLEFT) X(ROMODIFYATTEMPT) X(KEY)          \
    X(DOUBLECLICK) X(UPDATEUI) X(MODIFIED) X(MACRORECORD) X(MARGINCLICK) X(NEEDSHOWN) X(PAINTED)                  \
    X(USERLISTSELECTION) X(URIDROPPED) X(DWELLSTART) X(DWELLEND) X(START_DRAG) X(DRAG_OVER) X(DO_DROP) X(ZOOM)    \
    X(HOTSPOT_CLICK) X(HOTSPOT_DCLICK) X(CALLTIP_CLICK) X(AUTOCOMP_SELECTION) X(INDICATOR_CLICK)                  \
    X(INDICATOR_RELEASE) X(AUTOCOMP_CANCELLED) X(AUTOCOMP_CHAR_DELETED)

#define QM_DECLARE_SCI_EVENT(name) extern const wxEventTypeTag<wxScintillaEvent> wxEVT_SCI_##name;
QM_SCINTILLA_EVENTS(QM_DECLARE_SCI_EVENT)
#undef QM_DECLARE_SCI_EVENT

#define EVT_SCI_EVENT(type, id, fn) wx__DECLARE_EVT1(type, id, wxScintillaEventHandler(fn))
#define EVT_SCI_CHANGE(id, fn) EVT_SCI_EVENT(wxEVT_SCI_CHANGE, id, fn)
#define EVT_SCI_STYLENEEDED(id, fn) EVT_SCI_EVENT(wxEVT_SCI_STYLENEEDED, id, fn)
#define EVT_SCI_CHARADDED(id, fn) EVT_SCI_EVENT(wxEVT_SCI_CHARADDED, id, fn)
#define EVT_SCI_SAVEPOINTREACHED(id, fn) EVT_SCI_EVENT(wxEVT_SCI_SAVEPOINTREACHED, id, fn)
#define EVT_SCI_SAVEPOINTLEFT(id, fn) EVT_SCI_EVENT(wxEVT_SCI_SAVEPOINTLEFT, id, fn)
#define EVT_SCI_ROMODIFYATTEMPT(id, fn) EVT_SCI_EVENT(wxEVT_SCI_ROMODIFYATTEMPT, id, fn)
#define EVT_SCI_KEY(id, fn) EVT_SCI_EVENT(wxEVT_SCI_KEY, id, fn)
#define EVT_SCI_DOUBLECLICK(id, fn) EVT_SCI_EVENT(wxEVT_SCI_DOUBLECLICK, id, fn)
#define EVT_SCI_UPDATEUI(id, fn) EVT_SCI_EVENT(wxEVT_SCI_UPDATEUI, id, fn)
#define EVT_SCI_MODIFIED(id, fn) EVT_SCI_EVENT(wxEVT_SCI_MODIFIED, id, fn)
#define EVT_SCI_MACRORECORD(id, fn) EVT_SCI_EVENT(wxEVT_SCI_MACRORECORD, id, fn)
#define EVT_SCI_MARGINCLICK(id, fn) EVT_SCI_EVENT(wxEVT_SCI_MARGINCLICK, id, fn)
#define EVT_SCI_NEEDSHOWN(id, fn) EVT_SCI_EVENT(wxEVT_SCI_NEEDSHOWN, id, fn)
#define EVT_SCI_PAINTED(id, fn) EVT_SCI_EVENT(wxEVT_SCI_PAINTED, id, fn)
#define EVT_SCI_USERLISTSELECTION(id, fn) EVT_SCI_EVENT(wxEVT_SCI_USERLISTSELECTION, id, fn)
#define EVT_SCI_URIDROPPED(id, fn) EVT_SCI_EVENT(wxEVT_SCI_URIDROPPED, id, fn)
#define EVT_SCI_DWELLSTART(id, fn) EVT_SCI_EVENT(wxEVT_SCI_DWELLSTART, id, fn)
#define EVT_SCI_DWELLEND(id, fn) EVT_SCI_EVENT(wxEVT_SCI_DWELLEND, id, fn)
#define EVT_SCI_START_DRAG(id, fn) EVT_SCI_EVENT(wxEVT_SCI_START_DRAG, id, fn)
#define EVT_SCI_DRAG_OVER(id, fn) EVT_SCI_EVENT(wxEVT_SCI_DRAG_OVER, id, fn)
#define EVT_SCI_DO_DROP(id, fn) EVT_SCI_EVENT(wxEVT_SCI_DO_DROP, id, fn)
#define EVT_SCI_ZOOM(id, fn) EVT_SCI_EVENT(wxEVT_SCI_ZOOM, id, fn)
#define EVT_SCI_HOTSPOT_CLICK(id, fn) EVT_SCI_EVENT(wxEVT_SCI_HOTSPOT_CLICK, id, fn)
#define EVT_SCI_HOTSPOT_DCLICK(id, fn) EVT_SCI_EVENT(wxEVT_SCI_HOTSPOT_DCLICK, id, fn)
#define EVT_SCI_CALLTIP_CLICK(id, fn) EVT_SCI_EVENT(wxEVT_SCI_CALLTIP_CLICK, id, fn)
#define EVT_SCI_AUTOCOMP_SELECTION(id, fn) EVT_SCI_EVENT(wxEVT_SCI_AUTOCOMP_SELECTION, id, fn)
#define EVT_SCI_INDICATOR_CLICK(id, fn) EVT_SCI_EVENT(wxEVT_SCI_INDICATOR_CLICK, id, fn)
#define EVT_SCI_INDICATOR_RELEASE(id, fn) EVT_SCI_EVENT(wxEVT_SCI_INDICATOR_RELEASE, id, fn)
#define EVT_SCI_AUTOCOMP_CANCELLED(id, fn) EVT_SCI_EVENT(wxEVT_SCI_AUTOCOMP_CANCELLED, id, fn)
#define EVT_SCI_AUTOCOMP_CHAR_DELETED(id, fn) EVT_SCI_EVENT(wxEVT_SCI_AUTOCOMP_CHAR_DELETED, id, fn)

// The editing control of every editor, output and preview view.
//
// Beyond the toolkit's control it runs the program's own lexers (selected by
// number or name like the stock ones, see SetLexer), shows call tips at a
// fixed place (CallTipShowExt), and gives scripts raw access to the
// component's messages through checked senders: SendMsg here takes numbers
// only, every number is held to what the component can use for this control
// now (see CRawMessageGuard::Admits), and the string senders never let the
// component read or write outside the strings given. C++ code that must pass real addresses calls the
// toolkit's wxStyledTextCtrl::SendMsg.
class wxScintilla : public wxStyledTextCtrl
{
public:
    wxScintilla();
    wxScintilla(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxSTCNameStr);
    ~wxScintilla() override;
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxSTCNameStr);

    // Start of the selection (message 2143). Virtual, so that views built on
    // the control can be reached through it.
    virtual int GetSelectionStart() const;

    // Lexer selection. The program's lexers (49 "bib", 141 "abap", 150 "gcc",
    // 151 "fif", 152 "svn", 153 "cppcheck") run through container styling;
    // every other number or name goes to the stock lexers. 49 is the
    // program's BibTeX lexer, not the stock TeX lexer. These hide the
    // toolkit's members of the same names, so callers hold a wxScintilla.
    void SetLexer(int lexer);
    int GetLexer() const;
    void SetLexerLanguage(const wxString& language);
    wxString GetLexerLanguage() const;
    void SetKeyWords(int keyWordSet, const wxString& keyWords);
    void SetProperty(const wxString& key, const wxString& value);
    wxString DescribeKeyWordSets() const;
    // Whether a control that exists shows the document (the component's
    // document pointer).
    static bool AnyShows(const void* document);
    // Called whenever a control goes, after it stopped counting as showing
    // its document (for records of documents that must notice at once).
    static void SetControlGoneHook(void (*hook)());

    // How many styles the component holds (0..StylesHeld()-1): every style
    // number from the start, and the extended styles allocated since.
    long StylesHeld() const { return m_stylesHeld; }

    // Clamps the target into the document; true. Edits since the target was
    // set may leave it beyond the text, where joining lines never ends.
    bool HoldTarget();

    // How many columns the view may still scroll right before its offset
    // leaves what drawing coordinates hold (0 when it is there already).
    long ColumnsScrollableRight();

    // Converts the line ends of a writable document only: on a read-only one
    // the component's conversion loop never ends.
    void ConvertEOLs(int eolMode);

    // The toolkit's member of this name, which takes a style's attributes as
    // "name:value" text, with "size:" entries outside the sizes StyleSetSize
    // takes (0..1000 points) left out: fonts are made at the size given.
    void StyleSetSpec(int styleNum, const wxString& attributes);

    // Whether one of the program's own lexers is selected.
    bool HasOwnLexer() const { return m_lexer != nullptr; }

    // Styles from start to end as Colourise does, for styling in the
    // background: the component would repaint the whole window after every
    // call and send a notification per styled block and per fold level set,
    // most of them for lines nobody sees. Here the window is repainted only
    // when a styled line is on screen, fold-level notifications are not sent,
    // and one style-change notification covers the range (when the event mask
    // asks for style changes).
    void ColouriseInBackground(int start, int end);
    // Whether a line from first to last (document lines) is on screen.
    bool ShowsAnyLine(int first, int last);

    // Swallowed while ColouriseInBackground runs (see there), and while
    // repaints are held.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;

    // Raw messages for scripts (see the class comment).
    long SendMsg(int msg, long wParam = 0, long lParam = 0);
    long SendString(int msg, long wParam, char* lParam);
    long SendConstString(int msg, long wParam, const char* lParam);
    long SendConstConstString(int msg, const char* wParam, const char* lParam);
    // Sets a lexer property (message 4004); both strings are required.
    long SendProperty(const char* key, const char* value);
    // The one door all five senders go through; the scripting module passes
    // strings with their exact lengths here.
    long SendRaw(int msg, const RawArg& wParam, const RawArg& lParam);

    // Shows a call tip as CallTipShow does, placed 250 pixels right of the
    // client area's left edge on its top edge, kept on the display.
    void CallTipShowExt(int pos, const wxString& text);
    // The toolkit's member, showing only what fits a window the toolkit can
    // make (see ShownCallTip).
    void CallTipShow(int pos, const wxString& text);
    // The part of a call tip's UTF-8 text that is shown: each line cut to
    // kCallTipExtent pixels in the widest style a tip may use, and the lines
    // after those that fill kCallTipExtent pixels left out. A longer tip
    // would be a window larger than the toolkit can make.
    std::string ShownCallTip(const std::string& utf8) const;
    static constexpr int kCallTipExtent = 8192;
    // Sets a line's fold level; a line outside the document is left alone
    // (where the component folds by itself, a header level far before the
    // first line walks every line number up to the text).
    void SetFoldLevel(int line, int level);
    // Splits the target's lines at the width, 0 for the view's width; a
    // width of fewer than kMinSplitWidth pixels, which would put a line end
    // after every character or two of the target, splits nothing.
    void LinesSplit(int pixelWidth);
    static constexpr int kMinSplitWidth = 32;

    // Members that scripts and the program's C++ call by these names and
    // signatures, which the toolkit spells differently or lacks.
    int GetCaretLineBackgroundAlpha() const { return GetCaretLineBackAlpha(); }
    void SetCaretLineBackgroundAlpha(int alpha) { SetCaretLineBackAlpha(alpha); }
    int GetCursorType() const { return GetSTCCursor(); }
    void SetCursorType(int cursorType) { SetSTCCursor(cursorType); }
    bool GetSCIFocus() const { return GetSTCFocus(); }
    void SetSCIFocus(bool focus) { SetSTCFocus(focus); }
    // The indicator value that later IndicatorFillRange calls paint, sent
    // with both numbers as the component's parameters.
    void SetInidicatorValue(int wParam, int lParam);
    using wxStyledTextCtrl::AddText;
    using wxStyledTextCtrl::AppendText;
    using wxStyledTextCtrl::AnnotationSetStyles;
    using wxStyledTextCtrl::StartStyling;
    using wxStyledTextCtrl::UsePopUp;
    // Add or append the first `length` bytes of the text's UTF-8 form; a
    // length beyond those bytes takes them all, one below 1 none.
    void AddText(int length, const wxString& text);
    void AppendText(int length, const wxString& text);
    // Puts the first `length` bytes of the text's UTF-8 form on the clipboard,
    // the length held to those bytes.
    void CopyText(int length, const wxString& text);
    // One style byte per byte of the line's annotation; missing bytes are style 0.
    void AnnotationSetStyles(int line, const wxMemoryBuffer& styles);
    // The component's own selection message: anchor at from, caret at to.
    void SetSelection(long from, long to) override;
    // Run and bind only keyboard commands (see CRawMessageGuard::IsKeyCommand):
    // the component runs any message it is given here with both parameters 0.
    void CmdKeyExecute(int cmd);
    void CmdKeyAssign(int key, int modifiers, int cmd);
    void StartStyling(int start, int mask);
    void UsePopUp(bool allowPopUp);
    int GetStyleBits() const;
    void SetStyleBits(int bits);
    int GetStyleBitsNeeded() const;
    // The toolkit's members, with BeforeHistoryBypassed first where they
    // stop the undo history from holding what changes (collection off, the
    // history emptied), as for the raw messages of the same effect: all
    // pass NoteHistoryMessage. EmptyUndoBuffer overrides the toolkit's
    // virtual member; SetUndoCollection hides its non-virtual one, so a call
    // through the toolkit's class (which nothing in the program makes)
    // would skip the note.
    void SetUndoCollection(bool collectUndo);
    void EmptyUndoBuffer() override;

protected:
    // Called before the undo history stops holding what changes: a view that
    // may have to put its text back takes it now.
    virtual void BeforeHistoryBypassed() {}
    // While held (as often as asked), nothing that changes in the control
    // asks for a repaint: the window shows what it showed, but for what the
    // display asks to paint again. Let go, the window is repainted whole.
    void HoldRepaints(bool hold);
    // Repaints held while it lives, when `hold` asks for it.
    class RepaintsHeld
    {
    public:
        RepaintsHeld(wxScintilla& control, bool hold) : m_control(hold ? &control : nullptr)
        {
            if (m_control)
                m_control->HoldRepaints(true);
        }
        ~RepaintsHeld()
        {
            if (m_control)
                m_control->HoldRepaints(false);
        }
        RepaintsHeld(const RepaintsHeld&) = delete;
        RepaintsHeld& operator=(const RepaintsHeld&) = delete;

    private:
        wxScintilla* m_control;
    };
    // The one place the messages about the undo history pass before they
    // are sent, whichever way they came.
    void NoteHistoryMessage(int msg, long wParam);
    bool TryBefore(wxEvent& event) override;
    // Turns each notification of the component into a wxScintillaEvent and
    // sends it on in place of the toolkit's event.
    void NotifyParent(wxStyledTextEvent& componentEvent);
    // Sends the notifications held back during a styling run.
    void SendDeferred();

private:
    // The component reads some styles (margin and annotation text, text
    // widths) without growing its style table: the table holds every style
    // from the start.
    void HoldAllStyles();
    // Makes the component build the fonts of styles it allocated since it last did.
    void RefreshStyles();
    void SelectOwnLexer(const LexerModule* module);
    void StyleNeeded(int endPos);
    void Restyle();
    wxWindow* FindCallTipWindow() const;
    void PlaceCallTip(wxWindow* tip);

    // Shared with a styling run in progress, which outlives a change of lexer made by a handler.
    std::shared_ptr<LexerInstance> m_lexer;
    int m_lengthForEncode = -1;
    long m_stylesHeld = qmc::STYLE_MAX + 1;
    bool m_styling = false;
    // How often repaints are held: by HoldRepaints, and by a background
    // styling run while it runs.
    int m_repaintsHeld = 0;
    bool m_dragPassedOver = false;
    std::deque<wxScintillaEvent> m_deferred;

    wxDECLARE_DYNAMIC_CLASS(wxScintilla);
};
