/*
 * Runs a lexer over an in-memory document and turns the outcome into values a test can compare: a
 * string of style characters or a list of fold levels. Colour and FoldLevels each build a fresh
 * document from the job's text and hand it to RunWhole, so no state passes between calls. The
 * other helpers change a text's line ends and widen its expected styles to match.
 */
#include "LexerTestSupport.h"

#include "editor/lexers/LexerCatalogue.h"
#include "editor/lexers/LexerInstance.h"
#include "editor/lexers/LexerModule.h"

namespace lextest
{
std::string StyleString(const StringLexDocument& document)
{
    std::string styles;
    for (char s : document.Styles())
    {
        // The cast keeps a style above 127 from going negative where char is signed; style 12
        // becomes 'a' + 2, which is 'c'.
        const int style = static_cast<unsigned char>(s);
        styles += static_cast<char>(style < 10 ? '0' + style : 'a' + style - 10);
    }
    return styles;
}

void RunWhole(StringLexDocument& document, const Job& job)
{
    LexerInstance lexer(*LexerCatalogue::Find(job.lexer));
    for (const auto& list : job.lists)
        lexer.SetWordList(list.first, list.second.c_str());
    for (const auto& property : job.properties)
        document.SetProperty(property.first, property.second);
    lexer.Run(document, 0, document.Length(), 0, true);
}

std::string Colour(const Job& job)
{
    StringLexDocument document(job.text);
    RunWhole(document, job);
    return StyleString(document);
}

std::vector<int> FoldLevels(const Job& job)
{
    StringLexDocument document(job.text);
    RunWhole(document, job);
    std::vector<int> levels;
    for (Sci_Position line = 0; line < document.LineCount(); ++line)
        levels.push_back(document.GetLevel(line));
    return levels;
}

std::string WithCrLf(const std::string& text)
{
    std::string result;
    for (char c : text)
    {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

std::string WithCr(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
    {
        if (c == '\n')
            c = '\r';
    }
    return result;
}

std::string StylesWithCrLf(const std::string& text, const std::string& styles)
{
    std::string result;
    // Stops at the shorter input; "a\nb" with styles "010" gives "0110".
    for (std::size_t i = 0; i < text.size() && i < styles.size(); ++i)
    {
        if (text[i] == '\n')
            result += styles[i];
        result += styles[i];
    }
    return result;
}
}
