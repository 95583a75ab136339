#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/DeadlineWorker.h"

// Lists the regular files of a folder on a worker thread (CDeadlineWorker),
// so that a folder that does not answer (a stalled network mount) cannot hold
// the caller: the caller waits at most until its deadline and may ask again
// later.
//
// The listing holds the names of the folder's entries that are regular files
// once links are followed, but none beginning with ".", byte for byte, sorted
// by their bytes; at most `limit` of them, and whether the folder holds
// more. A folder that cannot be read gives the system's reason. A worker
// whose caller gave up finishes (or stays blocked) on its own; it holds
// nothing of the caller's.
class CFolderLister
{
public:
    struct SListing
    {
        bool done = false;
        int error = 0;  // errno of a folder that cannot be read
        std::vector<std::string> names;
        bool more = false;
    };

    // Starts the worker. Throws std::system_error when no thread can start.
    CFolderLister(const std::string& folder, std::size_t limit);
    ~CFolderLister();
    CFolderLister(const CFolderLister&) = delete;
    CFolderLister& operator=(const CFolderLister&) = delete;

    // Waits for the listing until the deadline; done is false if it did not
    // come.
    SListing Wait(std::chrono::milliseconds deadline);

    // The listing itself, on the calling thread.
    static SListing List(const std::string& folder, std::size_t limit);

private:
    CDeadlineWorker<SListing> m_worker;
};
