// Language catalogues are looked for only in the languages the user's
// locale asks for: the language with its region first, then without it.
#include <cstdint>
#include <map>
#include <string>
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/translation.h>

#include "app/CatalogLoader.h"
#include "support/TestSupport.h"

namespace
{
void Put32(std::string& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A catalogue in the gettext binary form, in UTF-8.
std::string MoFile(std::map<std::string, std::string> messages)
{
    messages[""] = "Content-Type: text/plain; charset=UTF-8\n";
    const std::uint32_t count = static_cast<std::uint32_t>(messages.size());
    const std::uint32_t originals = 28, translations = originals + 8 * count;
    std::uint32_t at = translations + 8 * count;
    std::string header, tables, strings;
    Put32(header, 0x950412de);
    for (std::uint32_t value : {0u, count, originals, translations, 0u, 0u})
        Put32(header, value);
    std::string originalTable, translationTable;
    for (const auto& message : messages)
    {
        Put32(originalTable, static_cast<std::uint32_t>(message.first.size()));
        Put32(originalTable, at);
        strings += message.first + '\0';
        at += static_cast<std::uint32_t>(message.first.size() + 1);
    }
    for (const auto& message : messages)
    {
        Put32(translationTable, static_cast<std::uint32_t>(message.second.size()));
        Put32(translationTable, at);
        strings += message.second + '\0';
        at += static_cast<std::uint32_t>(message.second.size() + 1);
    }
    return header + originalTable + translationTable + strings;
}

// "Ready!" as the catalogue for the user's language gives it.
wxString ReadyIn(const wxString& language, const wxString& folder)
{
    wxTranslations translations;
    translations.SetLanguage(language);
    translations.SetLoader(new CCatalogLoader(language));
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(folder);
    translations.AddCatalog(wxT("Quillmere"));
    const wxString* text = translations.GetTranslatedString(wxT("Ready!"), wxT("Quillmere"));
    return text ? *text : wxString(wxT("Ready!"));
}
}

TEST(CatalogLoader, TheUsersLanguageIsFoundWithItsRegionFirstThenWithout)
{
    const wxString folder = qmtest::MakeTempDir(wxT("locale"));
    const struct
    {
        const char* language;
        const char* ready;
    } catalogues[] = {{"fr", "Pr\xC3\xAAt !"}, {"pt", "Pronto!"}, {"pt_BR", "Pronto, Brasil!"}, {"de", "Bereit!"}};
    for (const auto& c : catalogues)
        ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/") + c.language + wxT("/LC_MESSAGES/Quillmere.mo"),
                                      MoFile({{"Ready!", c.ready}})));
    const struct
    {
        const wxChar* locale;
        const char* expected;
    } cases[] = {
        {wxT("fr_FR"), "Pr\xC3\xAAt !"},      // no fr_FR catalogue: the language's own
        {wxT("pt_BR"), "Pronto, Brasil!"},    // the region's catalogue comes first
        {wxT("pt_PT"), "Pronto!"},
        {wxT("it_IT"), "Ready!"},             // none asked for is there: untranslated
        {wxT("en_US"), "Ready!"},             // the texts' own language
    };
    for (const auto& c : cases)
        EXPECT_EQ(wxString::FromUTF8(c.expected), ReadyIn(c.locale, folder)) << c.locale;
}
