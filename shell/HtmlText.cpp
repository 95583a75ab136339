/*
 * Copies the text in a single pass, character by character, so the ampersand of an entity just
 * written is not escaped a second time.
 */
#include "shell/HtmlText.h"

wxString HtmlEscape(const wxString& text)
{
    wxString escaped;
    escaped.reserve(text.length());
    for (const wxUniChar ch : text)
    {
        switch (ch.GetValue())
        {
        case '&': escaped += wxT("&amp;"); break;
        case '<': escaped += wxT("&lt;"); break;
        case '>': escaped += wxT("&gt;"); break;
        case '"': escaped += wxT("&quot;"); break;
        case '\'': escaped += wxT("&#39;"); break;
        default: escaped += ch; break;
        }
    }
    return escaped;
}
