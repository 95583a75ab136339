#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Runs one piece of work that may block in the file system (a folder on a
// stalled network mount, a file system whose server never answers) on a
// thread of its own, so that whoever waits for it waits at most until a
// deadline, and may wait again later. A worker whose caller gave up finishes
// (or stays blocked) on its own: the work must own all it uses (capture by
// value), and holds nothing of the caller's. Header only: one template for
// every kind of result.
template <typename Result>
class CDeadlineWorker
{
public:
    // Starts the work. Throws std::system_error when no thread can start.
    explicit CDeadlineWorker(std::function<Result()> work) : m_shared(std::make_shared<SShared>())
    {
        std::thread([shared = m_shared, work = std::move(work)] {
            Result result = work();
            const std::lock_guard<std::mutex> lock(shared->mutex);
            shared->result = std::move(result);
            shared->answered.notify_all();
        }).detach();
    }

    // The result, once the work has given it within the deadline; nothing if
    // it has not.
    std::optional<Result> Wait(std::chrono::milliseconds deadline)
    {
        std::unique_lock<std::mutex> lock(m_shared->mutex);
        m_shared->answered.wait_for(lock, deadline, [this] { return m_shared->result.has_value(); });
        return m_shared->result;
    }

private:
    struct SShared
    {
        std::mutex mutex;
        std::condition_variable answered;
        std::optional<Result> result;
    };

    std::shared_ptr<SShared> m_shared;
};
