// What the library keeps for the length of one run: each module's part (its open
// windows, images, questions, timers...) lives here, not in globals. The engine creates
// one run state with each Lua state and destroys it when the run ends, so everything a
// run leaves behind is released in one place.
#pragma once

#include <atomic>
#include <cstddef>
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

    // The part of type T, created on first use. Library functions ask for theirs on every
    // call, so it is found by the type's number, not by a search.
    template <class T>
    T& Get() {
        const size_t index = IndexOf<T>();
        if (index >= m_byType.size()) m_byType.resize(index + 1, nullptr);
        if (m_byType[index] == nullptr) {
            m_parts.push_back(std::make_unique<T>());
            m_byType[index] = m_parts.back().get();
        }
        return static_cast<T&>(*m_byType[index]);
    }

private:
    // One number per part type, handed out as the types are first asked for.
    template <class T>
    static size_t IndexOf() {
        static const size_t index = s_typeCount.fetch_add(1);
        return index;
    }
    static inline std::atomic<size_t> s_typeCount{0};

    // In the order of creation, and by the type's number.
    std::vector<std::unique_ptr<Part>> m_parts;
    std::vector<Part*> m_byType;
};
