#include "base/OutputNotices.h"

#include <deque>

#include "platform/Platform.h"

namespace
{
COutputNotices::Sink g_sink = nullptr;

std::deque<std::string>& Kept()
{
    static std::deque<std::string> kept;
    return kept;
}
}

void COutputNotices::SetSink(Sink sink)
{
    g_sink = sink;
}

void COutputNotices::Say(const std::string& text)
{
    // Also where a start from a terminal shows it at once, and where it
    // stays should the program end before the view exists.
    Platform::DebugOutput("Quillmere: " + text);
    Kept().push_back(text);
    Flush();
}

void COutputNotices::Flush()
{
    std::deque<std::string>& kept = Kept();
    while (!kept.empty() && g_sink && g_sink(kept.front()))
        kept.pop_front();
}
