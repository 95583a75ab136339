/*
 * Sends a component message, picked by number, to a wxStyledTextCtrl, after checking its two
 * arguments against what the message expects. A RawArg carries each argument with its kind and
 * length. Send looks the message up in kMessages through Find, turns both arguments into the
 * integers that SendMsg takes, and either sends them or leaves through Refuse, which logs and
 * returns 0. Strings reach the component as copies that live for that one call. Find searches by
 * halves, so kMessages must stay in ascending order of message number, which TableIsOrdered
 * checks.
 */
#include "editor/ScintillaMessages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>
#include <wx/stc/stc.h>

#include "platform/Platform.h"

RawArg RawArg::Number(long value)
{
    RawArg arg;
    arg.number = value;
    return arg;
}

// The length runs to the first NUL. A null pointer still makes a text argument, of length 0: Send
// refuses it where a string is required and passes 0 where a number is.
RawArg RawArg::Text(const char* text)
{
    RawArg arg;
    arg.isText = true;
    arg.text = text;
    arg.length = text ? std::strlen(text) : 0;
    return arg;
}

// The caller's length is kept, so bytes with NULs among them count in full when Send compares
// sizes. Only the pointer is stored: the bytes must stay alive until Send has copied them.
RawArg RawArg::Bytes(const char* bytes, std::size_t length)
{
    RawArg arg;
    arg.isText = true;
    arg.text = bytes;
    arg.length = bytes ? length : 0;
    return arg;
}

namespace
{
using Param = CScintillaMessages::Param;
using Entry = CScintillaMessages::Entry;

// Every message of the component whose parameters are not both plain numbers.
const Entry kMessages[] = {
    {qmc::SCI_ADDTEXT, Param::Number, Param::TextCount},
    {qmc::SCI_ADDSTYLEDTEXT, Param::Number, Param::TextCount},
    {qmc::SCI_INSERTTEXT, Param::Number, Param::Text},
    {qmc::SCI_GETSTYLEDTEXT, Param::Number, Param::Address},
    {qmc::SCI_GETCURLINE, Param::Number, Param::Result},
    {qmc::SCI_MARKERDEFINEPIXMAP, Param::Number, Param::Xpm},
    {qmc::SCI_STYLESETFONT, Param::Number, Param::Text},
    {qmc::SCI_SETSTYLINGEX, Param::Number, Param::TextCount},
    {qmc::SCI_SETWORDCHARS, Param::Number, Param::Text},
    {qmc::SCI_AUTOCSHOW, Param::Number, Param::Text},
    {qmc::SCI_AUTOCSTOPS, Param::Number, Param::Text},
    {qmc::SCI_AUTOCSELECT, Param::Number, Param::Text},
    {qmc::SCI_AUTOCSETFILLUPS, Param::Number, Param::Text},
    {qmc::SCI_USERLISTSHOW, Param::Number, Param::Text},
    {qmc::SCI_FINDTEXT, Param::Number, Param::Address},
    {qmc::SCI_FORMATRANGE, Param::Number, Param::Address},
    {qmc::SCI_GETLINE, Param::Number, Param::Result},
    {qmc::SCI_GETSELTEXT, Param::Number, Param::Result},
    {qmc::SCI_GETTEXTRANGE, Param::Number, Param::Address},
    {qmc::SCI_REPLACESEL, Param::Number, Param::Text},
    {qmc::SCI_SETTEXT, Param::Number, Param::Text},
    {qmc::SCI_GETTEXT, Param::Number, Param::ResultCount},
    {qmc::SCI_REPLACETARGET, Param::Number, Param::TextCountOrNul},
    {qmc::SCI_REPLACETARGETRE, Param::Number, Param::TextCountOrNul},
    {qmc::SCI_SEARCHINTARGET, Param::Number, Param::TextCount},
    {qmc::SCI_CALLTIPSHOW, Param::Number, Param::Text},
    {qmc::SCI_TEXTWIDTH, Param::Number, Param::Text},
    {qmc::SCI_APPENDTEXT, Param::Number, Param::TextCount},
    {qmc::SCI_SETDOCPOINTER, Param::Number, Param::Address},
    {qmc::SCI_SEARCHNEXT, Param::Number, Param::Text},
    {qmc::SCI_SEARCHPREV, Param::Number, Param::Text},
    {qmc::SCI_ADDREFDOCUMENT, Param::Number, Param::Address},
    {qmc::SCI_RELEASEDOCUMENT, Param::Number, Param::Address},
    {qmc::SCI_REGISTERIMAGE, Param::Number, Param::Xpm},
    {qmc::SCI_COPYTEXT, Param::Number, Param::TextCount},
    {qmc::SCI_SETWHITESPACECHARS, Param::Number, Param::Text},
    {qmc::SCI_TARGETASUTF8, Param::Number, Param::Result},
    {qmc::SCI_ENCODEDFROMUTF8, Param::EncodeSource, Param::Result},
    {qmc::SCI_STYLEGETFONT, Param::Number, Param::Result},
    {qmc::SCI_MARGINSETTEXT, Param::Number, Param::Text},
    {qmc::SCI_MARGINGETTEXT, Param::Number, Param::Result},
    {qmc::SCI_MARGINSETSTYLES, Param::Number, Param::MarginStyles},
    {qmc::SCI_MARGINGETSTYLES, Param::Number, Param::Result},
    {qmc::SCI_ANNOTATIONSETTEXT, Param::Number, Param::Text},
    {qmc::SCI_ANNOTATIONGETTEXT, Param::Number, Param::Result},
    {qmc::SCI_ANNOTATIONSETSTYLES, Param::Number, Param::AnnotationStyles},
    {qmc::SCI_ANNOTATIONGETSTYLES, Param::Number, Param::Result},
    {qmc::SCI_AUTOCGETCURRENTTEXT, Param::Number, Param::Result},
    {qmc::SCI_GETTAG, Param::Number, Param::Result},
    {2626, Param::Number, Param::Address},             // SCI_MARKERDEFINERGBAIMAGE
    {2627, Param::Number, Param::Address},             // SCI_REGISTERRGBAIMAGE
    {2646, Param::Number, Param::Result},              // SCI_GETWORDCHARS
    {2647, Param::Number, Param::Result},              // SCI_GETWHITESPACECHARS
    {2648, Param::Number, Param::Text},                // SCI_SETPUNCTUATIONCHARS
    {2649, Param::Number, Param::Result},              // SCI_GETPUNCTUATIONCHARS
    {2665, Param::Text, Param::Text},                  // SCI_SETREPRESENTATION
    {2666, Param::Text, Param::Result},                // SCI_GETREPRESENTATION
    {2667, Param::Text, Param::Number},                // SCI_CLEARREPRESENTATION
    {2672, Param::Number, Param::TextCount},           // SCI_CHANGEINSERTION
    {2687, Param::Number, Param::Result},              // SCI_GETTARGETTEXT
    {2700, Param::Number, Param::Text},                // SCI_TOGGLEFOLDSHOWTEXT (newer components)
    {qmc::SCI_SETPROPERTY, Param::Text, Param::Text},
    {qmc::SCI_SETKEYWORDS, Param::Number, Param::Text},
    {qmc::SCI_SETLEXERLANGUAGE, Param::Number, Param::Text},
    {qmc::SCI_LOADLEXERLIBRARY, Param::Number, Param::Text},
    {qmc::SCI_GETPROPERTY, Param::Text, Param::Result},
    {qmc::SCI_GETPROPERTYEXPANDED, Param::Text, Param::Result},
    {qmc::SCI_GETPROPERTYINT, Param::Text, Param::Number},
    {qmc::SCI_GETLEXERLANGUAGE, Param::Number, Param::Result},
    {qmc::SCI_PRIVATELEXERCALL, Param::Number, Param::Address},
    {qmc::SCI_PROPERTYNAMES, Param::Number, Param::Result},
    {qmc::SCI_PROPERTYTYPE, Param::Text, Param::Number},
    {qmc::SCI_DESCRIBEPROPERTY, Param::Text, Param::Result},
    {qmc::SCI_DESCRIBEKEYWORDSETS, Param::Number, Param::Result},
    {4024, Param::Number, Param::Text},                // SCI_SETIDENTIFIERS
    {4026, Param::Number, Param::Result},              // SCI_GETSUBSTYLEBASES
    {4030, Param::Number, Param::Result},              // SCI_NAMEOFSTYLE (newer components)
    {4031, Param::Number, Param::Result},              // SCI_TAGSOFSTYLE (newer components)
    {4032, Param::Number, Param::Result},              // SCI_DESCRIPTIONOFSTYLE (newer components)
    {4033, Param::Number, Param::Address},             // SCI_SETILEXER (newer components)
    {qmc::SCI_CALLTIPSHOWEXT, Param::Number, Param::Text},
};

// Holds what a message reads or writes for the length of one call.
struct Prepared
{
    // Apart from lText because both parameters can be strings in one message, as in
    // SCI_SETPROPERTY, and both addresses must hold at once.
    std::string wText;
    std::string lText;
    // Room for what the component writes, used by the Result and ResultCount kinds.
    std::vector<char> buffer;
};

// False for a number and for a null string alike, so a true answer means the pointer can be read.
bool IsText(const RawArg& arg)
{
    return arg.isText && arg.text;
}

// A parameter that the component takes as a number: a string given there is
// passed as the address of a private copy, which the component cannot misuse
// beyond reading a number.
long AsNumber(const RawArg& arg, std::string& copy)
{
    // The copy belongs to the caller and must outlive the message, since the returned number may
    // be its address.
    if (!arg.isText)
        return arg.number;
    if (!arg.text)
        return 0;
    copy.assign(arg.text, arg.length);
    return reinterpret_cast<long>(copy.c_str());
}
}

// True for the component's commands that a key can be bound to, which take no parameters.
bool CScintillaMessages::IsKeyCommand(int message)
{
    using namespace qmc;
    // Searched from end to end, so unlike kMessages this list needs no order.
    static const int kCommands[] = {
        SCI_LINEDOWN, SCI_LINEDOWNEXTEND, SCI_PARADOWN, SCI_PARADOWNEXTEND, SCI_LINEUP, SCI_LINEUPEXTEND, SCI_PARAUP,
        SCI_PARAUPEXTEND, SCI_CHARLEFT, SCI_CHARLEFTEXTEND, SCI_CHARRIGHT, SCI_CHARRIGHTEXTEND, SCI_WORDLEFT,
        SCI_WORDLEFTEXTEND, SCI_WORDRIGHT, SCI_WORDRIGHTEXTEND, SCI_WORDLEFTEND, SCI_WORDLEFTENDEXTEND,
        SCI_WORDRIGHTEND, SCI_WORDRIGHTENDEXTEND, SCI_HOME, SCI_HOMEEXTEND, SCI_LINEEND, SCI_LINEENDEXTEND,
        SCI_HOMEWRAP, SCI_HOMEWRAPEXTEND, SCI_LINEENDWRAP, SCI_LINEENDWRAPEXTEND, SCI_DOCUMENTSTART,
        SCI_DOCUMENTSTARTEXTEND, SCI_DOCUMENTEND, SCI_DOCUMENTENDEXTEND, SCI_STUTTEREDPAGEUP,
        SCI_STUTTEREDPAGEUPEXTEND, SCI_STUTTEREDPAGEDOWN, SCI_STUTTEREDPAGEDOWNEXTEND, SCI_PAGEUP, SCI_PAGEUPEXTEND,
        SCI_PAGEDOWN, SCI_PAGEDOWNEXTEND, SCI_EDITTOGGLEOVERTYPE, SCI_CANCEL, SCI_DELETEBACK, SCI_TAB, SCI_BACKTAB,
        SCI_NEWLINE, SCI_FORMFEED, SCI_VCHOME, SCI_VCHOMEEXTEND, SCI_VCHOMEWRAP, SCI_VCHOMEWRAPEXTEND, SCI_ZOOMIN,
        SCI_ZOOMOUT, SCI_DELWORDLEFT, SCI_DELWORDRIGHT, SCI_DELWORDRIGHTEND, SCI_DELLINELEFT, SCI_DELLINERIGHT,
        SCI_LINECOPY, SCI_LINECUT, SCI_LINEDELETE, SCI_LINETRANSPOSE, SCI_LINEDUPLICATE, SCI_LOWERCASE,
        SCI_UPPERCASE, SCI_LINESCROLLDOWN, SCI_LINESCROLLUP, SCI_WORDPARTLEFT, SCI_WORDPARTLEFTEXTEND,
        SCI_WORDPARTRIGHT, SCI_WORDPARTRIGHTEXTEND, SCI_DELETEBACKNOTLINE, SCI_HOMEDISPLAY, SCI_HOMEDISPLAYEXTEND,
        SCI_LINEENDDISPLAY, SCI_LINEENDDISPLAYEXTEND, SCI_LINEDOWNRECTEXTEND, SCI_LINEUPRECTEXTEND,
        SCI_CHARLEFTRECTEXTEND, SCI_CHARRIGHTRECTEXTEND, SCI_HOMERECTEXTEND, SCI_VCHOMERECTEXTEND,
        SCI_LINEENDRECTEXTEND, SCI_PAGEUPRECTEXTEND, SCI_PAGEDOWNRECTEXTEND, SCI_SELECTIONDUPLICATE, SCI_SELECTALL,
        SCI_UNDO, SCI_REDO, SCI_CUT, SCI_COPY, SCI_PASTE, SCI_CLEAR, SCI_COPYALLOWLINE};
    return std::find(std::begin(kCommands), std::end(kCommands), message) != std::end(kCommands);
}

namespace
{
// The quoted strings of a text, each up to its closing quote.
std::vector<std::string> QuotedStrings(const char* text, std::size_t length)
{
    // A backslash has no special meaning here: the next quote closes the string whatever stands
    // before it.
    std::vector<std::string> strings;
    const char* end = text + length;
    for (const char* p = std::find(text, end, '"'); p != end;)
    {
        const char* close = std::find(p + 1, end, '"');
        // An opening quote with no partner ends the scan, and the strings found so far are still
        // returned.
        if (close == end)
            break;
        strings.emplace_back(p + 1, close);
        p = std::find(close + 1, end, '"');
    }
    return strings;
}
}

// Accepts an image only if its strings agree with the sizes its own first string declares, so that
// whoever reads it by those sizes finds every line and pixel row in place.
bool CScintillaMessages::IsXpmText(const char* text, std::size_t length)
{
    static const char kHeader[] = "/* XPM */";
    if (!text || length < sizeof(kHeader) - 1 || std::memcmp(text, kHeader, sizeof(kHeader) - 1) != 0)
        return false;
    // From here on strings[0] is the header, the next ones are the colours, and the rest are the
    // pixel rows.
    const std::vector<std::string> strings = QuotedStrings(text, length);
    if (strings.empty())
        return false;
    int width = 0, height = 0, colours = 0, perPixel = 0;
    // All four numbers must be there; anything after them in the header is ignored.
    if (std::sscanf(strings[0].c_str(), "%d %d %d %d", &width, &height, &colours, &perPixel) != 4)
        return false;
    // One character per pixel is the only form taken, so a row's length equals the width. The
    // count must match exactly: a header of "2 2 1 1" needs 1 + 1 + 2 = 4 strings. The limits are
    // checked before the sum, which keeps it small.
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024 || colours <= 0 || colours > 256 ||
        perPixel != 1 || strings.size() != static_cast<std::size_t>(1 + colours + height))
        return false;
    // Colour lines: "<code> c <colour>", a hex colour of six digits at least.
    for (int c = 1; c <= colours; ++c)
    {
        // In "a c #FFFFFF" the colour starts at index 4, and five characters plus six digits make
        // the 11 asked for. A colour not starting with '#' needs only the first four characters;
        // in a line of just four, line[4] is the string's closing NUL.
        const std::string& line = strings[c];
        if (line.size() < 4 || (line[4] == '#' && line.size() < 11))
            return false;
    }
    // Rows follow the colours: with one colour the first row is strings[2].
    for (std::size_t row = 1 + colours; row < strings.size(); ++row)
        if (strings[row].size() != static_cast<std::size_t>(width))
            return false;
    return true;
}

// Comparing with <= makes two equal neighbours count as out of order, so a message entered twice
// fails the check too.
bool CScintillaMessages::TableIsOrdered()
{
    return std::is_sorted(std::begin(kMessages), std::end(kMessages),
                          [](const Entry& a, const Entry& b) { return a.message <= b.message; });
}

// Null means that the table has no entry, which Send takes as two plain numbers. lower_bound stops
// at the first entry not below the message, so the match must still be tested: a number falling
// between two entries lands on the higher one.
const CScintillaMessages::Entry* CScintillaMessages::Find(int message)
{
    const auto end = std::end(kMessages);
    const auto it = std::lower_bound(std::begin(kMessages), end, message,
                                     [](const Entry& e, int m) { return e.message < m; });
    return (it != end && it->message == message) ? &*it : nullptr;
}

// The 0 returned looks like any answer of 0 from the component; only the debug output tells a
// refusal apart.
long CScintillaMessages::Refuse(int message, const std::string& why)
{
    Platform::DebugOutput("wxScintilla: message " + std::to_string(message) + " refused: " + why);
    return 0;
}

// Settles wParam before lParam, because the checks on lParam use w as a byte count or a line
// number. Each refusal returns before the message itself is sent. For a message that writes text,
// the caller gets only the component's return value: the text lands in a local buffer and the
// caller's string is left untouched.
long CScintillaMessages::Send(wxStyledTextCtrl& control, int message, const RawArg& wParam, const RawArg& lParam,
                              int lengthForEncode)
{
    const Entry* entry = Find(message);
    const Param wKind = entry ? entry->wParam : Param::Number;
    const Param lKind = entry ? entry->lParam : Param::Number;
    // Declared outside both switches so that the copies last until the final SendMsg has returned.
    Prepared held;

    long w = 0;
    switch (wKind)
    {
    case Param::Text:
    case Param::EncodeSource:
        if (!IsText(wParam))
            return Refuse(message, "wParam must be a string");
        // A negative lengthForEncode skips this check. Otherwise the component would read that
        // many bytes from the string: a length of 10 with a string of 4 is refused.
        if (wKind == Param::EncodeSource && lengthForEncode >= 0 &&
            static_cast<std::size_t>(lengthForEncode) > wParam.length)
            return Refuse(message, "the length set for encoding exceeds the string");
        // The copy ends in a NUL whatever the source held, which messages that read up to a NUL
        // rely on.
        held.wText.assign(wParam.text, wParam.length);
        w = reinterpret_cast<long>(held.wText.c_str());
        break;
    default:
        w = AsNumber(wParam, held.wText);
        break;
    }

    long l = 0;
    switch (lKind)
    {
    case Param::Number:
        l = AsNumber(lParam, held.lText);
        break;
    case Param::Xpm:
        // The null test comes first, though IsXpmText repeats it, because a number argument must
        // be refused as well.
        if (!IsText(lParam) || !IsXpmText(lParam.text, lParam.length))
            return Refuse(message, "lParam must be an image in the XPM text form");
        held.lText.assign(lParam.text, lParam.length);
        l = reinterpret_cast<long>(held.lText.c_str());
        break;
    case Param::Text:
    case Param::TextCount:
    case Param::TextCountOrNul:
    case Param::MarginStyles:
    case Param::AnnotationStyles:
    {
        if (!IsText(lParam))
            return Refuse(message, "lParam must be a string");
        // How many bytes the component will read without looking for a NUL. It stays 0 for kinds
        // that stop at one, among them TextCountOrNul with a count of -1. For the style kinds it
        // is the length of the margin or annotation text already on line w, which takes one style
        // byte per character, so that text has to be set first.
        std::size_t needed = 0;
        if (lKind == Param::TextCount || (lKind == Param::TextCountOrNul && w != -1))
        {
            // A string given as wParam has become an address in w by now, so its kind is tested as
            // well as its sign.
            if (wParam.isText || w < 0)
                return Refuse(message, "wParam must be a byte count");
            needed = static_cast<std::size_t>(w);
        }
        else if (lKind == Param::MarginStyles)
            needed = static_cast<std::size_t>(std::max<wxIntPtr>(0, control.SendMsg(SCI_MARGINGETTEXT, w, 0)));
        else if (lKind == Param::AnnotationStyles)
            needed = static_cast<std::size_t>(std::max<wxIntPtr>(0, control.SendMsg(SCI_ANNOTATIONGETTEXT, w, 0)));
        // A count of 5 with "abc" is refused, as two bytes would be read past the text; a count of
        // 2 passes and uses only the start.
        if (needed > lParam.length)
            return Refuse(message, "the string is shorter than the message reads");
        held.lText.assign(lParam.text, lParam.length);
        l = reinterpret_cast<long>(held.lText.c_str());
        break;
    }
    case Param::Result:
    case Param::ResultCount:
    {
        // A null string passes here as a zero does: l stays 0 and the message goes out as a size
        // query.
        if (!IsText(lParam))
        {
            // A zero (or nil) asks the component for the size it would write.
            if (!lParam.isText && lParam.number != 0)
                return Refuse(message, "lParam must be a string buffer or 0");
            break;
        }
        // Sent with a null lParam, the message only reports a size; the SendMsg at the end sends
        // it again with a buffer to fill.
        long size = static_cast<long>(control.SendMsg(message, w, 0));
        if (lKind == Param::ResultCount)
        {
            // The component writes wParam bytes whatever the document holds.
            if (wParam.isText || w < 0)
                return Refuse(message, "wParam must be a byte count");
            // Lowers the count to what there is to write: if the query gave 11, a wParam of 1000
            // becomes 11 and the buffer gets 12 bytes, while a wParam of 5 stays and gets 6.
            w = std::min(w, size);
            size = w;
        }
        // A negative size counts as 0, and the extra byte leaves room for a closing NUL, so the
        // buffer is never empty.
        held.buffer.assign(static_cast<std::size_t>(std::max(0L, size)) + 1, '\0');
        l = reinterpret_cast<long>(held.buffer.data());
        break;
    }
    case Param::Address:
        // Refused whatever the argument is, a zero included.
        return Refuse(message, "its parameter is an address, which a script cannot give");
    default:
        break;
    }
    // Reached by every message not refused, those the table does not list among them.
    return static_cast<long>(control.SendMsg(message, static_cast<wxUIntPtr>(w), static_cast<wxIntPtr>(l)));
}
