/*
 * Loads the FreeImage library at run time and hands out a table of its functions, so the program
 * can start without the DLL. One static Library holds the module, the table and whether the
 * required functions were found. LoadFreeImage builds the path and leaves the rest to
 * LoadFreeImageFrom, which binds on the first successful load and answers later calls from the
 * stored result. UnloadFreeImage resets that state, so a later load starts afresh.
 */
#include "pictures/win/FreeImageApi.h"

#include "forms/Application.h"

namespace pictures {
namespace {

struct Library {
    HMODULE module = nullptr;
    FreeImageApi api;
    bool complete = false;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

template <class F>
bool Bind(HMODULE module, const char* name, F& out) {
    out = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return out != nullptr;
}

// Using &= rather than && keeps binding after a failure, so each entry is set in any case. The
// last five results are left out of ok: those functions are optional, and a caller must test their
// pointers for null before use.
bool BindAll(HMODULE m, FreeImageApi& a) {
    bool ok = Bind(m, "FreeImage_GetFIFFromFilename", a.GetFIFFromFilename);
    ok &= Bind(m, "FreeImage_FIFSupportsReading", a.FIFSupportsReading);
    ok &= Bind(m, "FreeImage_Load", a.LoadImage);
    ok &= Bind(m, "FreeImage_Unload", a.UnloadImage);
    ok &= Bind(m, "FreeImage_GetInfoHeader", a.GetInfoHeader);
    ok &= Bind(m, "FreeImage_GetInfo", a.GetInfo);
    ok &= Bind(m, "FreeImage_GetBits", a.GetBits);
    ok &= Bind(m, "FreeImage_GetWidth", a.GetWidth);
    ok &= Bind(m, "FreeImage_GetHeight", a.GetHeight);
    ok &= Bind(m, "FreeImage_GetBPP", a.GetBPP);
    ok &= Bind(m, "FreeImage_GetColorsUsed", a.GetColorsUsed);
    ok &= Bind(m, "FreeImage_GetColorType", a.GetColorType);
    ok &= Bind(m, "FreeImage_GetPalette", a.GetPalette);
    ok &= Bind(m, "FreeImage_ConvertTo4Bits", a.ConvertTo4Bits);
    ok &= Bind(m, "FreeImage_ConvertTo8Bits", a.ConvertTo8Bits);
    ok &= Bind(m, "FreeImage_ConvertTo16Bits555", a.ConvertTo16Bits555);
    ok &= Bind(m, "FreeImage_ConvertTo16Bits565", a.ConvertTo16Bits565);
    ok &= Bind(m, "FreeImage_ConvertTo24Bits", a.ConvertTo24Bits);
    ok &= Bind(m, "FreeImage_ConvertTo32Bits", a.ConvertTo32Bits);
    ok &= Bind(m, "FreeImage_Threshold", a.ThresholdImage);
    ok &= Bind(m, "FreeImage_Dither", a.Dither);
    ok &= Bind(m, "FreeImage_ColorQuantize", a.ColorQuantize);
    ok &= Bind(m, "FreeImage_ColorQuantizeEx", a.ColorQuantizeEx);
    ok &= Bind(m, "FreeImage_Rescale", a.RescaleImage);
    ok &= Bind(m, "FreeImage_OpenMemory", a.OpenMemory);
    ok &= Bind(m, "FreeImage_CloseMemory", a.CloseMemory);
    ok &= Bind(m, "FreeImage_LoadFromMemory", a.LoadFromMemory);
    Bind(m, "FreeImage_FIFSupportsNoPixels", a.FIFSupportsNoPixels);
    Bind(m, "FreeImage_GetImageType", a.GetImageType);
    Bind(m, "FreeImage_ConvertToStandardType", a.ConvertToStandardType);
    Bind(m, "FreeImage_ToneMapping", a.ToneMapping);
    Bind(m, "FreeImage_LoadFromHandle", a.LoadFromHandle);
    return ok;
}

}  // namespace

const FreeImageApi* LoadFreeImageFrom(const std::string& dllPath) {
    Library& lib = TheLibrary();
    // Once a module is loaded, dllPath is ignored until UnloadFreeImage. An incomplete library
    // stays loaded and keeps giving null, whereas a failed LoadLibraryA leaves module null, so the
    // next call tries again.
    if (lib.module) return lib.complete ? &lib.api : nullptr;
    lib.module = LoadLibraryA(dllPath.c_str());
    if (!lib.module) return nullptr;
    lib.complete = BindAll(lib.module, lib.api);
    return lib.complete ? &lib.api : nullptr;
}

const FreeImageApi* LoadFreeImage() {
    std::string folder = forms::Application::Path();
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return LoadFreeImageFrom(folder + "FreeImage.dll");
}

void UnloadFreeImage() {
    Library& lib = TheLibrary();
    if (lib.module) FreeLibrary(lib.module);
    // Clears the table along with the module, as its pointers lead into unloaded code. Callers
    // must not go on using functions they took from it.
    lib = Library{};
}

}  // namespace pictures
