// image.load: a picture file taken into memory whole and decoded into a new image.
#include <windows.h>

#include <new>
#include <string>

#include "graphics/image_codecs.h"
#include "graphics/image_functions.h"
#include "graphics/image_library.h"
#include "host/script_stack.h"

namespace {

// The whole file as one block of memory: a read-only view of it, so the bytes are not
// copied and no buffer the size of the file has to be obtained first. An empty file
// gives an empty block.
class WholeFile {
public:
    // The name goes to the platform as it is: relative names start at the current folder.
    explicit WholeFile(const char* name) {
        HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return;
        LARGE_INTEGER size;
        if (GetFileSizeEx(file, &size) && static_cast<unsigned long long>(size.QuadPart) <= SIZE_MAX) {
            m_length = static_cast<size_t>(size.QuadPart);
            if (m_length == 0) {
                m_read = true;
            } else if (HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr)) {
                m_view = static_cast<const uint8_t*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
                m_read = m_view != nullptr;
                CloseHandle(mapping);
            }
        }
        CloseHandle(file);
    }
    ~WholeFile() {
        if (m_view != nullptr) UnmapViewOfFile(m_view);
    }
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    bool Read() const { return m_read; }
    const uint8_t* Data() const { return m_view; }
    size_t Length() const { return m_length; }

private:
    const uint8_t* m_view = nullptr;
    size_t m_length = 0;
    bool m_read = false;
};

}  // namespace

int ImageLoad(lua_State* L) {
    CScriptStack s(L);
    std::string name = s.CheckString(1);
    std::unique_ptr<ImageRecord> record(new (std::nothrow) ImageRecord);
    {
        WholeFile file(name.c_str());
        if (!file.Read()) return s.PushFailure("failed to read from file resource");
        if (!record || !DecodeImageFile(*record, file.Data(), file.Length()))
            return s.PushFailure("unrecognized image file format");
    }
    PushImageObject(s, std::move(record));
    return 1;
}
