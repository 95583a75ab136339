#pragma once

#include <cstddef>
#include <string>

#include "base/QuillmereConstants.h"

class wxStyledTextCtrl;
class wxScintilla;

// Message numbers of the editing component that the program itself handles
// or refers to by number, from the scripting module's constants table.
using qmc::SCI_GETSELECTIONSTART;
using qmc::SCI_CALLTIPSHOW;
using qmc::SCI_SETLENGTHFORENCODE;
using qmc::SCI_ENCODEDFROMUTF8;
using qmc::SCI_MARGINGETTEXT;
using qmc::SCI_ANNOTATIONGETTEXT;
using qmc::SCI_SETLEXER;
using qmc::SCI_GETLEXER;
using qmc::SCI_COLOURISE;
using qmc::SCI_SETPROPERTY;
using qmc::SCI_SETKEYWORDS;
using qmc::SCI_SETLEXERLANGUAGE;
using qmc::SCI_GETSTYLEBITSNEEDED;
using qmc::SCI_GETLEXERLANGUAGE;
using qmc::SCI_DESCRIBEKEYWORDSETS;
using qmc::SCI_CALLTIPSHOWEXT;

// One parameter of a raw message as it arrives from a script: a number, or a
// string of bytes (which the script owns and which is never written to).
struct RawArg
{
    bool isText = false;
    long number = 0;
    const char* text = nullptr; // null for a text argument given as nil
    std::size_t length = 0;

    static RawArg Number(long value);
    // A nul-terminated string (null allowed).
    static RawArg Text(const char* text);
    static RawArg Bytes(const char* bytes, std::size_t length);
};

// The table of what each message of the editing component does with its two
// parameters, and the one door through which raw messages from scripts reach
// the component. A message that reads a string gets a private copy of it; a
// message that writes a string gets a private buffer of the size it needs; a
// message whose parameter is an address of something else (a structure, a
// document, an image of a size the component keeps) is refused. Numbers the
// component uses as a line, position, style, selection or list index without
// checking them, or as a size it allocates for, are checked against the
// control at call time (Admits); a string is never taken for a number.
// Messages not in the table take any numbers.
class CRawMessageGuard
{
public:
    enum class Param
    {
        Number,         // any number
        Line,           // a line of the document
        Position,       // a position in the document, its end included
        PositionOrEnd,  // as Position, or -1 for the end (or the caret, as the message says)
        Span,           // a byte count from the other parameter's position, within the document
        Length,         // a byte count within the document's length
        Entered,        // a byte count of the text just before the caret
        Style,          // a style number, 0..255
        StyleOffset,    // added to style bytes 0..255, the sums within the styles the component holds
        StyleBits,      // a count of style bits, 0..8
        KeyList,        // a keyword list number, 0..8
        Indicator,      // an indicator number, 0..35
        Selection,      // the index of an existing selection
        Extent,         // a column, pixel or cache size the component allocates or loops for, 0..65535
        ScrollColumns,  // columns to scroll sideways: -65535 up to what keeps the view's offset drawable
        LineDelta,      // lines to scroll, at most the document's line count either way
        Zoom,           // a point size the fonts are made at, -10..1000
        ZoomStep,       // points added to every font, -10..20 as the component's own zooming allows
        Height,         // pixels added to every line's height, 0..1000
        Separator,      // a character that separates list items, 1..127
        CacheLevel,     // how many line layouts the component keeps, 0..3
        CodePage,       // 65001 (UTF-8) only: the toolkit converts all text as UTF-8
        SplitWidth,     // 0 (the view's width), or wxScintilla::kMinSplitWidth..65535 pixels
        Bytes,          // a size to allocate for the text: 0..256 MiB, or what the file the
                        // other parameter names needs (see RoomForFile)
        LoadedFile,     // 0, or the path of the file whose text the allocation is for (the
                        // component is given 0)
        Text,           // a nul-terminated string the component reads
        ListText,       // as Text, not empty: the items of a list to show
        ShortText,      // as Text, at most 32 bytes: the component draws it through a fixed buffer
        TextCount,      // a string of which the component reads wParam bytes
        TextCountOrNul, // as TextCount; wParam -1 reads up to the nul
        MarginStyles,   // style bytes, one per byte of line wParam's margin text
        AnnotationStyles, // style bytes, one per byte of line wParam's annotation
        EncodeSource,   // a string read for the length set by SCI_SETLENGTHFORENCODE
        Xpm,            // an image in the XPM text form, checked whole
        Result,         // a buffer the component fills; 0 asks for the size
        ResultCount,    // a buffer of wParam bytes the component fills
        Address         // never from a script
    };

    // What must hold of the control for the message to be sent at all.
    enum class Need
    {
        Nothing,
        ListShown,  // an autocompletion or user list is shown
        Target,     // the target, held within the document first (see wxScintilla::HoldTarget)
        Never,      // the message makes something a script can neither use nor free
        Faulty      // the component's own handling of the message corrupts its memory
    };

    struct Entry
    {
        int message;
        Param wParam;
        Param lParam;
        Need need = Need::Nothing;
    };

    // Newer than the constants table.
    static constexpr int kStyleSetSizeFractional = 2061;
    static constexpr int kStyleGetSizeFractional = 2062;
    static constexpr int kAllocateExtendedStyles = 2553;

    // The table entry of a message; null for messages that take numbers.
    static const Entry* Find(int message);
    // Whether the table is in strictly ascending order, as Find's search needs.
    static bool TableIsOrdered();

    // Whether the message may be sent with these parameters now: each number
    // within what its kind allows for this control, no string where a number
    // belongs, the message's need met. A refusal is reported (see Refuse).
    static bool Admits(wxScintilla& control, int message, const RawArg& wParam, const RawArg& lParam);
    // Sends a script's message that Admits passed to the component, checked
    // against the table's string kinds.
    // lengthForEncode is the length last set with SCI_SETLENGTHFORENCODE (-1: none).
    // A refused message is not sent; its result is 0.
    static long Send(wxStyledTextCtrl& control, int message, const RawArg& wParam, const RawArg& lParam,
                     int lengthForEncode);

    // Whether the message is a keyboard command: one the component's key
    // map may run, taking no parameters.
    static bool IsKeyCommand(int message);
    // Whether the text is an image in the XPM text form whose every row
    // fits what its header declares (the component trusts the header).
    static bool IsXpmText(const char* text, std::size_t length);

    // The most a script may allocate for a text without naming a file.
    static constexpr long kScriptBytes = 256L << 20;
    // The most an allocation for the text of the file at path may take: its
    // bytes as UTF-8 (each byte at most two, as Latin-1 converts), an eighth
    // more for the edits to come and a piece's slack, within the control's
    // limit. The bytes are those the file holds on disk, so that a sparse
    // file, which costs nothing to make, earns no more than kScriptBytes. 0
    // for what is not a regular file (or a path with a NUL byte).
    static long RoomForFile(const std::string& path);

    // Reports a refused message on the debug output; returns 0.
    static long Refuse(int message, const std::string& why);
};
