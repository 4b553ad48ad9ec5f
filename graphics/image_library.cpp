// The image module: registration, image objects and the list of live images, and the
// script functions that work on pixels alone.
#include "graphics/image_library.h"

#include <algorithm>
#include <new>
#include <vector>

#include "graphics/image_functions.h"
#include "graphics/image_window.h"
#include "host/script_engine.h"

namespace {

// The handle type of the current run, and every image alive in it, in creation order.
// Only the worker uses them during a run; the frame empties the list once it has ended.
int g_imageType = -1;
std::vector<std::unique_ptr<ImageRecord>> g_images;

// The methods every image object carries, in the order they are set.
const luaL_Reg kImageMethods[] = {
    {"getpixel", ImageGetPixel}, {"setpixel", ImageSetPixel},         {"destroy", ImageDestroy},
    {"blit", ImageBlit},         {"stretchblit", ImageStretchBlit},   {"clear", ImageClear},
    {"replacecolor", ImageReplaceColor},
};

// The image of argument 1 and the point of arguments 2 and 3, all required.
ImageRecord* GetImageAndPoint(CScriptEngine& e, int& x, int& y) {
    ImageRecord* image = GetImageRecord(e, 1, true);
    e.GetInteger(x, 2, true);
    e.GetInteger(y, 3, true);
    return image;
}

}  // namespace

void RegisterImageLibrary(CScriptEngine& engine) {
    PushImageObject(engine, nullptr);
    engine.SetPlainGlobal("image");
    engine.RegisterFunction("image.create", ImageCreate);
    engine.RegisterFunction("image.load", ImageLoad);
    g_imageType = engine.RegisterHandleType("image");
}

void DestroyAllImages() {
    for (auto& record : g_images) DropImageBitmaps(*record);
    g_images.clear();
}

void PushImageObject(CScriptEngine& engine, std::unique_ptr<ImageRecord> record) {
    if (record) {
        ImageRecord* image = record.get();
        engine.NewObject();
        g_images.push_back(std::move(record));
        engine.AddHandle(image, g_imageType);
        engine.PushHandle(image, g_imageType);
        engine.SetField(-2, "himg");
        engine.SetFieldInteger("width", image->width);
        engine.SetFieldInteger("height", image->height);
    } else {
        engine.NewTable();
    }
    for (const luaL_Reg& method : kImageMethods) engine.SetFieldFunction(method.name, method.func);
}

ImageRecord* GetImageRecord(CScriptEngine& engine, int index, bool raise) {
    void* native = nullptr;
    if (!engine.GetTableHandle(native, g_imageType, "himg", raise, index)) return nullptr;
    return static_cast<ImageRecord*>(native);
}

int PushFailure(CScriptEngine& engine, const char* message) {
    engine.PushNil();
    engine.PushString(message);
    return 2;
}

int ImageCreate(lua_State* L) {
    CScriptEngine e(L);
    int width = 0, height = 0;
    e.GetInteger(width, 1, true);
    e.GetInteger(height, 2, true);
    if (width < 1 || width > kMaxImageSide || height < 1 || height > kMaxImageSide)
        return PushFailure(e, "invalid image size");
    std::unique_ptr<ImageRecord> record(new (std::nothrow) ImageRecord);
    if (!record || !record->Allocate(width, height)) return PushFailure(e, "not enough memory for the image");
    FillPixels(*record, kOpaqueWhite);
    PushImageObject(e, std::move(record));
    return 1;
}

int ImageGetPixel(lua_State* L) {
    CScriptEngine e(L);
    int x = 0, y = 0;
    ImageRecord* image = GetImageAndPoint(e, x, y);
    if (image->Contains(x, y))
        e.PushColorAlpha(image->Row(y)[x]);
    else
        e.PushNil();
    return 1;
}

int ImageSetPixel(lua_State* L) {
    CScriptEngine e(L);
    int x = 0, y = 0;
    ImageRecord* image = GetImageAndPoint(e, x, y);
    // A point outside changes nothing, so its colour is not even looked at.
    if (!image->Contains(x, y)) return 0;
    DWORD colour = 0;
    e.GetColorAlpha(colour, 4, true);
    image->Row(y)[x] = colour;
    DropImageBitmaps(*image);
    return 0;
}

int ImageDestroy(lua_State* L) {
    CScriptEngine e(L);
    ImageRecord* image = GetImageRecord(e, 1, true);
    e.RemoveHandle(image, g_imageType);
    DropImageBitmaps(*image);
    auto it = std::find_if(g_images.begin(), g_images.end(),
                           [image](const std::unique_ptr<ImageRecord>& r) { return r.get() == image; });
    if (it != g_images.end()) g_images.erase(it);
    return 0;
}

int ImageClear(lua_State* L) {
    CScriptEngine e(L);
    ImageRecord* image = GetImageRecord(e, 1, true);
    DWORD colour = kOpaqueWhite;
    e.GetColorAlpha(colour, 2, false);
    DropImageBitmaps(*image);
    FillPixels(*image, colour);
    return 0;
}

int ImageReplaceColor(lua_State* L) {
    CScriptEngine e(L);
    ImageRecord* image = GetImageRecord(e, 1, true);
    DWORD from = 0, to = 0;
    e.GetColorAlpha(from, 2, true);
    e.GetColorAlpha(to, 3, false);
    DropImageBitmaps(*image);
    ReplacePixels(*image, from, to);
    return 0;
}
