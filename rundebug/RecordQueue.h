#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

// A first-in-first-out queue of debugger records between two threads. The
// queue owns the payloads of the records it holds: Get hands ownership to the
// taker, and records still queued when the queue goes are freed with it.
//
// One mutex guards the sequence and serves the waiters, so a push between a
// waiter's test and its sleep cannot be missed. No operation calls out of the
// queue while holding it.
template <class Record>
class CRecordQueue
{
public:
    CRecordQueue() = default;
    CRecordQueue(const CRecordQueue&) = delete;
    CRecordQueue& operator=(const CRecordQueue&) = delete;
    ~CRecordQueue()
    {
        for (Record& record : m_records)
            record.Destroy();
    }

    bool Has() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return !m_records.empty();
    }

    // Removes and returns the front record; a default record when the queue
    // is empty (no caller relies on that: each tests or waits first).
    Record Get()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_records.empty())
            return Record();
        Record front = m_records.front();
        m_records.pop_front();
        return front;
    }

    // Returns once the queue holds a record, leaving it in place.
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_pushed.wait(lock, [this] { return !m_records.empty(); });
    }

protected:
    // Returns whether the queue was empty before: the taker may be waiting
    // for this record, while one that left records behind comes back for
    // them by itself.
    bool Append(const Record& record)
    {
        bool wasEmpty = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            wasEmpty = m_records.empty();
            m_records.push_back(record);
        }
        // Every push signals, so each of several waiters is served.
        m_pushed.notify_all();
        return wasEmpty;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_pushed;
    std::deque<Record> m_records;
};
