// Start-up time: from launch until the main window is mapped, as the X server
// reports it (polled with xwininfo), median of several runs, for a bare frame
// with one editing control and for the program, first with its bundled
// plugins, then with a suite of 50 menu items and 20 toolbar tools (a copy
// of the program in a folder of its own, so that it finds that suite).
// Prints the ratios; the goals are at most 1.15 with the bundled plugins
// and 1.25 with the suite. Also the resident memory of each once idle.
//
// Then a generated C file given on the command line (`-f`), 1 MiB and
// 45 MiB, timed until the window shows it (its title names the file), and
// for the 45 MiB file the CPU time the process spends after that until it
// settles (the rest of the text styled in the background), against the bare
// frame filled with the file before it shows and then lexing the whole text
// at once.
//
// Then the start with the disk busy: a writer beside it (a process that
// writes and flushes 4 MiB pieces into a file of at most 256 MiB, begun
// again from its start when full; ended after the phase, at the latest after
// two minutes, and removed), the program started again on a home an earlier
// start set up, against the bare frame under the same writer. The load
// average is printed with it.
//
// The floor runs, as the program does, without the toolkit's OpenGL probe.
//
// Usage: bench_startup [runs] [busy]   (1 run is a smoke run; "busy" runs
// the start with the disk busy alone)
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "common/BenchSuite.h"
#include "common/CLikeFile.h"
#include "platform/TestsOnly.h"

namespace
{
using Clock = std::chrono::steady_clock;

bool WindowMapped(const std::string& title)
{
    const std::string command = "xwininfo -name '" + title + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    std::string text;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        text += buffer;
    pclose(pipe);
    return text.find("IsViewable") != std::string::npos;
}

// The resident memory of a process in kilobytes (0 when it cannot be read).
long ResidentKilobytes(pid_t pid)
{
    FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!status)
        return 0;
    char line[256];
    long kilobytes = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %ld", &kilobytes) == 1)
            break;
    std::fclose(status);
    return kilobytes;
}

// The CPU time a process has used, in milliseconds (user and system).
double CpuMs(pid_t pid)
{
    FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!stat)
        return 0;
    char text[1024] = {};
    const std::size_t read = std::fread(text, 1, sizeof text - 1, stat);
    std::fclose(stat);
    text[read] = 0;
    // The fields after the command's name, which is in parentheses.
    const char* rest = std::strrchr(text, ')');
    unsigned long user = 0, system = 0;
    if (!rest || std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2)
        return 0;
    return static_cast<double>(user + system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// What one start measured.
struct SStart
{
    double mappedMs = -1;
    long idleKilobytes = 0;
    // With `settle`: the CPU time used from the mapping until the process
    // settled (used less than kSettledCpuMs over kSettleWindowMs).
    double settleCpuMs = 0;
};

constexpr double kSettleWindowMs = 800;
constexpr double kSettledCpuMs = 30;

// Waits until the process has settled; the CPU it used since `since`.
double CpuUntilSettled(pid_t pid, double since)
{
    std::vector<std::pair<Clock::time_point, double>> samples;
    const Clock::time_point start = Clock::now();
    while (Clock::now() - start < std::chrono::seconds(120))
    {
        const double cpu = CpuMs(pid);
        samples.emplace_back(Clock::now(), cpu);
        for (const auto& sample : samples)
        {
            const double age = std::chrono::duration<double, std::milli>(Clock::now() - sample.first).count();
            if (age >= kSettleWindowMs && age < kSettleWindowMs + 200 && cpu - sample.second < kSettledCpuMs)
                return sample.second - since;
        }
        usleep(50 * 1000);
    }
    return CpuMs(pid) - since;
}

// Milliseconds from launch to the mapped window; the program is then asked to
// end and waited for. A fresh home each run, so no run finds another's state.
SStart TimeOneStart(const char* program, const std::string& title, const std::vector<std::string>& arguments,
                    bool settle, const std::string& keptHome)
{
    SStart result;
    char fresh[] = "/tmp/quillmere-bench-XXXXXX";
    if (keptHome.empty() && !mkdtemp(fresh))
        return result;
    const std::string homeName = keptHome.empty() ? std::string(fresh) : keptHome;
    const char* home = homeName.c_str();
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        setenv("HOME", home, 1);
        setenv("XDG_CONFIG_HOME", (std::string(home) + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (std::string(home) + "/.local/share").c_str(), 1);
        setenv(CTestsOnly::kLogBoxes, (std::string(home) + "/boxes.log").c_str(), 1);
        // The program opens the display without the toolkit's OpenGL probe;
        // the floor skips it too, so that the ratios show the program's own
        // costs and not a saving any toolkit program could make.
        if (std::strcmp(program, QM_BARE_FRAME) == 0)
            setenv("GDK_GL", "disable", 0);
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program, argv.data());
        _exit(127);
    }
    while (Clock::now() - start < std::chrono::seconds(60))
    {
        if (WindowMapped(title))
        {
            result.mappedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        int status;
        if (waitpid(child, &status, WNOHANG) == child)
            return result;
    }
    if (result.mappedMs >= 0 && settle)
        result.settleCpuMs = CpuUntilSettled(child, CpuMs(child));
    else if (result.mappedMs >= 0)
    {
        usleep(1500 * 1000);
        result.idleKilobytes = ResidentKilobytes(child);
    }
    kill(child, SIGTERM);
    int status;
    waitpid(child, &status, 0);
    if (keptHome.empty())
        std::system(("rm -rf '" + std::string(home) + "'").c_str());
    return result;
}

// A program folder holding a copy of the program (which finds everything
// relative to itself), links to its resources, and the bench suite as its
// only plugins besides the start-up module.
std::string MakeSuiteProgram()
{
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/quillmere-bench-program-XXXXXX";
    const fs::path folder = mkdtemp(pattern);
    const fs::path original = fs::path(QM_PROGRAM).parent_path();
    fs::copy_file(QM_PROGRAM, folder / "quillmere");
    for (const char* item : {"rc", "locale", "index.html", "libqmluabind.so"})
    {
        if (fs::exists(original / item))
            fs::create_symlink(original / item, folder / item);
    }
    fs::create_directories(folder / "plugins" / "suite");
    fs::create_symlink(original / "plugins" / "startup", folder / "plugins" / "startup");
    bench::WriteBenchSuite((folder / "plugins" / "suite").string());
    return (folder / "quillmere").string();
}

// A start that fails before its window maps (the X server, busy with other
// clients, refusing a connection now and then) is tried again, up to twice.
SStart TimeStart(const char* program, const std::string& title, const std::vector<std::string>& arguments = {},
                 bool settle = false, const std::string& keptHome = std::string())
{
    SStart result;
    for (int attempt = 0; attempt < 3 && result.mappedMs < 0; ++attempt)
        result = TimeOneStart(program, title, arguments, settle, keptHome);
    return result;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A process that keeps the disk busy: 4 MiB pieces written and flushed into
// `file`, which goes back to empty at 256 MiB; it ends by itself after two
// minutes, or when killed.
pid_t StartDiskWriter(const std::string& file)
{
    const pid_t writer = fork();
    if (writer != 0)
        return writer;
    const std::string piece(4u << 20, 'w');
    const Clock::time_point start = Clock::now();
    FILE* out = std::fopen(file.c_str(), "w");
    std::size_t written = 0;
    while (out && Clock::now() - start < std::chrono::minutes(2))
    {
        if (written >= (256u << 20))
        {
            out = std::freopen(file.c_str(), "w", out);
            written = 0;
            continue;
        }
        std::fwrite(piece.data(), 1, piece.size(), out);
        std::fflush(out);
        fsync(fileno(out));
        written += piece.size();
    }
    _exit(0);
}

std::string LoadAverage()
{
    std::ifstream loadavg("/proc/loadavg");
    std::string one, five, fifteen;
    loadavg >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The program started again on a home a first start set up, beside a
// writer, against the bare frame beside the same writer.
bool TimeStartsWithTheDiskBusy(int runs)
{
    char pattern[] = "/tmp/quillmere-bench-busy-XXXXXX";
    if (!mkdtemp(pattern))
        return false;
    const std::string folder = pattern;
    const std::string home = folder + "/home";
    std::filesystem::create_directories(home);
    if (TimeStart(QM_PROGRAM, "Vantrel Quillmere", {}, false, home).mappedMs < 0)
        return false;
    const std::string before = LoadAverage();
    const pid_t writer = StartDiskWriter(folder + "/writer.bin");
    std::vector<double> bare, program;
    bool shown = true;
    for (int i = 0; i < runs && shown; ++i)
    {
        const SStart b = TimeStart(QM_BARE_FRAME, "Bare editing frame");
        const SStart p = TimeStart(QM_PROGRAM, "Vantrel Quillmere", {}, false, home);
        shown = b.mappedMs >= 0 && p.mappedMs >= 0;
        bare.push_back(b.mappedMs);
        program.push_back(p.mappedMs);
    }
    const std::string after = LoadAverage();
    kill(writer, SIGKILL);
    int status;
    waitpid(writer, &status, 0);
    std::filesystem::remove_all(folder);
    if (!shown)
        return false;
    const double b = Median(bare), p = Median(program);
    std::printf("start-up to mapped window with the disk busy (a writer flushing 4 MiB pieces beside it), "
                "a start after the first, median of %d runs\n", runs);
    std::printf("  bare frame with one editing control:   %8.1f ms\n", b);
    std::printf("  Quillmere with its bundled plugins:    %8.1f ms  ratio %.2fx\n", p, p / b);
    std::printf("  load average before: %s, after: %s\n", before.c_str(), after.c_str());
    std::fflush(stdout);
    return true;
}

}

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (!std::getenv("DISPLAY"))
    {
        std::fprintf(stderr, "bench_startup needs a display (DISPLAY is not set)\n");
        return 1;
    }
    if (argc > 2 && std::strcmp(argv[2], "busy") == 0)
        return TimeStartsWithTheDiskBusy(runs) ? 0 : 1;
    const std::string suiteProgram = MakeSuiteProgram();
    const char* programs[] = {QM_BARE_FRAME, QM_PROGRAM, suiteProgram.c_str()};
    const char* titles[] = {"Bare editing frame", "Vantrel Quillmere", "Vantrel Quillmere"};
    // One untimed start of each first, so that all find the libraries, fonts
    // and theme files in the page cache.
    for (int k = 0; k < 3; ++k)
    {
        if (TimeStart(programs[k], titles[k]).mappedMs < 0)
        {
            std::fprintf(stderr, "%s did not map its window\n", programs[k]);
            return 1;
        }
    }
    std::vector<double> times[3], idleMb[3];
    for (int i = 0; i < runs; ++i)
    {
        // Taking turns, so that a slow phase of the machine weighs on all.
        for (int k = 0; k < 3; ++k)
        {
            const SStart s = TimeStart(programs[k], titles[k]);
            if (s.mappedMs < 0)
            {
                std::fprintf(stderr, "%s did not map its window\n", programs[k]);
                return 1;
            }
            times[k].push_back(s.mappedMs);
            idleMb[k].push_back(static_cast<double>(s.idleKilobytes) / 1024.0);
        }
    }
    std::filesystem::remove_all(std::filesystem::path(suiteProgram).parent_path());
    const double b = Median(times[0]), p = Median(times[1]), s = Median(times[2]);
    std::printf("start-up to mapped window, median of %d runs\n", runs);
    std::printf("  bare frame with one editing control:   %8.1f ms\n", b);
    std::printf("  Quillmere with its bundled plugins:    %8.1f ms  ratio %.2fx\n", p, p / b);
    std::printf("  Quillmere with a 50-item plugin suite: %8.1f ms  ratio %.2fx (goal: at most 1.25x)\n", s, s / b);
    std::printf("  goal for the bundled plugins: at most 1.15x: %s\n", p / b <= 1.15 ? "met" : "NOT met");
    const double bm = Median(idleMb[0]), pm = Median(idleMb[1]), sm = Median(idleMb[2]);
    std::printf("idle resident memory 1.5 s after the window maps, no file, median of %d runs\n", runs);
    std::printf("  bare frame with one editing control:   %8.1f MiB\n", bm);
    std::printf("  Quillmere with its bundled plugins:    %8.1f MiB  ratio %.2fx (goal: at most 1.15x)\n", pm, pm / bm);
    std::printf("  Quillmere with a 50-item plugin suite: %8.1f MiB  ratio %.2fx\n", sm, sm / bm);
    std::fflush(stdout);
    if (!TimeStartsWithTheDiskBusy(runs))
    {
        std::fprintf(stderr, "a start with the disk busy did not map its window\n");
        return 1;
    }

    // A file given on the command line.
    char folderPattern[] = "/tmp/quillmere-bench-files-XXXXXX";
    const std::string folder = mkdtemp(folderPattern);
    struct SFileCase
    {
        const char* what;
        std::string name;
        std::size_t bytes;
        bool settle;
    };
    const SFileCase cases[] = {{"1 MiB C file", "small.c", 1u << 20, false},
                               {"45 MiB C file", "large.c", 45u << 20, true}};
    for (const SFileCase& c : cases)
    {
        const std::string path = folder + "/" + c.name;
        bench::WriteCLikeFile(path, c.bytes);
        const std::string bareTitle = "[ " + c.name + " ] - Bare editing frame";
        const std::string programTitle = "[ " + c.name + " ] - Vantrel Quillmere";
        std::vector<std::string> bareArguments{path};
        if (c.settle)
            bareArguments.push_back("lex");
        const std::vector<std::string> programArguments{"-f", path};
        std::vector<double> bareShown, programShown, bareCpu, programCpu;
        for (int i = 0; i < runs; ++i)
        {
            const SStart bare = TimeStart(QM_BARE_FRAME, bareTitle, bareArguments, c.settle);
            const SStart program = TimeStart(QM_PROGRAM, programTitle, programArguments, c.settle);
            if (bare.mappedMs < 0 || program.mappedMs < 0)
            {
                std::fprintf(stderr, "the %s was not shown\n", c.what);
                return 1;
            }
            bareShown.push_back(bare.mappedMs);
            programShown.push_back(program.mappedMs);
            bareCpu.push_back(bare.settleCpuMs);
            programCpu.push_back(program.settleCpuMs);
        }
        const double bs = Median(bareShown), ps = Median(programShown);
        std::printf("%s given with -f, from launch until the window shows it, median of %d runs\n", c.what, runs);
        std::printf("  bare frame filled before it shows:     %8.1f ms\n", bs);
        std::printf("  Quillmere with its bundled plugins:    %8.1f ms  ratio %.2fx (goal: at most 1.2x)\n", ps,
                    ps / bs);
        if (c.settle)
        {
            const double bc = Median(bareCpu), pc = Median(programCpu);
            std::printf("  CPU after it is shown until the process settles (the rest styled in the background)\n");
            std::printf("  bare frame lexing the whole text:      %8.1f ms\n", bc);
            std::printf("  Quillmere styling in idle time:        %8.1f ms  ratio %.2fx (goal: at most 1.3x)\n", pc,
                        pc / std::max(1.0, bc));
        }
        std::fflush(stdout);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
