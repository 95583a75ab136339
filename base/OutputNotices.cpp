#include "base/OutputNotices.h"

#include <deque>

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
    Kept().push_back(text);
    Flush();
}

void COutputNotices::Flush()
{
    std::deque<std::string>& kept = Kept();
    while (!kept.empty() && g_sink && g_sink(kept.front()))
        kept.pop_front();
}
