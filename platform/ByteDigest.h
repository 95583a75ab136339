#pragma once

#include <cstddef>
#include <cstdint>

// A digest of bytes handed in pieces, to tell whether a file still holds the
// bytes it held when it was read before. It guards against a file changed
// by chance, not against a collision made on purpose, and is quick enough to
// be taken of every piece a load reads: eight running sums that the
// processor works on side by side, several gigabytes a second. The same bytes
// handed in the same pieces give the same value.
class CByteDigest
{
public:
    void Add(const char* bytes, std::size_t length);
    std::uint64_t Value() const { return m_value; }

private:
    std::uint64_t m_value = 0x27D4EB2F165667C5ULL;
};
