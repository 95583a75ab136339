#pragma once

#include <string>

// The program's free functions that plugins reach through the scripting
// module (data/members/module.txt). Texts are narrow, in the locale's
// multibyte form. The main frame, where one is needed, is reached through
// IMainFrame.

// The text translated by the catalogs of the current locale; unchanged when
// no catalog translates it.
std::string GetTranslation(const std::string& text);

// The settings dialog, modal over the main frame.
void ShowConfigDialog();

// The symbol information dialog for a symbol and its place, modal over the
// main frame; nothing without a main frame.
void ShowSymbolInfoDialog(const std::string& detail, const std::string& file, int line);

// A failure a plugin must put before the user (a document that was not
// saved, say): a message box with the text, an OK button and the error
// icon, over the main frame when there is one, through the program's one
// message-box door.
void ShowErrorMessage(const std::string& text);

// A way out a plugin offers when it cannot do what was asked as asked (a
// save that needs another encoding, say): a message box with the text, a
// button labelled `proceed` and Cancel, which is the default, so Enter and
// Escape change nothing. True only when the user pressed `proceed`.
bool AskToProceed(const std::string& text, const std::string& proceed);
