#include "app/ContextManager.h"

#include <wx/timer.h>

#include "platform/LuaText.h"
#include "platform/PathCompare.h"
#include "base/ProgramObjects.h"
#include "pluginhost/ExtensionPoints.h"
#include "pluginhost/FiredPoint.h"

namespace
{
// The toolkit's timer, whose ticks reach the manager as timer events.
class CToolkitTimer : public CContextManager::IDwellTimer
{
public:
    explicit CToolkitTimer(wxEvtHandler* owner) : m_timer(owner) {}
    void Start(int milliseconds) override { m_timer.Start(milliseconds, wxTIMER_CONTINUOUS); }
    void Stop() override { m_timer.Stop(); }
    bool IsRunning() const override { return m_timer.IsRunning(); }

private:
    wxTimer m_timer;
};
}

CContextManager::CContextManager() : m_timer(std::make_unique<CToolkitTimer>(this))
{
    Bind(wxEVT_TIMER, &CContextManager::OnTimer, this);
}

CContextManager::~CContextManager()
{
    m_timer->Stop();
    Unbind(wxEVT_TIMER, &CContextManager::OnTimer, this);
}

void CContextManager::UseTimer(std::unique_ptr<IDwellTimer> timer)
{
    m_timer->Stop();
    m_timer = std::move(timer);
}

// The value is kept from the start of the wait: the same word on another
// line of the same file is the same wait.
void CContextManager::DwellStart(const wxString& file, const wxString& text, int value)
{
    if (text == m_text && CPathCompare::SameFile(file, m_file))
        return;
    m_timer->Stop();
    m_text = text;
    m_file = file;
    m_value = value;
    m_timer->Start(kDwellMilliseconds);
}

void CContextManager::DwellEnd()
{
    m_timer->Stop();
    m_file.clear();
    m_text.clear();
}

void CContextManager::OnTimer(wxTimerEvent&)
{
    Expire();
}

// The word stays stored, so resting on it longer reports nothing more.
void CContextManager::Expire()
{
    m_timer->Stop();
    CFiredPoint(ExtensionPoints::kContextDisplay).Call(CLuaText::PathToLua(m_file), m_text, m_value);
}

CContextManager& CContextManagerHolder::Instance()
{
    return CProgramObjects::Get<CContextManager>(EProgramObject::ContextManager);
}
