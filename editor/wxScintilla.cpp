#include "editor/wxScintilla.h"

#include <algorithm>
#include <set>
#include <string>
#include <typeinfo>
#include <wx/display.h>
#include <wx/log.h>
#include <wx/popupwin.h>
#include <wx/tokenzr.h>

#include "editor/NativeWindow.h"
#include "platform/Platform.h"
#include "editor/lexers/ControlLexDocument.h"
#include "editor/lexers/LexerCatalogue.h"
#include "editor/lexers/LexerInstance.h"
#include "editor/lexers/LexerModule.h"

// The two deprecated toolkit event types still have ids, and plugins may name them.
wxGCC_WARNING_SUPPRESS(deprecated-declarations)
#define QM_DEFINE_SCI_EVENT(name) const wxEventTypeTag<wxScintillaEvent> wxEVT_SCI_##name(wxEVT_STC_##name);
QM_SCINTILLA_EVENTS(QM_DEFINE_SCI_EVENT)
#undef QM_DEFINE_SCI_EVENT

namespace
{
bool CarriesTypedCharacter(wxEventType type)
{
    return type == wxEVT_STC_CHARADDED || type == wxEVT_STC_KEY;
}

bool CarriesDragText(wxEventType type)
{
    return type == wxEVT_STC_START_DRAG || type == wxEVT_STC_DRAG_OVER || type == wxEVT_STC_DO_DROP;
}

// Events whose text or drop result the component reads back after the handlers ran.
bool HandlersAnswer(wxEventType type)
{
    return type == wxEVT_STC_START_DRAG || type == wxEVT_STC_DRAG_OVER || type == wxEVT_STC_DO_DROP ||
           type == wxEVT_STC_CLIPBOARD_COPY || type == wxEVT_STC_CLIPBOARD_PASTE;
}
}
wxGCC_WARNING_RESTORE(deprecated-declarations)

wxIMPLEMENT_DYNAMIC_CLASS(wxScintillaEvent, wxStyledTextEvent);
wxIMPLEMENT_DYNAMIC_CLASS(wxScintilla, wxStyledTextCtrl);

wxScintillaEvent::wxScintillaEvent(wxEventType commandType, int id) : wxStyledTextEvent(commandType, id), m_char(0)
{
}

wxScintillaEvent::wxScintillaEvent(const wxScintillaEvent& event)
    : wxStyledTextEvent(event), m_char(event.m_char), m_dragText(event.m_dragText)
{
}

wxScintillaEvent::wxScintillaEvent(const wxStyledTextEvent& componentEvent)
    : wxStyledTextEvent(componentEvent), m_char(0)
{
    // The toolkit carries the notification's character in the key field,
    // and a drag's text in the text field.
    if (CarriesTypedCharacter(componentEvent.GetEventType()))
        m_char = componentEvent.GetKey();
    if (CarriesDragText(componentEvent.GetEventType()))
        m_dragText = componentEvent.GetString();
}

namespace
{
// Every control that exists, for the questions about documents.
std::set<const wxScintilla*>& Controls()
{
    static std::set<const wxScintilla*> controls;
    return controls;
}

void (*g_controlGone)() = nullptr;
}

wxScintilla::wxScintilla()
{
    Controls().insert(this);
}

wxScintilla::wxScintilla(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                         const wxString& name)
    : wxStyledTextCtrl(parent, id, pos, size, style, name)
{
    Controls().insert(this);
    HoldAllStyles();
}

bool wxScintilla::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                         const wxString& name)
{
    if (!wxStyledTextCtrl::Create(parent, id, pos, size, style, name))
        return false;
    HoldAllStyles();
    return true;
}

void wxScintilla::HoldAllStyles()
{
    // Asking for a style's attribute makes the component hold that style.
    StyleGetSize(qmc::STYLE_MAX);
}

void wxScintilla::RefreshStyles()
{
    // Setting any style attribute rebuilds them all; the default style's size is set to itself.
    const wxIntPtr size = wxStyledTextCtrl::SendMsg(CRawMessageGuard::kStyleGetSizeFractional, qmc::STYLE_DEFAULT);
    wxStyledTextCtrl::SendMsg(CRawMessageGuard::kStyleSetSizeFractional, qmc::STYLE_DEFAULT, size);
}

wxScintilla::~wxScintilla()
{
    Controls().erase(this);
    if (g_controlGone)
        g_controlGone();
}

void wxScintilla::SetControlGoneHook(void (*hook)())
{
    g_controlGone = hook;
}

bool wxScintilla::AnyShows(const void* document)
{
    for (const wxScintilla* control : Controls())
        if (reinterpret_cast<const void*>(control->wxStyledTextCtrl::SendMsg(qmc::SCI_GETDOCPOINTER)) == document)
            return true;
    return false;
}

int wxScintilla::GetSelectionStart() const
{
    return wxStyledTextCtrl::GetSelectionStart();
}

// ---- notifications ----

bool wxScintilla::TryBefore(wxEvent& event)
{
    if (event.GetEventObject() == this)
    {
        auto* componentEvent = dynamic_cast<wxStyledTextEvent*>(&event);
        if (componentEvent && !dynamic_cast<wxScintillaEvent*>(componentEvent))
        {
            NotifyParent(*componentEvent);
            return true;
        }
    }
    return wxStyledTextCtrl::TryBefore(event);
}

void wxScintilla::NotifyParent(wxStyledTextEvent& componentEvent)
{
    if (m_lexer && componentEvent.GetEventType() == wxEVT_STC_STYLENEEDED)
    {
        StyleNeeded(componentEvent.GetPosition());
        return;
    }
    if (componentEvent.GetEventType() == wxEVT_STC_DRAG_OVER)
        m_dragPassedOver = true;
    else if (componentEvent.GetEventType() == wxEVT_STC_DO_DROP && !m_dragPassedOver)
    {
        // The toolkit fills a drop's result from a field it sets only once a
        // drag passed over the control: a drop made by a call before any
        // drag starts from "none" (a handler may allow it), not from
        // whatever that field held.
        componentEvent.SetDragResult(wxDragNone);
    }
    const bool answered = HandlersAnswer(componentEvent.GetEventType());
    if (m_styling && !answered)
    {
        // A handler could change the text under the styling run; it hears
        // of the run's notifications once the run is over.
        m_deferred.emplace_back(componentEvent);
        return;
    }
    wxScintillaEvent event(componentEvent);
    GetEventHandler()->ProcessEvent(event);
    componentEvent.Skip(event.GetSkipped());
    if (answered)
    {
        componentEvent.SetString(CarriesDragText(event.GetEventType()) ? event.GetDragText() : event.GetString());
        componentEvent.SetDragResult(event.GetDragResult());
        componentEvent.SetDragFlags(event.GetDragFlags());
        // A drop handler may move the drop position, as with the toolkit's control.
        componentEvent.SetPosition(event.GetPosition());
    }
}

void wxScintilla::SendDeferred()
{
    std::deque<wxScintillaEvent> pending;
    pending.swap(m_deferred);
    for (wxScintillaEvent& event : pending)
        GetEventHandler()->ProcessEvent(event);
}

// ---- lexers ----

void wxScintilla::SelectOwnLexer(const LexerModule* module)
{
    if (m_lexer && &m_lexer->Module() == module)
        return;
    m_lexer = std::make_shared<LexerInstance>(*module);
    wxStyledTextCtrl::SetLexer(wxSTC_LEX_CONTAINER);
    Restyle();
}

void wxScintilla::Restyle()
{
    // Styling starts over from the top the next time the control needs styles.
    wxStyledTextCtrl::StartStyling(0);
    Refresh(false);
}

void wxScintilla::StyleNeeded(int endPos)
{
    // Handlers of the style and fold notifications that the run sends may ask
    // for styles again; the run in progress answers for them.
    if (m_styling)
        return;
    const int start = PositionFromLine(LineFromPosition(GetEndStyled()));
    endPos = std::min(endPos, GetLength());
    if (endPos <= start)
        return;
    m_styling = true;
    const std::shared_ptr<LexerInstance> lexer = m_lexer; // handlers may select another lexer meanwhile
    const int initStyle = start > 0 ? GetStyleAt(start - 1) : 0;
    ControlLexDocument document(*this);
    lexer->Run(document, static_cast<Sci_PositionU>(start), endPos - start, initStyle,
                 GetPropertyInt(wxT("fold")) != 0);
    m_styling = false;
    SendDeferred();
}

void wxScintilla::ColouriseInBackground(int start, int end)
{
    // The component sends a notification when any of its bits is in the
    // mask, flags included: style changes come with the user flag, fold
    // changes with the marker flag.
    const int mask = GetModEventMask();
    SetModEventMask(mask & ~(wxSTC_MOD_CHANGESTYLE | wxSTC_MOD_CHANGEFOLD | wxSTC_MOD_CHANGEMARKER | wxSTC_PERFORMED_USER));
    // Held without the whole repaint a let-go HoldRepaints asks for: only
    // the lines styled, if shown, are painted again below.
    ++m_repaintsHeld;
    Colourise(start, end);
    --m_repaintsHeld;
    SetModEventMask(mask);
    const int last = end < 0 ? GetLength() : end;
    if (ShowsAnyLine(LineFromPosition(start), LineFromPosition(last)))
        Refresh(false);
    if ((mask & wxSTC_MOD_CHANGESTYLE) && last > start)
    {
        wxScintillaEvent changed(wxEVT_SCI_MODIFIED, GetId());
        changed.SetEventObject(this);
        changed.SetModificationType(wxSTC_MOD_CHANGESTYLE | wxSTC_PERFORMED_USER);
        changed.SetPosition(start);
        changed.SetLength(last - start);
        GetEventHandler()->ProcessEvent(changed);
    }
}

bool wxScintilla::ShowsAnyLine(int first, int last)
{
    const int top = GetFirstVisibleLine();
    const int firstShown = DocLineFromVisible(top);
    const int lastShown = DocLineFromVisible(top + LinesOnScreen());
    return first <= lastShown && last >= firstShown;
}

void wxScintilla::Refresh(bool eraseBackground, const wxRect* rect)
{
    if (m_repaintsHeld == 0)
        wxStyledTextCtrl::Refresh(eraseBackground, rect);
}

void wxScintilla::HoldRepaints(bool hold)
{
    if (hold)
        ++m_repaintsHeld;
    else if (m_repaintsHeld > 0 && --m_repaintsHeld == 0)
        Refresh(false);
}

void wxScintilla::SetLexer(int lexer)
{
    if (const LexerModule* module = LexerCatalogue::Find(lexer))
        return SelectOwnLexer(module);
    m_lexer.reset();
    wxStyledTextCtrl::SetLexer(lexer);
}

int wxScintilla::GetLexer() const
{
    return m_lexer ? m_lexer->Module().GetLanguage() : wxStyledTextCtrl::GetLexer();
}

void wxScintilla::SetLexerLanguage(const wxString& language)
{
    if (const LexerModule* module = LexerCatalogue::Find(language.utf8_str()))
        return SelectOwnLexer(module);
    m_lexer.reset();
    wxStyledTextCtrl::SetLexerLanguage(language);
}

wxString wxScintilla::GetLexerLanguage() const
{
    return m_lexer ? wxString::FromUTF8(m_lexer->Module().GetName()) : wxStyledTextCtrl::GetLexerLanguage();
}

void wxScintilla::SetKeyWords(int keyWordSet, const wxString& keyWords)
{
    // The component drops keyword lists while the container styles, so the
    // program's lexers keep their own.
    if (!m_lexer)
        return wxStyledTextCtrl::SetKeyWords(keyWordSet, keyWords);
    if (m_lexer->SetWordList(keyWordSet, keyWords.utf8_str()))
        Restyle();
}

void wxScintilla::SetProperty(const wxString& key, const wxString& value)
{
    wxStyledTextCtrl::SetProperty(key, value);
    if (m_lexer)
        Restyle();
}

wxString wxScintilla::DescribeKeyWordSets() const
{
    return m_lexer ? wxString::FromUTF8(m_lexer->Module().DescribeWordListSets())
                   : wxStyledTextCtrl::DescribeKeyWordSets();
}

// ---- raw messages ----

long wxScintilla::SendMsg(int msg, long wParam, long lParam)
{
    return SendRaw(msg, RawArg::Number(wParam), RawArg::Number(lParam));
}

long wxScintilla::SendString(int msg, long wParam, char* lParam)
{
    return SendRaw(msg, RawArg::Number(wParam), RawArg::Text(lParam));
}

long wxScintilla::SendConstString(int msg, long wParam, const char* lParam)
{
    return SendRaw(msg, RawArg::Number(wParam), RawArg::Text(lParam));
}

long wxScintilla::SendConstConstString(int msg, const char* wParam, const char* lParam)
{
    return SendRaw(msg, RawArg::Text(wParam), RawArg::Text(lParam));
}

long wxScintilla::SendProperty(const char* key, const char* value)
{
    if (!key || !value)
        return CRawMessageGuard::Refuse(SCI_SETPROPERTY, "key and value are both required");
    return SendRaw(SCI_SETPROPERTY, RawArg::Text(key), RawArg::Text(value));
}

namespace
{
// A string answer of the program's own lexer to a raw message: the component
// would write it into lParam, which a script never reads back, so only its
// length is answered.
long OwnStringAnswer(int msg, const RawArg& lParam, const std::string& answer)
{
    if (!lParam.isText && lParam.number != 0)
        return CRawMessageGuard::Refuse(msg, "lParam must be a string buffer or 0");
    return static_cast<long>(answer.size());
}

// Sends the toolkit's log to the debug output while it lives.
class CLogToDebugOutput : public wxLog
{
public:
    CLogToDebugOutput() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~CLogToDebugOutput() override { wxLog::SetActiveTarget(m_previous); }

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override
    {
        Platform::DebugOutput(std::string(text.utf8_str()));
    }

private:
    wxLog* m_previous;
};

std::string TextOf(const RawArg& arg)
{
    return std::string(arg.text, arg.length);
}
}

void wxScintilla::NoteHistoryMessage(int msg, long wParam)
{
    if ((msg == qmc::SCI_SETUNDOCOLLECTION && wParam == 0) || msg == qmc::SCI_EMPTYUNDOBUFFER)
        BeforeHistoryBypassed();
}

void wxScintilla::SetUndoCollection(bool collectUndo)
{
    NoteHistoryMessage(qmc::SCI_SETUNDOCOLLECTION, collectUndo ? 1 : 0);
    wxStyledTextCtrl::SetUndoCollection(collectUndo);
}

void wxScintilla::EmptyUndoBuffer()
{
    NoteHistoryMessage(qmc::SCI_EMPTYUNDOBUFFER, 0);
    wxStyledTextCtrl::EmptyUndoBuffer();
}

long wxScintilla::SendRaw(int msg, const RawArg& wParam, const RawArg& lParam)
{
    if (!CRawMessageGuard::Admits(*this, msg, wParam, lParam))
        return 0;
    const bool lText = lParam.isText && lParam.text;
    switch (msg)
    {
    case qmc::SCI_SETUNDOCOLLECTION:
    case qmc::SCI_EMPTYUNDOBUFFER:
        NoteHistoryMessage(msg, wParam.number);
        break;
    case SCI_SETLEXER:
        if (LexerCatalogue::Find(static_cast<int>(wParam.number)))
        {
            SetLexer(static_cast<int>(wParam.number));
            return 0;
        }
        m_lexer.reset();
        break;
    case SCI_GETLEXER:
        return GetLexer();
    case SCI_SETLEXERLANGUAGE:
        if (!lText)
            return CRawMessageGuard::Refuse(msg, "lParam must be a string");
        if (const LexerModule* module = LexerCatalogue::Find(TextOf(lParam).c_str()))
        {
            SelectOwnLexer(module);
            return 0;
        }
        m_lexer.reset();
        break;
    case SCI_GETLEXERLANGUAGE:
        if (m_lexer)
            return OwnStringAnswer(msg, lParam, m_lexer->Module().GetName());
        break;
    case SCI_DESCRIBEKEYWORDSETS:
        if (m_lexer)
            return OwnStringAnswer(msg, lParam, m_lexer->Module().DescribeWordListSets());
        break;
    case SCI_GETSTYLEBITSNEEDED:
        if (m_lexer)
            return m_lexer->Module().GetStyleBitsNeeded();
        break;
    case SCI_SETKEYWORDS:
        if (m_lexer)
        {
            if (!lText)
                return CRawMessageGuard::Refuse(msg, "lParam must be a string");
            if (m_lexer->SetWordList(static_cast<int>(wParam.number), TextOf(lParam).c_str()))
                Restyle();
            return 0;
        }
        break;
    case SCI_SETPROPERTY:
    {
        const long result = CRawMessageGuard::Send(*this, msg, wParam, lParam, m_lengthForEncode);
        if (m_lexer)
            Restyle();
        return result;
    }
    case SCI_SETLENGTHFORENCODE:
        m_lengthForEncode = static_cast<int>(wParam.number);
        break;
    case qmc::SCI_ASSIGNCMDKEY:
        if (!CRawMessageGuard::IsKeyCommand(static_cast<int>(lParam.number)))
            return CRawMessageGuard::Refuse(msg, "lParam must be a keyboard command");
        break;
    case qmc::SCI_LOADLEXERLIBRARY:
    {
        // The toolkit reports a library it cannot load in its log, which
        // would show a modal box: the report goes to the debug output.
        CLogToDebugOutput log;
        return CRawMessageGuard::Send(*this, msg, wParam, lParam, m_lengthForEncode);
    }
    case CRawMessageGuard::kAllocateExtendedStyles:
    {
        const long first = CRawMessageGuard::Send(*this, msg, wParam, lParam, m_lengthForEncode);
        m_stylesHeld = std::max(m_stylesHeld, first + wParam.number + 1);
        RefreshStyles();
        return first;
    }
    case qmc::SCI_CONVERTEOLS:
        ConvertEOLs(static_cast<int>(wParam.number));
        return 0;
    case SCI_CALLTIPSHOW:
    {
        if (!lText)
            return CRawMessageGuard::Refuse(msg, "lParam must be a string");
        const std::string shown = ShownCallTip(TextOf(lParam));
        return CRawMessageGuard::Send(*this, msg, wParam, RawArg::Bytes(shown.data(), shown.size()),
                                        m_lengthForEncode);
    }
    case SCI_CALLTIPSHOWEXT:
        if (!lText)
            return CRawMessageGuard::Refuse(msg, "lParam must be a string");
        CallTipShowExt(static_cast<int>(wParam.number), wxString::FromUTF8(lParam.text, lParam.length));
        return 0;
    default:
        break;
    }
    return CRawMessageGuard::Send(*this, msg, wParam, lParam, m_lengthForEncode);
}

// ---- members under the names scripts use ----

bool wxScintilla::HoldTarget()
{
    const int length = GetLength();
    SetTargetStart(std::clamp(GetTargetStart(), 0, length));
    SetTargetEnd(std::clamp(GetTargetEnd(), 0, length));
    return true;
}

long wxScintilla::ColumnsScrollableRight()
{
    // Far beyond any real line, far below where pixel sums overflow.
    constexpr long kMaxXOffset = 1L << 24;
    const long columnWidth = std::max(1, TextWidth(wxSTC_STYLE_DEFAULT, wxT(" ")));
    return std::max(0L, (kMaxXOffset - GetXOffset()) / columnWidth);
}

void wxScintilla::ConvertEOLs(int eolMode)
{
    if (!GetReadOnly())
        wxStyledTextCtrl::ConvertEOLs(eolMode);
}

void wxScintilla::StyleSetSpec(int styleNum, const wxString& attributes)
{
    // Entries read as the toolkit reads them: "name:value", split at commas.
    wxString kept;
    wxStringTokenizer entries(attributes, wxT(","));
    while (entries.HasMoreTokens())
    {
        const wxString entry = entries.GetNextToken();
        long points = 0;
        if (entry.BeforeFirst(':') == wxT("size") && entry.AfterFirst(':').ToLong(&points) &&
            (points < 0 || points > 1000))
            continue;
        kept << (kept.empty() ? wxT("") : wxT(",")) << entry;
    }
    wxStyledTextCtrl::StyleSetSpec(styleNum, kept);
}

void wxScintilla::SetInidicatorValue(int wParam, int lParam)
{
    wxStyledTextCtrl::SendMsg(qmc::SCI_SETINDICATORVALUE, wParam, lParam);
}

namespace
{
// The length of the text's UTF-8 form that a count asks for, held to what is there.
size_t HeldLength(int length, const wxScopedCharBuffer& utf8)
{
    return length <= 0 ? 0 : std::min(static_cast<size_t>(length), utf8.length());
}
}

void wxScintilla::AddText(int length, const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    if (const size_t held = HeldLength(length, utf8))
        AddTextRaw(utf8.data(), static_cast<int>(held));
}

void wxScintilla::AppendText(int length, const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    if (const size_t held = HeldLength(length, utf8))
        AppendTextRaw(utf8.data(), static_cast<int>(held));
}

void wxScintilla::CopyText(int length, const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    wxStyledTextCtrl::SendMsg(qmc::SCI_COPYTEXT, HeldLength(length, utf8), reinterpret_cast<wxIntPtr>(utf8.data()));
}

void wxScintilla::AnnotationSetStyles(int line, const wxMemoryBuffer& styles)
{
    const long needed = static_cast<long>(wxStyledTextCtrl::SendMsg(qmc::SCI_ANNOTATIONGETTEXT, line, 0));
    std::string bytes(static_cast<const char*>(styles.GetData()), styles.GetDataLen());
    if (needed > 0 && bytes.size() < static_cast<size_t>(needed))
        bytes.resize(static_cast<size_t>(needed), '\0');
    wxStyledTextCtrl::SendMsg(qmc::SCI_ANNOTATIONSETSTYLES, line, reinterpret_cast<wxIntPtr>(bytes.c_str()));
}

void wxScintilla::SetSelection(long from, long to)
{
    wxStyledTextCtrl::SendMsg(qmc::SCI_SETSEL, from, to);
}

void wxScintilla::CmdKeyExecute(int cmd)
{
    if (!CRawMessageGuard::IsKeyCommand(cmd))
        return static_cast<void>(CRawMessageGuard::Refuse(cmd, "not a keyboard command"));
    wxStyledTextCtrl::CmdKeyExecute(cmd);
}

void wxScintilla::CmdKeyAssign(int key, int modifiers, int cmd)
{
    if (!CRawMessageGuard::IsKeyCommand(cmd))
        return static_cast<void>(CRawMessageGuard::Refuse(cmd, "not a keyboard command"));
    wxStyledTextCtrl::CmdKeyAssign(key, modifiers, cmd);
}

void wxScintilla::StartStyling(int start, int mask)
{
    wxStyledTextCtrl::SendMsg(qmc::SCI_STARTSTYLING, start, mask);
}

void wxScintilla::UsePopUp(bool allowPopUp)
{
    wxStyledTextCtrl::UsePopUp(allowPopUp ? wxSTC_POPUP_ALL : wxSTC_POPUP_NEVER);
}

int wxScintilla::GetStyleBits() const
{
    return static_cast<int>(wxStyledTextCtrl::SendMsg(qmc::SCI_GETSTYLEBITS));
}

void wxScintilla::SetStyleBits(int bits)
{
    wxStyledTextCtrl::SendMsg(qmc::SCI_SETSTYLEBITS, bits);
}

int wxScintilla::GetStyleBitsNeeded() const
{
    if (m_lexer)
        return m_lexer->Module().GetStyleBitsNeeded();
    return static_cast<int>(wxStyledTextCtrl::SendMsg(qmc::SCI_GETSTYLEBITSNEEDED));
}

void wxScintilla::SetFoldLevel(int line, int level)
{
    if (line >= 0 && line < GetLineCount())
        wxStyledTextCtrl::SetFoldLevel(line, level);
}

void wxScintilla::LinesSplit(int pixelWidth)
{
    if (pixelWidth == 0 || pixelWidth >= kMinSplitWidth)
        wxStyledTextCtrl::LinesSplit(pixelWidth);
}

// ---- call tips ----

void wxScintilla::CallTipShow(int pos, const wxString& text)
{
    const std::string shown = ShownCallTip(std::string(text.utf8_str()));
    wxStyledTextCtrl::SendMsg(SCI_CALLTIPSHOW, pos, reinterpret_cast<wxIntPtr>(shown.c_str()));
}

namespace
{
bool IsUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}
}

std::string wxScintilla::ShownCallTip(const std::string& utf8) const
{
    // A tip is drawn in the call-tip style or the default one, whichever it
    // was told to use; the wider of the two bounds both.
    auto width = [this](const std::string& line) {
        int widest = 0;
        for (int style : {wxSTC_STYLE_DEFAULT, wxSTC_STYLE_CALLTIP})
            widest = std::max(widest, static_cast<int>(wxStyledTextCtrl::SendMsg(
                                          qmc::SCI_TEXTWIDTH, style, reinterpret_cast<wxIntPtr>(line.c_str()))));
        return widest;
    };
    // The document's line height is that of its tallest style; the tip
    // spaces its lines a little wider, less than twice that.
    const int lineHeight = 2 * std::max(1, static_cast<int>(wxStyledTextCtrl::SendMsg(qmc::SCI_TEXTHEIGHT, 0)));
    const std::size_t maxLines = static_cast<std::size_t>(std::max(1, kCallTipExtent / lineHeight));
    std::string shown;
    std::size_t start = 0;
    for (std::size_t lines = 0; start <= utf8.size() && lines < maxLines; ++lines)
    {
        std::size_t end = std::min(utf8.find('\n', start), utf8.size());
        std::string line = utf8.substr(start, end - start);
        if (width(line) > kCallTipExtent)
        {
            // The longest start of the line that fits, cut between characters.
            std::size_t fits = 0, over = line.size();
            while (over - fits > 1)
            {
                const std::size_t middle = fits + (over - fits) / 2;
                (width(line.substr(0, middle)) <= kCallTipExtent ? fits : over) = middle;
            }
            while (fits > 0 && IsUtf8Continuation(line[fits]))
                --fits;
            line.resize(fits);
        }
        shown += (lines ? "\n" : "") + line;
        start = end + 1;
    }
    return shown;
}

void wxScintilla::CallTipShowExt(int pos, const wxString& text)
{
    CallTipShow(pos, text);
    if (wxWindow* tip = FindCallTipWindow())
        PlaceCallTip(tip);
}

wxWindow* wxScintilla::FindCallTipWindow() const
{
    // The component keeps its call tip as a popup child of the control; the
    // autocompletion list, the only other popup, is closed by CallTipShow.
    wxWindow* found = nullptr;
    for (wxWindow* child : GetChildren())
    {
        if (wxDynamicCast(child, wxPopupWindow) && child->IsShown())
            found = child;
    }
    return found;
}

void wxScintilla::PlaceCallTip(wxWindow* tip)
{
    static const wxSize display = wxGetDisplaySize(); // measured once for the life of the process
    const wxPoint client = ClientToScreen(wxPoint(0, 0));
    const wxSize size = tip->GetSize();
    wxPoint place(client.x + 250, client.y);
    if (place.y + size.y - 1 > display.y)
        place.y = std::max(0, display.y - size.y + 1);
    if (place.x + size.x - 1 > display.x && client.x - size.x >= 0)
        place.x = client.x - size.x;
    CNativeWindow::MoveTo(tip, place);
}
