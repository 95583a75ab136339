#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// Program tests hold a long work at one of its stages, so that what they
// send meanwhile (a request to end, keys, a click on the tab's close
// button) comes while the work runs however fast the machine is. This is
// the one place that knows how a test asks for it, and nothing a user does
// by accident can start one:
//
// - kFileVariable names the hold's file, kStageVariable the stage ("read"
//   when unset);
// - only a file the test made for the purpose starts a hold: a regular
//   file of the user's, with one name, opened without following a link,
//   and empty (a file that held a work once holds none again);
// - the work reaching the stage appends "held <stage> <path>" to it and
//   tells the same step again and again (the program shows it, takes what
//   comes meanwhile and answers as it would between pieces), until the file
//   is removed, the work can be stopped there and the program asks it to,
//   or kBound has passed: a forgotten file does not hold a work for ever.
//   Each stage holds a work once.
//
// The stages: "read", a load's first piece read (a first load's or a
// reload's); "again", the first piece read again of a text found Latin-1
// after UTF-8 characters went in; "fill", a reload's first piece put into
// the control, the half that is not stopped; "save", a save's first piece
// written, when more are to come; "undo", the undo or redo of a reload
// after its first piece, the editor view's own (it is not stopped).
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
        Undo
    };

    static constexpr const char* kFileVariable = "QUILLMERE_TESTS_ONLY_HOLD_WORK";
    static constexpr const char* kStageVariable = "QUILLMERE_TESTS_ONLY_HOLD_WORK_AT";
    static constexpr std::chrono::minutes kBound{5};

    explicit CTestHold(const char* path, std::chrono::milliseconds bound = kBound) : m_path(path), m_bound(bound) {}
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

private:
    bool Begins(EStage stage);
    // Waits a moment; whether the hold goes on.
    bool GoesOn(EStage stage, bool stopAsked);
    void End();

    std::string m_path;
    std::chrono::milliseconds m_bound;
    std::chrono::steady_clock::time_point m_began;
    int m_file = -1;
    bool m_held = false;
};
