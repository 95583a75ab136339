#pragma once

#include <map>
#include <string>
#include <vector>

#include "editor/lexers/StringLexDocument.h"

namespace lextest
{
// One styling job: the text, the keyword lists by index and the lexer properties.
struct Job
{
    int lexer;
    std::string text;
    std::map<int, std::string> lists;
    std::map<std::string, std::string> properties;
};

// Styles of a document, one character per byte: '0'-'9', then 'a' for 10, 'b' for 11...
std::string StyleString(const StringLexDocument& document);

// Runs the lexer over the whole document (colouring and folding).
void RunWhole(StringLexDocument& document, const Job& job);

// Colours and folds the job's text; returns the style string.
std::string Colour(const Job& job);

// The fold levels of the document's lines after a whole run.
std::vector<int> FoldLevels(const Job& job);

// The same text with CR LF line ends, and its expected styles where each CR
// takes the style of the line end after it.
std::string WithCrLf(const std::string& text);
std::string StylesWithCrLf(const std::string& text, const std::string& styles);

// The same text with each line feed a lone carriage return (styles stay as they are).
std::string WithCr(const std::string& text);
}
