#include "core/file_bundle.h"

#include "core/script_file.h"

namespace {

// The block: the tag, a flags word, the file count, the script's index, then each file
// as its name's length, its size (8 bytes, so that the format is the same for both
// architectures), its name and its bytes. Numbers are little-endian.
const char kTag[8] = {'T', 'V', 'L', 'F', 'I', 'L', 'E', '1'};
constexpr uint32_t kHideOutput = 1;

void PutNumber(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

class CReader {
public:
    CReader(const char* data, size_t size) : m_data(data), m_left(size) {}
    bool Number(uint64_t& value, int bytes) {
        if (m_left < static_cast<size_t>(bytes)) return false;
        value = 0;
        for (int i = 0; i < bytes; ++i) value |= uint64_t(static_cast<unsigned char>(m_data[i])) << (8 * i);
        Skip(bytes);
        return true;
    }
    // `count` bytes from here, or null when fewer are left.
    const char* Bytes(uint64_t count) {
        if (count > m_left) return nullptr;
        const char* at = m_data;
        Skip(static_cast<size_t>(count));
        return at;
    }
    bool AtEnd() const { return m_left == 0; }

private:
    void Skip(size_t count) {
        m_data += count;
        m_left -= count;
    }
    const char* m_data;
    size_t m_left;
};

}  // namespace

std::string PackFileBundle(const BundleContents& contents) {
    std::string out(kTag, sizeof kTag);
    uint32_t script = 0;
    while (script < contents.files.size() && BundleKey(contents.files[script].name) != BundleKey(contents.script))
        ++script;
    PutNumber(out, contents.hideOutput ? kHideOutput : 0, 4);
    PutNumber(out, contents.files.size(), 4);
    PutNumber(out, script, 4);
    for (const BundleFile& file : contents.files) {
        PutNumber(out, file.name.size(), 4);
        PutNumber(out, file.bytes.size(), 8);
        out += file.name;
        out += file.bytes;
    }
    return out;
}

std::string BundleKey(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return {};
    std::vector<std::string> parts;
    std::string part;
    for (size_t i = 0; i <= name.size(); ++i) {
        char c = i < name.size() ? name[i] : '/';
        if (c != '/' && c != '\\') {
            part.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
            continue;
        }
        if (part == "..") {
            if (parts.empty()) return {};
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    }
    std::string key;
    for (const std::string& p : parts) key += (key.empty() ? "" : "/") + p;
    return key;
}

bool CFileBundle::Open(const char* data, size_t size) {
    m_entries.clear();
    m_script.clear();
    CReader reader(data, size);
    const char* tag = reader.Bytes(sizeof kTag);
    uint64_t flags = 0, count = 0, script = 0;
    if (tag == nullptr || std::string(tag, sizeof kTag) != std::string(kTag, sizeof kTag) ||
        !reader.Number(flags, 4) || !reader.Number(count, 4) || !reader.Number(script, 4) || script >= count)
        return false;
    std::map<std::string, Entry> entries;
    std::string scriptName;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t nameLength = 0, length = 0;
        if (!reader.Number(nameLength, 4) || !reader.Number(length, 8)) return false;
        const char* name = reader.Bytes(nameLength);
        const char* bytes = name == nullptr ? nullptr : reader.Bytes(length);
        if (bytes == nullptr) return false;
        std::string key = BundleKey(std::string(name, static_cast<size_t>(nameLength)));
        if (key.empty()) return false;
        entries[key] = Entry{bytes, static_cast<size_t>(length)};
        if (i == script) scriptName.assign(name, static_cast<size_t>(nameLength));
    }
    if (!reader.AtEnd()) return false;
    m_entries.swap(entries);
    m_script = scriptName;
    m_hideOutput = (flags & kHideOutput) != 0;
    return true;
}

const CFileBundle::Entry* CFileBundle::Find(const std::string& name) const {
    auto found = m_entries.find(BundleKey(name));
    return found == m_entries.end() ? nullptr : &found->second;
}

std::string CFileBundle::DiskName(const std::string& name) const {
    if (m_readFolder.empty() || BundleKey(name).empty() || CanOpenFile(name)) return name;
    std::string beside = m_readFolder + name;
    return CanOpenFile(beside) ? beside : name;
}
