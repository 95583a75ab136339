#include "modules/qmsave/ControlSaver.h"

#include <algorithm>
#include <cstring>

#include "modules/qmsave/ReplaceDoor.h"
#include "modules/qmsave/TextFileReader.h"

namespace
{
// The editing component's message numbers (its interface is fixed).
enum : int
{
    SCI_GETLENGTH = 2006,
    SCI_LINEFROMPOSITION = 2166
};

const char kBom[] = "\xEF\xBB\xBF";
const char kLeftAsItWas[] = "the file is left as it was";
const char kPartlyWritten[] = "the file is now partly written";
const char kDocumentChanged[] = "the document changed while it was saved";

// A call into Lua that raised: its error is on the stack.
struct SViewError
{
};

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The offset of the first byte that is no ASCII, from `at` on.
std::size_t AsciiRun(const unsigned char* bytes, std::size_t at, std::size_t length)
{
    while (at + 8 <= length)
    {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, sizeof word);
        if (word & 0x8080808080808080ULL)
            break;
        at += 8;
    }
    while (at < length && bytes[at] < 0x80)
        ++at;
    return at;
}

// UTF-8 to Latin-1, appended to `out` when given; `converted` counts the
// Latin-1 bytes. Returns the offset of the first character Latin-1 cannot
// hold, or `length` when there is none.
std::size_t ToLatin1(const char* text, std::size_t length, std::string* out, std::uint64_t& converted)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t at = 0;
    while (at < length)
    {
        const std::size_t run = AsciiRun(bytes, at, length);
        if (out)
            out->append(text + at, run - at);
        converted += run - at;
        at = run;
        if (at == length)
            break;
        const unsigned char lead = bytes[at];
        if ((lead != 0xC2 && lead != 0xC3) || at + 1 == length || !IsContinuation(bytes[at + 1]))
            return at;
        if (out)
            out->push_back(static_cast<char>(((lead & 0x03) << 6) | (bytes[at + 1] & 0x3F)));
        ++converted;
        at += 2;
    }
    return length;
}

std::string Joined(const std::string& reason, const char* consequence)
{
    return reason + "; " + consequence;
}
}

CControlSaver::CControlSaver(lua_State* L, const SLuaSlots& slots) : m_L(L), m_slots(slots), m_top(lua_gettop(L))
{
}

long CControlSaver::Send(int message, long wParam)
{
    lua_pushvalue(m_L, m_slots.sendMsg);
    lua_pushvalue(m_L, m_slots.view);
    lua_pushinteger(m_L, message);
    lua_pushnumber(m_L, static_cast<lua_Number>(wParam));
    lua_pushnumber(m_L, 0);
    if (lua_pcall(m_L, 4, 1, 0) != 0)
        throw SViewError();
    const long answer = static_cast<long>(lua_tonumber(m_L, -1));
    lua_pop(m_L, 1);
    return answer;
}

// The piece stays on the stack until the next fetch replaces it; the fetch
// function has checked that it is a string of the length asked for.
CControlSaver::SPiece CControlSaver::Fetch(std::int64_t from, std::int64_t to, bool wholeCharacters)
{
    lua_settop(m_L, m_top);
    lua_pushvalue(m_L, m_slots.fetch);
    lua_pushvalue(m_L, m_slots.getBytes);
    lua_pushvalue(m_L, m_slots.view);
    lua_pushnumber(m_L, static_cast<lua_Number>(from));
    lua_pushnumber(m_L, static_cast<lua_Number>(to));
    if (lua_pcall(m_L, 4, 1, 0) != 0)
        throw SViewError();
    SPiece piece;
    piece.bytes = lua_tolstring(m_L, -1, &piece.length);
    if (wholeCharacters)
        piece.length = CTextFileReader::WholeSequences(piece.bytes, piece.length);
    return piece;
}

// The interpreter's collector takes a step of the same size after any
// allocation, however large: left alone, the pieces would pile up as
// garbage to the size of the whole text before a cycle ends.
void CControlSaver::Collect(std::size_t bytes)
{
    lua_settop(m_L, m_top);
    lua_pushvalue(m_L, m_slots.collect);
    lua_pushnumber(m_L, static_cast<lua_Number>(bytes / 1024));
    if (lua_pcall(m_L, 1, 0, 0) != 0)
        throw SViewError();
}

// The program's answer, through the door pushed before the file was opened.
bool CControlSaver::MayReplace()
{
    std::string reason;
    const CReplaceCheck::EAnswer answer = CReplaceDoor::Ask(m_L, m_slots.door, m_slots.path, reason);
    if (answer == CReplaceCheck::EAnswer::DocumentChanged)
        m_changed = true;
    if (answer == CReplaceCheck::EAnswer::Failed)
        m_checkFailed = CReplaceCheck::FailureText(reason);
    return answer == CReplaceCheck::EAnswer::Replace;
}

// A piece cut inside a character at the end of the text is a character
// Latin-1 cannot hold.
bool CControlSaver::CheckLatin1(std::int64_t length, std::uint64_t& converted)
{
    converted = 0;
    for (std::int64_t from = 0; from < length;)
    {
        const std::int64_t to = std::min<std::int64_t>(from + static_cast<std::int64_t>(kPiece), length);
        const SPiece piece = Fetch(from, to, to < length);
        const std::size_t bad = ToLatin1(piece.bytes, piece.length, nullptr, converted);
        if (bad < piece.length || piece.length == 0)
        {
            const long line = Send(SCI_LINEFROMPOSITION, static_cast<long>(from + static_cast<std::int64_t>(bad))) + 1;
            m_reason = "line " + std::to_string(line) + " holds a character that Latin-1 cannot hold; " + kLeftAsItWas;
            m_kind = "latin1";
            return false;
        }
        from += static_cast<std::int64_t>(piece.length);
        Collect(piece.length);
    }
    return true;
}

// False when the text is no longer the one counted before the file was
// opened (a finaliser run by a collector step may edit the view): a piece
// that no longer converts whole, or a length that moved.
bool CControlSaver::WriteText(CFileReplace& replace, std::int64_t length, EEncoding encoding, std::uint64_t total)
{
    std::uint64_t done = 0;
    if (encoding == EEncoding::Utf8Bom)
    {
        if (!replace.Write(kBom, 3))
            return true;
        done = 3;
    }
    const bool latin1 = encoding == EEncoding::Latin1;
    for (std::int64_t from = 0; from < length;)
    {
        // A text cut short meanwhile has no piece to give.
        if (from > 0 && Send(SCI_GETLENGTH, 0) != length)
            return false;
        const std::int64_t to = std::min<std::int64_t>(from + static_cast<std::int64_t>(kPiece), length);
        const SPiece piece = Fetch(from, to, latin1 && to < length);
        const char* bytes = piece.bytes;
        std::size_t count = piece.length;
        if (latin1)
        {
            m_converted.clear();
            std::uint64_t converted = 0;
            if (ToLatin1(piece.bytes, piece.length, &m_converted, converted) < piece.length || piece.length == 0)
                return false;
            bytes = m_converted.data();
            count = m_converted.size();
        }
        if (!replace.Write(bytes, count))
            return true;
        from += static_cast<std::int64_t>(piece.length);
        done += count;
        Collect(piece.length);
        m_progress(done, total);
    }
    return Send(SCI_GETLENGTH, 0) == length;
}

// The reason in the suite's words. A file refused before anything was
// created needs no word on what became of it.
void CControlSaver::Refuse(const SReplaceOutcome& outcome)
{
    m_reason = outcome.ErrorText();
    if (outcome.result == EReplaceResult::FolderRefused)
        m_kind = "folder";
    else if (outcome.result == EReplaceResult::WriteFailed || outcome.result == EReplaceResult::Replaced ||
             outcome.result == EReplaceResult::Kept)
        m_reason = Joined(m_reason, outcome.partlyWritten ? kPartlyWritten : kLeftAsItWas);
    if (outcome.result == EReplaceResult::Kept)
        m_kind = "changed";
}

CControlSaver::EOutcome CControlSaver::Save(const std::string& path, EEncoding encoding, EReplaceMode mode)
{
    try
    {
        const std::int64_t length = std::max<long>(Send(SCI_GETLENGTH, 0), 0);
        std::uint64_t total = static_cast<std::uint64_t>(length) + (encoding == EEncoding::Utf8Bom ? 3 : 0);
        if (encoding == EEncoding::Latin1 && !CheckLatin1(length, total))
        {
            lua_settop(m_L, m_top);
            return EOutcome::Refused;
        }
        const SReplaceOutcome outcome = Replace(path, mode, length, encoding, total);
        lua_settop(m_L, m_top);
        if (m_changed || !m_checkFailed.empty())
        {
            m_reason = Joined(m_changed ? std::string(kDocumentChanged) : m_checkFailed,
                              m_partlyWritten ? kPartlyWritten : kLeftAsItWas);
            return EOutcome::Refused;
        }
        if (outcome.Done())
            return EOutcome::Saved;
        Refuse(outcome);
        return EOutcome::Refused;
    }
    catch (const SViewError&)
    {
        // The error goes just above what the caller left.
        lua_insert(m_L, m_top + 1);
        lua_settop(m_L, m_top + 1);
        return EOutcome::ViewFailed;
    }
}

// The replacement is committed here or discarded as this frame goes, on
// every path; a text that changed meanwhile is never committed.
SReplaceOutcome CControlSaver::Replace(const std::string& path, EReplaceMode mode, std::int64_t length,
                                       EEncoding encoding, std::uint64_t total)
{
    CFileReplace replace(path, mode);
    replace.AskBeforeReplacing([this] { return MayReplace(); });
    try
    {
        if (replace.Reserve(total) && !WriteText(replace, length, encoding, total))
        {
            m_changed = true;
            m_partlyWritten = replace.OldTextTouched();
            replace.Discard();
            return replace.Outcome();
        }
    }
    catch (const SViewError&)
    {
        m_partlyWritten = replace.OldTextTouched();
        throw;
    }
    if (!replace.Outcome().Done())
        return replace.Outcome();
    const SReplaceOutcome outcome = replace.Commit();
    m_written = replace.Written();
    return outcome;
}
