// image.load: a picture file read whole into memory and decoded into a new image.
#include <io.h>

#include <cstdio>
#include <new>
#include <string>

#include "graphics/image_codecs.h"
#include "graphics/image_functions.h"
#include "graphics/image_library.h"
#include "host/script_engine.h"

namespace {

// The whole file in one read, or null when it cannot be opened, measured, held in
// memory or read to its end. The name goes to the C runtime as it is.
std::unique_ptr<uint8_t[]> ReadWholeFile(const char* name, size_t& length) {
    FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return nullptr;
    long size = _filelength(_fileno(file));
    std::unique_ptr<uint8_t[]> buffer;
    if (size >= 0) buffer.reset(new (std::nothrow) uint8_t[size > 0 ? size : 1]);
    if (buffer && std::fread(buffer.get(), 1, static_cast<size_t>(size), file) != static_cast<size_t>(size))
        buffer.reset();
    std::fclose(file);
    length = buffer ? static_cast<size_t>(size) : 0;
    return buffer;
}

}  // namespace

int ImageLoad(lua_State* L) {
    CScriptEngine e(L);
    std::string name;
    e.GetString(name, 1, true);
    size_t length = 0;
    std::unique_ptr<uint8_t[]> data = ReadWholeFile(name.c_str(), length);
    if (!data) return PushFailure(e, "failed to read from file resource");
    std::unique_ptr<ImageRecord> record(new (std::nothrow) ImageRecord);
    bool decoded = record && DecodeImageFile(*record, data.get(), length);
    data.reset();
    if (!decoded) return PushFailure(e, "unrecognized image file format");
    PushImageObject(e, std::move(record));
    return 1;
}
