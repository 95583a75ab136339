#include "platform/TestHold.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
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
    const char* asked = std::getenv(CTestHold::kStageVariable);
    return std::strcmp(asked && *asked ? asked : "read", StageName(stage)) == 0;
}

// The hold's file, opened to append when it is a regular file of the
// user's with one name, reached without a link at its end; -1 otherwise.
// A pipe or a device does not hold the opening.
int OpenHoldFile(struct stat& info)
{
    const char* path = std::getenv(CTestHold::kFileVariable);
    if (!path || !*path)
        return -1;
    int file = -1;
    do
        file = ::open(path, O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (file < 0 && errno == EINTR);
    if (file < 0)
        return -1;
    if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_nlink != 1)
    {
        ::close(file);
        return -1;
    }
    return file;
}

bool Append(int file, const std::string& line)
{
    const std::string text = line + "\n";
    return ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// Whether the file begins as a hold's does.
bool HoldBegan(int file)
{
    char start[5] = {};
    return ::pread(file, start, sizeof start, 0) == static_cast<ssize_t>(sizeof start) &&
           std::memcmp(start, "held ", sizeof start) == 0;
}
}

CTestHold::~CTestHold()
{
    End();
}

bool CTestHold::Asked()
{
    const char* path = std::getenv(kFileVariable);
    return path && *path;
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

// A file that already says something was made for another hold, or for
// nothing of ours.
bool CTestHold::Begins(EStage stage)
{
    if (m_held || !Asked() || !StageAsked(stage))
        return false;
    struct stat info = {};
    m_file = OpenHoldFile(info);
    if (m_file >= 0 && (info.st_size != 0 || !Append(m_file, std::string("held ") + StageName(stage) + " " + m_path)))
        End();
    if (m_file < 0)
        return false;
    m_held = true;
    m_began = std::chrono::steady_clock::now();
    return true;
}

// The file removed leaves the one held open without a name.
bool CTestHold::GoesOn(EStage stage, bool stopAsked)
{
    if (Stoppable(stage) && stopAsked)
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    struct stat info = {};
    return ::fstat(m_file, &info) == 0 && info.st_nlink > 0 && std::chrono::steady_clock::now() - m_began < m_bound;
}

void CTestHold::End()
{
    if (m_file >= 0)
        ::close(m_file);
    m_file = -1;
}
