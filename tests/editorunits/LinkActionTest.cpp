// The welcome page's link grammar and the escaping of text written into it.
#include <gtest/gtest.h>

#include "shell/HtmlText.h"
#include "shell/MainFrm.h"

// Runs a table of links through SplitLinkAction and fixed texts through HtmlEscape, comparing
// whole results. Neither test needs a frame.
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
    // The failing link is printed with each mismatch, since the cases share these two checks.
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
    // An ampersand written by one replacement must not be escaped again by another: "<" gives
    // "&lt;", not "&amp;lt;".
    EXPECT_EQ(wxT("a &amp; b &lt;i&gt; &quot;q&quot; &#39;s&#39;"), HtmlEscape(wxT("a & b <i> \"q\" 's'")));
    EXPECT_EQ(wxT("/home/\u00e9t\u00e9/plain.txt"), HtmlEscape(wxT("/home/\u00e9t\u00e9/plain.txt")));
}
