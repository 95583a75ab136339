#pragma once

#include <wx/arrstr.h>
#include <wx/translation.h>

// Finds language catalogues the way the toolkit does, but offers only the
// languages the user's locale asks for: the locale's language and the
// language without its region ("pt_BR", then "pt"). The toolkit's own
// loader first lists every language folder of every catalogue folder for
// each catalogue added, hundreds of look-ups that fail, to choose among
// languages the user never asked for.
class wxLocale;

class CCatalogLoader : public wxFileTranslationsLoader
{
public:
    // The canonical name of the locale's language ("fr_FR"; empty: none).
    explicit CCatalogLoader(const wxString& language);

    // Puts a loader for the locale's language in charge of the locale's
    // translations (the catalogues added from then on).
    static void Install(const wxLocale& locale);

    wxArrayString GetAvailableTranslations(const wxString& domain) const override;

private:
    wxArrayString m_languages;
};
