// image.load: a picture file taken into memory whole and decoded into a new image.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "pixels/image_codecs.h"
#include "images/image_functions.h"
#include "images/image_library.h"
#include "core/file_bundle.h"
#include "core/run_state.h"
#include "core/script_engine.h"
#include "core/script_file.h"
#include "core/script_stack.h"
#include "core/wide_text.h"

namespace {

// The block image.load reads files into, kept for the run's next load: first touching
// every page of a fresh block costs, for a picture of some megabytes, a good part of the
// decoding time again. A block larger than kKeptBlock goes after its load.
struct ReadBlockRunState : CRunState::Part {
    std::unique_ptr<uint8_t[]> block;
    size_t capacity = 0;
};
constexpr size_t kKeptBlock = size_t(64) << 20;

// The whole file read into memory. It is read, not mapped: a mapped view of a file
// whose volume goes away raises an in-page error at the reader's next access, which
// would end the program, where a read only fails. An empty file gives an empty block.
class WholeFile {
public:
    // The name (UTF-8) goes to the platform as it is: relative names start at the current
    // folder.
    WholeFile(const std::string& name, ReadBlockRunState& kept) {
        HANDLE file = CreateFileW(WideFromUtf8(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return;
        LARGE_INTEGER size;
        if (GetFileSizeEx(file, &size) && static_cast<unsigned long long>(size.QuadPart) <= SIZE_MAX) {
            m_length = static_cast<size_t>(size.QuadPart);
            if (m_length != 0 && m_length <= kept.capacity) {
                m_data = kept.block.get();
            } else {
                std::unique_ptr<uint8_t[]> fresh(new (std::nothrow) uint8_t[m_length != 0 ? m_length : 1]);
                m_data = fresh.get();
                // An empty file's one byte would not replace a larger kept block.
                if (fresh && m_length > kept.capacity && m_length <= kKeptBlock) {
                    kept.block = std::move(fresh);
                    kept.capacity = m_length;
                } else {
                    m_own = std::move(fresh);
                }
            }
            m_outOfMemory = m_data == nullptr;
            m_read = m_data != nullptr && ReadAll(file);
        }
        CloseHandle(file);
    }

    bool Read() const { return m_read; }
    bool OutOfMemory() const { return m_outOfMemory; }
    const uint8_t* Data() const { return m_data; }
    size_t Length() const { return m_length; }

private:
    bool ReadAll(HANDLE file) {
        size_t done = 0;
        while (done < m_length) {
            DWORD chunk = static_cast<DWORD>(std::min<size_t>(m_length - done, 1u << 30));
            DWORD got = 0;
            if (!ReadFile(file, m_data + done, chunk, &got, nullptr) || got == 0) return false;
            done += got;
        }
        return true;
    }

    uint8_t* m_data = nullptr;
    std::unique_ptr<uint8_t[]> m_own;  // a block too large to keep
    size_t m_length = 0;
    bool m_read = false;
    bool m_outOfMemory = false;
};

// nil and `message`, noted for the hints at the run's end.
int FailedImageLoad(CScriptStack& s, const std::string& name, const std::string& message) {
    s.Engine().NoteFailedLoad(s.State(), FailedLoad{"image.load(\"" + name + "\")", 0, message, !PathExists(name),
                                                    WorkingFolder()});
    return s.PushFailure(message);
}

}  // namespace

int ImageLoad(lua_State* L) {
    CScriptStack s(L);
    std::string name = s.CheckString(1);
    std::string problem = PathProblem(name);
    if (!problem.empty()) return s.PushFailure(problem);
    std::unique_ptr<ImageRecord> record(new (std::nothrow) ImageRecord);
    // An exported program finds the pictures it carries first.
    const CFileBundle* bundle = s.Engine().FileBundle();
    if (const CFileBundle::Entry* entry = bundle != nullptr ? bundle->Find(name) : nullptr) {
        if (!record || !DecodeImageFile(*record, reinterpret_cast<const uint8_t*>(entry->data), entry->size))
            return FailedImageLoad(s, name, "unrecognized image file format");
    } else {
        WholeFile file(bundle != nullptr ? bundle->DiskName(name) : name, s.Engine().RunState().Get<ReadBlockRunState>());
        if (file.OutOfMemory()) return FailedImageLoad(s, name, "not enough memory for the image");
        if (!file.Read()) return FailedImageLoad(s, name, "failed to read from file resource");
        if (!record || !DecodeImageFile(*record, file.Data(), file.Length()))
            return FailedImageLoad(s, name, "unrecognized image file format");
    }
    PushImageObject(s, std::move(record));
    return 1;
}
