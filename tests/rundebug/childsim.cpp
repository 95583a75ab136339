// A child process for the process tests, driven by its arguments, which are
// actions done in order:
//   out TEXT | err TEXT        a line to standard output / error
//   part-out TEXT | part-err TEXT   text without a line feed
//   crlf TEXT                  a line ended by CR LF on standard output
//   hex HEX                    raw bytes on standard output
//   line LENGTH                one line of LENGTH 'x' on standard output
//   flood COUNT LENGTH         COUNT lines of LENGTH bytes (line feed included)
//   sleep MS                   waits
//   wait FIFO                  waits until a writer has opened the named pipe
//                              and closed it again
//   grandchild FILE            starts a child that writes its pid to FILE and
//                              sleeps for ever
//   cwd | fds                  prints "cwd:<dir>" / "fds:<open descriptors>"
//   forever                    sleeps for ever
//   exit CODE                  ends with CODE
// `args` as the first action prints every further argument as "arg:<word>",
// `hexargs` as "hex:<its bytes in hexadecimal>".
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
void WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            std::exit(120);
        done += static_cast<size_t>(n);
    }
}

void Sleep(long ms)
{
    usleep(static_cast<useconds_t>(ms) * 1000);
}

// Opening a pipe to read waits for its writer; reading, for its close.
void WaitOn(const std::string& fifo)
{
    const int fd = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        std::exit(121);
    char buffer[64];
    for (;;)
    {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
    }
    close(fd);
}

std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
    return bytes;
}

void Flood(long count, long length)
{
    std::string line(static_cast<size_t>(length - 1), 'y');
    line += '\n';
    std::string block;
    for (long i = 0; i < count; ++i)
    {
        block += line;
        if (block.size() >= 64 * 1024)
        {
            WriteAll(1, block);
            block.clear();
        }
    }
    WriteAll(1, block);
}

std::string OpenDescriptors()
{
    std::string list;
    DIR* dir = opendir("/proc/self/fd");
    const int own = dirfd(dir);
    std::vector<int> fds;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != own)
            fds.push_back(std::atoi(entry->d_name));
    closedir(dir);
    std::sort(fds.begin(), fds.end());
    for (int fd : fds)
        list += (list.empty() ? "" : ",") + std::to_string(fd);
    return list;
}

void StartGrandchild(const std::string& file)
{
    if (fork() != 0)
        return;
    const std::string temporary = file + ".tmp";
    FILE* out = std::fopen(temporary.c_str(), "w");
    if (out)
    {
        std::fprintf(out, "%d\n", getpid());
        std::fclose(out);
        std::rename(temporary.c_str(), file.c_str());
    }
    for (;;)
        pause();
}
}

int main(int argc, char** argv)
{
    std::vector<std::string> words(argv + 1, argv + argc);
    if (!words.empty() && words[0] == "args")
    {
        for (size_t i = 1; i < words.size(); ++i)
            WriteAll(1, "arg:" + words[i] + "\n");
        return 0;
    }
    if (!words.empty() && words[0] == "hexargs")
    {
        for (size_t i = 1; i < words.size(); ++i)
        {
            std::string hex = "hex:";
            for (const char c : words[i])
            {
                char digits[3];
                std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(c));
                hex += digits;
            }
            WriteAll(1, hex + "\n");
        }
        return 0;
    }
    for (size_t i = 0; i < words.size(); ++i)
    {
        const std::string& action = words[i];
        const std::string next = i + 1 < words.size() ? words[i + 1] : std::string();
        if (action == "out")
            WriteAll(1, next + "\n"), ++i;
        else if (action == "err")
            WriteAll(2, next + "\n"), ++i;
        else if (action == "part-out")
            WriteAll(1, next), ++i;
        else if (action == "part-err")
            WriteAll(2, next), ++i;
        else if (action == "crlf")
            WriteAll(1, next + "\r\n"), ++i;
        else if (action == "hex")
            WriteAll(1, FromHex(next)), ++i;
        else if (action == "line")
            WriteAll(1, std::string(std::strtoul(next.c_str(), nullptr, 10), 'x') + "\n"), ++i;
        else if (action == "flood" && i + 2 < words.size())
            Flood(std::atol(next.c_str()), std::atol(words[i + 2].c_str())), i += 2;
        else if (action == "sleep")
            Sleep(std::atol(next.c_str())), ++i;
        else if (action == "wait")
            WaitOn(next), ++i;
        else if (action == "grandchild")
            StartGrandchild(next), ++i;
        else if (action == "cwd")
        {
            char dir[4096];
            WriteAll(1, std::string("cwd:") + (getcwd(dir, sizeof dir) ? dir : "?") + "\n");
        }
        else if (action == "fds")
            WriteAll(1, "fds:" + OpenDescriptors() + "\n");
        else if (action == "forever")
            for (;;)
                pause();
        else if (action == "exit")
            return std::atoi(next.c_str());
        else
        {
            std::fprintf(stderr, "childsim: unknown action '%s'\n", action.c_str());
            return 125;
        }
    }
    return 0;
}
