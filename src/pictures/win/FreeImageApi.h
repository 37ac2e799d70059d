#pragma once
// The image library FreeImage, loaded from the program folder and called through its exported
// functions (our own declarations of the few we use).

#include <windows.h>

#include <string>

namespace pictures {

struct FIBITMAP;
struct FIMEMORY;

// The library's reading callbacks over a handle of ours (its FreeImageIO).
struct FreeImageIo {
    unsigned(__stdcall* read)(void* buffer, unsigned size, unsigned count, void* handle);
    unsigned(__stdcall* write)(void* buffer, unsigned size, unsigned count, void* handle);
    int(__stdcall* seek)(void* handle, long offset, int origin);
    long(__stdcall* tell)(void* handle);
};

// FREE_IMAGE_FORMAT values we name; -1 is "unknown".
constexpr int kFifUnknown = -1;
// Load flag: read the header only (width, height, depth), no pixels.
constexpr int kFifLoadNoPixels = 0x8000;
// FREE_IMAGE_COLOR_TYPE "palette".
constexpr int kFicPalette = 3;
constexpr int kFitBitmap = 1;  // the image type of pictures of 1 to 32 bits a pixel

struct FreeImageApi {
    using Fif = int(__stdcall*)(const char*);
    using SupportsReading = BOOL(__stdcall*)(int);
    using Load = FIBITMAP*(__stdcall*)(int, const char*, int);
    using Unload = void(__stdcall*)(FIBITMAP*);
    using InfoHeader = BITMAPINFOHEADER*(__stdcall*)(FIBITMAP*);
    using Info = BITMAPINFO*(__stdcall*)(FIBITMAP*);
    using Bits = BYTE*(__stdcall*)(FIBITMAP*);
    using Unsigned = unsigned(__stdcall*)(FIBITMAP*);
    using ColorType = int(__stdcall*)(FIBITMAP*);
    using Palette = RGBQUAD*(__stdcall*)(FIBITMAP*);
    using Convert = FIBITMAP*(__stdcall*)(FIBITMAP*);
    using Threshold = FIBITMAP*(__stdcall*)(FIBITMAP*, BYTE);
    using WithInt = FIBITMAP*(__stdcall*)(FIBITMAP*, int);
    using QuantizeEx = FIBITMAP*(__stdcall*)(FIBITMAP*, int, int, int, RGBQUAD*);
    using Rescale = FIBITMAP*(__stdcall*)(FIBITMAP*, int, int, int);
    using OpenMemoryFn = FIMEMORY*(__stdcall*)(BYTE*, DWORD);
    using CloseMemoryFn = void(__stdcall*)(FIMEMORY*);
    using LoadMemory = FIBITMAP*(__stdcall*)(int, FIMEMORY*, int);
    using ToStandard = FIBITMAP*(__stdcall*)(FIBITMAP*, BOOL);
    using ToneMap = FIBITMAP*(__stdcall*)(FIBITMAP*, int, double, double);
    using LoadHandle = FIBITMAP*(__stdcall*)(int, FreeImageIo*, void*, int);

    Fif GetFIFFromFilename = nullptr;
    SupportsReading FIFSupportsReading = nullptr;
    Load LoadImage = nullptr;
    Unload UnloadImage = nullptr;
    InfoHeader GetInfoHeader = nullptr;
    Info GetInfo = nullptr;
    Bits GetBits = nullptr;
    Unsigned GetWidth = nullptr;
    Unsigned GetHeight = nullptr;
    Unsigned GetBPP = nullptr;
    Unsigned GetColorsUsed = nullptr;
    ColorType GetColorType = nullptr;
    Palette GetPalette = nullptr;
    Convert ConvertTo4Bits = nullptr;
    Convert ConvertTo8Bits = nullptr;
    Convert ConvertTo16Bits555 = nullptr;
    Convert ConvertTo16Bits565 = nullptr;
    Convert ConvertTo24Bits = nullptr;
    Convert ConvertTo32Bits = nullptr;
    Threshold ThresholdImage = nullptr;
    WithInt Dither = nullptr;
    WithInt ColorQuantize = nullptr;
    QuantizeEx ColorQuantizeEx = nullptr;
    Rescale RescaleImage = nullptr;
    OpenMemoryFn OpenMemory = nullptr;
    CloseMemoryFn CloseMemory = nullptr;
    LoadMemory LoadFromMemory = nullptr;
    // Optional: null when the library does not export it.
    SupportsReading FIFSupportsNoPixels = nullptr;
    ColorType GetImageType = nullptr;
    ToStandard ConvertToStandardType = nullptr;
    ToneMap ToneMapping = nullptr;
    LoadHandle LoadFromHandle = nullptr;
};

// Loads FreeImage.dll from the program folder (once; later calls reuse it). Null when the
// library or one of its functions is missing.
const FreeImageApi* LoadFreeImage();
// Loads it from a given path instead (for start-up from another folder, and for tests).
const FreeImageApi* LoadFreeImageFrom(const std::string& dllPath);
// Releases the library at exit.
void UnloadFreeImage();

}  // namespace pictures
