#pragma once

#include "rundebug/RecordQueue.h"
#include "rundebug/RemoteMessages.h"

// The responses of the debugger agent: pushed by the debugger link thread,
// taken by the UI thread at idle time, one per idle step, the step asking for
// another while responses remain. A push into the empty queue wakes the UI
// thread, so that no response waits for an unrelated event; pushes behind it
// need no wake-up, and a burst of responses sends one instead of a flood.
class CResponseQueue : public CRecordQueue<CRemoteResponse>
{
public:
    void Push(const CRemoteResponse& response);
};

// The program's response queue.
extern CResponseQueue g_rq;
