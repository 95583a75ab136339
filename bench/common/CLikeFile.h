#pragma once

// The C-like text the large-file benchmarks open: lines of 30 to 90
// characters, a comment every ninth, written to `path` up to `bytes`.
#include <algorithm>
#include <cstddef>
#include <fstream>
#include <string>

namespace bench
{
inline void WriteCLikeFile(const std::string& path, std::size_t bytes)
{
    std::ofstream out(path, std::ios::binary);
    std::string line;
    std::size_t written = 0;
    for (unsigned n = 0; written < bytes; ++n)
    {
        line = n % 9 == 0 ? "/* block " + std::to_string(n) + " */"
                          : "    int value_" + std::to_string(n) + " = compute(" + std::to_string(n * 7 % 1000) + ");";
        line.resize(std::min<std::size_t>(30 + n % 60, bytes - written - 1), ' ');
        line += '\n';
        out << line;
        written += line.size();
    }
}
}
