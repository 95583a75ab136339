// The general, folding and margins-and-caret pages on their own: what they
// show of a seeded store and what they write back.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>

#include "support/AppTestSupport.h"
#include "SettingsTestSupport.h"
#include "settings/FoldingConfig.h"
#include "settings/GeneralConfig.h"
#include "settings/MarginCaretConfig.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"

using namespace settingstest;

namespace
{
using Seeds = std::vector<std::pair<std::string, std::string>>;
using Writes = std::vector<std::pair<std::string, std::string>>;

// Each test gets its own main frame and a host dialog, and builds its pages with Make. A page is a
// child of the host and goes with it, so a test may keep plain pointers to pages and controls
// until TearDown.
class SettingsPages : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = MakeFrame();
        host = new wxDialog(frame, wxID_ANY, wxT("Settings page host"), wxDefaultPosition, wxSize(800, 620));
        // Make adds each page through this sizer; without it GetSizer() would return null there.
        host->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    void TearDown() override
    {
        // The host is a child of the frame, so it is told to go first, taking its pages along,
        // before the frame itself is taken down.
        host->Destroy();
        apptest::DestroyFrame(frame);
    }

    template <typename Page>
    Page* Make(const wxString& caption, const Seeds& seeds = {})
    {
        // The seeds go in before the page exists, so whatever it reads comes from the seeded
        // store. A pair is a piece of the store's XML and the text that takes its place, so the
        // first half must match the shipped text exactly, and an empty second half removes the
        // element.
        SeedStore(seeds);
        auto* page = new Page(host, caption);
        host->GetSizer()->Add(page, 1, wxEXPAND);
        host->Layout();
        host->Show();
        // Construction alone must not count as loaded: the flag turns true only through
        // Initialize, which the caller has to run itself.
        EXPECT_FALSE(page->m_bInitialized);
        EXPECT_EQ(caption, page->GetName());
        page->Initialize();
        EXPECT_TRUE(page->m_bInitialized);
        return page;
    }

    // Compares just the keys listed; a key the page wrote besides them goes unnoticed. A mismatch
    // names its key and lets the rest of the list be checked.
    static void ExpectWrites(const Writes& writes)
    {
        for (const auto& w : writes)
            EXPECT_EQ(w.second, Stored(w.first)) << w.first;
    }

    CMainFrm* frame = nullptr;
    wxDialog* host = nullptr;
};

wxColour Colour(int red, int green, int blue)
{
    return wxColour(red, green, blue);
}
}

TEST_F(SettingsPages, GeneralShowsTheStoreAndWritesIntegersAndColours)
{
    // The tag text has to single out one key: a width of 4 is the tab's, while the scrollbar's is
    // seeded elsewhere through its shipped 2000.
    auto* page = Make<CGeneralConfig>(wxT("General Settings"),
                                      {{"<color>000000</color>", "<color>abcdef</color>"},
                                       {"<color>F3DCC0</color>", "<color>#000000</color>"},
                                       {"<visualflags><location>0</location>", "<visualflags><location>1</location>"},
                                       {"<indentmode>0</indentmode>", "<indentmode>2</indentmode>"},
                                       {"<eolfilled>0</eolfilled>", "<eolfilled>7</eolfilled>"},
                                       {"<width>4</width>", "<width>8</width>"}});
    const auto pickers = Controls<wxColourPickerCtrl>(page);
    // The pickers are told apart by position alone, so the count is asserted before indexing. A
    // picker added ahead of these would shift what the indexes mean here and in the other tests.
    ASSERT_EQ(2u, pickers.size());
    // The store keeps colours as blue, green, red: "abcdef" is blue AB, green CD, red EF, so the
    // picker shows red EF, green CD, blue AB.
    EXPECT_EQ(Colour(0xEF, 0xCD, 0xAB), pickers[0]->GetColour());
    // The leading # keeps "#000000" from reading as a colour, and an unreadable colour shows as
    // white, not as the black its digits suggest.
    EXPECT_EQ(Colour(255, 255, 255), pickers[1]->GetColour());
    EXPECT_FALSE(pickers[0]->IsEnabled()) << "foreground colour not in use";
    EXPECT_TRUE(pickers[1]->IsEnabled());

    const auto choices = Controls<wxChoice>(page);
    ASSERT_EQ(3u, choices.size());  // wrap mode, flag location, flags
    EXPECT_EQ(wxT("None"), choices[0]->GetStringSelection());
    EXPECT_EQ(wxT("End By Text"), choices[1]->GetStringSelection());
    // The third choice holds the wrap indent mode: the seeded 2 selects "Start" and goes back as 2
    // below.
    EXPECT_EQ(wxT("Start"), choices[2]->GetStringSelection());
    // Any mark other than 0 would do for a tick here: the seeded 7 ticks the box and is written
    // back as 1.
    EXPECT_TRUE(Check(page, wxT("EOL Filled"))->GetValue());
    EXPECT_EQ(8, Controls<wxSpinCtrl>(page)[0]->GetValue());

    page->OnApply();
    // Keys that no seed touched are listed too, as Apply must leave them at their shipped values.
    // The colours come back in upper case and in the store's byte order, the unreadable one as
    // FFFFFF.
    ExpectWrites({{"config/selection/fore/use", "0"},
                  {"config/selection/fore/color", "ABCDEF"},
                  {"config/selection/back/use", "1"},
                  {"config/selection/back/color", "FFFFFF"},
                  {"config/selection/alpha", "256"},
                  {"config/selection/eolfilled", "1"},
                  {"config/scrollbar/visible/h", "1"},
                  {"config/scrollbar/width", "2000"},
                  {"config/scrollbar/widthtracking", "1"},
                  {"config/scrollbar/visible/v", "1"},
                  {"config/scrollbar/endatlastline", "1"},
                  {"config/tab/use", "1"},
                  {"config/tab/indent", "1"},
                  {"config/backspace/unindent", "1"},
                  {"config/tab/width", "8"},
                  {"config/indent", "4"},
                  {"config/indent/guides", "1"},
                  {"config/highlight/guides", "1"},
                  {"config/wrap/mode", "0"},
                  {"config/wrap/visualflags/location", "1"},
                  {"config/wrap/indentmode", "2"},
                  {"config/wrap/startindent", "0"}});
    // Neither the odd 7 nor the unreadable colour is reported; the page corrects them without a
    // word.
    EXPECT_TRUE(TakePluginsOutput().empty());
}

TEST_F(SettingsPages, GeneralWidthSliderFollowsAutoTracking)
{
    auto* page = Make<CGeneralConfig>(wxT("General Settings"));
    // The first slider is the selection's alpha, the second the scrollbar width.
    wxSlider* width = Controls<wxSlider>(page)[1];
    wxCheckBox* tracking = Check(page, wxT("Auto Track Horizontal Scrollbar Width"));
    EXPECT_TRUE(tracking->GetValue());
    EXPECT_FALSE(width->IsEnabled());
    tracking->SetValue(false);
    // SetValue sends no event in wxWidgets, so the checkbox event is sent by hand; without it the
    // handler that enables the slider would not run.
    Click(tracking, wxEVT_CHECKBOX);
    EXPECT_TRUE(width->IsEnabled());

    wxCheckBox* fore = Check(page, wxT("Enable Selection Foreground Color"));
    fore->SetValue(true);
    Click(fore, wxEVT_CHECKBOX);
    // The tick on the foreground box enables the first picker, the one shown disabled while the
    // stored use flag is 0.
    EXPECT_TRUE(Controls<wxColourPickerCtrl>(page)[0]->IsEnabled());

    // A disabled control is written like any other.
    tracking->SetValue(true);
    Click(tracking, wxEVT_CHECKBOX);
    width->SetValue(1234);
    page->OnApply();
    EXPECT_EQ("1234", Stored("config/scrollbar/width"));
    EXPECT_EQ("1", Stored("config/selection/fore/use"));
}

// Sliders and spin boxes go to the nearer end of their range, while choices fall back to their
// first entry. Apply then stores what is shown, so the bad value does not survive it.
TEST_F(SettingsPages, OutOfRangeValuesShowClampedAndAreWrittenAsShown)
{
    auto* page = Make<CGeneralConfig>(wxT("General Settings"), {{"<alpha>256</alpha>", "<alpha>400</alpha>"},
                                                                {"<width>4</width>", "<width>25</width>"},
                                                                {"<startindent>0</startindent>",
                                                                 "<startindent>-3</startindent>"},
                                                                {"<mode>0</mode>", "<mode>7</mode>"},
                                                                {"<indentmode>0</indentmode>",
                                                                 "<indentmode>-1</indentmode>"}});
    // 400 lies above the slider's top and shows as 256; the tab width 25 likewise shows as 10, and
    // the start indent -3 as 0.
    EXPECT_EQ(256, Controls<wxSlider>(page)[0]->GetValue());
    EXPECT_EQ(10, Controls<wxSpinCtrl>(page)[0]->GetValue());
    EXPECT_EQ(0, Controls<wxSpinCtrl>(page)[2]->GetValue());
    // Wrap mode 7 selects entry 0, not the last one: an index past the end is treated like the -1
    // seeded for the indent mode.
    EXPECT_EQ(0, Controls<wxChoice>(page)[0]->GetSelection());
    EXPECT_EQ(0, Controls<wxChoice>(page)[2]->GetSelection());
    page->OnApply();
    ExpectWrites({{"config/selection/alpha", "256"},
                  {"config/tab/width", "10"},
                  {"config/wrap/startindent", "0"},
                  {"config/wrap/mode", "0"},
                  {"config/wrap/indentmode", "0"}});

    // The page made before stays in the host, so controls are looked up below the new page and not
    // below the dialog. The width's seed takes in the following fore tag to tie it to the caret's
    // entry.
    auto* caret = Make<CMarginCaretConfig>(wxT("Margins and Caret"), {{"<period>500</period>", "<period>5000</period>"},
                                                                      {"<width>1</width><fore>", "<width>-4</width><fore>"}});
    // The period 5000 stops at the slider's top of 2000, and the width -4 at 0.
    EXPECT_EQ(2000, Controls<wxSlider>(caret)[0]->GetValue());
    EXPECT_EQ(0, Controls<wxSpinCtrl>(caret)[0]->GetValue());
    auto* folding = Make<CFoldingConfig>(wxT("Folding"), {{"<style>2</style>", "<style>9</style>"}});
    // Style 9 also gives entry 0, although the shipped style is 2: a number out of range is not
    // handled like a missing key, which would show the default.
    EXPECT_EQ(0, Controls<wxChoice>(folding)[0]->GetSelection());
}

// A key the store lacks, or holds as something else, shows the shipped
// default; the page is usable, the key is named on the Plugins Output view,
// and Apply mends the store.
TEST_F(SettingsPages, MissingAndWrongTypedKeysShowTheDefaultAndAreMendedOnApply)
{
    // The first seed removes the scrollbar width altogether; the second leaves the wrap mode in
    // place but holding a word where a number belongs.
    auto* page = Make<CGeneralConfig>(wxT("General Settings"),
                                      {{"<width>2000</width>", ""}, {"<mode>0</mode>", "<mode>word</mode>"}});
    EXPECT_EQ(2000, Controls<wxSlider>(page)[1]->GetValue());
    EXPECT_EQ(0, Controls<wxChoice>(page)[0]->GetSelection());
    const wxString log = TakePluginsOutput();
    EXPECT_NE(wxString::npos, log.find(wxT("\"config/scrollbar/width\""))) << log;
    EXPECT_NE(wxString::npos, log.find(wxT("\"config/wrap/mode\""))) << log;
    // The first and the last place of the key agree only if it occurs once, so one bad key must
    // not be reported twice.
    EXPECT_EQ(log.find(wxT("\"config/scrollbar/width\"")), log.rfind(wxT("\"config/scrollbar/width\""))) << "one line";
    page->OnApply();
    EXPECT_EQ("2000", Stored("config/scrollbar/width"));
    EXPECT_EQ("0", Stored("config/wrap/mode"));

    // The same for booleans: one key removed, one holding a word that is neither true nor false.
    // Both show ticked, the shipped value.
    auto* folding = Make<CFoldingConfig>(wxT("Folding"), {{"<underline>true</underline>", ""},
                                                          {"<enable>true</enable>", "<enable>maybe</enable>"}});
    EXPECT_TRUE(Check(folding, wxT("Underline Folded Line"))->GetValue());
    EXPECT_TRUE(Check(folding, wxT("Enable Folding"))->GetValue());
    EXPECT_FALSE(TakePluginsOutput().empty());
    folding->OnApply();
    EXPECT_EQ("true", Stored("config/folding/underline"));
    EXPECT_EQ("true", Stored("config/folding/enable"));
}

// The page stores its flags in two forms: proprecessors, compact and atelse as 0 or 1, enable and
// underline as true or false. Each key must keep its own form when written.
TEST_F(SettingsPages, FoldingNormalisesIntegersAndKeepsBooleans)
{
    auto* page = Make<CFoldingConfig>(wxT("Folding"), {{"<proprecessors>1</proprecessors>", "<proprecessors>5</proprecessors>"},
                                                       {"<style>2</style>", "<style>3</style>"},
                                                       {"<enable>true</enable>", "<enable>1</enable>"}});
    // The seeded 5 ticks the box and is written as 1; the 1 seeded for enable reads as true and is
    // written as that word.
    EXPECT_TRUE(Check(page, wxT("Fold Proprecessors"))->GetValue());
    EXPECT_FALSE(Check(page, wxT("Fold Compact"))->GetValue());
    EXPECT_TRUE(Check(page, wxT("Fold At Else"))->GetValue());
    EXPECT_TRUE(Check(page, wxT("Enable Folding"))->GetValue());
    wxChoice* style = Controls<wxChoice>(page)[0];
    EXPECT_EQ(wxT("Flatten Tree Circular Headers"), style->GetStringSelection());

    page->OnApply();
    ExpectWrites({{"config/folding/enable", "true"},
                  {"config/folding/proprecessors", "1"},
                  {"config/folding/compact", "0"},
                  {"config/folding/atelse", "1"},
                  {"config/folding/underline", "true"},
                  {"config/folding/style", "3"}});

    // No event is sent for these two changes, so Apply must read the controls themselves and not
    // values gathered by handlers.
    style->SetSelection(1);
    Check(page, wxT("Enable Folding"))->SetValue(false);
    page->OnApply();
    EXPECT_EQ("1", Stored("config/folding/style"));
    EXPECT_EQ("false", Stored("config/folding/enable"));
}

TEST_F(SettingsPages, MarginsAndCaretReadsAndWritesTheCaretColour)
{
    struct Case
    {
        const char* stored;
        wxColour shown;
        const char* written;
    };
    // "ff8000" is blue FF, green 80, red 00, hence (0, 128, 255), and comes back in upper case.
    // "zz0000" is not hex, so it shows white and is stored as FFFFFF.
    const Case cases[] = {
        {"ff8000", Colour(0, 128, 255), "FF8000"},
        {"zz0000", Colour(255, 255, 255), "FFFFFF"},
        {"0000FF", Colour(255, 0, 0), "0000FF"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        auto* page = Make<CMarginCaretConfig>(wxT("Margins and Caret"),
                                              {{"<fore>000000</fore>", std::string("<fore>") + c.stored + "</fore>"}});
        EXPECT_EQ(c.shown, Controls<wxColourPickerCtrl>(page)[0]->GetColour());
        page->OnApply();
        ExpectWrites({{"config/caret/period", "500"},
                      {"config/caret/width", "1"},
                      {"config/margin/linenumber/show", "true"},
                      {"config/caret/fore", c.written}});
        // The page goes before the next case adds its own, so the host lays out one page at a
        // time.
        page->Destroy();
    }

    auto* page = Make<CMarginCaretConfig>(wxT("Margins and Caret"));
    // 171, 205, 239 is AB, CD, EF in red, green, blue; the store turns the order round and holds
    // EFCDAB.
    Controls<wxColourPickerCtrl>(page)[0]->SetColour(Colour(171, 205, 239));
    Check(page, wxT("Show &Line Number"))->SetValue(false);
    page->OnApply();
    EXPECT_EQ("EFCDAB", Stored("config/caret/fore"));
    EXPECT_EQ("false", Stored("config/margin/linenumber/show"));
}
