#pragma once

#include <chrono>
#include <string>
#include <sys/stat.h>

// Tests of the whole program ask it, through its environment, for what no
// user wants: a long work held at one of its stages (platform/TestHold.h),
// the suite's folder listings held back as a folder that does not answer
// holds them, and every message box answered with its default and written
// to a log. This is the one place that knows how a test asks, and every ask
// keeps the same rules, so that none can act in a user's session by
// accident:
//
// - its variable's name says that it is for tests only;
// - the file it names is reached without following a link in any part of
//   its path (a folder on the way that is a link ends the ask as surely as
//   a link at its end), and is the user's own, with one name: a regular
//   file for a hold and for the box log, a FIFO for the listings;
// - it writes into no file the user had: the box log is a file the
//   program made itself, which begins with kLogMark; a hold's file is one
//   the test made, holding kHoldMark alone when the hold begins;
// - what it starts ends by itself: a hold, and a listing held back, once
//   kBound has passed; the box log once it holds kLogBound bytes, after
//   which boxes are shown again;
// - it turns no request to end down: a hold ends at a request, a listing
//   held back holds only its own worker, and the box log takes no box once
//   a request to end has come (base/MessageBox.cpp asks), so the close's
//   question is the user's to answer.
//
// A file that is none of these is left untouched, and nothing is held.
class CTestsOnly
{
public:
    // The file of a hold, and the stage it holds ("read" when unset). The
    // test makes the file holding the mark alone; the program appends its
    // lines after it.
    static constexpr const char* kHoldWork = "QUILLMERE_TESTS_ONLY_HOLD_WORK";
    static constexpr const char* kHoldWorkAt = "QUILLMERE_TESTS_ONLY_HOLD_WORK_AT";
    static constexpr const char* kHoldMark = "A work a test's run holds (QUILLMERE_TESTS_ONLY_HOLD_WORK)\n";
    // A FIFO: each listing the suite starts waits first, on its worker, for
    // a writer of the FIFO to come and go.
    static constexpr const char* kStallListing = "QUILLMERE_TESTS_ONLY_STALL_LISTING";
    // A box log: each message box is appended to it as a line
    // ("caption<TAB>text", each backslash, line feed and carriage return
    // written as the two characters \\, \n and \r) and answered with its
    // default button instead of being shown. A missing file is made, the
    // user's alone, its first line the mark, and put in place only while
    // the name still holds nothing: no box log is ever seen without its
    // mark, and a file that does not begin with it (the user's own, an empty
    // one) is never written. Later boxes, of the same program or of another
    // started with the same log, are appended to it.
    static constexpr const char* kLogBoxes = "QUILLMERE_TESTS_ONLY_LOG_BOXES";
    static constexpr const char* kLogMark = "Message boxes a test's run answered (QUILLMERE_TESTS_ONLY_LOG_BOXES)\n";

    static constexpr std::chrono::minutes kBound{5};
    static constexpr long long kLogBound = 1024 * 1024;

    enum class EKind
    {
        File,
        Fifo
    };

    // The variable's value; empty when it is unset.
    static std::string Asked(const char* variable);

    // What the variable names, opened without following a link in any part
    // of its path, with the flags (and O_NONBLOCK, O_NOCTTY, O_CLOEXEC; a
    // file made is the user's alone), when it is of the kind, the user's
    // and has one name: its descriptor, and its status in `info`. -1 when
    // no test asked, or it is anything else.
    static int Open(const char* variable, int flags, EKind kind, struct stat& info);

    // The FIFO a listing is to wait for, read when the listing starts (on
    // the thread that starts it); empty when no test asked.
    static std::string StallFifo() { return Asked(kStallListing); }
    // Waits until a writer of the FIFO has come and gone, at most the
    // bound; not at all when the path is no FIFO of the user's reached
    // without a link.
    static void Stall(const std::string& fifo, std::chrono::milliseconds bound = kBound);

    // Appends the box to the box log; false when no test asked for one, or
    // its file is not a box log, or it holds kLogBound bytes already.
    static bool LogBox(const std::string& caption, const std::string& text);
};
