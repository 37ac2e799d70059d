#pragma once
// The platform half of the scan engine's host on Win32: yields through the forms layer's
// DoEvents, message boxes, the free space of the program folder's drive, shortcut targets, the
// picture check and PCX re-encoding. The main window derives from it and adds the scan panel's
// labels, progress bars, results list and side bar.

#include <optional>
#include <string>

#include "scan/Host.h"
#include "scan/win/CheckingThread.h"
#include "scan/win/PictureCheck.h"

namespace scan::win {

class PlatformHost : public ScanHost {
public:
    // `programFolder` is the folder whose drive the low-space stop watches.
    explicit PlatformHost(std::string programFolder) : programFolder_(std::move(programFolder)) {}

    void ShowCriticalMessage(const std::string& text) override;
    void RestoreDefaultPointer() override;
    void DoEvents() override;
    std::optional<std::uint64_t> FreeBytesOfProgramDrive() override;
    std::string ShortcutTarget(const std::string& linkPath) override;
    bool IsPicture(const std::string& path) override;
    std::optional<bool> IsPictureBytes(base::ByteView find, Format format) override;
    void OfferPictureBytes(base::ByteView find, Format format) override { pictureCheck_.Offer(find, format); }
    bool ChecksAhead() const override { return true; }
    void DropOfferedPictures() override { pictureCheck_.DropOffered(); }
    bool RefusedByHead(base::ByteView head, std::uint64_t size, Format format) override;
    bool PictureTooLarge(base::ByteView bytes, std::uint64_t size, Format format) override;
    std::string KindNotDecoded(base::ByteView bytes, Format format) override;
    std::size_t LeastPicture(Format format, base::ByteView first) override;
    std::string FileKindNotDecoded(const std::string& path) override;
    bool PictureFileTooLarge(const std::string& path) override;
    bool PictureHeaderLooksWritten(const FindRead& read, std::uint64_t size, Format format) override;
    std::optional<std::uint64_t> ReencodedPcxLength(base::ByteView candidate, std::uint64_t limit) override;

    // Finds of more bytes than this, and stored finds, are checked on the checking thread while
    // the window yields; smaller ones, whose checks are short, here.
    static constexpr std::size_t kCheckHereBytes = 262144;

private:
    // Runs `check` on the checking thread, yielding meanwhile.
    template <class Check>
    auto Answering(Check check) -> decltype(check());

    std::string programFolder_;
    MemoryPictureCheck pictureCheck_;  // its answers kept by the finds' bytes, and made ahead
    CheckingThread checking_;
};

// Free bytes available on the volume that holds `folder` (drive letter or network share);
// nothing when the platform cannot tell.
std::optional<std::uint64_t> FreeBytesOfFolder(const std::string& folder);

}  // namespace scan::win
