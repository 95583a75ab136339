#pragma once

#include <map>
#include <string>
#include <vector>

#include "editor/lexers/LexDocument.h"

// A document held in memory, with no editing control behind it: the lexers
// run on it in tests and benchmarks exactly as they run on a control.
class StringLexDocument : public LexDocument
{
public:
    explicit StringLexDocument(std::string text);

    const char* Text() const override { return m_text.data(); }
    Sci_Position Length() const override { return static_cast<Sci_Position>(m_text.size()); }

    int StyleAt(Sci_Position pos) const override;
    void SetStyles(Sci_Position start, Sci_Position length, const char* styles) override;

    Sci_Position LineFromPosition(Sci_Position pos) const override;
    Sci_Position LineStart(Sci_Position line) const override;
    Sci_Position LineCount() const { return static_cast<Sci_Position>(m_lineStarts.size()); }

    int GetLevel(Sci_Position line) const override;
    void SetLevel(Sci_Position line, int level) override;

    int GetLineState(Sci_Position line) const override;
    void SetLineState(Sci_Position line, int state) override;

    int GetPropertyInt(const char* key, int defaultValue) const override;
    void SetProperty(const std::string& key, const std::string& value) { m_properties[key] = value; }

    // Sets the style of every byte, as if an earlier pass had left it there.
    void FillStyles(int style);
    const std::vector<char>& Styles() const { return m_styles; }

private:
    std::string m_text;
    std::vector<char> m_styles;
    std::vector<Sci_Position> m_lineStarts;
    std::vector<int> m_levels;
    std::vector<int> m_lineStates;
    std::map<std::string, std::string> m_properties;
};
