/*
 * Runs a recursive job where its depth allows: directly, on a joined thread with a larger stack,
 * or not at all.
 */
#include "modules/rapidxml/XmlStack.h"

#include <exception>
#include <new>
#include <pthread.h>

namespace
{
struct Job
{
    const std::function<void()>* work;
    std::exception_ptr failure;
};

void* RunJob(void* argument)
{
    auto* job = static_cast<Job*>(argument);
    try
    {
        (*job->work)();
    }
    catch (...)
    {
        // An exception leaving a thread's start function would end the process, so it is kept for
        // Run to rethrow after the join.
        job->failure = std::current_exception();
    }
    return nullptr;
}
}

bool XmlStack::Run(size_t levels, const std::function<void()>& work)
{
    if (levels <= kDirectLevels)
    {
        work();
        return true;
    }
    if (levels > kDeepestLevels)
        return false;
    pthread_attr_t attributes;
    pthread_t worker;
    Job job{&work, nullptr};
    bool started = pthread_attr_init(&attributes) == 0;
    // The 64 spare levels bring the stack for kDeepestLevels to exactly 1 GiB; 1001 levels get
    // 1065 KiB.
    started = started && pthread_attr_setstacksize(&attributes, (levels + 64) * kBytesPerLevel) == 0 &&
              pthread_create(&worker, &attributes, RunJob, &job) == 0;
    pthread_attr_destroy(&attributes);
    // The depth is allowed: what is missing is memory for its stack.
    if (!started)
        throw std::bad_alloc();
    // The thread reaches job and work by pointer, so both must outlive it.
    pthread_join(worker, nullptr);
    if (job.failure)
        std::rethrow_exception(job.failure);
    return true;
}
