#pragma once

#include <wx/string.h>

// The names of keys in shortcut texts, in the two forms the program writes.
//
// The stable form is the one shortcut files hold: function keys F1 to F24,
// keypad digits KP_0 to KP_9, KP_F1 to KP_F4, SPECIAL1 to SPECIAL20,
// LAUNCH_0 to LAUNCH_F, the named keys of the table marked for it, and the
// character itself for printable ASCII and the letters and signs of Latin-1.
// Every name reads back as its key.
//
// The key box form is what the key capture dialog shows, in the names the
// toolkit's accelerator parser reads: F1 to F12, KP_0 to KP_9, SPECIAL1 to
// SPECIAL20, the translated first name of a code among the table's rows
// marked for it, and the character for any other code up to 127. A code
// above 127 without a name has none.
//
// Both forms give an empty text for a code without a key (a modifier alone).
class CKeyNames
{
public:
    static wxString StableName(int code);
    // The key a stable name stands for; 0 for none.
    static int StableCode(const wxString& name);
    static wxString KeyBoxName(int code);

    // Codes below the toolkit's special keys that are characters: printable
    // ASCII and the letters and signs of Latin-1 (the control codes between
    // are no keys).
    static bool IsCharacterKey(int code);
};
