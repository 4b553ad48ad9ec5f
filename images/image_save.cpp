// image.save: an image encoded whole in memory, then written beside the file it replaces
// and put in its place, so a failure leaves the old file, or none, never half of one.
#include <string>

#include "core/script_file.h"
#include "core/script_stack.h"
#include "images/image_functions.h"
#include "images/image_library.h"
#include "pixels/image_codecs.h"

int ImageSave(lua_State* L) {
    CScriptStack s(L);
    ImageRecord* image = GetImageRecord(s, 1, true);
    std::string path = s.CheckString(2);
    ImageFileFormat format = ImageFormatForPath(path);
    if (format == ImageFileFormat::kNone) s.ArgError(2, "expecting a file name ending in .png or .bmp");
    std::string problem = PathProblem(path);
    if (!problem.empty()) return s.PushFailure(problem);
    std::string file;
    bool encoded = format == ImageFileFormat::kPng ? EncodePngFile(*image, file) : EncodeBmpFile(*image, file);
    if (!encoded) return s.PushFailure("not enough memory for the image file");
    if (!WriteScriptFile(path, file)) return s.PushFailure("failed to write to file");
    s.PushBoolean(true);
    return 1;
}
