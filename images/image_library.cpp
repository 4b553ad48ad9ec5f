// The image module: registration, image objects and the list of live images, and the
// script functions that work on pixels alone.
#include "images/image_library.h"

#include <algorithm>
#include <new>
#include <vector>

#include "images/image_functions.h"
#include "images/image_drawing.h"
#include "core/script_engine.h"
#include "core/script_stack.h"

namespace {

// The handle type of a run, and every image alive in it, in creation order. Only the
// worker uses them during the run; what is left is freed with the run state.
struct ImageRunState : CRunState::Part {
    ~ImageRunState() override {
        for (auto& record : images) DropImageBitmaps(*record);
    }
    int typeId = -1;
    std::vector<std::unique_ptr<ImageRecord>> images;
};

ImageRunState& Images(CScriptStack& s) { return s.Engine().RunState().Get<ImageRunState>(); }

// The methods every image object carries, in the order they are set.
const luaL_Reg kImageMethods[] = {
    {"getpixel", ImageGetPixel}, {"setpixel", ImageSetPixel},         {"destroy", ImageDestroy},
    {"blit", ImageBlit},         {"stretchblit", ImageStretchBlit},   {"clear", ImageClear},
    {"replacecolor", ImageReplaceColor}, {"save", ImageSave},
};

// The image of argument 1 and the point of arguments 2 and 3, all required.
ImageRecord* GetImageAndPoint(CScriptStack& s, int& x, int& y) {
    ImageRecord* image = GetImageRecord(s, 1, true);
    x = s.CheckInteger(2);
    y = s.CheckInteger(3);
    return image;
}

}  // namespace

void RegisterImageLibrary(CScriptStack& s) {
    PushImageObject(s, nullptr);
    s.SetPlainGlobal("image");
    s.RegisterFunction("image.create", ImageCreate);
    s.RegisterFunction("image.load", ImageLoad);
    s.RegisterFunction("window.capture", WindowCapture);
    Images(s).typeId = s.Engine().RegisterHandleType("image", "himg");
}

void PushImageObject(CScriptStack& s, std::unique_ptr<ImageRecord> record) {
    if (record) {
        ImageRunState& images = Images(s);
        ImageRecord* image = record.get();
        s.NewObject();
        images.images.push_back(std::move(record));
        s.Engine().AddHandle(image, images.typeId);
        s.PushHandle(image, images.typeId);
        s.SetField(-2, "himg");
        s.SetFieldInteger("width", image->width);
        s.SetFieldInteger("height", image->height);
    } else {
        s.NewTable();
    }
    for (const luaL_Reg& method : kImageMethods) s.SetFieldFunction(method.name, method.func);
}

ImageRecord* GetImageRecord(CScriptStack& s, int index, bool raise) {
    int typeId = Images(s).typeId;
    return static_cast<ImageRecord*>(raise ? s.CheckTableHandle(index, typeId)
                                           : s.TestTableHandle(index, typeId));
}

int ImageCreate(lua_State* L) {
    CScriptStack s(L);
    int width = s.CheckInteger(1);
    int height = s.CheckInteger(2);
    if (width < 1 || width > kMaxImageSide || height < 1 || height > kMaxImageSide)
        return s.PushFailure("invalid image size");
    std::unique_ptr<ImageRecord> record(new (std::nothrow) ImageRecord);
    if (!record || !record->Allocate(width, height)) return s.PushFailure("not enough memory for the image");
    FillPixels(*record, kOpaqueWhite);
    PushImageObject(s, std::move(record));
    return 1;
}

int ImageGetPixel(lua_State* L) {
    CScriptStack s(L);
    int x = 0, y = 0;
    ImageRecord* image = GetImageAndPoint(s, x, y);
    if (image->Contains(x, y))
        s.PushColorAlpha(image->Row(y)[x]);
    else
        s.PushNil();
    return 1;
}

int ImageSetPixel(lua_State* L) {
    CScriptStack s(L);
    int x = 0, y = 0;
    ImageRecord* image = GetImageAndPoint(s, x, y);
    // A point outside changes nothing, so its colour is not even looked at.
    if (!image->Contains(x, y)) return 0;
    image->Row(y)[x] = s.CheckColorAlpha(4);
    DropImageBitmaps(*image);
    return 0;
}

int ImageDestroy(lua_State* L) {
    CScriptStack s(L);
    ImageRecord* image = GetImageRecord(s, 1, true);
    ImageRunState& images = Images(s);
    s.Engine().RemoveHandle(image, images.typeId);
    DropImageBitmaps(*image);
    auto it = std::find_if(images.images.begin(), images.images.end(),
                           [image](const std::unique_ptr<ImageRecord>& r) { return r.get() == image; });
    if (it != images.images.end()) images.images.erase(it);
    return 0;
}

int ImageClear(lua_State* L) {
    CScriptStack s(L);
    ImageRecord* image = GetImageRecord(s, 1, true);
    uint32_t colour = s.OptColorAlpha(2, kOpaqueWhite);
    DropImageBitmaps(*image);
    FillPixels(*image, colour);
    return 0;
}

int ImageReplaceColor(lua_State* L) {
    CScriptStack s(L);
    ImageRecord* image = GetImageRecord(s, 1, true);
    uint32_t from = s.CheckColorAlpha(2);
    uint32_t to = s.OptColorAlpha(3, 0);
    DropImageBitmaps(*image);
    ReplacePixels(*image, from, to);
    return 0;
}
