/*
 * Lays out a folder with one real file and offers several paths that lead to it, or to nothing.
 * Constructing the object and calling Ways touch no disk: a link appears only when its way's make
 * runs, which needs the folder from MakeAfresh.
 */
#include "NamedFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/TestSupport.h"

namespace namedfile
{
CNamedFile::CNamedFile(const std::string& folder, const std::string& name, const std::string& bytes)
    : m_folder(folder), m_name(name), m_path(folder + "/real/" + name), m_bytes(bytes)
{
}

std::vector<SWay> CNamedFile::Ways(std::vector<SWay> more) const
{
    // The built-in makers capture this, so the object must outlive the returned list.
    std::vector<SWay> ways = {
        {"the file the test made", [this] { return m_path; }, true},
        {"a link to it",
         [this] {
             // Fails if the link is already there, so MakeAfresh has to run before a way is made
             // again.
             EXPECT_EQ(0, symlink(m_path.c_str(), (m_folder + "/link").c_str()));
             return m_folder + "/link";
         },
         false},
        {"a dangling link",
         [this] {
             EXPECT_EQ(0, symlink((m_folder + "/real/nowhere").c_str(), (m_folder + "/dangling").c_str()));
             return m_folder + "/dangling";
         },
         false},
        {"it in a folder that is a link",
         [this] {
             EXPECT_EQ(0, symlink((m_folder + "/real").c_str(), (m_folder + "/hd").c_str()));
             return m_folder + "/hd/" + m_name;
         },
         false},
        {"a second name of it",
         [this] {
             EXPECT_EQ(0, link(m_path.c_str(), (m_folder + "/second").c_str()));
             return m_folder + "/second";
         },
         false},
    };
    ways.insert(ways.end(), more.begin(), more.end());
    return ways;
}

void CNamedFile::MakeAfresh() const
{
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder + "/real");
    EXPECT_TRUE(qmtest::WriteFile(wxString::FromUTF8(m_path), m_bytes));
}

bool CNamedFile::MadeThroughALink() const
{
    // Looks at the dangling link's target, not at the link, and does not follow a link found
    // there.
    return std::filesystem::exists(std::filesystem::symlink_status(m_folder + "/real/nowhere"));
}
}
