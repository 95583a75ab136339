#pragma once

#include <cstddef>
#include <string>
#include <wx/string.h>

// Turns the bytes of one output stream into whole lines of text, however the
// bytes arrive: a line is given once its line feed has come (or the stream
// ends), never in two parts.
//
// Lines are split as bytes and then decoded: a byte-order mark at the start
// of the stream is dropped, a line is read as UTF-8, and a line that is not
// valid UTF-8 as Latin-1, so no byte is ever lost. A carriage return before
// the line feed stays. A line longer than kMaxLine bytes is given in pieces
// of that size (each cut before a UTF-8 sequence, and given a line feed).
//
// Output meant for plugins is decoded instead as Lua text is (KeepBytes,
// CLuaText), so that converting it back gives the very bytes of the line.
class COutputLineSplitter
{
public:
    static const size_t kMaxLine = 1024 * 1024;

    void KeepBytes() { m_keepBytes = true; }

    // Takes more bytes; appends every line they complete, with its line feed.
    void Add(const char* bytes, size_t size, wxString& text);
    // Appends what is left: the last line when the stream did not end it.
    void Flush(wxString& text);

private:
    void Emit(const char* begin, size_t size, wxString& text);
    void EmitPieces(const char* begin, size_t size, wxString& text);
    void Decode(const char* begin, size_t size, wxString& text) const;
    static bool DecodeUtf8(const char* begin, size_t size, std::wstring& wide);

    std::string m_tail;
    bool m_atStart = true;
    bool m_keepBytes = false;
};
