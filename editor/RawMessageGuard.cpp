/*
 * Stands between scripts and the editing component's raw messages, whose parameters may be
 * numbers, strings or memory addresses. A table gives the kind of each parameter for the messages
 * that need care; a message it does not list takes two plain numbers. Admits checks numbers and
 * preconditions against the control's present state, and Send then checks strings, copies them
 * into buffers of its own and passes the message on. Send repeats none of the range checks, so it
 * relies on Admits having accepted the same message and arguments just before, with no change to
 * the document between. A refusal goes to the debug output and yields 0.
 */
#include "editor/RawMessageGuard.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>
#include <wx/stc/stc.h>

#include "editor/wxScintilla.h"
#include "platform/Platform.h"

// Leaves isText and the text fields at their defaults, so IsText is false for the result and
// AsNumber gives back the value.
RawArg RawArg::Number(long value)
{
    RawArg arg;
    arg.number = value;
    return arg;
}

// Measures up to the first zero byte, so a string with zero bytes inside has to come through Bytes
// instead. A null pointer still sets isText but with length 0; IsText then says no and AsNumber
// gives 0, so it passes for a missing argument.
RawArg RawArg::Text(const char* text)
{
    RawArg arg;
    arg.isText = true;
    arg.text = text;
    arg.length = text ? std::strlen(text) : 0;
    return arg;
}

// Keeps the given length, so zero bytes inside the string count. The pointer is stored without a
// copy: the caller's bytes must stay valid through Admits and Send, which read them later.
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
using Param = CRawMessageGuard::Param;
using Entry = CRawMessageGuard::Entry;
using Need = CRawMessageGuard::Need;

// Every message of the component whose parameters are not both plain numbers.
#define QM_STYLE_MESSAGE(m) {m, Param::Style, Param::Number, Need::Nothing}
// Rows must stand in strictly rising message number, because Find does a binary search; a row out
// of place can make its own message or others look unlisted, and these would then pass as two
// plain numbers. TableIsOrdered checks this. Rows given by a bare number are sorted among the
// named ones by value. A row may also exist for its Need alone, as SCI_LINESJOIN does with two
// plain numbers.
const Entry kMessages[] = {
    {qmc::SCI_ADDTEXT, Param::Number, Param::TextCount},
    {qmc::SCI_ADDSTYLEDTEXT, Param::Number, Param::TextCount},
    {qmc::SCI_INSERTTEXT, Param::PositionOrEnd, Param::Text}, // -1: at the caret
    {qmc::SCI_GETSTYLEDTEXT, Param::Number, Param::Address},
    {qmc::SCI_GETCURLINE, Param::Number, Param::Result},
    {qmc::SCI_STARTSTYLING, Param::Position, Param::Number},
    {qmc::SCI_SETSTYLING, Param::Length, Param::Number},  // a longer run would only stall
    {qmc::SCI_SETTABWIDTH, Param::Extent, Param::Number},
    {qmc::SCI_SETCODEPAGE, Param::CodePage, Param::Number},
    {qmc::SCI_MARKERADD, Param::Line, Param::Number},
    {qmc::SCI_MARKERPREVIOUS, Param::Line, Param::Number}, // counts down from the line
    {qmc::SCI_MARKERDEFINEPIXMAP, Param::Number, Param::Xpm},
    QM_STYLE_MESSAGE(qmc::SCI_STYLESETFORE),
    QM_STYLE_MESSAGE(qmc::SCI_STYLESETBACK),
    QM_STYLE_MESSAGE(qmc::SCI_STYLESETBOLD),
    QM_STYLE_MESSAGE(qmc::SCI_STYLESETITALIC),
    {qmc::SCI_STYLESETSIZE, Param::Style, Param::Zoom},
    {qmc::SCI_STYLESETFONT, Param::Style, Param::Text},
    QM_STYLE_MESSAGE(qmc::SCI_STYLESETEOLFILLED),
    QM_STYLE_MESSAGE(qmc::SCI_STYLESETUNDERLINE),
    QM_STYLE_MESSAGE(qmc::SCI_STYLESETCASE),
    {CRawMessageGuard::kStyleSetSizeFractional, Param::Style, Param::Extent},
    {CRawMessageGuard::kStyleGetSizeFractional, Param::Style, Param::Number},
    {2063, Param::Style, Param::Extent},               // SCI_STYLESETWEIGHT
    {2064, Param::Style, Param::Number},               // SCI_STYLEGETWEIGHT
    QM_STYLE_MESSAGE(qmc::SCI_STYLESETCHARACTERSET),
    {qmc::SCI_SETSTYLINGEX, Param::Number, Param::TextCount},
    QM_STYLE_MESSAGE(qmc::SCI_STYLESETVISIBLE),
    {qmc::SCI_SETWORDCHARS, Param::Number, Param::Text},
    {qmc::SCI_SETWHITESPACESIZE, Param::Extent, Param::Number},
    {qmc::SCI_SETSTYLEBITS, Param::StyleBits, Param::Number},
    {qmc::SCI_SETLINESTATE, Param::Line, Param::Number},
    {qmc::SCI_GETLINESTATE, Param::Line, Param::Number},
    QM_STYLE_MESSAGE(qmc::SCI_STYLESETCHANGEABLE),
    {qmc::SCI_AUTOCSHOW, Param::Entered, Param::ListText},
    {qmc::SCI_AUTOCCOMPLETE, Param::Number, Param::Number, Need::ListShown},
    {qmc::SCI_AUTOCSTOPS, Param::Number, Param::Text},
    {qmc::SCI_AUTOCSETSEPARATOR, Param::Separator, Param::Number},
    {qmc::SCI_AUTOCSELECT, Param::Number, Param::Text, Need::ListShown},
    {qmc::SCI_AUTOCSETFILLUPS, Param::Number, Param::Text},
    {qmc::SCI_USERLISTSHOW, Param::Number, Param::ListText},
    {qmc::SCI_SETINDENT, Param::Extent, Param::Number},
    {qmc::SCI_SETLINEINDENTATION, Param::Line, Param::Extent},
    {qmc::SCI_FINDTEXT, Param::Number, Param::Address},
    {qmc::SCI_FORMATRANGE, Param::Number, Param::Address},
    {qmc::SCI_GETLINE, Param::Number, Param::Result},
    {qmc::SCI_SETMARGINLEFT, Param::Number, Param::Extent},
    {qmc::SCI_SETMARGINRIGHT, Param::Number, Param::Extent},
    {qmc::SCI_GETSELTEXT, Param::Number, Param::Result},
    {qmc::SCI_GETTEXTRANGE, Param::Number, Param::Address},
    {qmc::SCI_POINTXFROMPOSITION, Param::Number, Param::Position},
    {qmc::SCI_POINTYFROMPOSITION, Param::Number, Param::Position},
    {qmc::SCI_LINESCROLL, Param::ScrollColumns, Param::LineDelta},
    {qmc::SCI_REPLACESEL, Param::Number, Param::Text},
    {qmc::SCI_SETTEXT, Param::Number, Param::Text},
    {qmc::SCI_GETTEXT, Param::Number, Param::ResultCount},
    {qmc::SCI_SETTARGETSTART, Param::Position, Param::Number},
    {qmc::SCI_SETTARGETEND, Param::Position, Param::Number},
    {qmc::SCI_REPLACETARGET, Param::Number, Param::TextCountOrNul, Need::Target},
    {qmc::SCI_REPLACETARGETRE, Param::Number, Param::TextCountOrNul, Need::Target},
    {qmc::SCI_SEARCHINTARGET, Param::Number, Param::TextCount, Need::Target},
    {qmc::SCI_CALLTIPSHOW, Param::Position, Param::Text},
    {qmc::SCI_AUTOCSETMAXWIDTH, Param::Extent, Param::Number},
    {qmc::SCI_AUTOCSETMAXHEIGHT, Param::Extent, Param::Number},
    {qmc::SCI_CALLTIPUSESTYLE, Param::Extent, Param::Number},
    {qmc::SCI_SETFOLDLEVEL, Param::Line, Param::Number}, // folding by itself walks up from a line far before the text
    {qmc::SCI_GETLASTCHILD, Param::Line, Param::Number},
    {qmc::SCI_GETFOLDPARENT, Param::Line, Param::Number},
    {qmc::SCI_SETFOLDEXPANDED, Param::Line, Param::Number},
    {qmc::SCI_TOGGLEFOLD, Param::Line, Param::Number},
    {qmc::SCI_WRAPCOUNT, Param::Line, Param::Number},  // lays the line out in a cache indexed by line
    {2237, Param::Line, Param::Number},                // SCI_FOLDLINE
    {2238, Param::Line, Param::Number},                // SCI_FOLDCHILDREN
    {2239, Param::Line, Param::Number},                // SCI_EXPANDCHILDREN
    {qmc::SCI_SETMARGINWIDTHN, Param::Number, Param::Extent},
    {qmc::SCI_WORDSTARTPOSITION, Param::Position, Param::Number}, // counts down from the position
    {qmc::SCI_WORDENDPOSITION, Param::Position, Param::Number},
    {qmc::SCI_SETLAYOUTCACHE, Param::CacheLevel, Param::Number},
    {qmc::SCI_SETSCROLLWIDTH, Param::Extent, Param::Number},
    {qmc::SCI_TEXTWIDTH, Param::Style, Param::Text},
    {qmc::SCI_APPENDTEXT, Param::Number, Param::TextCount},
    {qmc::SCI_AUTOCSETTYPESEPARATOR, Param::Separator, Param::Number},
    {qmc::SCI_LINESJOIN, Param::Number, Param::Number, Need::Target},
    {qmc::SCI_LINESSPLIT, Param::SplitWidth, Param::Number, Need::Target},
    {qmc::SCI_SETDOCPOINTER, Param::Number, Param::Address},
    {qmc::SCI_SETEDGECOLUMN, Param::Extent, Param::Number},
    {qmc::SCI_SEARCHNEXT, Param::Number, Param::Text},
    {qmc::SCI_SEARCHPREV, Param::Number, Param::Text},
    {qmc::SCI_SETZOOM, Param::ZoomStep, Param::Number},
    // A raw document could be neither shown nor released by the script.
    {qmc::SCI_CREATEDOCUMENT, Param::Number, Param::Number, Need::Never},
    {qmc::SCI_ADDREFDOCUMENT, Param::Number, Param::Address},
    {qmc::SCI_RELEASEDOCUMENT, Param::Number, Param::Address},
    {qmc::SCI_SETXOFFSET, Param::Extent, Param::Number},
    {qmc::SCI_REGISTERIMAGE, Param::Number, Param::Xpm},
    QM_STYLE_MESSAGE(qmc::SCI_STYLESETHOTSPOT),
    {qmc::SCI_COPYTEXT, Param::Number, Param::TextCount},
    {qmc::SCI_SETWHITESPACECHARS, Param::Number, Param::Text},
    {qmc::SCI_ALLOCATE, Param::Bytes, Param::LoadedFile},
    {qmc::SCI_TARGETASUTF8, Param::Number, Param::Result},
    {qmc::SCI_ENCODEDFROMUTF8, Param::EncodeSource, Param::Result},
    {qmc::SCI_SETWRAPSTARTINDENT, Param::Extent, Param::Number},
    {qmc::SCI_MARKERADDSET, Param::Line, Param::Number},
    QM_STYLE_MESSAGE(qmc::SCI_STYLEGETFORE),
    QM_STYLE_MESSAGE(2482),                            // SCI_STYLEGETBACK
    QM_STYLE_MESSAGE(2483),                            // SCI_STYLEGETBOLD
    QM_STYLE_MESSAGE(2484),                            // SCI_STYLEGETITALIC
    QM_STYLE_MESSAGE(2485),                            // SCI_STYLEGETSIZE
    {qmc::SCI_STYLEGETFONT, Param::Style, Param::Result},
    QM_STYLE_MESSAGE(2487),                            // SCI_STYLEGETEOLFILLED
    QM_STYLE_MESSAGE(2488),                            // SCI_STYLEGETUNDERLINE
    QM_STYLE_MESSAGE(2489),                            // SCI_STYLEGETCASE
    QM_STYLE_MESSAGE(2490),                            // SCI_STYLEGETCHARACTERSET
    QM_STYLE_MESSAGE(2491),                            // SCI_STYLEGETVISIBLE
    QM_STYLE_MESSAGE(2492),                            // SCI_STYLEGETCHANGEABLE
    QM_STYLE_MESSAGE(qmc::SCI_STYLEGETHOTSPOT),
    {qmc::SCI_SETINDICATORCURRENT, Param::Indicator, Param::Number},
    {qmc::SCI_INDICATORFILLRANGE, Param::Position, Param::Span},
    {qmc::SCI_INDICATORCLEARRANGE, Param::Position, Param::Span},
    {qmc::SCI_SETPOSITIONCACHE, Param::Extent, Param::Number},
    {qmc::SCI_SETEXTRAASCENT, Param::Height, Param::Number},
    {qmc::SCI_SETEXTRADESCENT, Param::Height, Param::Number},
    {qmc::SCI_MARGINSETTEXT, Param::Line, Param::Text},
    {qmc::SCI_MARGINGETTEXT, Param::Number, Param::Result},
    {qmc::SCI_MARGINSETSTYLE, Param::Line, Param::Style},
    {qmc::SCI_MARGINSETSTYLES, Param::Line, Param::MarginStyles},
    {qmc::SCI_MARGINGETSTYLES, Param::Number, Param::Result},
    {qmc::SCI_MARGINSETSTYLEOFFSET, Param::StyleOffset, Param::Number},
    {qmc::SCI_ANNOTATIONSETTEXT, Param::Line, Param::Text},
    {qmc::SCI_ANNOTATIONGETTEXT, Param::Number, Param::Result},
    {qmc::SCI_ANNOTATIONSETSTYLE, Param::Line, Param::Style},
    {qmc::SCI_ANNOTATIONSETSTYLES, Param::Line, Param::AnnotationStyles},
    {qmc::SCI_ANNOTATIONGETSTYLES, Param::Number, Param::Result},
    {qmc::SCI_ANNOTATIONSETSTYLEOFFSET, Param::StyleOffset, Param::Number},
    {CRawMessageGuard::kAllocateExtendedStyles, Param::Extent, Param::Number},
    {qmc::SCI_SETSELECTION, Param::Position, Param::Position},
    {qmc::SCI_ADDSELECTION, Param::Position, Param::Position},
    {qmc::SCI_SETMAINSELECTION, Param::Selection, Param::Number},
    {qmc::SCI_SETSELECTIONNCARET, Param::Selection, Param::Position},
    {2577, Param::Selection, Param::Number},           // SCI_GETSELECTIONNCARET
    {2578, Param::Selection, Param::Position},         // SCI_SETSELECTIONNANCHOR
    {2579, Param::Selection, Param::Number},           // SCI_GETSELECTIONNANCHOR
    {2580, Param::Selection, Param::Extent},           // SCI_SETSELECTIONNCARETVIRTUALSPACE
    {2581, Param::Selection, Param::Number},           // SCI_GETSELECTIONNCARETVIRTUALSPACE
    {2582, Param::Selection, Param::Extent},           // SCI_SETSELECTIONNANCHORVIRTUALSPACE
    {2583, Param::Selection, Param::Number},           // SCI_GETSELECTIONNANCHORVIRTUALSPACE
    {2584, Param::Selection, Param::Position},         // SCI_SETSELECTIONNSTART
    {2585, Param::Selection, Param::Number},           // SCI_GETSELECTIONNSTART
    {2586, Param::Selection, Param::Position},         // SCI_SETSELECTIONNEND
    {qmc::SCI_GETSELECTIONNEND, Param::Selection, Param::Number},
    {qmc::SCI_SETRECTANGULARSELECTIONCARET, Param::Position, Param::Number},
    {qmc::SCI_SETRECTANGULARSELECTIONANCHOR, Param::Position, Param::Number},
    {qmc::SCI_SETRECTANGULARSELECTIONCARETVIRTUALSPACE, Param::Extent, Param::Number},
    {qmc::SCI_SETRECTANGULARSELECTIONANCHORVIRTUALSPACE, Param::Extent, Param::Number},
    {qmc::SCI_AUTOCGETCURRENTTEXT, Param::Number, Param::Result, Need::ListShown},
    {qmc::SCI_GETTAG, Param::Number, Param::Result},
    {2626, Param::Number, Param::Address},             // SCI_MARKERDEFINERGBAIMAGE
    {2627, Param::Number, Param::Address},             // SCI_REGISTERRGBAIMAGE
    {2632, Param::Number, Param::Number, Need::Never}, // SCI_CREATELOADER
    {2643, Param::Position, Param::Span},              // SCI_GETRANGEPOINTER
    {2645, Param::Position, Param::Span},              // SCI_DELETERANGE
    {2646, Param::Number, Param::Result},              // SCI_GETWORDCHARS
    {2647, Param::Number, Param::Result},              // SCI_GETWHITESPACECHARS
    {2648, Param::Number, Param::Text},                // SCI_SETPUNCTUATIONCHARS
    {2649, Param::Number, Param::Result},              // SCI_GETPUNCTUATIONCHARS
    {2665, Param::Text, Param::ShortText},             // SCI_SETREPRESENTATION
    {2666, Param::Text, Param::Result},                // SCI_GETREPRESENTATION
    {2667, Param::Text, Param::Number},                // SCI_CLEARREPRESENTATION
    {2670, Param::Position, Param::Number},            // SCI_POSITIONRELATIVE
    {2671, Param::Selection, Param::Number},           // SCI_DROPSELECTIONN
    {2672, Param::Number, Param::TextCount},           // SCI_CHANGEINSERTION
    {2675, Param::Line, Param::Number},                // SCI_CLEARTABSTOPS
    {2676, Param::Line, Param::Extent},                // SCI_ADDTABSTOP
    {2677, Param::Line, Param::Number},                // SCI_GETNEXTTABSTOP
    {2686, Param::Position, Param::Position},          // SCI_SETTARGETRANGE
    {2687, Param::Number, Param::Result},              // SCI_GETTARGETTEXT
    {2691, Param::Position, Param::Position},          // SCI_ISRANGEWORD
    {2694, Param::Extent, Param::Number},              // SCI_MULTIEDGEADDLINE
    // SCI_TOGGLEFOLDSHOWTEXT: the component frees the texts it keeps for
    // folded lines twice once lines go or the code page changes.
    {2700, Param::Number, Param::Text, Need::Faulty},
    {qmc::SCI_COLOURISE, Param::Position, Param::PositionOrEnd},
    {qmc::SCI_SETPROPERTY, Param::Text, Param::Text},
    {qmc::SCI_SETKEYWORDS, Param::KeyList, Param::Text},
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
    {qmc::SCI_CALLTIPSHOWEXT, Param::Position, Param::Text},
};
#undef QM_STYLE_MESSAGE

// The longest text drawn in place of a character: the component overruns a
// buffer on its stack when it draws one of some 260 bytes.
constexpr std::size_t kShortTextBytes = 32;

// Holds what a message reads or writes for the length of one call.
struct Prepared
{
    // Copy of a string wParam; Send passes its address as a number, so it must not be changed once
    // that address is taken.
    std::string wText;
    // Copy of a string or image lParam, under the same rule. The copy ends in a zero byte, which
    // messages that read up to a terminator depend on.
    std::string lText;
    // Room for what the component writes, sized by Send from the component's own answer plus one
    // byte.
    std::vector<char> buffer;
};

// Tells a usable string from a null one: an argument made from a null pointer has isText set but
// counts as no string here.
bool IsText(const RawArg& arg)
{
    return arg.isText && arg.text;
}

// A parameter that the component takes as a number (Admits refused a string
// there; nil is 0).
long AsNumber(const RawArg& arg)
{
    // A string gives 0 and not its address, so no pointer from a script reaches the component as a
    // number.
    return arg.isText ? 0 : arg.number;
}

// Depends on the order in which Param is declared: the kinds up to and including Bytes are
// numbers, those after it are not. A new number kind has to be declared before Bytes, or
// AdmitsParam would let it through without looking at its range.
bool IsNumberKind(Param kind)
{
    return kind <= Param::Bytes;
}

// The numbers a kind of parameter allows for the control as it is now;
// `other` is the other parameter, whose number a span counts from and whose
// file an allocation is for.
struct Bounds
{
    // Both ends belong to the range. The order of the two fields matters, since BoundsOf fills
    // them by position.
    long low;
    long high;
};

// A script's cap, or what the file named beside the size needs when that is more.
long AllocationBound(const RawArg& file)
{
    // The string is built with its full length, so a zero byte inside the name survives and
    // RoomForFile can turn the name down. Without a file name the room is 0 and the script's cap
    // alone counts.
    const long room = IsText(file) ? CRawMessageGuard::RoomForFile(std::string(file.text, file.length)) : 0;
    return std::max(CRawMessageGuard::kScriptBytes, room);
}

// Works the range out anew at each call, because most of the limits follow the document, the caret
// or the selections. A range taken before an edit may be wrong after it.
Bounds BoundsOf(Param kind, wxScintilla& control, const RawArg& otherArg)
{
    // A common ceiling for widths, columns and sizes that have no natural limit in the document.
    constexpr long kExtent = 65535;
    const long other = AsNumber(otherArg);
    switch (kind)
    {
    // Lines count from 0, so a document of 10 lines allows 0..9.
    case Param::Line:
        return {0, control.GetLineCount() - 1};
    // The end of the document is a valid position: with 100 bytes the range is 0..100, not 0..99.
    case Param::Position:
    case Param::Length:
        return {0, control.GetLength()};
    case Param::PositionOrEnd:
        return {-1, control.GetLength()};
    // For the number of characters already typed before a completion list is shown: there cannot
    // be more of them than the text before the caret holds.
    case Param::Entered:
        return {0, control.GetCurrentPos()};
    // The length that still fits after the start given in the other parameter. With 100 bytes and
    // a start of 30 it allows 0..70. A start outside the document leaves 0 alone, which also keeps
    // the subtraction from going negative or overflowing.
    case Param::Span:
        return {0, (other < 0 || other > control.GetLength()) ? 0 : control.GetLength() - other};
    case Param::Style:
        return {0, qmc::STYLE_MAX};
    // The offset is added to a style number, so the highest style plus the offset must still be
    // one the control holds. With exactly STYLE_MAX + 1 styles held, 0 is the one offset allowed;
    // 256 more styles allow 0..256.
    case Param::StyleOffset:
        return {0, control.StylesHeld() - 1 - qmc::STYLE_MAX};
    case Param::StyleBits:
    case Param::KeyList:
        return {0, 8};
    case Param::Indicator:
        return {0, wxSTC_INDIC_MAX};
    // Selections are numbered from 0, so with a single selection 0 is the one number allowed.
    case Param::Selection:
        return {0, control.GetSelections() - 1};
    case Param::Extent:
        return {0, kExtent};
    // Scrolling left is limited by the fixed ceiling, scrolling right by what the control reports
    // at this moment.
    case Param::ScrollColumns:
        return {-kExtent, control.ColumnsScrollableRight()};
    // A move by the whole line count reaches either end from any line, so 10 lines allow -10..10.
    case Param::LineDelta:
        return {-control.GetLineCount(), control.GetLineCount()};
    case Param::Zoom:
        return {-10, 1000};
    case Param::ZoomStep:
        return {-10, 20};
    case Param::Height:
        return {0, 1000};
    // A single ASCII character. Zero is left out because it would end the list's text instead of
    // parting its items.
    case Param::Separator:
        return {1, 127};
    case Param::CacheLevel:
        return {0, 3};
    // A range of one value: the control stays in UTF-8, and any other code page is refused.
    case Param::CodePage:
        return {wxSTC_CP_UTF8, wxSTC_CP_UTF8};
    case Param::SplitWidth:
        return {wxScintilla::kMinSplitWidth, kExtent};
    // The bound depends on lParam, where the script may name the file it is about to load.
    case Param::Bytes:
        return {0, AllocationBound(otherArg)};
    // Kinds without a limit of their own, plain numbers among them, accept any long.
    default:
        return {LONG_MIN, LONG_MAX};
    }
}

// Checks one parameter against its kind; false after reporting the refusal.
bool AdmitsParam(wxScintilla& control, int message, const char* which, Param kind, const RawArg& arg,
                 const RawArg& other)
{
    // Strings, results and addresses pass here unchecked; Send judges them when it prepares the
    // call.
    if (!IsNumberKind(kind))
        return true;
    // A null string is let through to the range check as 0, in the same way as a missing argument.
    if (arg.isText && arg.text)
    {
        CRawMessageGuard::Refuse(message, std::string(which) + " must be a number, not a string");
        return false;
    }
    const long value = AsNumber(arg);
    const Bounds bounds = BoundsOf(kind, control, other);
    // For a split width, 0 is accepted beside the range, which starts at kMinSplitWidth; the
    // component takes 0 as the width of its text area.
    if ((value == -1 && kind == Param::PositionOrEnd) || (value == 0 && kind == Param::SplitWidth))
        return true;
    if (value >= bounds.low && value <= bounds.high)
        return true;
    CRawMessageGuard::Refuse(message, std::string(which) + " " + std::to_string(value) + " is outside " +
                                            std::to_string(bounds.low) + ".." + std::to_string(bounds.high));
    return false;
}
}

// Goes from the cheap, general conditions to the particular ones: first whether the message may be
// sent at all now, then wParam, then lParam. The first failure ends the check, so one refusal is
// reported per call.
bool CRawMessageGuard::Admits(wxScintilla& control, int message, const RawArg& wParam, const RawArg& lParam)
{
    const Entry* entry = Find(message);
    // Stands in for a message without a row, so that the code below needs no second path. It must
    // outlive the reference taken to it on the next line.
    const Entry plain{message, Param::Number, Param::Number, Need::Nothing};
    const Entry& e = entry ? *entry : plain;
    // Done before the parameters are looked at, so it happens even when one of them is then
    // refused.
    if (e.need == Need::Target)
        control.HoldTarget();
    // At most one reason comes out. The two that depend on the message alone are tried first; the
    // list is asked about just for messages that need one shown, and null means nothing stands in
    // the way.
    const char* unmet = e.need == Need::Never    ? "it makes what a script can neither use nor free"
                        : e.need == Need::Faulty ? "the component mishandles it"
                        : (e.need == Need::ListShown && !control.AutoCompActive()) ? "no list is shown"
                                                                                    : nullptr;
    if (unmet)
    {
        Refuse(message, unmet);
        return false;
    }
    // Each parameter is checked with the other beside it, since a span needs its start and an
    // allocation its file. In SCI_INDICATORFILLRANGE, lParam is the span and wParam the position
    // it counts from.
    return AdmitsParam(control, message, "wParam", e.wParam, wParam, lParam) &&
           AdmitsParam(control, message, "lParam", e.lParam, lParam, wParam);
}

// Answers from a fixed list, without asking the control and without regard to the message table,
// so a command added to one is not thereby known to the other.
bool CRawMessageGuard::IsKeyCommand(int message)
{
    using namespace qmc;
    // The order is free, because the search below goes through the list one by one.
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
    // The quotes themselves are left out, and whatever stands between two strings is skipped.
    // There are no escapes: a backslash before a quote does not keep the string open.
    std::vector<std::string> strings;
    const char* end = text + length;
    for (const char* p = std::find(text, end, '"'); p != end;)
    {
        const char* close = std::find(p + 1, end, '"');
        // A string without its closing quote is dropped and ends the scan, so an input of "ab","cd
        // with the last quote missing gives ab alone.
        if (close == end)
            break;
        strings.emplace_back(p + 1, close);
        // The search resumes behind the closing quote; starting at it would take it for the next
        // opening one.
        p = std::find(close + 1, end, '"');
    }
    return strings;
}
}

// Accepts a strict subset of XPM, so that the numbers in the first line agree with the strings
// that follow: a reader trusting those numbers finds each colour line and pixel row it expects.
// Other valid forms, such as two characters per pixel, are refused.
bool CRawMessageGuard::IsXpmText(const char* text, std::size_t length)
{
    static const char kHeader[] = "/* XPM */";
    // The header must be the very first bytes. Its array size counts the terminating zero, hence
    // the -1: nine characters are compared, and the length test keeps memcmp within the text.
    if (!text || length < sizeof(kHeader) - 1 || std::memcmp(text, kHeader, sizeof(kHeader) - 1) != 0)
        return false;
    const std::vector<std::string> strings = QuotedStrings(text, length);
    if (strings.empty())
        return false;
    int width = 0, height = 0, colours = 0, perPixel = 0;
    // Width, height, number of colours and characters per pixel must all be there; anything after
    // the fourth number is ignored.
    if (std::sscanf(strings[0].c_str(), "%d %d %d %d", &width, &height, &colours, &perPixel) != 4)
        return false;
    // The count must match exactly: "16 16 2 1" calls for 1 + 2 + 16 = 19 strings. The limits come
    // before the sum, which therefore stays at 1281 or less, and the match makes the indices in
    // both loops valid.
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024 || colours <= 0 || colours > 256 ||
        perPixel != 1 || strings.size() != static_cast<std::size_t>(1 + colours + height))
        return false;
    // Colour lines: "<code> c <colour>", a hex colour of six digits at least.
    for (int c = 1; c <= colours; ++c)
    {
        const std::string& line = strings[c];
        // Character 4 is where the colour begins. In a line of exactly four characters that index
        // reads the string's terminating zero, which is allowed. "a c #FF0000" has 11 characters:
        // the code, " c ", the # and six digits.
        if (line.size() < 4 || (line[4] == '#' && line.size() < 11))
            return false;
    }
    // The pixel rows follow the header and the colour lines. With one character per pixel, a row's
    // length is the image's width.
    for (std::size_t row = 1 + colours; row < strings.size(); ++row)
        if (strings[row].size() != static_cast<std::size_t>(width))
            return false;
    return true;
}

// The comparison uses <= on purpose: is_sorted fails when an element compares before its
// predecessor, so two equal numbers in a row fail too. The result is true for strictly rising
// numbers, which means duplicates are caught as well as misplaced rows.
bool CRawMessageGuard::TableIsOrdered()
{
    return std::is_sorted(std::begin(kMessages), std::end(kMessages),
                          [](const Entry& a, const Entry& b) { return a.message <= b.message; });
}

const CRawMessageGuard::Entry* CRawMessageGuard::Find(int message)
{
    const auto end = std::end(kMessages);
    // Finds the first row whose number is not below the message; for an unlisted message this is a
    // later row or the end, so the number has to be compared once more.
    const auto it = std::lower_bound(std::begin(kMessages), end, message,
                                     [](const Entry& e, int m) { return e.message < m; });
    return (it != end && it->message == message) ? &*it : nullptr;
}

// Estimates the memory needed to load a regular file, 0 when the path names none. AllocationBound
// uses it to raise the cap on SCI_ALLOCATE for a file that really takes up that much.
long CRawMessageGuard::RoomForFile(const std::string& path)
{
    struct stat status{};
    // The system call would stop at a zero byte and look at another, shorter path. Folders, pipes
    // and devices are turned down because their size says nothing about what loading them takes.
    if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    // Takes the smaller of the stated size and the space really occupied; st_blocks counts units
    // of 512 bytes. A sparse file can state many gigabytes while occupying almost nothing, and
    // would otherwise raise the bound at no cost.
    const std::uint64_t held = std::min<std::uint64_t>(static_cast<std::uint64_t>(status.st_size),
                                                       static_cast<std::uint64_t>(status.st_blocks) * 512);
    constexpr std::uint64_t kSlack = 1 << 20;
    // Twice the bytes, an eighth more on top and 1 MiB: 8,000,000 bytes held give 16,000,000 +
    // 2,000,000 + 1,048,576 = 19,048,576. An empty file still gets the 1 MiB.
    const std::uint64_t room = 2 * held + 2 * held / 8 + kSlack;
    // Capped before the conversion, so a huge file gives INT_MAX and not a value that wraps.
    return static_cast<long>(std::min<std::uint64_t>(room, INT_MAX));
}

// Returns 0 so that Send can report and leave in one statement. The caller cannot tell this from a
// message that answered 0; the reason stands in the debug output alone.
long CRawMessageGuard::Refuse(int message, const std::string& why)
{
    Platform::DebugOutput("wxScintilla: message " + std::to_string(message) + " refused: " + why);
    return 0;
}

// Turns both arguments into the two integers the component takes. wParam comes first, because byte
// counts, style lengths and result sizes for lParam are worked out from it. Strings are checked
// here and not in Admits, and each refusal leaves before the message itself is sent with its final
// parameters.
long CRawMessageGuard::Send(wxStyledTextCtrl& control, int message, const RawArg& wParam, const RawArg& lParam,
                              int lengthForEncode)
{
    const Entry* entry = Find(message);
    const Param wKind = entry ? entry->wParam : Param::Number;
    const Param lKind = entry ? entry->lParam : Param::Number;
    // Declared ahead of w and l, which may hold addresses inside it, and alive until the final
    // call has returned.
    Prepared held;

    long w = 0;
    switch (wKind)
    {
    case Param::Text:
    case Param::EncodeSource:
        if (!IsText(wParam))
            return Refuse(message, "wParam must be a string");
        // The component would read as many bytes as were set for encoding, so that number must not
        // exceed the string. A negative value sets no length, and the string is then read up to
        // its terminating zero.
        if (wKind == Param::EncodeSource && lengthForEncode >= 0 &&
            static_cast<std::size_t>(lengthForEncode) > wParam.length)
            return Refuse(message, "the length set for encoding exceeds the string");
        held.wText.assign(wParam.text, wParam.length);
        w = reinterpret_cast<long>(held.wText.c_str());
        break;
    default:
        w = AsNumber(wParam);
        break;
    }

    long l = 0;
    switch (lKind)
    {
    // Refused whatever the value, 0 included, so these messages cannot be sent through here at
    // all.
    case Param::Address:
        return Refuse(message, "its parameter is an address, which a script cannot give");
    case Param::Xpm:
        if (!IsText(lParam) || !IsXpmText(lParam.text, lParam.length))
            return Refuse(message, "lParam must be an image in the XPM text form");
        held.lText.assign(lParam.text, lParam.length);
        l = reinterpret_cast<long>(held.lText.c_str());
        break;
    case Param::Text:
    case Param::ListText:
    case Param::ShortText:
    case Param::TextCount:
    case Param::TextCountOrNul:
    case Param::MarginStyles:
    case Param::AnnotationStyles:
    {
        if (!IsText(lParam))
            return Refuse(message, "lParam must be a string");
        std::size_t needed = 0;
        // The count in wParam says how much the component reads: 5 with "abc" is refused below, 2
        // with "abc" is fine. For the target messages -1 means up to the terminating zero, which
        // the copy has, so nothing more is needed.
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
        if (lKind == Param::ListText && lParam.length == 0)
            return Refuse(message, "the list has no items");
        if (lKind == Param::ShortText && lParam.length > kShortTextBytes)
            return Refuse(message, "the string is longer than " + std::to_string(kShortTextBytes) + " bytes");
        // Longer strings are accepted; the component leaves the rest unread.
        if (needed > lParam.length)
            return Refuse(message, "the string is shorter than the message reads");
        held.lText.assign(lParam.text, lParam.length);
        l = reinterpret_cast<long>(held.lText.c_str());
        break;
    }
    case Param::Result:
    case Param::ResultCount:
    {
        if (!IsText(lParam))
        {
            // A zero (or nil) asks the component for the size it would write.
            if (!lParam.isText && lParam.number != 0)
                return Refuse(message, "lParam must be a string buffer or 0");
            break;
        }
        // Sent once with a null buffer to learn the size, then again at the end to fill it. The
        // script's string is merely the sign that a buffer is wanted: its bytes and length are not
        // used, and it is not written to.
        long size = static_cast<long>(control.SendMsg(message, w, 0));
        if (lKind == Param::ResultCount)
        {
            // The component writes wParam bytes whatever the document holds.
            if (wParam.isText || w < 0)
                return Refuse(message, "wParam must be a byte count");
            // Asking for 1000 bytes of a 21-byte text lowers w to 21 and gives a buffer of 22;
            // asking for 5 keeps 5 and gives 6.
            w = std::min(w, size);
            size = w;
        }
        // The extra byte leaves room for a terminating zero, and a negative size counts as 0, so
        // the buffer has at least one byte. It goes away when Send returns: the caller gets the
        // message's return value, not the text.
        held.buffer.assign(static_cast<std::size_t>(std::max(0L, size)) + 1, '\0');
        l = reinterpret_cast<long>(held.buffer.data());
        break;
    }
    // The file name beside SCI_ALLOCATE ends up here too: it served to set the bound in Admits,
    // and the component receives 0 in its place.
    default:
        l = AsNumber(lParam);
        break;
    }
    return static_cast<long>(control.SendMsg(message, static_cast<wxUIntPtr>(w), static_cast<wxIntPtr>(l)));
}
