#include "app/CatalogLoader.h"

#include <wx/intl.h>

CCatalogLoader::CCatalogLoader(const wxString& language)
{
    if (language.empty())
        return;
    m_languages.push_back(language);
    const wxString withoutRegion = language.BeforeFirst(wxT('_'));
    if (withoutRegion != language)
        m_languages.push_back(withoutRegion);
}

void CCatalogLoader::Install(const wxLocale& locale)
{
    if (wxTranslations* translations = wxTranslations::Get())
        translations->SetLoader(new CCatalogLoader(locale.GetCanonicalName()));
}

// The same list for every catalogue: the toolkit then loads the first of
// these languages whose catalogue exists, or none.
wxArrayString CCatalogLoader::GetAvailableTranslations(const wxString&) const
{
    return m_languages;
}
