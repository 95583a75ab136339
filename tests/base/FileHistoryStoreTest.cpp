#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <wx/filehistory.h>
#include <wx/filename.h>

#include "base/AppPaths.h"
#include "base/FileHistoryStore.h"
#include "support/TestSupport.h"

TEST(FileHistoryStore, AStoreFarLargerThanAnyListIsMovedAsideWithABoxAndNotRead)
{
    const wxString application = wxT("HistoryProbe");
    const std::string store = qmtest::Narrow(CAppPaths::UserConfigFile(application));
    {
        wxFileHistory history;
        history.AddFileToHistory(wxT("/src/a.c"));
        ASSERT_TRUE(SaveFileHistory(history, application));
    }
    wxFileHistory small;
    LoadFileHistory(small, application);
    ASSERT_EQ(1u, small.GetCount()) << "a list of the usual size is read";

    // 64 MB that cost nothing to make: the store grown by a hole.
    ASSERT_EQ(0, ::truncate(store.c_str(), 64 * 1024 * 1024));
    qmtest::MessageBoxRecorder boxes;
    wxFileHistory history;
    LoadFileHistory(history, application);
    EXPECT_EQ(0u, history.GetCount());
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_NE(boxes.Boxes()[0].text.Find(wxT("recent files")), wxNOT_FOUND) << boxes.Boxes()[0].text;
    struct stat info;
    EXPECT_NE(0, ::stat(store.c_str(), &info)) << "the next start reads no such file again";
    ASSERT_EQ(0, ::stat((store + ".bak").c_str(), &info));
    EXPECT_EQ(64 * 1024 * 1024, info.st_size);
}
