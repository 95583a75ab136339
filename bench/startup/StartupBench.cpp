// Start-up time: from launch until the main window is mapped, as the X server
// reports it (polled with xwininfo), median of several runs, for the program
// with its bundled plugins and for a bare frame with one editing control.
// Prints the ratio; the goal is at most 1.15.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
    kill(child, SIGTERM);
    int status;
    waitpid(child, &status, 0);
    std::system(("rm -rf '" + std::string(home) + "'").c_str());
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
    // One untimed start of each first, so that both find the libraries, fonts
    // and theme files in the page cache.
    if (TimeOneStart(QM_BARE_FRAME, "Bare editing frame") < 0 || TimeOneStart(QM_PROGRAM, "Vantrel Quillmere") < 0)
    {
        std::fprintf(stderr, "a start did not map its window\n");
        return 1;
    }
    std::vector<double> program, bare;
    for (int i = 0; i < runs; ++i)
    {
        // Alternate, so that a slow phase of the machine weighs on both.
        const double b = TimeOneStart(QM_BARE_FRAME, "Bare editing frame");
        const double p = TimeOneStart(QM_PROGRAM, "Vantrel Quillmere");
        if (b < 0 || p < 0)
        {
            std::fprintf(stderr, "a start did not map its window\n");
            return 1;
        }
        bare.push_back(b);
        program.push_back(p);
    }
    const double b = Median(bare), p = Median(program);
    std::printf("start-up to mapped window, median of %d runs\n", runs);
    std::printf("  bare frame with one editing control: %8.1f ms\n", b);
    std::printf("  Quillmere with its bundled plugins:  %8.1f ms\n", p);
    std::printf("  ratio: %.2fx (goal: at most 1.15x)\n", p / b);
    return 0;
}
