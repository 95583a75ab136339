#pragma once

#include <functional>
#include <string>
#include <vector>

// A test's ask names a file the test made (platform/TestsOnly.h); these are
// that file and the ways around the rule that only it counts, tried on each
// ask alike. The file is <folder>/real/<name>, made afresh before each way
// is made, holding what the ask's own file holds (nothing, unless given).
namespace namedfile
{
struct SWay
{
    const char* name;
    std::function<std::string()> make;  // the path the variable is to hold
    bool isTheFile;
};

class CNamedFile
{
public:
    CNamedFile(const std::string& folder, const std::string& name, const std::string& bytes = std::string());

    const std::string& Folder() const { return m_folder; }
    const std::string& Path() const { return m_path; }
    // The file itself, a link to it, a dangling link into its folder, it in
    // a folder that is a link, a second name of it; then the ask's own.
    std::vector<SWay> Ways(std::vector<SWay> more) const;
    // Empties the folder and makes the file again, holding its bytes.
    void MakeAfresh() const;
    // Whether a file was made where the dangling link points.
    bool MadeThroughALink() const;

private:
    std::string m_folder;
    std::string m_name;
    std::string m_path;
    std::string m_bytes;
};
}
