// The welcome page's link grammar and the escaping of text written into it.
#include <gtest/gtest.h>

#include "base/HtmlText.h"
#include "app/MainFrm.h"

TEST(LinkAction, TheActionRunsToTheFirstColonAndTheArgumentKeepsTheRest)
{
    const struct
    {
        const wchar_t* rest;
        const wchar_t* action;
        const wchar_t* argument;
    } cases[] = {
        {L"open-file:C:\\x\\y.qmsln", L"open-file", L"C:\\x\\y.qmsln"},
        {L"create-solution", L"create-solution", L""},
        {L"open-solution:any:thing:", L"open-solution", L"any:thing:"},
        {L"open-file:", L"open-file", L""},
        {L":x", L"", L"x"},
        {L"", L"", L""},
    };
    for (const auto& one : cases)
    {
        wxString action, argument;
        CMainFrm::SplitLinkAction(one.rest, action, argument);
        EXPECT_EQ(wxString(one.action), action) << one.rest;
        EXPECT_EQ(wxString(one.argument), argument) << one.rest;
    }
}

TEST(HtmlText, MarkupCharactersBecomeEntities)
{
    EXPECT_EQ(wxT("a &amp; b &lt;i&gt; &quot;q&quot; &#39;s&#39;"), HtmlEscape(wxT("a & b <i> \"q\" 's'")));
    EXPECT_EQ(wxT("/home/\u00e9t\u00e9/plain.txt"), HtmlEscape(wxT("/home/\u00e9t\u00e9/plain.txt")));
}

// What is put in for a placeholder is never read for placeholders again,
// whichever placeholder it names and wherever it stands.
TEST(HtmlText, PlaceholdersAreFilledInTheTemplateOnly)
{
    const PagePlaceholders placeholders = {
        {wxT("InstallPath"), wxT("/opt/q$(FilesTable)")},
        {wxT("SolutionsTable"), wxT("<s x$(ACTIVE_CAPTION)y $(SolutionsTable)>")},
        {wxT("FilesTable"), wxT("<f $(InstallPath) $(ACTIVE_CAPTION_TEXT)>")},
        {wxT("ACTIVE_CAPTION"), wxT("white")},
        {wxT("ACTIVE_CAPTION_TEXT"), wxT("black")},
    };
    const struct
    {
        const wchar_t* page;
        const wchar_t* filled;
    } cases[] = {
        {L"$(InstallPath)|$(SolutionsTable)|$(FilesTable)|$(ACTIVE_CAPTION)|$(ACTIVE_CAPTION_TEXT)",
         L"/opt/q$(FilesTable)|<s x$(ACTIVE_CAPTION)y $(SolutionsTable)>|<f $(InstallPath) $(ACTIVE_CAPTION_TEXT)>|"
         L"white|black"},
        // Every occurrence; the longer name is not mistaken for the shorter.
        {L"$(FilesTable)$(FilesTable) $(ACTIVE_CAPTION_TEXT)$(ACTIVE_CAPTION)",
         L"<f $(InstallPath) $(ACTIVE_CAPTION_TEXT)><f $(InstallPath) $(ACTIVE_CAPTION_TEXT)> blackwhite"},
        // Unknown names, unclosed or nested openings stay as written.
        {L"$(Other) $(ACTIVE_CAPTION $(", L"$(Other) $(ACTIVE_CAPTION $("},
        {L"$($(ACTIVE_CAPTION))", L"$(white)"},
        {L"$$(ACTIVE_CAPTION)$", L"$white$"},
        {L"no placeholder", L"no placeholder"},
        {L"", L""},
    };
    for (const auto& one : cases)
        EXPECT_EQ(wxString(one.filled), FillPlaceholders(one.page, placeholders)) << one.page;
}
