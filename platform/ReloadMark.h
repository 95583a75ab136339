#pragma once

#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/TextEncodings.h"

// The marks a reload leaves in its step of the control's undo history: the
// editing component's container actions, whose tokens the component hands
// back, each as its part of the step is undone or redone. The step is
//
//     Start, the old text going in pieces from its end (each followed by a
//     Cleared mark), the new text's pieces coming (each followed by a Piece
//     mark), End
//
// and is undone from its end, redone from its start. So the first mark
// either way tells that a reload's step is being undone or redone, with the
// length of the text it leads to (End: the old text's; Start: the new
// one's), each Piece and Cleared how far it has come, and the last mark
// that it is done. The component puts each action back whole: a text
// taken out in pieces comes back in pieces, each heard as it comes. The
// Cleared mark met where the control is empty is where it is given room
// for the text to come (the component frees it with a text cleared whole,
// and would grow it again step by step, each step a copy of all of it).
// Both Start and End name the encoding and the line ends the document had
// before the reload and those it has after, which the view gives back, so
// that a save writes the bytes the file had then (a Latin-1 text as
// Latin-1, a byte-order mark kept or left out as it was) and a line the
// user adds ends as the others do.
//
// The encodings are the names the suite's file module reads and writes
// (platform/TextEncodings.h); any other name, or none, is not carried, and
// the side that had it leaves the document's encoding alone. The line ends
// are the component's modes (0 CR LF, 1 CR, 2 LF); any other is not carried
// either. The file module (which compiles this in) makes the marks, as
// container actions of the component; the editor view reads them. Any other
// token (0, or a container action of a plugin's) is no mark: it has no kind,
// carries nothing and counts no bytes, whatever its bits.
namespace ReloadMark
{
enum class EKind
{
    Start,
    End,
    Piece,
    Cleared
};

// A mark's bits, from the highest: the magic that tells a reload's mark,
// its kind, and then for a bound (Start, End) the encodings and line ends
// before and after (two bits each: 0 for none carried) and the length it
// leads to, for the others the bytes moved.
constexpr int kMagic = 0x58000000;
constexpr int kMagicMask = 0x7C000000;
constexpr int kKindShift = 24;
constexpr int kKindMask = 3;
constexpr int kSideMask = 3;
constexpr int kEncodingBeforeShift = 22;
constexpr int kEncodingAfterShift = 20;
constexpr int kLineEndsBeforeShift = 18;
constexpr int kLineEndsAfterShift = 16;
constexpr int kBoundAmountMask = 0xFFFF;
constexpr int kMovedAmountMask = 0xFFFFF;
// The units of a bound's length and of the bytes moved.
constexpr std::uint64_t kBoundUnit = 64 * 1024;
constexpr std::uint64_t kUnit = 1024;
// The line-end modes carried: 0 to kLineEndModes - 1.
constexpr int kLineEndModes = 3;

static_assert(TextEncodings::kCount <= kSideMask, "a side's two bits carry every encoding");

// 1 + the index of a carried name, 0 for any other.
inline int Code(const char* name)
{
    for (int i = 0; name && TextEncodings::kNames[i]; ++i)
        if (std::strcmp(TextEncodings::kNames[i], name) == 0)
            return i + 1;
    return 0;
}

// 1 + a carried line-end mode, 0 for any other.
constexpr int LineEndsCode(int mode)
{
    return mode >= 0 && mode < kLineEndModes ? mode + 1 : 0;
}

// Bytes in units, rounded up, held to the bits that carry them.
inline int Amount(std::uint64_t bytes, std::uint64_t unit, int mask)
{
    const std::uint64_t units = (bytes + unit - 1) / unit;
    return static_cast<int>(units > static_cast<std::uint64_t>(mask) ? mask : units);
}

inline int KindBits(EKind kind)
{
    return kMagic | (static_cast<int>(kind) << kKindShift);
}

// Start or End: the encodings and line-end modes before and after the
// reload, and the length of the text the mark leads to, undone (End) or
// redone (Start), in bytes (in 64 KiB units; what a progress needs).
inline int Bound(EKind kind, const char* before, const char* after, int lineEndsBefore, int lineEndsAfter,
                 std::uint64_t leadsTo)
{
    return KindBits(kind) | (Code(before) << kEncodingBeforeShift) | (Code(after) << kEncodingAfterShift) |
           (LineEndsCode(lineEndsBefore) << kLineEndsBeforeShift) |
           (LineEndsCode(lineEndsAfter) << kLineEndsAfterShift) | Amount(leadsTo, kBoundUnit, kBoundAmountMask);
}

// A piece of `bytes` put in (Piece), or of the old text taken out
// (Cleared).
inline int Moved(EKind kind, std::uint64_t bytes)
{
    return KindBits(kind) | Amount(bytes, kUnit, kMovedAmountMask);
}

inline bool IsMark(int token)
{
    return (token & kMagicMask) == kMagic;
}

// A mark's kind; none for any other token.
inline std::optional<EKind> Kind(int token)
{
    if (!IsMark(token))
        return std::nullopt;
    return static_cast<EKind>((token >> kKindShift) & kKindMask);
}

// Whether the token is a mark that bounds a step (Start, End).
inline bool IsBound(int token)
{
    const std::optional<EKind> kind = Kind(token);
    return kind == EKind::Start || kind == EKind::End;
}

// The bytes a mark counts: those moved, or the length a bound leads to; 0
// for any other token.
inline std::uint64_t Bytes(int token)
{
    if (!IsMark(token))
        return 0;
    return IsBound(token) ? static_cast<std::uint64_t>(token & kBoundAmountMask) * kBoundUnit
                          : static_cast<std::uint64_t>(token & kMovedAmountMask) * kUnit;
}

// The two bits of one side of a bound; 0 for any other token.
inline int SideCode(int token, int shift)
{
    return IsBound(token) ? (token >> shift) & kSideMask : 0;
}

// The encoding one side of a bound names, or null where it carries none.
inline const char* Side(int token, bool after)
{
    const int code = SideCode(token, after ? kEncodingAfterShift : kEncodingBeforeShift);
    return code >= 1 ? TextEncodings::kNames[code - 1] : nullptr;
}

// The line-end mode one side of a bound carries, or -1 where it carries
// none.
inline int LineEnds(int token, bool after)
{
    return SideCode(token, after ? kLineEndsAfterShift : kLineEndsBeforeShift) - 1;
}
}
