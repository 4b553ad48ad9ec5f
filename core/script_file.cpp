#include "core/script_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <vector>

#ifdef _WIN32
// Paths are UTF-8 and become wide for the platform; the rest of this file is the same
// everywhere.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include "core/wide_text.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::FILE* OpenFile(const std::string& path, const char* mode) {
#ifdef _WIN32
    return _wfopen(WideFromUtf8(path).c_str(), WideFromUtf8(mode).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

void RemoveFile(const std::string& path) {
#ifdef _WIN32
    _wremove(WideFromUtf8(path).c_str());
#else
    std::remove(path.c_str());
#endif
}

constexpr int kSavingNames = 100;

// A new file beside `path`, in its folder, made by this call: never one that was there
// (two saves at once each get their own). Null when none of a bounded number of names is
// free or the file cannot be made; nothing is left behind then.
std::FILE* CreateFileBeside(const std::string& path, std::string& name) {
    for (int n = 1; n <= kSavingNames; ++n) {
        name = path + ".~saving" + std::to_string(n);
#ifdef _WIN32
        std::wstring wide = WideFromUtf8(name);
        HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
            return nullptr;
        }
        int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | _O_WRONLY);
        if (descriptor < 0) CloseHandle(handle);
#else
        int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (descriptor < 0 && errno == EEXIST) continue;
        if (descriptor < 0) return nullptr;
#endif
        // The C library may have no stream left even when the system made the file.
        std::FILE* file = descriptor >= 0 ? fdopen(descriptor, "wb") : nullptr;
        if (file != nullptr) return file;
        if (descriptor >= 0) close(descriptor);
        RemoveFile(name);
        return nullptr;
    }
    return nullptr;
}

bool IsDeviceName(const std::string& path) {
    size_t start = path.find_last_of("\\/:") + 1;
    if (path.compare(0, 4, "\\\\.\\") == 0 || path.compare(0, 4, "//./") == 0) return true;
    // The system ignores an extension and spaces after a device's name.
    std::string base = path.substr(start, path.find('.', start) - start);
    base = base.substr(0, base.find_last_not_of(' ') + 1);
    for (char& c : base) c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (base == device) return true;
    if (base.size() < 4 || (base.compare(0, 3, "COM") != 0 && base.compare(0, 3, "LPT") != 0)) return false;
    std::string number = base.substr(3);
    // COM0 to COM9 and LPT0 to LPT9, and those ending in a superscript 1, 2 or 3.
    return (number.size() == 1 && std::isdigit(static_cast<unsigned char>(number[0]))) ||
           number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
}

bool IsFolder(const std::string& path) {
    if (!path.empty() && (path.back() == '/' || path.back() == '\\')) return true;
#ifdef _WIN32
    DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
#else
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
#endif
}

// Forces what the C library and the system hold of `file` onto the disk: a rename of a
// file whose bytes are still in the cache can reach the disk before them, and a power cut
// then leaves an empty or partly written file under the old name.
bool FlushToDisk(std::FILE* file) {
    if (std::fflush(file) != 0) return false;
#ifdef _WIN32
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) != 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

// Puts the file `written` in the place of `path` in one step: either the old file or the
// new one is there, whatever happens meanwhile; the step is on the disk when this returns.
bool ReplaceFileWith(const std::string& path, const std::string& written) {
#ifdef _WIN32
    return MoveFileExW(WideFromUtf8(written).c_str(), WideFromUtf8(path).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    if (std::rename(written.c_str(), path.c_str()) != 0) return false;
    // The new name lives in the folder, which goes to the disk on its own. The file is
    // replaced by now whatever the folder's sync says (some file systems refuse it).
    size_t separator = path.find_last_of('/');
    std::string folder = separator == std::string::npos ? "." : separator == 0 ? "/" : path.substr(0, separator);
    int descriptor = open(folder.c_str(), O_RDONLY);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
    return true;
#endif
}

ScriptFileApi g_api = {FlushToDisk, ReplaceFileWith};

}  // namespace

std::string PathProblem(const std::string& path) {
    if (path.find('\0') != std::string::npos) return "the file name holds a zero byte";
    if (IsDeviceName(path)) return FileNamePart(path) + " is the name of a device, not of a file";
    if (IsFolder(path)) return path + " is a folder";
    return std::string();
}

bool CanOpenFile(const std::string& path) {
    std::FILE* file = OpenFile(path, "rb");
    if (file != nullptr) std::fclose(file);
    return file != nullptr;
}

bool ReadScriptFile(const std::string& path, std::string& bytes) {
    // A device would be read as a file: the console waits for typing, forever.
    if (!PathProblem(path).empty()) return false;
    std::FILE* file = OpenFile(path, "rb");
    if (file == nullptr) return false;
    std::string text;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    if (ok) bytes.swap(text);
    return ok;
}

bool WriteScriptFile(const std::string& path, const std::string& bytes) {
    std::string written;
    std::FILE* file = CreateFileBeside(path, written);
    if (file == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // A full disk may only show when the buffered bytes go out.
    ok = ok && g_api.flush(file);
    ok = std::fclose(file) == 0 && ok;
    if (ok && g_api.replace(path, written)) return true;
    RemoveFile(written);
    return false;
}

std::FILE* OpenCopyOfBytes(const char* data, size_t size, bool text) {
#ifdef _WIN32
    wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH || GetTempFileNameW(folder, L"tvl", 0, name) == 0) return nullptr;
    // Deleted by the system when its handle closes, however the program ends.
    std::FILE* file = _wfopen(name, L"w+bTD");
    if (file == nullptr) {
        DeleteFileW(name);
        return nullptr;
    }
#else
    (void)text;
    std::FILE* file = std::tmpfile();
    if (file == nullptr) return nullptr;
#endif
    if (std::fwrite(data, 1, size, file) != size || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
#ifdef _WIN32
    if (text) _setmode(_fileno(file), _O_TEXT);
#endif
    return file;
}

ScriptFileApi SystemScriptFileApi() { return {FlushToDisk, ReplaceFileWith}; }

void SetScriptFileApi(const ScriptFileApi& api) { g_api = api; }

std::string FileNamePart(const std::string& path) {
    size_t separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string FolderPart(const std::string& path) {
    size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

#ifdef _WIN32
std::string FullPathIn(const std::string& folder, const std::string& name) {
    // Rooted ("\\x", "/x") or with a drive ("C:x"): not the folder's.
    bool own = !name.empty() && (name[0] == '\\' || name[0] == '/');
    own = own || (name.size() >= 2 && name[1] == ':') || folder.empty();
    return Utf8FromWide(FullPath(WideFromUtf8(own ? name : folder + "\\" + name)));
}

bool SameFile(const std::string& a, const std::string& b) { return SamePath(WideFromUtf8(a), WideFromUtf8(b)); }
#else
std::string FullPathIn(const std::string& folder, const std::string& name) {
    std::string from = folder;
    if (from.empty()) {
        char current[4096];
        from = getcwd(current, sizeof current) != nullptr ? current : "/";
    }
    std::string joined = !name.empty() && name[0] == '/' ? name : from + "/" + name;
    std::vector<std::string> parts;
    for (size_t at = 0; at <= joined.size();) {
        size_t end = std::min(joined.find('/', at), joined.size());
        std::string part = joined.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string full;
    for (const std::string& part : parts) full += "/" + part;
    return full.empty() ? "/" : full;
}

bool SameFile(const std::string& a, const std::string& b) { return a == b; }
#endif

std::string ScriptTitle(const std::string& text) {
    size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const char* blank = " \t\r";
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        size_t first = line.find_first_not_of(blank);
        if (first != std::string::npos) {
            if (line.compare(first, 2, "--") != 0) return std::string();
            size_t start = line.find_first_not_of("-[= \t", first);
            if (start == std::string::npos) return std::string();
            std::string title = line.substr(start, line.find_first_of(":.", start) - start);
            return title.substr(0, title.find_last_not_of(blank) + 1);
        }
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return std::string();
}
