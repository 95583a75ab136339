#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/TestsOnly.h"

// Program tests hold a long work at one of its stages, so that what they
// send meanwhile (a request to end, keys, a click on the tab's close
// button) comes while the work runs however fast the machine is. How a
// test asks for it, and the rules that keep it out of a user's way, are
// those of every test's ask (platform/TestsOnly.h):
//
// - CTestsOnly::kHoldWork names the hold's file, kHoldWorkAt the stage;
// - only a file the test made for the purpose starts a hold: a regular
//   file of the user's, with one name, reached without following a link in
//   any part of its path, holding the mark CTestsOnly::kHoldMark and
//   nothing more (a file of the user's, empty or not, is never written; a
//   file that held a work once holds none again);
// - the work reaching the stage appends "held <stage> <path>" to it and
//   tells the same step again and again (the program shows it, takes what
//   comes meanwhile and answers as it would between pieces), until the file
//   is removed, the work can be stopped there and the program asks it to,
//   a request to end came (the program says so in the file, RequestToEnd:
//   the work then goes on as it would, stopped or not), or
//   CTestsOnly::kBound has passed: a forgotten file does not hold a work
//   for ever. Each stage holds a work once.
//
// The stages: "read", a load's first piece read (a first load's or a
// reload's); "again", the first piece read again of a text found Latin-1
// after UTF-8 characters went in; "fill", a reload's first piece put into
// the control, the half that is not stopped; "save", a save's first piece
// written, when more are to come; "placed", a save's file put in place,
// before the program is told that the save returned (what another program
// writes there then comes the moment after the save); "undo", the undo or
// redo of a reload after its first piece, the editor view's own (it is not
// stopped).
//
// The program tells a test where the close button of the held work's tab
// is through Tell ("tab <path> <x> <y>"), into a file that a hold started.
class CTestHold
{
public:
    enum class EStage
    {
        Read,
        Again,
        Fill,
        Save,
        Placed,
        Undo
    };

    explicit CTestHold(const char* path, std::chrono::milliseconds bound = CTestsOnly::kBound)
        : m_path(path), m_bound(bound)
    {
    }
    ~CTestHold();
    CTestHold(const CTestHold&) = delete;
    CTestHold& operator=(const CTestHold&) = delete;

    // Holds the work here when a test asks for this stage: the work (the
    // module's progress report) is told the same step again while held.
    template <class TWork>
    void At(EStage stage, TWork& work)
    {
        if (!Begins(stage))
            return;
        while (GoesOn(stage, work.StopAsked()))
            work.Advance(0);
        End();
    }

    // Whether a test asked for a hold at all (its variable is set).
    static bool Asked();
    // Appends the line to the file of a hold that has begun; false when
    // there is none.
    static bool Tell(const std::string& line);
    // A request to end came: the hold under way, or one that begins while
    // it waits, ends. (The program tells at each step of a work while the
    // request waits; the hold may be the module's, which shares nothing
    // with the program but the file.)
    static void RequestToEnd();

private:
    bool Begins(EStage stage);
    // Waits a moment; whether the hold goes on.
    bool GoesOn(EStage stage, bool stopAsked);
    // Whether the program wrote, since the last look, that a request to end
    // came.
    bool EndAsked();
    void End();

    std::string m_path;
    std::chrono::milliseconds m_bound;
    std::chrono::steady_clock::time_point m_began;
    int m_file = -1;
    bool m_held = false;
    // How far the file was read for the program's word, and the line begun
    // there.
    long long m_read = 0;
    std::string m_line;
};
