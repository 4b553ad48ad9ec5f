// Printed text on its way from the worker to the frame. The worker appends and returns;
// the frame takes what has gathered, many prints at once. The queue is bounded: a worker
// that gets ahead of the frame waits for room, so memory stays bounded however much a
// script prints. Knows no window: the caller wakes the frame when Append says so.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// What the frame takes: text in the order it was printed, and where cls ran in it.
struct OutputBatch {
    std::string text;
    // Offsets into text, ascending: the text before each was printed before that cls.
    std::vector<size_t> clears;
};

class COutputQueue {
public:
    explicit COutputQueue(size_t capacity) : m_capacity(capacity) {}
    COutputQueue(const COutputQueue&) = delete;
    COutputQueue& operator=(const COutputQueue&) = delete;

    // Worker. Adds `text` once the queue holds less than its capacity; while it is full,
    // waits for the frame to take some, polling `stopWaiting`, and adds it at once when
    // that answers true (a halt must not wait on a frame that has stopped taking text).
    // True when the frame must be woken: the queue had nothing waiting for it.
    bool Append(const std::string& text, const std::function<bool()>& stopWaiting);
    // Worker. Marks a cls after everything appended so far; true as for Append.
    bool AppendClear();

    // Frame. Takes the oldest text, up to `maxBytes` bytes and `maxLines` line ends,
    // with the cls marks among it. After a take that empties the queue, the next
    // Append wakes the frame again; while text remains, it is the frame's to come back.
    OutputBatch Take(size_t maxBytes, size_t maxLines);
    bool IsEmpty() const;
    // Drops everything: a new run starts.
    void Reset();

private:
    // Under the lock: true when nothing was waiting for the frame (and marks it woken).
    bool WakeNeeded();

    const size_t m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_room;
    std::string m_text;
    std::vector<size_t> m_clears;
    bool m_woken = false;
};
