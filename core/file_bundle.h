// The files an exported program carries: one block of bytes, a resource of the program,
// holding its script, the files the script reads, and how the program shows its run.
// Names inside are relative to the script's folder, with '/' between folders.
// No windows: the exporter packs a bundle, the player reads the one it carries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct BundleFile {
    std::string name;
    std::string bytes;
};

struct BundleContents {
    // The name of the file that is the program's script.
    std::string script;
    // The program's Output window stays hidden even when the script prints.
    bool hideOutput = false;
    std::vector<BundleFile> files;
};

std::string PackFileBundle(const BundleContents& contents);

// A relative name as the bundle keys it: '\' becomes '/', "." and empty parts go, ".."
// takes back the part before it, ASCII letters become small (the system's names are
// case-blind). Empty for a name that is absolute or climbs above its folder.
std::string BundleKey(const std::string& name);

// A packed bundle, read in place: it views the block, which must outlive it.
class CFileBundle {
public:
    struct Entry {
        const char* data;
        size_t size;
    };
    // False when the block is not a whole bundle; the bundle is then empty.
    bool Open(const char* data, size_t size);
    // The file a script names by `name` (relative to its folder); null when none.
    const Entry* Find(const std::string& name) const;
    const std::string& ScriptName() const { return m_script; }
    // The folder (ending in a separator) that names read from the disk fall back to when
    // the current folder lacks them: the program's own, where the program works in
    // another because its own may not be written. Empty (the default) for none.
    void SetReadFolder(const std::string& folder) { m_readFolder = folder; }
    // The path a name not carried is read from: the name itself, or the read folder's
    // file of that name when only that one can be opened.
    std::string DiskName(const std::string& name) const;
    bool HideOutput() const { return m_hideOutput; }
    size_t Count() const { return m_entries.size(); }

private:
    std::map<std::string, Entry> m_entries;
    std::string m_script;
    std::string m_readFolder;
    bool m_hideOutput = false;
};
