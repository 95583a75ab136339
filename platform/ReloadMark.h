#pragma once

#include <cstdint>
#include <cstring>

// The marks a reload leaves in its step of the control's undo history: the
// editing component's container actions, whose tokens the component hands
// back, each as its part of the step is undone or redone. The step is
//
//     Start, the old text going, Cleared, the new text's pieces coming
//     (each followed by a Piece mark), End
//
// and is undone from its end, redone from its start. So the first mark
// either way tells that a reload's step is being undone or redone, with the
// length of the text it leads to (End: the old text's; Start: the new
// one's), each Piece and Cleared (with the old text's length) how far it
// has come, Cleared also where the control is empty and given room for the
// text to come (the component frees it with a text cleared whole, and
// would grow it again step by step, each step a copy of all of it), and the
// last mark that it is done; both Start and End name the encoding the document had before the
// reload and the one it has after, which the view gives back, so that a
// save writes the bytes the file had then (a Latin-1 text as Latin-1, a
// byte-order mark kept or left out as it was).
//
// The encodings are the names the suite's file module reads and writes
// ("UTF-8", "UTF-8 BOM", "Latin-1"); any other name, or none, is not
// carried, and the side that had it leaves the document's encoding alone.
// The file module (which compiles this in) makes the marks; the editor
// view reads them.
namespace ReloadMark
{
// The component's message that adds a mark, and the flag of the
// notification that hands it back.
constexpr int kAddUndoAction = 2560;
constexpr int kContainerFlag = 0x40000;

enum class EKind
{
    Start,
    End,
    Piece,
    Cleared
};

inline const char* const* Names()
{
    static const char* const names[] = {"UTF-8", "UTF-8 BOM", "Latin-1", nullptr};
    return names;
}

// 1 + the index of a carried name, 0 for any other.
inline int Code(const char* name)
{
    for (int i = 0; name && Names()[i]; ++i)
        if (std::strcmp(Names()[i], name) == 0)
            return i + 1;
    return 0;
}

constexpr int kMagic = 0x58000000;
constexpr int kMagicMask = 0x7C000000;
constexpr int kKindShift = 24;
constexpr int kAmountMask = 0xFFFFF;
constexpr std::uint64_t kUnit = 1024;
constexpr std::uint64_t kBoundUnit = 64 * 1024;

// Bytes in units, rounded up, held to the bits that carry them.
inline int Amount(std::uint64_t bytes, std::uint64_t unit, int mask)
{
    const std::uint64_t units = (bytes + unit - 1) / unit;
    return static_cast<int>(units > static_cast<std::uint64_t>(mask) ? mask : units);
}

// Start or End: the encodings before and after the reload, and the length
// of the text the mark leads to, undone (End) or redone (Start), in bytes
// (in 64 KiB units; what a progress needs).
inline int Bound(EKind kind, const char* before, const char* after, std::uint64_t leadsTo)
{
    return kMagic | static_cast<int>(kind) << kKindShift | Code(before) << 22 | Code(after) << 20 |
           Amount(leadsTo, kBoundUnit, 0xFFFF);
}

// A piece of `bytes` put in or taken out (Piece), or the old text's
// `bytes` gone (Cleared).
inline int Moved(EKind kind, std::uint64_t bytes)
{
    return kMagic | static_cast<int>(kind) << kKindShift | Amount(bytes, kUnit, kAmountMask);
}

inline bool IsMark(int token)
{
    return (token & kMagicMask) == kMagic;
}

inline EKind Kind(int token)
{
    return static_cast<EKind>(token >> kKindShift & 3);
}

inline bool IsBound(int token)
{
    return Kind(token) == EKind::Start || Kind(token) == EKind::End;
}

// The bytes a mark counts: those moved, or the length a bound leads to.
inline std::uint64_t Bytes(int token)
{
    return IsBound(token) ? static_cast<std::uint64_t>(token & 0xFFFF) * kBoundUnit
                          : static_cast<std::uint64_t>(token & kAmountMask) * kUnit;
}

// The encoding one side of a bound names, or null where it carries none.
inline const char* Side(int token, bool after)
{
    if (!IsBound(token))
        return nullptr;
    const int code = after ? token >> 20 & 3 : token >> 22 & 3;
    return code >= 1 ? Names()[code - 1] : nullptr;
}
}
