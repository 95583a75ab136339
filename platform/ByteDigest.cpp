/*
 * Turns a stream of bytes into one 64-bit number. Add completes any waiting block first, runs
 * whole blocks straight from the caller's memory through AddBlocks, and keeps the remainder,
 * always under 64 bytes between calls. Value folds the sums, that remainder and the total length
 * into a local, so the running state stays untouched.
 */
#include "platform/ByteDigest.h"

#include <cstring>

namespace
{
constexpr std::uint64_t kSeed = 0x27D4EB2F165667C5ULL;
constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;

std::uint64_t Rotate(std::uint64_t value, int bits)
{
    // bits must lie in 1 to 63: at 0 the right shift would be by 64, which is undefined.
    return (value << bits) | (value >> (64 - bits));
}

std::uint64_t Word(const char* bytes)
{
    std::uint64_t word;
    // memcpy allows any alignment; the word takes the machine's byte order, and so does the
    // digest.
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

CByteDigest::CByteDigest()
{
    for (int lane = 0; lane < kLanes; ++lane)
        m_lanes[lane] = kSeed + kPrime2 * static_cast<std::uint64_t>(lane + 1);
}

// The sums are kept where the compiler can hold them in registers.
void CByteDigest::AddBlocks(const char* bytes, std::size_t blocks)
{
    std::uint64_t lanes[kLanes];
    std::memcpy(lanes, m_lanes, sizeof lanes);
    for (const char* end = bytes + blocks * kBlock; bytes != end; bytes += kBlock)
        for (int lane = 0; lane < kLanes; ++lane)
            lanes[lane] = Round(lanes[lane], Word(bytes + 8 * static_cast<std::size_t>(lane)));
    std::memcpy(m_lanes, lanes, sizeof lanes);
}

void CByteDigest::Add(const char* bytes, std::size_t length)
{
    if (length == 0)
        return;
    m_length += length;
    if (m_waitingLength > 0)
    {
        // With 40 bytes waiting and 100 handed in, 24 fill the block, 64 are summed directly and
        // 12 wait.
        const std::size_t taken = length < kBlock - m_waitingLength ? length : kBlock - m_waitingLength;
        std::memcpy(m_waiting + m_waitingLength, bytes, taken);
        m_waitingLength += taken;
        bytes += taken;
        length -= taken;
        if (m_waitingLength < kBlock)
            return;
        AddBlocks(m_waiting, 1);
        m_waitingLength = 0;
    }
    AddBlocks(bytes, length / kBlock);
    m_waitingLength = length % kBlock;
    if (m_waitingLength > 0)
        std::memcpy(m_waiting, bytes + length - m_waitingLength, m_waitingLength);
}

std::uint64_t CByteDigest::Value() const
{
    std::uint64_t value = 0;
    for (const std::uint64_t lane : m_lanes)
        value = Rotate(value ^ lane, 23) * kPrime3;
    std::size_t at = 0;
    for (; at + 8 <= m_waitingLength; at += 8)
        value = Rotate(value ^ Round(0, Word(m_waiting + at)), 27) * kPrime1 + kPrime3;
    // Of 13 waiting bytes, one word went above and five go singly here.
    for (; at < m_waitingLength; ++at)
        value = Rotate(value ^ (static_cast<unsigned char>(m_waiting[at]) * kPrime3), 11) * kPrime1;
    value ^= m_length;
    // Multiplication carries only upwards; the shifts bring high bits back down.
    value ^= value >> 33;
    value *= kPrime2;
    value ^= value >> 29;
    value *= kPrime3;
    value ^= value >> 32;
    return value;
}
