/*
 * Each idle step does one thing at most: it passes one response to the plugins or queues one poll.
 * Responses come first, so with two waiting, the first step returns true, the second returns
 * false, and a poll can go out on the third at the earliest.
 */
#include "rundebug/DebugQueuePump.h"

#include <string>

#include "pluginhost/ExtensionPoints.h"
#include "pluginhost/FiredPoint.h"
#include "pluginhost/PluginsRegistry.h"
#include "rundebug/CommandQueue.h"
#include "rundebug/DebuggingManager.h"
#include "rundebug/ResponseQueue.h"

void CDebugQueuePump::ListExtensions()
{
    CPluginsRegistry::QueryInstance()->GetExtensionsUnderExtensionPoint(ExtensionPoints::kDebugResponse.name,
                                                                        m_responseIds);
}

bool CDebugQueuePump::Step()
{
    const bool debugging = CDebuggingManager::QueryInstance()->IsDebugging();
    return Step(g_rq, g_cq, debugging);
}

bool CDebugQueuePump::Step(CResponseQueue& responses, CCommandQueue& commands, bool debugging)
{
    if (responses.Has())
    {
        CRemoteResponse response = responses.Get();
        // The payload reaches Lua as its exact bytes, zero bytes included.
        const std::string payload = response.payload ? std::string(response.payload, response.size) : std::string();
        // The payload was copied above, so the record can be released before plugins run.
        response.Destroy();
        CFiredPoint(ExtensionPoints::kDebugResponse, m_responseIds)
            .Call(static_cast<lua_Number>(response.result), response.param1,
                  static_cast<lua_Number>(response.param2), payload);
        return responses.Has();
    }
    // Any queued command holds the poll back, not just an earlier poll.
    if (debugging && !commands.Has())
        commands.Push(CRemoteCommand(CW_POLL, 0, 0, 0));
    return false;
}
