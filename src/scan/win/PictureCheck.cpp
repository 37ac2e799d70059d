#include "scan/win/PictureCheck.h"

#include <objbase.h>
#include <windows.h>

#include <algorithm>
#include <exception>
#include <new>
#include <optional>
#include <vector>

#include "base/BinaryFile.h"
#include "forms/PictureBox.h"
#include "pictures/Gif.h"
#include "pictures/PictureBudget.h"
#include "pictures/PictureHeaderCheck.h"
#include "pictures/SizeTell.h"
#include "pictures/TiffKinds.h"
#include "pictures/win/FreeImageApi.h"
#include "pictures/win/GifFirstFrame.h"
#include "pictures/win/PictureLoader.h"
#include "scan/PictureFindCheck.h"

namespace scan::win {
namespace {

// The loaders start COM for each picture and let it go after it; a scan checks thousands. COM
// stays started on the checking thread, so each check only counts references (the process's
// end releases it).
void KeepLoadersReady() {
    thread_local const bool com = SUCCEEDED(CoInitialize(nullptr));
    (void)com;
}

// True when the loader gives the file a picture of at least a pixel each way. The box and its
// picture are gone on return, so a GIF's frames are read without them in memory too.
bool LoadsWithASize(const std::string& path) {
    forms::PictureBox box;  // never shown: only the loaded picture's size is read
    box.SetAutoSize(true);
    pictures::LoadPictureFile(path, box);
    const forms::Picture& picture = box.Picture();
    return !picture.IsEmpty() && picture.WidthPixels() >= 1 && picture.HeightPixels() >= 1;
}

}  // namespace

bool IsPictureFile(const std::string& path) {
    try {
        KeepLoadersReady();
        // The image library's formats without a box, and without a bitmap of the whole picture.
        const bool library = pictures::PictureLoaderFor(path) == pictures::PictureLoaderKind::Library;
        if (!(library ? pictures::LibraryFileLoadsWithASize(path) : LoadsWithASize(path))) return false;
        if (PathTail(path) != "gif") return true;
        pictures::cGIF gif;
        return gif.LoadFromFile(path) && gif.FramesCount() != 0;
    } catch (const std::bad_alloc&) {
        throw;  // the engine checks it again, or keeps it unchecked
    } catch (...) {
        return false;  // a picture that does not load is not a find
    }
}

namespace {

// The loaders' answer for the find; nothing when the check itself failed, which is not kept.
std::optional<bool> LoadersAnswer(base::ByteView find, Format format) {
    try {
        KeepLoadersReady();
        const std::string name = "find." + std::string(Info(format).code);  // the loader goes by it
        // The library's GIF reader is slow; a GIF it is sure to read need not go through it.
        const bool sureGif =
            format == Format::GIF && find.size() <= pictures::budget::kMaxFileBytes &&
            pictures::CheckPictureBudget(find, pictures::PictureFormat::Gif) ==
                pictures::BudgetRefusal::None &&
            pictures::GifLibraryReadsForSure(find);
        if (!sureGif && !pictures::BytesLoadWithASize(find, name)) return false;
        if (format != Format::GIF) return true;
        pictures::cGIF gif;
        return !find.empty() && find.size() <= pictures::kGifMaxFileBytes && gif.LoadFromStream(find) &&
               gif.FramesCount() != 0;
    } catch (const std::bad_alloc&) {
        throw;  // the engine checks it again, or keeps it unchecked
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

bool IsPictureInMemory(base::ByteView find, Format format) { return LoadersAnswer(find, format).value_or(false); }

bool IsPictureInMemory(base::ByteView find, Format format, CheckedFinds& checked) {
    if (const std::optional<bool> known = checked.Answer(find, format)) return *known;
    const std::optional<bool> answer = LoadersAnswer(find, format);
    if (answer) checked.Keep(find, format, *answer);
    return answer.value_or(false);
}

namespace {

// The loaders' answer on a worker thread, for the formats whose loading shares nothing between
// threads: the image library's JPEG reader from memory. As LoadersAnswer gives it.
std::optional<bool> AnswerOffThread(base::ByteView find, Format format) {
    if (format != Format::JPG) return std::nullopt;
    try {
        return pictures::BytesLoadWithASize(find, "find." + std::string(Info(format).code));
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

MemoryPictureCheck::MemoryPictureCheck() : ahead_(AnswerOffThread) {}

bool MemoryPictureCheck::IsPicture(base::ByteView find, Format format) {
    if (const std::optional<bool> made = format == Format::JPG ? ahead_.Take(find, format) : std::nullopt) {
        checked_.Keep(find, format, *made);
        ++madeAhead_;
        return *made;
    }
    return IsPictureInMemory(find, format, checked_);
}

void MemoryPictureCheck::Offer(base::ByteView find, Format format) noexcept {
    if (format != Format::JPG) return;
    if (!libraryLoaded_) {
        try {
            if (!pictures::LoadFreeImage()) return;  // the workers find it loaded, and never load it
        } catch (...) {
            return;  // checked in its turn
        }
        libraryLoaded_ = true;
    }
    ahead_.Offer(find, format);
}

namespace {

pictures::BudgetRefusal HeadRefusal(base::ByteView head, std::uint64_t size, Format format) {
    const auto as = format == Format::TGA ? pictures::PictureFormat::Tga : pictures::PictureFormat::Unknown;
    return pictures::CheckPictureHead(head, size, as);
}

}  // namespace

bool IsRefusedByHead(base::ByteView head, std::uint64_t size, Format format) {
    return HeadRefusal(head, size, format) != pictures::BudgetRefusal::None;
}

namespace {

pictures::PictureFormat AsPictureFormat(Format format) {
    using pictures::PictureFormat;
    switch (format) {
        case Format::BMP: return PictureFormat::Bmp;
        case Format::GIF: return PictureFormat::Gif;
        case Format::PNG: return PictureFormat::Png;
        case Format::JPG: return PictureFormat::Jpeg;
        case Format::TIF: return PictureFormat::Tiff;
        case Format::TGA: return PictureFormat::Tga;
        case Format::PCX: return PictureFormat::Pcx;
        case Format::PPM: return PictureFormat::Ppm;
        case Format::ICO:
        case Format::CUR: return PictureFormat::Ico;
        case Format::WMF: return PictureFormat::Wmf;
        case Format::EMF: return PictureFormat::Emf;
        case Format::IFF: return PictureFormat::Iff;
        default: return PictureFormat::Unknown;
    }
}

}  // namespace

bool IsTooLargeToCheck(base::ByteView bytes, std::uint64_t size, Format format) {
    try {
        const pictures::FindReader find(bytes, size);
        if (!pictures::OwnHeaderHolds(find, AsPictureFormat(format))) return false;  // before the budget's walk
        const pictures::BudgetRefusal refusal =
            bytes.size() < size ? HeadRefusal(bytes, size, format)
                                : pictures::BytesBudgetRefusal(bytes, "find." + std::string(Info(format).code));
        return pictures::TellAsTooLarge(find, AsPictureFormat(format), pictures::SizeLoss::Refused, refusal);
    } catch (...) {
        return false;
    }
}

bool HeaderLooksWrittenFor(const FindRead& read, std::uint64_t size, Format format) {
    try {
        return pictures::TellAsTooLarge(pictures::FindReader(read, size), AsPictureFormat(format),
                                        pictures::SizeLoss::Cut);
    } catch (...) {
        return false;
    }
}

bool IsTooLargeFileToCheck(const std::string& path) {
    try {
        const std::optional<Format> format = FormatFromCode(PathTail(path));
        if (!format) return false;
        const pictures::BudgetRefusal refusal = pictures::FileBudgetRefusal(path);
        base::BinaryFile file;
        if (!file.Open(path, base::BinaryFile::Mode::Read)) return false;
        const std::uint64_t size = file.Length();
        const pictures::FindReader find(
            [&file](std::uint64_t offset, std::span<std::uint8_t> out) { return file.Read(offset + 1, out); }, size);
        return pictures::TellAsTooLarge(find, AsPictureFormat(*format), pictures::SizeLoss::Refused, refusal);
    } catch (...) {
        return false;
    }
}

std::string StoredKindNotDecoded(const std::string& path) {
    try {
        if (PathTail(path) != "tif") return {};
        // The first directory may lie anywhere in the file: the whole of it, up to a bound.
        constexpr std::uint64_t kMostBytes = 64 * 1048576;
        base::BinaryFile file;
        if (!file.Open(path, base::BinaryFile::Mode::Read) || file.Length() > kMostBytes) return {};
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Length()));
        if (file.Read(1, bytes) != bytes.size()) return {};
        return pictures::TiffKindNotDecoded(bytes);
    } catch (...) {
        return {};  // no memory to read it: not told by its kind
    }
}

}  // namespace scan::win
