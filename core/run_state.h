// What the library keeps for the length of one run: each module's part (its open
// windows, images, questions, timers...) lives here, not in globals. The engine creates
// one run state with each Lua state and destroys it when the run ends, so everything a
// run leaves behind is released in one place.
#pragma once

#include <memory>
#include <utility>
#include <vector>

class CRunState {
public:
    // A module's part; its destructor releases what the run left behind.
    struct Part {
        virtual ~Part() = default;
    };

    CRunState() = default;
    // Parts go in the reverse order of their creation: the modules registered last,
    // which may use the earlier ones, release theirs first.
    ~CRunState() {
        while (!m_parts.empty()) m_parts.pop_back();
    }
    CRunState(const CRunState&) = delete;
    CRunState& operator=(const CRunState&) = delete;

    // The part of type T, created on first use.
    template <class T>
    T& Get() {
        const void* key = KeyOf<T>();
        for (const Entry& entry : m_parts)
            if (entry.key == key) return static_cast<T&>(*entry.part);
        m_parts.push_back(Entry{key, std::make_unique<T>()});
        return static_cast<T&>(*m_parts.back().part);
    }

private:
    struct Entry {
        const void* key;
        std::unique_ptr<Part> part;
    };

    // One address per part type.
    template <class T>
    static const void* KeyOf() {
        static const char key = 0;
        return &key;
    }

    std::vector<Entry> m_parts;
};
