#pragma once

#include <cstdint>
#include <string>

// One step of a long work on a file (a load, a save, the undo or redo of a
// reload), as the work tells it (platform/WorkProgress.h) and as its stop
// is judged (platform/LoadStop.h).
struct SWorkStep
{
    enum class EWork
    {
        Loading,
        Saving,
        // A reload's step of the undo history undone, or redone: the
        // editor view's own work (editor/ReloadUndo.h), never stopped.
        Undoing,
        Redoing
    };

    EWork work = EWork::Loading;
    std::string path;
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    bool stoppable = true;

    bool Ends() const { return done >= total; }
    // Whole percent done, 0..100.
    int Percent() const;
};
