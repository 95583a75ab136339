#pragma once

// The semantic value of every token and of a function name being built. It
// sits on the parser's stack, which grows by plain copies, so it stays a
// trivial type: the text points into the scanned buffer, or into the
// session's store for joined names.
struct OutlineToken
{
    int line;            // the scanner's line counter right after the token
    int length;          // of text; 0 for tokens whose text is never read
    const char* text;
};
