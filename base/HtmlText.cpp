/*
 * Escapes text for HTML and fills "$(name)" marks in a page. Both build a new string in one pass.
 * Values go in unescaped, so text that is not markup needs HtmlEscape first.
 */
#include "base/HtmlText.h"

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

namespace
{
const wxString* ValueOf(const PagePlaceholders& placeholders, const wxString& name)
{
    // The first of two equal names wins; null means unknown, while an empty value still replaces
    // its mark.
    for (const auto& placeholder : placeholders)
        if (placeholder.first == name)
            return &placeholder.second;
    return nullptr;
}
}

wxString FillPlaceholders(const wxString& page, const PagePlaceholders& placeholders)
{
    const wxString open = wxT("$(");
    wxString filled;
    filled.reserve(page.length());
    size_t done = 0;
    for (size_t start = page.find(open); start != wxString::npos; start = page.find(open, done))
    {
        filled.append(page, done, start - done);
        const size_t nameStart = start + open.length();
        const size_t close = page.find(wxT(')'), nameStart);
        const wxString* value =
            close == wxString::npos ? nullptr : ValueOf(placeholders, page.substr(nameStart, close - nameStart));
        if (value)
        {
            // The value is not searched again: a "$(" inside it stays as text.
            filled += *value;
            done = close + 1;
        }
        else
        {
            // Not a placeholder: a later "$(" may still start one.
            filled += open;
            // With only b known, "$(a$(b)" first looks up "a$(b", then b, giving "$(a" and b's
            // value.
            done = nameStart;
        }
    }
    filled.append(page, done, wxString::npos);
    return filled;
}
