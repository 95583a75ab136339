#pragma once

#include <vector>

#include "editor/lexers/LexDocument.h"

class wxStyledTextCtrl;

// The document of an editing control, as the program's lexers see it. The
// text is read through the control's contiguous character pointer, which
// stays valid while the lexer runs because styling never changes the text.
class ControlLexDocument : public LexDocument
{
public:
    explicit ControlLexDocument(wxStyledTextCtrl& control);

    const char* Text() const override { return m_text; }
    Sci_Position Length() const override { return m_length; }

    int StyleAt(Sci_Position pos) const override;
    void SetStyles(Sci_Position start, Sci_Position length, const char* styles) override;

    Sci_Position LineFromPosition(Sci_Position pos) const override;
    Sci_Position LineStart(Sci_Position line) const override;

    int GetLevel(Sci_Position line) const override;
    void SetLevel(Sci_Position line, int level) override;

    int GetLineState(Sci_Position line) const override;
    void SetLineState(Sci_Position line, int state) override;

    int GetPropertyInt(const char* key, int defaultValue) const override;

private:
    // Line starts from the first line a lexer asks about onwards, found by
    // scanning the text: lexers walk forward line by line, and asking the
    // control for each line would cost a message per line.
    bool InCache(Sci_Position line) const;
    void ExtendCache(Sci_Position line) const;

    wxStyledTextCtrl& m_control;
    mutable Sci_Position m_firstCachedLine = -1;
    mutable std::vector<Sci_Position> m_lineStarts;
    mutable bool m_cacheComplete = false;
    const char* m_text;
    Sci_Position m_length;
};
