#pragma once

// Positions as the editing component counts them: byte offsets into the document.
using Sci_Position = int;
using Sci_PositionU = unsigned int;

// The document a lexer works on: its bytes, its styles, its lines, its fold
// levels, its line states and its lexer properties. One implementation reads an editing control,
// another a plain string, so that the lexers run the same with or without a display.
class LexDocument
{
public:
    virtual ~LexDocument() = default;

    // The whole text as one contiguous block, valid while the lexer runs.
    virtual const char* Text() const = 0;
    virtual Sci_Position Length() const = 0;

    virtual int StyleAt(Sci_Position pos) const = 0;
    // Writes styles for [start, start + length).
    virtual void SetStyles(Sci_Position start, Sci_Position length, const char* styles) = 0;

    virtual Sci_Position LineFromPosition(Sci_Position pos) const = 0;
    // Start of the line; the document length for lines past the last one.
    virtual Sci_Position LineStart(Sci_Position line) const = 0;

    virtual int GetLevel(Sci_Position line) const = 0;
    virtual void SetLevel(Sci_Position line, int level) = 0;

    // What a lexer keeps about the end of a line for styling that resumes
    // on the next one (0 until set).
    virtual int GetLineState(Sci_Position line) const = 0;
    virtual void SetLineState(Sci_Position line, int state) = 0;

    virtual int GetPropertyInt(const char* key, int defaultValue) const = 0;
};
