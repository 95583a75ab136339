#pragma once

#include "editor/lexers/LexerModule.h"

// The program's lexers.
extern const LexerModule lmGcc;
extern const LexerModule lmFif;
extern const LexerModule lmSvn;
extern const LexerModule lmCppCheck;
extern const LexerModule lmABAP;
extern const LexerModule lmBiB;
extern const LexerModule lmCMake;

// A colour hook of the gcc or cppcheck lexer: given the position of a line's
// first character and the line's text (line end included), returns the line's
// style and may mark a file-link span (start offset and length within the line).
using OutputColourFunction = int (*)(int lineStart, const char* line, unsigned int& spanStart,
                                     unsigned int& spanLength);

void SetGccColourFunction(OutputColourFunction hook);
void SetCppCheckColourFunction(OutputColourFunction hook);
