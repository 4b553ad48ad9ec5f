#include "core/name_suggestion.h"

#include <algorithm>
#include <utility>

namespace {

std::string Lower(const std::string& text) {
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The steps allowed for a word of that length: names of one or two letters are too short
// for any slip to say which was meant.
size_t AllowedSteps(size_t length) {
    if (length < 3) return 0;
    return length <= 5 ? 1 : 2;
}

// Edit distance with adjacent swaps counting one step (optimal string alignment), giving
// up past `limit`.
size_t Distance(const std::string& a, const std::string& b, size_t limit) {
    size_t la = a.size(), lb = b.size();
    if ((la > lb ? la - lb : lb - la) > limit) return limit + 1;
    std::vector<size_t> before(lb + 1), previous(lb + 1), current(lb + 1);
    for (size_t j = 0; j <= lb; ++j) previous[j] = j;
    for (size_t i = 1; i <= la; ++i) {
        current[0] = i;
        size_t best = current[0];
        for (size_t j = 1; j <= lb; ++j) {
            size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            size_t d = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d = std::min(d, before[j - 2] + 1);
            current[j] = d;
            best = std::min(best, d);
        }
        if (best > limit) return limit + 1;
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[lb];
}

// How near `name` is to the word, with case differences alone nearer than any slip:
// 0 same but for case, 1 + steps otherwise (above `allowed` + 1 when not close).
size_t Nearness(const std::string& lowerWord, const std::string& name, size_t allowed) {
    std::string lowerName = Lower(name);
    if (lowerName == lowerWord) return 0;
    return 1 + Distance(lowerWord, lowerName, allowed);
}

std::vector<std::pair<size_t, std::string>> Ranked(const std::string& word, const std::vector<std::string>& known) {
    std::string lowerWord = Lower(word);
    size_t allowed = AllowedSteps(word.size());
    std::vector<std::pair<size_t, std::string>> ranked;
    for (const std::string& name : known) {
        if (name == word) continue;
        size_t nearness = Nearness(lowerWord, name, allowed);
        if (nearness <= allowed + 1) ranked.emplace_back(nearness, name);
    }
    std::sort(ranked.begin(), ranked.end());
    ranked.erase(std::unique(ranked.begin(), ranked.end()), ranked.end());
    return ranked;
}

}  // namespace

std::vector<std::string> CloseNames(const std::string& word, const std::vector<std::string>& known) {
    std::vector<std::string> names;
    for (auto& entry : Ranked(word, known)) names.push_back(entry.second);
    return names;
}

std::string SuggestedName(const std::string& word, const std::vector<std::string>& known) {
    std::vector<std::pair<size_t, std::string>> ranked = Ranked(word, known);
    if (ranked.empty() || (ranked.size() > 1 && ranked[1].first == ranked[0].first)) return std::string();
    return ranked[0].second;
}

std::vector<std::string> MembersOf(const std::string& parent, const std::vector<std::string>& known) {
    std::vector<std::string> members;
    std::string prefix = parent.empty() ? std::string() : parent + ".";
    for (const std::string& name : known) {
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        members.push_back(name.substr(prefix.size(), name.find('.', prefix.size()) - prefix.size()));
    }
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    return members;
}
