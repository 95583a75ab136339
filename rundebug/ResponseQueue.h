#pragma once

#include "rundebug/RecordQueue.h"
#include "rundebug/RemoteMessages.h"

// The responses of the debugger agent: pushed by the debugger link thread,
// taken by the UI thread at idle time. A push wakes the UI thread, so that no
// response waits for an unrelated event.
class CResponseQueue : public CRecordQueue<CRemoteResponse>
{
public:
    void Push(const CRemoteResponse& response);
};

// The program's response queue.
extern CResponseQueue g_rq;
