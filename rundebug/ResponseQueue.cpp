/*
 * Holds the program's response queue; a push wakes the UI thread when Append returns true.
 */
#include "rundebug/ResponseQueue.h"

#include <wx/app.h>

CResponseQueue g_rq;

void CResponseQueue::Push(const CRemoteResponse& response)
{
    if (Append(response))
        wxWakeUpIdle();
}
