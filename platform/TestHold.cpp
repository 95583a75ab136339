#include "platform/TestHold.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/TestsOnly.h"

namespace
{
// What the program writes into a hold's file when a request to end came.
const char kRequestLine[] = "request to end";

const char* StageName(CTestHold::EStage stage)
{
    switch (stage)
    {
    case CTestHold::EStage::Read:
        return "read";
    case CTestHold::EStage::Again:
        return "again";
    case CTestHold::EStage::Fill:
        return "fill";
    case CTestHold::EStage::Save:
        return "save";
    case CTestHold::EStage::Placed:
        return "placed";
    case CTestHold::EStage::Undo:
        return "undo";
    }
    return "";
}

// A reload that fills its control, and a save, run to their end once begun.
bool Stoppable(CTestHold::EStage stage)
{
    return stage == CTestHold::EStage::Read || stage == CTestHold::EStage::Again;
}

bool StageAsked(CTestHold::EStage stage)
{
    const std::string asked = CTestsOnly::Asked(CTestsOnly::kHoldWorkAt);
    return (asked.empty() ? std::string("read") : asked) == StageName(stage);
}

// The hold's file, opened to read and append; -1 when it is none a test
// made for a hold.
int OpenHoldFile(struct stat& info)
{
    return CTestsOnly::Open(CTestsOnly::kHoldWork, O_RDWR | O_APPEND, CTestsOnly::EKind::File, info);
}

bool Append(int file, const std::string& line)
{
    const std::string text = line + "\n";
    return ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// Whether the file holds the mark and then `next`: the hold's first line
// where a hold began, nothing more where one may begin.
bool HoldsMarkThen(int file, const std::string& next, bool nothingMore)
{
    const std::string expected = std::string(CTestsOnly::kHoldMark) + next;
    std::string start(expected.size() + 1, '\0');
    const ssize_t got = ::pread(file, &start[0], start.size(), 0);
    if (got < static_cast<ssize_t>(expected.size()) || (nothingMore && got != static_cast<ssize_t>(expected.size())))
        return false;
    return start.compare(0, expected.size(), expected) == 0;
}

// Whether a hold began in the file.
bool HoldBegan(int file)
{
    return HoldsMarkThen(file, "held ", false);
}

// Whether the file holds the line (a hold's file is small).
bool Says(int file, const std::string& line)
{
    std::string said = "\n";
    char piece[4096];
    ssize_t got = 0;
    for (off_t at = 0; (got = ::pread(file, piece, sizeof piece, at)) > 0; at += got)
        said.append(piece, static_cast<size_t>(got));
    return said.find("\n" + line + "\n") != std::string::npos;
}
}

CTestHold::~CTestHold()
{
    End();
}

bool CTestHold::Asked()
{
    return !CTestsOnly::Asked(CTestsOnly::kHoldWork).empty();
}

bool CTestHold::Tell(const std::string& line)
{
    struct stat info = {};
    const int file = OpenHoldFile(info);
    if (file < 0)
        return false;
    const bool told = HoldBegan(file) && Append(file, line);
    ::close(file);
    return told;
}

// Said once in the file of a hold that has begun.
void CTestHold::RequestToEnd()
{
    struct stat info = {};
    const int file = OpenHoldFile(info);
    if (file < 0)
        return;
    if (HoldBegan(file) && !Says(file, kRequestLine))
        Append(file, kRequestLine);
    ::close(file);
}

// A file that says more than the mark was made for another hold, or for
// nothing of ours; one without it is the user's.
bool CTestHold::Begins(EStage stage)
{
    if (m_held || !Asked() || !StageAsked(stage))
        return false;
    struct stat info = {};
    m_file = OpenHoldFile(info);
    if (m_file >= 0 &&
        (!HoldsMarkThen(m_file, "", true) || !Append(m_file, std::string("held ") + StageName(stage) + " " + m_path)))
        End();
    if (m_file < 0)
        return false;
    m_held = true;
    m_began = std::chrono::steady_clock::now();
    m_read = 0;
    m_line.clear();
    return true;
}

// The file removed leaves the one held open without a name.
bool CTestHold::GoesOn(EStage stage, bool stopAsked)
{
    if ((Stoppable(stage) && stopAsked) || EndAsked())
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    struct stat info = {};
    return ::fstat(m_file, &info) == 0 && info.st_nlink > 0 && std::chrono::steady_clock::now() - m_began < m_bound;
}

// Only what was added since the last look is read.
bool CTestHold::EndAsked()
{
    char piece[512];
    for (;;)
    {
        const ssize_t got = ::pread(m_file, piece, sizeof piece, m_read);
        if (got <= 0)
            return false;
        m_read += got;
        m_line.append(piece, static_cast<size_t>(got));
        for (size_t end = m_line.find('\n'); end != std::string::npos; end = m_line.find('\n'))
        {
            if (m_line.compare(0, end, kRequestLine) == 0)
                return true;
            m_line.erase(0, end + 1);
        }
    }
}

void CTestHold::End()
{
    if (m_file >= 0)
        ::close(m_file);
    m_file = -1;
}
