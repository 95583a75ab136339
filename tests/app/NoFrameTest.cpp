// Plugins may open the symbol information dialog while the splash shows,
// before there is a main frame to open it over.
#include <algorithm>
#include <gtest/gtest.h>

#include "scripting/ModuleServices.h"
#include "app/MainFrm.h"

TEST(SymbolInfoWithoutFrame, ShowsNothingAndSaysSoOnce)
{
    ASSERT_EQ(nullptr, GetMainFrame());
    testing::internal::CaptureStderr();
    ShowSymbolInfoDialog("f", "/no/such/file", 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("symbol information dialog needs the main frame"));
    EXPECT_EQ(1, std::count(said.begin(), said.end(), '\n'));
}
