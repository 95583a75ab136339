#pragma once

// A set of bytes, asked by table lookup: lexers ask several such questions
// of every byte they read.
class CharacterSet
{
public:
    enum Ranges
    {
        kNone = 0,
        kLetters = 1, // the ASCII letters
        kDigits = 2   // the ASCII digits
    };

    constexpr explicit CharacterSet(const char* members, int ranges = kNone)
    {
        for (const char* c = members; *c; ++c)
            m_members[static_cast<unsigned char>(*c)] = true;
        for (int c = 0; c < 256; ++c)
        {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            const bool digit = c >= '0' && c <= '9';
            if (((ranges & kLetters) && letter) || ((ranges & kDigits) && digit))
                m_members[c] = true;
        }
    }

    // c is a byte value (0-255) as the lexers read them.
    bool Contains(int c) const { return m_members[c & 0xFF]; }

private:
    bool m_members[256] = {};
};
