#include "pictures/win/PngDecodeSize.h"

#include <objbase.h>
#include <wincodec.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "forms/ComPtr.h"
#include "pictures/win/MemoryStream.h"
#include "pictures/win/SystemLibrary.h"

namespace pictures {
namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
constexpr std::size_t kChunkHeader = 8;
constexpr std::uint64_t kChunkFrame = 12;  // length, type and CRC around a chunk's data

using ConvertFn = HRESULT(WINAPI*)(REFWICPixelFormatGUID, IWICBitmapSource*, IWICBitmapSource**);

// What a thread keeps: COM started (never stopped, as the scan's check keeps it), the PNG
// decoder's class object and the format conversion of the imaging library. Set up once.
struct DecoderKit {
    IClassFactory* decoders = nullptr;
    ConvertFn convert = nullptr;

    DecoderKit() {
        if (FAILED(CoInitialize(nullptr))) return;
        HMODULE codecs = LoadSystemLibrary("windowscodecs.dll");
        if (!codecs) return;
        convert = reinterpret_cast<ConvertFn>(reinterpret_cast<void*>(GetProcAddress(codecs, "WICConvertBitmapSource")));
        if (!convert || FAILED(CoGetClassObject(CLSID_WICPngDecoder, CLSCTX_INPROC_SERVER, nullptr,
                                                 IID_IClassFactory, reinterpret_cast<void**>(&decoders)))) {
            decoders = nullptr;
        }
    }
};

const DecoderKit& Kit() {
    thread_local const DecoderKit kit;
    return kit;
}

bool ChunkTypeIs(base::ByteView bytes, std::uint64_t at, const char* type) {
    return std::memcmp(bytes.data() + at + 4, type, 4) == 0;
}

// GDI+'s walk for a tRNS chunk: chunk by chunk from the signature, up to the first IDAT or IEND.
bool HasTransparencyChunk(base::ByteView bytes) {
    std::uint64_t at = kSignature.size();
    while (at <= bytes.size() && bytes.size() - at >= kChunkHeader) {
        if (ChunkTypeIs(bytes, at, "tRNS")) return true;
        const std::uint64_t length = base::ByteReader(bytes).At(at).U32Be();
        if (ChunkTypeIs(bytes, at, "IDAT") || ChunkTypeIs(bytes, at, "IEND")) return false;
        at += length + kChunkFrame;
    }
    return false;
}

bool Is(const GUID& a, const GUID& b) { return IsEqualGUID(a, b) != 0; }

// The bits a pixel of GDI+'s own bitmap for a decoder's format; 0 for a format it converts.
UINT GdiplusBits(const GUID& format) {
    if (Is(format, GUID_WICPixelFormat1bppIndexed) || Is(format, GUID_WICPixelFormatBlackWhite)) return 1;
    if (Is(format, GUID_WICPixelFormat4bppIndexed)) return 4;
    if (Is(format, GUID_WICPixelFormat8bppIndexed) || Is(format, GUID_WICPixelFormat8bppGray)) return 8;
    if (Is(format, GUID_WICPixelFormat16bppBGR555)) return 16;
    if (Is(format, GUID_WICPixelFormat24bppBGR)) return 24;
    if (Is(format, GUID_WICPixelFormat32bppBGR) || Is(format, GUID_WICPixelFormat32bppBGRA) ||
        Is(format, GUID_WICPixelFormat32bppPBGRA)) {
        return 32;
    }
    return 0;
}

// Formats GDI+ converts even though it holds them: grey, and indexed or 24-bit pictures that
// carry a tRNS chunk.
bool ForcedConversion(const GUID& format, base::ByteView bytes) {
    if (Is(format, GUID_WICPixelFormat8bppGray)) return true;
    const bool keyed = Is(format, GUID_WICPixelFormat8bppIndexed) || Is(format, GUID_WICPixelFormat4bppIndexed) ||
                       Is(format, GUID_WICPixelFormat2bppIndexed) || Is(format, GUID_WICPixelFormat1bppIndexed) ||
                       Is(format, GUID_WICPixelFormat24bppBGR);
    return keyed && HasTransparencyChunk(bytes);
}

// Every row of `source` copied out, one at a time, as GDI+ copies them into its bitmap.
bool RowsCopy(IWICBitmapSource* source, UINT width, UINT height, UINT bits) {
    const std::uint64_t stride = ((std::uint64_t{width} * bits + 7) / 8 + 3) & ~std::uint64_t{3};
    if (stride > 0x7FFFFFFF) return false;
    std::vector<BYTE> row(static_cast<std::size_t>(stride));
    for (UINT y = 0; y < height; ++y) {
        const WICRect rect{0, static_cast<INT>(y), static_cast<INT>(width), 1};
        if (FAILED(source->CopyPixels(&rect, static_cast<UINT>(stride), static_cast<UINT>(stride), row.data()))) {
            return false;
        }
    }
    return true;
}

SIZE FrameSize(const DecoderKit& kit, IWICBitmapFrameDecode* frame, base::ByteView bytes) {
    GUID format{};
    if (frame->GetPixelFormat(&format) != S_OK) return {};
    UINT bits = ForcedConversion(format, bytes) ? 0 : GdiplusBits(format);
    forms::ComPtr<IWICBitmapSource> source;
    if (bits) {
        frame->QueryInterface(IID_IWICBitmapSource, reinterpret_cast<void**>(source.Put()));
    } else if (FAILED(kit.convert(GUID_WICPixelFormat32bppBGRA, frame, source.Put()))) {
        return {};
    } else {
        bits = 32;
    }
    UINT width = 0, height = 0;
    if (!source.get() || FAILED(source->GetSize(&width, &height))) return {};
    // GDI+ makes no bitmap of no pixels, nor of more than its signed sizes hold.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return {};
    if (!RowsCopy(source.get(), width, height, bits)) return {};
    return SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
}

}  // namespace

std::optional<SIZE> DecodedPngSize(base::ByteView bytes) {
    if (bytes.size() < kSignature.size() || std::memcmp(bytes.data(), kSignature.data(), kSignature.size()) != 0) {
        return std::nullopt;
    }
    const DecoderKit& kit = Kit();
    if (!kit.decoders) return std::nullopt;
    forms::ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(kit.decoders->CreateInstance(nullptr, IID_IWICBitmapDecoder, reinterpret_cast<void**>(decoder.Put())))) {
        return std::nullopt;
    }
    forms::ComPtr<IStream> stream;
    *stream.Put() = StreamOnCopy(bytes);
    if (!stream.get()) return SIZE{};
    if (FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnLoad))) return SIZE{};
    forms::ComPtr<IWICBitmapFrameDecode> frame;
    if (decoder->GetFrame(0, frame.Put()) != S_OK || !frame.get()) return SIZE{};
    return FrameSize(kit, frame.get(), bytes);
}

}  // namespace pictures
