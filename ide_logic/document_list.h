// The IDE's open scripts in tab order and which one is active. The list owns the
// documents; each is a DocumentState (what a script is without its window: path, title,
// byte-order mark, example folder, modified flag) extended by the IDE with its editor
// state. Paths are UTF-8 and compared by the comparison handed in: the IDE hands in the
// system's (full paths, case as Windows ignores it); PlainSamePath serves elsewhere.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

struct DocumentState {
    std::string path;   // empty until the script is saved
    std::string title;  // the file name, "Untitled" or "Untitled 2"..., "Copy of NAME"
    // The folder of the example an untitled document is a copy of, where its runs start.
    std::string exampleFolder;
    bool byteOrderMark = false;  // the file began with UTF-8's, which saving keeps
    bool modified = false;
};

using PathComparison = std::function<bool(const std::string&, const std::string&)>;

// Equal paths as Windows compares them, without asking it: ASCII letters in either case
// and both slashes alike; nothing else is folded.
bool PlainSamePath(const std::string& a, const std::string& b);

// The title of a new untitled document among open ones titled `titles`: "Untitled" while
// no open one has it, else "Untitled N" with the lowest N from 2 that none has.
std::string UntitledTitle(const std::vector<std::string>& titles);

// The path of a file a run loaded, named as Lua shows it (`name`: relative to the run's
// folder `runFolder`, or full), with "." and ".." taken out and backslashes between
// the parts.
std::string LoadedFilePath(const std::string& name, const std::string& runFolder);

// Which tab is active once tab `removed` of `count` goes, when tab `active` was: the
// tab that takes the closed one's place, or the one before it when it was the last; the
// same tab when another closed.
size_t ActiveAfterRemoval(size_t count, size_t active, size_t removed);

template <class Document>
class DocumentList {
    static_assert(std::is_base_of<DocumentState, Document>::value, "a document holds a DocumentState");

public:
    explicit DocumentList(PathComparison samePath = PlainSamePath) : m_samePath(std::move(samePath)) {}

    size_t Count() const { return m_documents.size(); }
    Document& At(size_t index) const { return *m_documents.at(index); }
    // Null while the list is empty.
    Document* Active() const { return m_documents.empty() ? nullptr : m_documents[m_active].get(); }
    size_t ActiveIndex() const { return m_active; }
    void Activate(size_t index) {
        if (index < m_documents.size()) m_active = index;
    }
    // The document goes after the last and becomes the active one.
    Document& Add(std::unique_ptr<Document> document) {
        m_documents.push_back(std::move(document));
        m_active = m_documents.size() - 1;
        return *m_documents.back();
    }
    std::unique_ptr<Document> Remove(size_t index) {
        std::unique_ptr<Document> removed = std::move(m_documents.at(index));
        m_active = ActiveAfterRemoval(m_documents.size(), m_active, index);
        m_documents.erase(m_documents.begin() + static_cast<std::ptrdiff_t>(index));
        return removed;
    }
    // The tab of the document saved at `path`.
    std::optional<size_t> Find(const std::string& path) const {
        for (size_t i = 0; i < m_documents.size(); ++i)
            if (!m_documents[i]->path.empty() && m_samePath(m_documents[i]->path, path)) return i;
        return std::nullopt;
    }
    // The tab of a file a run loaded (see LoadedFilePath).
    std::optional<size_t> FindLoaded(const std::string& name, const std::string& runFolder) const {
        return Find(LoadedFilePath(name, runFolder));
    }
    std::optional<size_t> IndexOf(const Document* document) const {
        for (size_t i = 0; i < m_documents.size(); ++i)
            if (m_documents[i].get() == document) return i;
        return std::nullopt;
    }
    std::string NewUntitledTitle() const {
        std::vector<std::string> titles;
        for (const auto& document : m_documents)
            if (document->path.empty()) titles.push_back(document->title);
        return UntitledTitle(titles);
    }
    std::vector<bool> ModifiedFlags() const {
        std::vector<bool> flags;
        for (const auto& document : m_documents) flags.push_back(document->modified);
        return flags;
    }
    // The tab Ctrl+Tab (forward) or Ctrl+Shift+Tab goes to from the active one, round the end.
    size_t Neighbour(bool forward) const {
        size_t count = m_documents.size();
        if (count == 0) return 0;
        return forward ? (m_active + 1) % count : (m_active + count - 1) % count;
    }

private:
    PathComparison m_samePath;
    std::vector<std::unique_ptr<Document>> m_documents;
    size_t m_active = 0;
};
