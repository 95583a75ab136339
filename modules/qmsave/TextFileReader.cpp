#include "modules/qmsave/TextFileReader.h"
#include "platform/FileBytes.h"
#include "platform/FileDescriptor.h"
#include "platform/TextEncodings.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char kBom[] = "\xEF\xBB\xBF";
const std::size_t kBomLength = 3;

using SResult = CTextFileReader::SResult;
using EFailure = CTextFileReader::EFailure;

SResult Failure(EFailure failure, int error = 0)
{
    SResult result;
    result.failure = failure;
    result.error = error;
    return result;
}

// The length of the sequence a lead byte starts and the range its second
// byte must lie in; zero length for a byte that starts none.
struct SLead
{
    int length;
    unsigned char low;
    unsigned char high;
};

SLead LeadOf(unsigned char b)
{
    if (b >= 0xC2 && b <= 0xDF)
        return {2, 0x80, 0xBF};
    if (b == 0xE0)
        return {3, 0xA0, 0xBF};
    if (b == 0xED)
        return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF)
        return {3, 0x80, 0xBF};
    if (b == 0xF0)
        return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3)
        return {4, 0x80, 0xBF};
    if (b == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// Eight ASCII bytes at once: most source text is nothing else.
bool EightAscii(const unsigned char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080ULL) == 0;
}

bool SixteenAscii(const unsigned char* p)
{
    std::uint64_t words[2];
    std::memcpy(words, p, sizeof words);
    return ((words[0] | words[1]) & 0x8080808080808080ULL) == 0;
}
}

// Runs of ASCII, most of any source text, are copied as they are, eight
// bytes judged at a time.
void CTextFileReader::AppendLatin1AsUtf8(const char* bytes, std::size_t length, std::string& text)
{
    const std::size_t at = text.size();
    text.resize(at + length + CountHighBytes(bytes, length));
    char* out = &text[at];
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t i = 0;
    while (i < length)
    {
        std::size_t run = i;
        while (run + 8 <= length && EightAscii(p + run))
            run += 8;
        while (run < length && p[run] < 0x80)
            ++run;
        std::memcpy(out, bytes + i, run - i);
        out += run - i;
        i = run;
        if (i == length)
            break;
        const unsigned char b = p[i++];
        *out++ = static_cast<char>(0xC0 | (b >> 6));
        *out++ = static_cast<char>(0x80 | (b & 0x3F));
    }
}

// The high bits of eight bytes, moved to the low bit of each byte, summed
// by one multiplication into the top byte: no population count, which the
// build's baseline processor lacks as an instruction and the compiler
// would make a loop of.
std::size_t CTextFileReader::CountHighBytes(const char* bytes, std::size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8)
    {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        const std::uint64_t ones = (word >> 7) & 0x0101010101010101ULL;
        count += static_cast<std::size_t>((ones * 0x0101010101010101ULL) >> 56);
    }
    for (; i < length; ++i)
        count += p[i] >> 7;
    return count;
}

std::size_t CTextFileReader::SequenceLength(char lead)
{
    const SLead sequence = LeadOf(static_cast<unsigned char>(lead));
    return sequence.length == 0 ? 1 : static_cast<std::size_t>(sequence.length);
}

std::size_t CTextFileReader::WholeSequences(const char* bytes, std::size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    for (std::size_t back = 1; back <= 3 && back <= length; ++back)
    {
        const unsigned char b = p[length - back];
        if (b < 0x80)
            return length;
        if (b >= 0xC0)
        {
            const SLead lead = LeadOf(b);
            return static_cast<std::size_t>(lead.length) > back ? length - back : length;
        }
    }
    return length;
}

bool CTextFileReader::IsUtf8(const char* bytes, std::size_t length, bool* high)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t i = 0;
    bool seen = false;
    while (i < length)
    {
        if (i + 16 <= length && SixteenAscii(p + i))
        {
            i += 16;
            continue;
        }
        if (i + 8 <= length && EightAscii(p + i))
        {
            i += 8;
            continue;
        }
        if (p[i] < 0x80)
        {
            ++i;
            continue;
        }
        seen = true;
        const SLead lead = LeadOf(p[i]);
        if (lead.length == 0 || i + static_cast<std::size_t>(lead.length) > length)
            return false;
        if (p[i + 1] < lead.low || p[i + 1] > lead.high)
            return false;
        for (int k = 2; k < lead.length; ++k)
            if ((p[i + static_cast<std::size_t>(k)] & 0xC0) != 0x80)
                return false;
        i += static_cast<std::size_t>(lead.length);
    }
    if (high)
        *high = seen;
    return true;
}

int CTextFileReader::FirstLineEnd(const char* bytes, std::size_t length)
{
    const auto* cr = static_cast<const char*>(std::memchr(bytes, '\r', length));
    const auto* lf = static_cast<const char*>(std::memchr(bytes, '\n', cr ? static_cast<std::size_t>(cr - bytes) : length));
    if (lf)
        return kEolLf;
    if (!cr)
        return kEolLf;
    return cr + 1 < bytes + length && cr[1] == '\n' ? kEolCrLf : kEolCr;
}

SResult CTextFileReader::Examine(std::string bytes, std::uint64_t limit)
{
    SResult result;
    result.size = bytes.size();
    if (bytes.size() > limit)
    {
        SResult refused = Failure(EFailure::TooLarge);
        refused.size = bytes.size();
        return refused;
    }
    result.bom = bytes.compare(0, kBomLength, kBom) == 0;
    if (result.bom)
        bytes.erase(0, kBomLength);
    if (std::memchr(bytes.data(), '\0', bytes.size()))
        return Failure(EFailure::Nul);
    result.eol = FirstLineEnd(bytes.data(), bytes.size());
    if (result.bom)
        result.encoding = TextEncodings::kNames[TextEncodings::Utf8Bom];
    else if (IsUtf8(bytes.data(), bytes.size()))
        result.encoding = TextEncodings::kNames[TextEncodings::Utf8];
    else
    {
        result.encoding = TextEncodings::kNames[TextEncodings::Latin1];
        const std::size_t high = CountHighBytes(bytes.data(), bytes.size());
        if (bytes.size() + high > limit)
            return Failure(EFailure::Grown);
        std::string text;
        AppendLatin1AsUtf8(bytes.data(), bytes.size(), text);
        bytes = std::move(text);
    }
    result.text = std::move(bytes);
    return result;
}

int CTextFileReader::OpenForReading(const char* path)
{
    // Not blocking: opening a pipe for reading would wait for a writer.
    return ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

SResult CTextFileReader::CheckOpened(int fd, std::uint64_t limit, struct stat& status)
{
    if (fd < 0)
        return Failure(EFailure::Open, errno);
    if (::fstat(fd, &status) != 0)
        return Failure(EFailure::Open, errno);
    if (!S_ISREG(status.st_mode))
        return Failure(EFailure::NotRegular);
    SResult checked = Failure(EFailure::None);
    checked.size = static_cast<std::uint64_t>(status.st_size);
    if (checked.size > limit)
        checked.failure = EFailure::TooLarge;
    return checked;
}

SResult CTextFileReader::Read(const char* path, std::uint64_t limit)
{
    const CFileDescriptor fd(OpenForReading(path));
    struct stat status;
    const SResult checked = CheckOpened(fd.Get(), limit, status);
    if (checked.failure != EFailure::None)
        return checked;
    // Read to its end, whatever size it states (a file the kernel makes up
    // as it is read states none), and one byte over the limit at most,
    // which is enough to refuse it.
    std::string bytes;
    if (!CFileBytes::ReadWhole(fd.Get(), bytes, limit + 1, checked.size))
        return Failure(EFailure::Unreadable, errno);
    return Examine(std::move(bytes), limit);
}
