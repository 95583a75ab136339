// Exactly one Lua runtime per process: only executables link liblua; the
// binding library and the Lua modules take its functions from the process.
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace
{
std::string DynamicDependencies(const std::string& library)
{
    std::string output;
    if (FILE* pipe = popen(("ldd '" + library + "' 2>&1").c_str(), "r"))
    {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}
}

TEST(SharedLibrariesTest, NoSharedLibraryOfTheProgramLinksLua)
{
    int checked = 0;
    bool bindingFound = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QM_STAGE_DIR))
    {
        if (!entry.is_regular_file() || entry.path().extension() != ".so")
            continue;
        const std::string dependencies = DynamicDependencies(entry.path().string());
        EXPECT_EQ(std::string::npos, dependencies.find("liblua")) << entry.path() << ":\n" << dependencies;
        bindingFound = bindingFound || entry.path().filename() == "libqmluabind.so";
        ++checked;
    }
    EXPECT_TRUE(bindingFound);
    EXPECT_GT(checked, 0);
}
