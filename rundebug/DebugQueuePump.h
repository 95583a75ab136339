#pragma once

#include <vector>
#include <wx/string.h>

class CCommandQueue;
class CResponseQueue;

// The UI side of the debugger hand-over, run by the main frame at idle time.
// Each step hands the oldest waiting response to
// "quillmere.debug.response.process" (method "process": result, param1,
// param2, the payload's exact bytes), or, in a debug session with nothing
// queued either way, queues one poll, so that never two polls wait. A step
// that leaves responses waiting asks for another idle step.
class CDebugQueuePump
{
public:
    // Takes the extensions under the response point as the registry lists
    // them now; until then responses are taken and handed to none.
    void ListExtensions();

    // One step over the given queues; true while responses wait.
    bool Step(CResponseQueue& responses, CCommandQueue& commands, bool debugging);
    // One step over the program's queues, polling while the debugging
    // manager reports a session.
    bool Step();

private:
    std::vector<wxString> m_responseIds;
};
