#pragma once

#include <string>

class wxIdleEvent;
class wxStyledTextCtrl;

// Appends text that plugins hand over to a log control and keeps the log's
// end in view. The caret goes to the end at once; the scroll into view waits
// for the next idle turn, so a burst of appends scrolls once instead of once
// per line.
class CLogAppender
{
public:
    explicit CLogAppender(wxStyledTextCtrl& log);
    CLogAppender(const CLogAppender&) = delete;
    CLogAppender& operator=(const CLogAppender&) = delete;

    // The bytes are text in the local code page: every one of them shows,
    // those the code page cannot convert as U+FFFD, NUL bytes too. The
    // suffix (ASCII) follows the text.
    void Append(const std::string& bytes, const char* suffix);

private:
    void OnIdle(wxIdleEvent& event);

    wxStyledTextCtrl& m_log;
    bool m_scrollPending = false;
    std::string m_buffer;
};
