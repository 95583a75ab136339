// Start-up time: from launch until the main window is mapped, as the X server
// reports it (polled with xwininfo), median of several runs, for a bare frame
// with one editing control and for the program, first with its bundled
// plugins, then with a suite of 50 menu items and 20 toolbar tools (a copy
// of the program in a folder of its own, so that it finds that suite).
// Prints the ratios; the goals are at most 1.15 with the bundled plugins
// and 1.25 with the suite. Also the resident memory of each once idle.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "common/BenchSuite.h"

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

// Resident memory once a started program has sat idle for a while, no file
// open: the last start's figure.
long g_idleKilobytes = 0;

// Milliseconds from launch to the mapped window; the program is then asked to
// end and waited for. A fresh home each run, so no run finds another's state.
double TimeOneStart(const char* program, const std::string& title)
{
    char home[] = "/tmp/quillmere-bench-XXXXXX";
    if (!mkdtemp(home))
        return -1;
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        setenv("HOME", home, 1);
        setenv("XDG_CONFIG_HOME", (std::string(home) + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (std::string(home) + "/.local/share").c_str(), 1);
        setenv("QUILLMERE_MESSAGEBOX_LOG", (std::string(home) + "/boxes.log").c_str(), 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    double elapsed = -1;
    while (Clock::now() - start < std::chrono::seconds(60))
    {
        if (WindowMapped(title))
        {
            elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        int status;
        if (waitpid(child, &status, WNOHANG) == child)
            return -1;
    }
    if (elapsed >= 0)
    {
        usleep(1500 * 1000);
        g_idleKilobytes = ResidentKilobytes(child);
    }
    kill(child, SIGTERM);
    int status;
    waitpid(child, &status, 0);
    std::system(("rm -rf '" + std::string(home) + "'").c_str());
    return elapsed;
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
double TimeStart(const char* program, const std::string& title)
{
    double elapsed = -1;
    for (int attempt = 0; attempt < 3 && elapsed < 0; ++attempt)
        elapsed = TimeOneStart(program, title);
    return elapsed;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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
    const std::string suiteProgram = MakeSuiteProgram();
    const char* programs[] = {QM_BARE_FRAME, QM_PROGRAM, suiteProgram.c_str()};
    const char* titles[] = {"Bare editing frame", "Vantrel Quillmere", "Vantrel Quillmere"};
    // One untimed start of each first, so that all find the libraries, fonts
    // and theme files in the page cache.
    for (int k = 0; k < 3; ++k)
    {
        if (TimeStart(programs[k], titles[k]) < 0)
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
            const double t = TimeStart(programs[k], titles[k]);
            if (t < 0)
            {
                std::fprintf(stderr, "%s did not map its window\n", programs[k]);
                return 1;
            }
            times[k].push_back(t);
            idleMb[k].push_back(g_idleKilobytes / 1024.0);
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
    return 0;
}
