#include "platform/ByteDigest.h"

#include <cstring>

namespace
{
constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;

std::uint64_t Rotate(std::uint64_t value, int bits)
{
    return (value << bits) | (value >> (64 - bits));
}

std::uint64_t Word(const char* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// One multiplication a word: the processor's multiplier is what bounds the
// pace, and eight sums keep it busy.
std::uint64_t Round(std::uint64_t sum, std::uint64_t word)
{
    return Rotate((sum ^ word) * kPrime1, 29);
}
}

void CByteDigest::Add(const char* bytes, std::size_t length)
{
    constexpr int kLanes = 8;
    std::uint64_t lanes[kLanes];
    for (int lane = 0; lane < kLanes; ++lane)
        lanes[lane] = m_value + kPrime2 * static_cast<std::uint64_t>(lane + 1);
    std::size_t at = 0;
    for (; at + 8 * kLanes <= length; at += 8 * kLanes)
        for (int lane = 0; lane < kLanes; ++lane)
            lanes[lane] = Round(lanes[lane], Word(bytes + at + 8 * static_cast<std::size_t>(lane)));
    std::uint64_t value = 0;
    for (const std::uint64_t lane : lanes)
        value = Rotate(value ^ lane, 23) * kPrime3;
    for (; at + 8 <= length; at += 8)
        value = Rotate(value ^ Round(0, Word(bytes + at)), 27) * kPrime1 + kPrime3;
    for (; at < length; ++at)
        value = Rotate(value ^ (static_cast<unsigned char>(bytes[at]) * kPrime3), 11) * kPrime1;
    value ^= static_cast<std::uint64_t>(length);
    value ^= value >> 33;
    value *= kPrime2;
    value ^= value >> 29;
    value *= kPrime3;
    value ^= value >> 32;
    m_value = value;
}
