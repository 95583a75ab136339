#pragma once

#include <cstddef>
#include <cstdint>

// A digest of bytes handed in pieces, to tell whether a file still holds the
// bytes it held when it was read before. It guards against a file changed
// by chance, not against a collision made on purpose, and is quick enough to
// be taken of every piece a load reads: eight running sums that the
// processor works on side by side, several gigabytes a second.
//
// The value is that of the bytes alone, however they were cut into pieces:
// a load that hands a file over in pieces of its own, a judge that reads it
// again whole and a file system that gives it in short reads all come to the
// same value for the same bytes. The sums take whole blocks of 64 bytes; the
// bytes of a block a piece leaves unfinished wait for the next piece.
class CByteDigest
{
public:
    CByteDigest();

    void Add(const char* bytes, std::size_t length);
    // The value of every byte added so far; more may be added after.
    std::uint64_t Value() const;

private:
    static constexpr int kLanes = 8;
    static constexpr std::size_t kBlock = 8 * kLanes;

    void AddBlocks(const char* bytes, std::size_t blocks);

    std::uint64_t m_lanes[kLanes];
    char m_waiting[kBlock] = {};
    std::size_t m_waitingLength = 0;
    std::uint64_t m_length = 0;
};
