#include "editor/ScintillaMessages.h"

#include <algorithm>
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

RawArg RawArg::Text(const char* text)
{
    RawArg arg;
    arg.isText = true;
    arg.text = text;
    arg.length = text ? std::strlen(text) : 0;
    return arg;
}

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
    {2001, Param::Number, Param::TextCount},           // SCI_ADDTEXT
    {2002, Param::Number, Param::TextCount},           // SCI_ADDSTYLEDTEXT
    {2003, Param::Number, Param::Text},                // SCI_INSERTTEXT
    {2015, Param::Number, Param::Address},             // SCI_GETSTYLEDTEXT
    {2027, Param::Number, Param::Result},              // SCI_GETCURLINE
    {2049, Param::Number, Param::Text},                // SCI_MARKERDEFINEPIXMAP
    {2056, Param::Number, Param::Text},                // SCI_STYLESETFONT
    {2073, Param::Number, Param::TextCount},           // SCI_SETSTYLINGEX
    {2077, Param::Number, Param::Text},                // SCI_SETWORDCHARS
    {2100, Param::Number, Param::Text},                // SCI_AUTOCSHOW
    {2105, Param::Number, Param::Text},                // SCI_AUTOCSTOPS
    {2108, Param::Number, Param::Text},                // SCI_AUTOCSELECT
    {2112, Param::Number, Param::Text},                // SCI_AUTOCSETFILLUPS
    {2117, Param::Number, Param::Text},                // SCI_USERLISTSHOW
    {2150, Param::Number, Param::Address},             // SCI_FINDTEXT
    {2151, Param::Number, Param::Address},             // SCI_FORMATRANGE
    {2153, Param::Number, Param::Result},              // SCI_GETLINE
    {2161, Param::Number, Param::Result},              // SCI_GETSELTEXT
    {2162, Param::Number, Param::Address},             // SCI_GETTEXTRANGE
    {2170, Param::Number, Param::Text},                // SCI_REPLACESEL
    {2181, Param::Number, Param::Text},                // SCI_SETTEXT
    {2182, Param::Number, Param::ResultCount},         // SCI_GETTEXT
    {2194, Param::Number, Param::TextCountOrNul},      // SCI_REPLACETARGET
    {2195, Param::Number, Param::TextCountOrNul},      // SCI_REPLACETARGETRE
    {2197, Param::Number, Param::TextCount},           // SCI_SEARCHINTARGET
    {2200, Param::Number, Param::Text},                // SCI_CALLTIPSHOW
    {2276, Param::Number, Param::Text},                // SCI_TEXTWIDTH
    {2282, Param::Number, Param::TextCount},           // SCI_APPENDTEXT
    {2358, Param::Number, Param::Address},             // SCI_SETDOCPOINTER
    {2367, Param::Number, Param::Text},                // SCI_SEARCHNEXT
    {2368, Param::Number, Param::Text},                // SCI_SEARCHPREV
    {2376, Param::Number, Param::Address},             // SCI_ADDREFDOCUMENT
    {2377, Param::Number, Param::Address},             // SCI_RELEASEDOCUMENT
    {2405, Param::Number, Param::Text},                // SCI_REGISTERIMAGE
    {2420, Param::Number, Param::TextCount},           // SCI_COPYTEXT
    {2443, Param::Number, Param::Text},                // SCI_SETWHITESPACECHARS
    {2447, Param::Number, Param::Result},              // SCI_TARGETASUTF8
    {2449, Param::EncodeSource, Param::Result},        // SCI_ENCODEDFROMUTF8
    {2486, Param::Number, Param::Result},              // SCI_STYLEGETFONT
    {2530, Param::Number, Param::Text},                // SCI_MARGINSETTEXT
    {2531, Param::Number, Param::Result},              // SCI_MARGINGETTEXT
    {2534, Param::Number, Param::MarginStyles},        // SCI_MARGINSETSTYLES
    {2535, Param::Number, Param::Result},              // SCI_MARGINGETSTYLES
    {2540, Param::Number, Param::Text},                // SCI_ANNOTATIONSETTEXT
    {2541, Param::Number, Param::Result},              // SCI_ANNOTATIONGETTEXT
    {2544, Param::Number, Param::AnnotationStyles},    // SCI_ANNOTATIONSETSTYLES
    {2545, Param::Number, Param::Result},              // SCI_ANNOTATIONGETSTYLES
    {2610, Param::Number, Param::Result},              // SCI_AUTOCGETCURRENTTEXT
    {2616, Param::Number, Param::Result},              // SCI_GETTAG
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
    {4004, Param::Text, Param::Text},                  // SCI_SETPROPERTY
    {4005, Param::Number, Param::Text},                // SCI_SETKEYWORDS
    {4006, Param::Number, Param::Text},                // SCI_SETLEXERLANGUAGE
    {4007, Param::Number, Param::Text},                // SCI_LOADLEXERLIBRARY
    {4008, Param::Text, Param::Result},                // SCI_GETPROPERTY
    {4009, Param::Text, Param::Result},                // SCI_GETPROPERTYEXPANDED
    {4010, Param::Text, Param::Number},                // SCI_GETPROPERTYINT
    {4012, Param::Number, Param::Result},              // SCI_GETLEXERLANGUAGE
    {4013, Param::Number, Param::Address},             // SCI_PRIVATELEXERCALL
    {4014, Param::Number, Param::Result},              // SCI_PROPERTYNAMES
    {4015, Param::Text, Param::Number},                // SCI_PROPERTYTYPE
    {4016, Param::Text, Param::Result},                // SCI_DESCRIBEPROPERTY
    {4017, Param::Number, Param::Result},              // SCI_DESCRIBEKEYWORDSETS
    {4024, Param::Number, Param::Text},                // SCI_SETIDENTIFIERS
    {4026, Param::Number, Param::Result},              // SCI_GETSUBSTYLEBASES
    {4030, Param::Number, Param::Result},              // SCI_NAMEOFSTYLE (newer components)
    {4031, Param::Number, Param::Result},              // SCI_TAGSOFSTYLE (newer components)
    {4032, Param::Number, Param::Result},              // SCI_DESCRIPTIONOFSTYLE (newer components)
    {4033, Param::Number, Param::Address},             // SCI_SETILEXER (newer components)
    {22250, Param::Number, Param::Text},               // SCI_CALLTIPSHOWEXT
};

// Holds what a message reads or writes for the length of one call.
struct Prepared
{
    std::string wText;
    std::string lText;
    std::vector<char> buffer;
};

bool IsText(const RawArg& arg)
{
    return arg.isText && arg.text;
}

// A parameter that the component takes as a number: a string given there is
// passed as the address of a private copy, which the component cannot misuse
// beyond reading a number.
long AsNumber(const RawArg& arg, std::string& copy)
{
    if (!arg.isText)
        return arg.number;
    if (!arg.text)
        return 0;
    copy.assign(arg.text, arg.length);
    return reinterpret_cast<long>(copy.c_str());
}
}

bool CScintillaMessages::TableIsOrdered()
{
    return std::is_sorted(std::begin(kMessages), std::end(kMessages),
                          [](const Entry& a, const Entry& b) { return a.message <= b.message; });
}

const CScintillaMessages::Entry* CScintillaMessages::Find(int message)
{
    const auto end = std::end(kMessages);
    const auto it = std::lower_bound(std::begin(kMessages), end, message,
                                     [](const Entry& e, int m) { return e.message < m; });
    return (it != end && it->message == message) ? &*it : nullptr;
}

long CScintillaMessages::Refuse(int message, const std::string& why)
{
    Platform::DebugOutput("wxScintilla: message " + std::to_string(message) + " refused: " + why);
    return 0;
}

long CScintillaMessages::Send(wxStyledTextCtrl& control, int message, const RawArg& wParam, const RawArg& lParam,
                              int lengthForEncode)
{
    const Entry* entry = Find(message);
    const Param wKind = entry ? entry->wParam : Param::Number;
    const Param lKind = entry ? entry->lParam : Param::Number;
    Prepared held;

    long w = 0;
    switch (wKind)
    {
    case Param::Text:
    case Param::EncodeSource:
        if (!IsText(wParam))
            return Refuse(message, "wParam must be a string");
        if (wKind == Param::EncodeSource && lengthForEncode >= 0 &&
            static_cast<std::size_t>(lengthForEncode) > wParam.length)
            return Refuse(message, "the length set for encoding exceeds the string");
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
    case Param::Text:
    case Param::TextCount:
    case Param::TextCountOrNul:
    case Param::MarginStyles:
    case Param::AnnotationStyles:
    {
        if (!IsText(lParam))
            return Refuse(message, "lParam must be a string");
        std::size_t needed = 0;
        if (lKind == Param::TextCount || (lKind == Param::TextCountOrNul && w != -1))
        {
            if (wParam.isText || w < 0)
                return Refuse(message, "wParam must be a byte count");
            needed = static_cast<std::size_t>(w);
        }
        else if (lKind == Param::MarginStyles)
            needed = static_cast<std::size_t>(std::max<wxIntPtr>(0, control.SendMsg(SCI_MARGINGETTEXT, w, 0)));
        else if (lKind == Param::AnnotationStyles)
            needed = static_cast<std::size_t>(std::max<wxIntPtr>(0, control.SendMsg(SCI_ANNOTATIONGETTEXT, w, 0)));
        if (needed > lParam.length)
            return Refuse(message, "the string is shorter than the message reads");
        held.lText.assign(lParam.text, lParam.length);
        l = reinterpret_cast<long>(held.lText.c_str());
        break;
    }
    case Param::Result:
    case Param::ResultCount:
    {
        if (!lParam.isText)
        {
            // A zero asks the component for the size it would write.
            if (lParam.number != 0)
                return Refuse(message, "lParam must be a string buffer or 0");
            break;
        }
        long size = static_cast<long>(control.SendMsg(message, w, 0));
        if (lKind == Param::ResultCount)
        {
            // The component writes wParam bytes whatever the document holds.
            if (wParam.isText || w < 0)
                return Refuse(message, "wParam must be a byte count");
            w = std::min(w, size);
            size = w;
        }
        held.buffer.assign(static_cast<std::size_t>(std::max(0L, size)) + 1, '\0');
        l = reinterpret_cast<long>(held.buffer.data());
        break;
    }
    case Param::Address:
        return Refuse(message, "its parameter is an address, which a script cannot give");
    default:
        break;
    }
    return static_cast<long>(control.SendMsg(message, static_cast<wxUIntPtr>(w), static_cast<wxIntPtr>(l)));
}
