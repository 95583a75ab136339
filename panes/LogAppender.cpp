#include "panes/LogAppender.h"

#include <algorithm>
#include <wx/stc/stc.h>

#include "base/RapidXMLWrapper.h"

namespace
{
bool IsAscii(const std::string& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
}
}

CLogAppender::CLogAppender(wxStyledTextCtrl& log) : m_log(log)
{
    m_log.Bind(wxEVT_IDLE, &CLogAppender::OnIdle, this);
}

void CLogAppender::Append(const std::string& bytes, const char* suffix)
{
    // The control holds UTF-8, which every code page's ASCII part already
    // is; text and suffix go in as one insertion.
    if (IsAscii(bytes))
        m_buffer.assign(bytes);
    else
    {
        // The buffer lives in the string: keep the string.
        const wxString wide = RapidXMLWrapper::widen(bytes.data(), bytes.size());
        const wxScopedCharBuffer utf8 = wide.utf8_str();
        m_buffer.assign(utf8.data(), utf8.length());
    }
    m_buffer.append(suffix);
    m_log.AppendTextRaw(m_buffer.data(), static_cast<int>(m_buffer.size()));
    m_log.SetEmptySelection(m_log.GetLength());
    m_scrollPending = true;
}

void CLogAppender::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (!m_scrollPending)
        return;
    m_scrollPending = false;
    m_log.EnsureCaretVisible();
}
