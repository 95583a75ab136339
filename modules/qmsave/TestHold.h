#pragma once

#include <string>

class CProgressReport;

// Program tests hold a long work at one of its stages, so that what they
// send meanwhile (a request to end, keys, a click on the tab's close
// button) comes while the work runs however fast the machine is. A test
// names a file in QM_TEST_HOLD and a stage in QM_TEST_HOLD_AT ("read" when
// unset); while that file exists, a work reaching the stage appends
// "held <stage> <path>" to it and tells the same step again and again (the
// program shows it, takes what comes meanwhile and answers as it would
// between pieces), until the file is gone or, where the work can be stopped
// there, the program asks it to stop. Each stage holds a work once.
//
// The stages: "read", a load's first piece read (a first load's or a
// reload's); "again", the first piece read again of a text found Latin-1
// after UTF-8 characters went in; "fill", a reload's first piece put into
// the control, the half that is not stopped; "save", a save's first piece
// written, when more are to come.
class CTestHold
{
public:
    enum class EStage
    {
        Read,
        Again,
        Fill,
        Save
    };

    explicit CTestHold(const char* path) : m_path(path) {}

    // Holds the work here when the test asks for this stage.
    void At(EStage stage, CProgressReport& progress);

private:
    std::string m_path;
    bool m_held = false;
};
