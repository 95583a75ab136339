#pragma once

#include <string>

class wxChoice;
class wxSlider;
class wxSpinCtrl;

// How the settings pages read the store and show what they read.
//
// The store has no defaults of its own, and a page must never fail on a
// user's file: a key that is missing, or whose value cannot be read as the
// type the page reads it as, gives the shipped default's value instead (the
// fallback, which is the control's construction value, when the defaults
// lack it as well), and one line naming the key goes to the Plugins Output
// view. The page shows that value and writes it on Apply, which mends the
// store. Other errors (no store at all) reach the caller.
class CPageSettings
{
public:
    static int GetInt(const std::string& key, int fallback);
    static bool GetBoolean(const std::string& key, bool fallback);
    static std::string GetString(const std::string& key, const std::string& fallback);

    // A stored value outside a control's range shows clamped to the range;
    // one outside a choice's entries shows entry 0.
    static void Show(wxSpinCtrl* spin, int value);
    static void Show(wxSlider* slider, int value);
    static void Show(wxChoice* choice, int value);
};
