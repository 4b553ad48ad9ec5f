/*
 * Compares script paths, picks untitled titles, turns the name of a loaded file into a plain path
 * and works out the active tab after a removal. The functions work on their arguments' text and
 * numbers alone, without asking the file system, so a path need not exist.
 */
#include "ide_logic/document_list.h"

namespace {

const char kUntitled[] = "Untitled";

char FoldedPathChar(char c) {
    if (c == '/') return '\\';
    // Other bytes pass unchanged, so UTF-8 letters beyond ASCII match only in the same case.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "C:", "\\server" and "\" begin a full path; anything else is relative.
bool IsFullPath(const std::string& path) {
    return (path.size() >= 2 && path[1] == ':') || (!path.empty() && IsSeparator(path[0]));
}

}  // namespace

bool PlainSamePath(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldedPathChar(a[i]) != FoldedPathChar(b[i])) return false;
    return true;
}

std::string UntitledTitle(const std::vector<std::string>& titles) {
    auto taken = [&titles](const std::string& title) {
        for (const std::string& t : titles)
            if (t == title) return true;
        return false;
    };
    if (!taken(kUntitled)) return kUntitled;
    // Ends because the list is finite: with "Untitled" and "Untitled 3" open, the result is
    // "Untitled 2".
    for (size_t n = 2;; ++n) {
        std::string title = std::string(kUntitled) + " " + std::to_string(n);
        if (!taken(title)) return title;
    }
}

std::string LoadedFilePath(const std::string& name, const std::string& runFolder) {
    std::string joined = IsFullPath(name) || runFolder.empty() ? name : runFolder + "\\" + name;
    // The root ("C:", or the empty part before a leading backslash) stays; the parts after
    // it are walked, ".." taking back the part before it but never the root.
    std::string root;
    size_t start = 0;
    if (joined.size() >= 2 && joined[1] == ':') {
        root = joined.substr(0, 2);
        start = 2;
    } else if (joined.size() >= 2 && IsSeparator(joined[0]) && IsSeparator(joined[1])) {
        root = "\\";  // a share: \\server\share\...
        start = 1;
    }
    bool rooted = start < joined.size() && IsSeparator(joined[start]);
    std::vector<std::string> parts;
    std::string part;
    // The extra step past the last character ends the final part as a separator would.
    for (size_t i = start; i <= joined.size(); ++i) {
        if (i < joined.size() && !IsSeparator(joined[i])) {
            part += joined[i];
            continue;
        }
        // "..\lib\a.lua" run in "C:\run" gives "C:\lib\a.lua"; without a run folder there is
        // nothing to take back, and the ".." stays.
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!rooted)
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    }
    std::string path = root + (rooted ? "\\" : "");
    for (size_t i = 0; i < parts.size(); ++i) path += (i > 0 ? "\\" : "") + parts[i];
    return path;
}

size_t ActiveAfterRemoval(size_t count, size_t active, size_t removed) {
    // `count` is the number before the removal. Of 3 tabs with tab 2 active, removing tab 2 gives
    // 1, and removing tab 0 gives 1 too, the same document moved down.
    if (count <= 1) return 0;
    if (removed < active) return active - 1;
    if (removed == active && active == count - 1) return active - 1;
    return active;
}
