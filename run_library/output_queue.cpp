/*
 * Passes printed text between two threads under one mutex, with cls marks held as byte offsets
 * into the waiting text. Append and AppendClear add at the back and report whether the taker needs
 * a wake; Take cuts a batch off the front, shifts the marks that stay and frees room for a blocked
 * Append. The woken flag joins both sides: the first addition raises it, and it drops once nothing
 * is left.
 */
#include "run_library/output_queue.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// How often a full queue looks at stopWaiting; a take wakes the worker at once.
constexpr std::chrono::milliseconds kStopPoll(10);

}  // namespace

bool COutputQueue::WakeNeeded() {
    if (m_woken) return false;
    m_woken = true;
    return true;
}

bool COutputQueue::Append(const std::string& text, const std::function<bool()>& stopWaiting) {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_text.size() >= m_capacity && !stopWaiting()) m_room.wait_for(lock, kStopPoll);
    // Fullness is judged before adding, so one text may overshoot: with capacity 10 and 9 bytes
    // waiting, 5 more make 14.
    m_text += text;
    return WakeNeeded();
}

bool COutputQueue::AppendClear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Repeated clears with no text between them share one mark, which keeps the offsets strictly
    // ascending.
    if (m_clears.empty() || m_clears.back() != m_text.size()) m_clears.push_back(m_text.size());
    return WakeNeeded();
}

OutputBatch COutputQueue::Take(size_t maxBytes, size_t maxLines) {
    OutputBatch batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        size_t cut = std::min(maxBytes, m_text.size());
        const char* start = m_text.data();
        size_t lines = 0, afterLine = 0;
        while (lines < maxLines) {
            const void* end = std::memchr(start + afterLine, '\n', cut - afterLine);
            if (end == nullptr) break;
            afterLine = static_cast<const char*>(end) - start + 1;
            ++lines;
        }
        // With "a\nb\nc" and maxLines 2 the cut falls at 4, after the second line end.
        if (lines == maxLines) cut = afterLine;
        // A cls right after the cut still belongs to this batch: it clears what is taken.
        auto firstKept = std::upper_bound(m_clears.begin(), m_clears.end(), cut);
        if (cut == m_text.size()) {
            batch.text.swap(m_text);
        } else {
            batch.text.assign(m_text, 0, cut);
            m_text.erase(0, cut);
        }
        batch.clears.assign(m_clears.begin(), firstKept);
        m_clears.erase(m_clears.begin(), firstKept);
        // The marks left all lie beyond the cut, so this cannot wrap below zero.
        for (size_t& clear : m_clears) clear -= cut;
        if (m_text.empty() && m_clears.empty()) m_woken = false;
    }
    m_room.notify_all();
    return batch;
}

bool COutputQueue::IsEmpty() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_text.empty() && m_clears.empty();
}

void COutputQueue::Reset() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text.clear();
        m_clears.clear();
        m_woken = false;
    }
    m_room.notify_all();
}
