/*
 * Buffers the bytes of one output stream in m_tail and appends decoded text to the caller's string
 * as lines are completed. Add settles the byte-order mark first, then passes everything up to the
 * last line feed to Emit and keeps the rest for the next call. Emit cuts overlong lines through
 * EmitPieces, and the text goes through Decode. Flush comes last, when no more bytes will arrive.
 */
#include "rundebug/OutputLineSplitter.h"

#include <algorithm>
#include <cstring>

#include "platform/LuaText.h"

namespace
{
const char kByteOrderMark[] = "\xEF\xBB\xBF";
const size_t kByteOrderMarkSize = 3;

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}

void COutputLineSplitter::Add(const char* bytes, size_t size, wxString& text)
{
    m_tail.append(bytes, size);
    if (m_atStart)
    {
        // The mark may itself arrive in pieces.
        const size_t seen = std::min(m_tail.size(), kByteOrderMarkSize);
        // Too few bytes to decide: they stay in m_tail, and m_atStart stays set, until a later Add
        // or Flush.
        if (m_tail.compare(0, seen, kByteOrderMark, seen) == 0 && seen < kByteOrderMarkSize)
            return;
        if (seen == kByteOrderMarkSize && m_tail.compare(0, seen, kByteOrderMark) == 0)
            m_tail.erase(0, kByteOrderMarkSize);
        m_atStart = false;
    }

    const size_t lastFeed = m_tail.rfind('\n');
    if (lastFeed != std::string::npos)
    {
        Emit(m_tail.data(), lastFeed + 1, text);
        m_tail.erase(0, lastFeed + 1);
    }
    // No line feed is left in m_tail here, so it is one unfinished line; cutting it now bounds
    // what is held between calls.
    if (m_tail.size() > kMaxLine)
    {
        // Only whole pieces go now; the rest waits for its line feed.
        size_t taken = 0;
        while (m_tail.size() - taken > kMaxLine)
        {
            size_t cut = kMaxLine;
            // If a three-byte character starts at offset 1048575, the byte at 1048576 is a
            // continuation, so cut steps back to 1048575 and the character opens the next piece.
            // The lower bound keeps a long run of such bytes, which is not UTF-8, from moving the
            // cut further.
            while (cut > kMaxLine - 4 && IsContinuationByte(m_tail[taken + cut]))
                --cut;
            Decode(m_tail.data() + taken, cut, text);
            text += wxT('\n');
            taken += cut;
        }
        m_tail.erase(0, taken);
    }
}

void COutputLineSplitter::Flush(wxString& text)
{
    if (m_atStart && m_tail.compare(0, kByteOrderMarkSize, kByteOrderMark) == 0)
        m_tail.erase(0, kByteOrderMarkSize);
    m_atStart = false;
    if (!m_tail.empty())
        Emit(m_tail.data(), m_tail.size(), text);
    m_tail.clear();
}

// Complete lines (the last one may lack its feed at the stream's end).
void COutputLineSplitter::Emit(const char* begin, size_t size, wxString& text)
{
    // A block this short cannot hold an overlong line, so its lines are decoded together.
    if (size <= kMaxLine)
    {
        Decode(begin, size, text);
        return;
    }
    const char* end = begin + size;
    while (begin < end)
    {
        const char* feed = static_cast<const char*>(std::memchr(begin, '\n', end - begin));
        const char* lineEnd = feed ? feed + 1 : end;
        EmitPieces(begin, lineEnd - begin, text);
        begin = lineEnd;
    }
}

void COutputLineSplitter::EmitPieces(const char* begin, size_t size, wxString& text)
{
    while (size > kMaxLine)
    {
        size_t cut = kMaxLine;
        while (cut > kMaxLine - 4 && IsContinuationByte(begin[cut]))
            --cut;
        Decode(begin, cut, text);
        text += wxT('\n');
        begin += cut;
        size -= cut;
    }
    Decode(begin, size, text);
}

// UTF-8 where the bytes are valid UTF-8, line by line Latin-1 where not.
void COutputLineSplitter::Decode(const char* begin, size_t size, wxString& text) const
{
    if (size == 0)
        return;
    if (m_keepBytes)
    {
        text += CLuaText::ToWx(begin, size);
        return;
    }
    thread_local std::wstring wide;
    // One invalid byte fails the whole block; the loop below then retries each line, so only the
    // bad lines become Latin-1.
    if (DecodeUtf8(begin, size, wide))
    {
        text.append(wide.data(), wide.size());
        return;
    }
    const char* end = begin + size;
    while (begin < end)
    {
        const char* feed = static_cast<const char*>(std::memchr(begin, '\n', end - begin));
        const char* lineEnd = feed ? feed + 1 : end;
        // The unsigned pointers matter: byte 0xE9 must widen to U+00E9, not to a negative value.
        if (!DecodeUtf8(begin, lineEnd - begin, wide))
            wide.assign(reinterpret_cast<const unsigned char*>(begin), reinterpret_cast<const unsigned char*>(lineEnd));
        text.append(wide.data(), wide.size());
        begin = lineEnd;
    }
}

// Strict UTF-8 (no overlong forms, surrogates or values past U+10FFFF);
// false at the first invalid sequence.
bool COutputLineSplitter::DecodeUtf8(const char* begin, size_t size, std::wstring& wide)
{
    // Each sequence gives one character from at least one byte, so size is enough room; the end
    // trims it.
    wide.resize(size);
    const auto* in = reinterpret_cast<const unsigned char*>(begin);
    const auto* end = in + size;
    wchar_t* out = &wide[0];
    while (in < end)
    {
        const unsigned c = *in;
        if (c < 0x80)
        {
            *out++ = static_cast<wchar_t>(c);
            ++in;
            continue;
        }
        int length;
        unsigned value;
        unsigned lowest;
        if ((c & 0xE0) == 0xC0)
            length = 2, value = c & 0x1F, lowest = 0x80;
        else if ((c & 0xF0) == 0xE0)
            length = 3, value = c & 0x0F, lowest = 0x800;
        else if ((c & 0xF8) == 0xF0)
            length = 4, value = c & 0x07, lowest = 0x10000;
        else
            return false;
        if (end - in < length)
            return false;
        for (int i = 1; i < length; ++i)
        {
            if ((in[i] & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (in[i] & 0x3F);
        }
        // The bytes C0 AF give 0x2F, below the 0x80 a two-byte form must reach, so they are
        // refused.
        if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        *out++ = static_cast<wchar_t>(value);
        in += length;
    }
    wide.resize(out - &wide[0]);
    return true;
}
