#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <wx/event.h>
#include <wx/evtloop.h>

namespace proctest
{
// A command line that runs the test child with the given actions.
std::string Childsim(const std::string& actions);
std::string ChildsimPath();

// Receives the command output events and keeps them, in order, as
// "KIND text" rows (STARTED rows without their text, which Started keeps).
class CRecorder : public wxEvtHandler
{
public:
    CRecorder();
    std::vector<std::string> rows;
    std::vector<wxString> started;
    std::vector<const wxObject*> senders;
    int ended = 0;
    // Called after each event is recorded (a plugin's handler, say).
    std::function<void(const std::string& kind)> onEvent;

private:
    void Record(const char* kind, wxCommandEvent& event);
};

// Text of rows for readable failures.
std::string Rows(const std::vector<std::string>& rows);

// Processes whose parent is this test process, in any state.
std::vector<int> ChildProcesses();
// Processes whose parent is this test process and which have ended but not
// been reaped.
std::vector<int> ZombieChildren();
// The process exists and is not a zombie.
bool IsAlive(int pid);
// The pid a childsim grandchild wrote, once the file exists (0 after a wait).
int WaitForPidFile(const std::string& path);

// A named pipe in a folder of its own, on which a child's "wait" holds until
// the test lets it go on: the child then does its next actions when the
// test has seen what it waits for, however slow the machine.
class CGate
{
public:
    CGate();
    CGate(const CGate&) = delete;
    CGate& operator=(const CGate&) = delete;
    const std::string& Path() const { return m_path; }
    // Once the child waits on it, opens it and closes it again; false when
    // no child came to wait.
    bool LetGo() const;

private:
    std::string m_path;
};

// The last Lua records of the fixture plugin, joined by "|", and a reset.
std::string Received();
void ResetReceived();

// Every process test runs with an active event loop, through which the ends
// of children arrive, and checks that it leaves no child behind.
class ProcessTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

private:
    // Without a display the ends arrive through the console loop, which the
    // console application traits of the test main serve.
    std::unique_ptr<wxEventLoopBase> m_loop;
    std::unique_ptr<wxEventLoopActivator> m_activator;
};
}
