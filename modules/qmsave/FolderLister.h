#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/DeadlineWorker.h"

// Lists the regular files of a folder on a worker thread (CDeadlineWorker),
// so that a folder that does not answer (a stalled network mount) cannot hold
// the caller: the caller waits at most until its deadline and may ask again
// later, as often as it likes (a wait of none only looks). Each look tells
// how long the folder has given nothing, so the caller tells a slow folder
// (a busy machine) from a silent one.
//
// The listing holds the names of the folder's entries that are regular files
// once links are followed, but none beginning with ".", byte for byte, sorted
// by their bytes: the first `limit` of them in that order, and whether the
// folder holds more. A name the caller asks for comes as well, in its place,
// when it is such a file. Each name comes with the size and modification
// time the worker read, so the caller never looks at the files itself. A
// folder that cannot be read gives the system's reason. A worker whose
// caller gave up finishes (or stays blocked) on its own; it holds nothing of
// the caller's.
class CFolderLister
{
public:
    struct SFile
    {
        std::string name;
        std::int64_t size = 0;
        std::int64_t modified = 0;  // seconds since the epoch
    };

    struct SListing
    {
        bool done = false;
        // Not done, but the folder answered: a huge or slow folder, not a
        // stalled one.
        bool answering = false;
        // Not done: how long the folder has read nothing, since the worker
        // started or since the last entry a look saw read.
        std::chrono::milliseconds silent{0};
        int error = 0;  // errno of a folder that cannot be read
        std::vector<SFile> files;
        bool more = false;
    };

    // Starts the worker. Throws std::system_error when no thread can start.
    CFolderLister(const std::string& folder, std::size_t limit, const std::string& wanted = std::string());
    ~CFolderLister();
    CFolderLister(const CFolderLister&) = delete;
    CFolderLister& operator=(const CFolderLister&) = delete;

    // Waits for the listing no longer than `deadline`, however much the
    // folder answers meanwhile; a listing not done by then leaves done false.
    SListing Wait(std::chrono::milliseconds deadline);

    // The listing itself, on the calling thread; each entry read counts one
    // up in `read` when given.
    static SListing List(const std::string& folder, std::size_t limit, const std::string& wanted = std::string(),
                         std::atomic<std::size_t>* read = nullptr);

private:
    // Entries the worker has read so far: a folder that answers slowly is
    // told from one that does not answer.
    std::shared_ptr<std::atomic<std::size_t>> m_read;
    // What the last look saw read, and since when.
    std::size_t m_readSeen = 0;
    std::chrono::steady_clock::time_point m_answered = std::chrono::steady_clock::now();
    CDeadlineWorker<SListing> m_worker;
};
