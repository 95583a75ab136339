#pragma once

#include <string>

// The program's free functions that plugins reach through the scripting
// module. Texts are narrow, in the locale's multibyte form.

// The text translated by the catalogs of the current locale; unchanged when
// no catalog translates it.
std::string GetTranslation(const std::string& text);

// The settings dialog, modal over the main frame.
void ShowConfigDialog();

// The symbol information dialog for a symbol and its place, modal over the
// main frame; nothing without a main frame.
void ShowSymbolInfoDialog(const std::string& detail, const std::string& file, int line);
