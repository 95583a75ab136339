#pragma once

#include <cstddef>
#include <string>

#include "scripting/QuillmereConstants.h"

class wxStyledTextCtrl;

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
// document, an image of a size the component keeps) is refused. Messages not
// in the table take numbers.
class CScintillaMessages
{
public:
    enum class Param
    {
        Number,         // a plain number
        Text,           // a nul-terminated string the component reads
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

    struct Entry
    {
        int message;
        Param wParam;
        Param lParam;
    };

    // The table entry of a message; null for messages that take numbers.
    static const Entry* Find(int message);
    // Whether the table is in strictly ascending order, as Find's search needs.
    static bool TableIsOrdered();

    // Sends a script's message to the component, checked against the table.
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

    // Reports a refused message on the debug output; returns 0.
    static long Refuse(int message, const std::string& why);
};
