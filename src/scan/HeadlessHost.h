/*
 * Stands in for the window by turning ScanHost calls into reads and writes of public members.
 * Questions go to a hook or a plain value, and an empty hook gives a fixed default, so a run sets
 * just the hooks it needs. Labels, bars and captions keep their latest value, while rows and
 * messages pile up in call order. Nothing here locks, so members must not change while another
 * thread is calling the host.
 */
#pragma once
// A host without windows: records what the engine shows, answers the picture check and the
// other questions from settable members. Used by the tests, the fuzzer and the benchmark.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scan/Host.h"

namespace scan {

// Nothing resets the records or the counters: a host used for a second scan adds to those of the
// first.
class HeadlessHost : public ScanHost {
public:
    // Answers; by default every picture loads, shortcuts are not followed, space is plenty.
    // With `isPicture` alone, finds are checked as stored files only.
    std::function<bool(const std::string&)> isPicture;
    // Setting this brings the check in memory back even while isPicture is set; isPicture then
    // still answers for stored files.
    std::function<bool(base::ByteView, Format)> isPictureBytes;
    // Empty means false, which ScanHost defines as being unable to tell; the two size hooks below
    // follow the same rule.
    std::function<bool(base::ByteView, std::uint64_t, Format)> refusedByHead;
    std::function<bool(base::ByteView, std::uint64_t, Format)> pictureTooLarge;
    std::function<bool(const std::string&)> pictureFileTooLarge;
    std::function<std::string(base::ByteView, Format)> kindNotDecoded;
    std::function<std::string(const std::string&)> fileKindNotDecoded;
    // Being a bare pointer, it takes a function or a lambda without captures; null answers 0, no
    // least length.
    std::size_t (*leastPicture)(Format, base::ByteView) = nullptr;  // asked of every find: a plain call
    std::function<bool(const FindRead&, std::uint64_t, Format)> pictureHeaderLooksWritten;
    std::function<void(base::ByteView, Format)> offerPictureBytes;
    std::function<void()> dropOfferedPictures;
    std::function<std::optional<std::uint64_t>(base::ByteView)> reencodedPcxLength;
    std::function<void()> onDoEvents;
    std::function<void()> onKeepAnswering;
    std::function<void(const ResultRow&)> onAddResultRow;  // before the row is added; may throw
    // 1 << 40 is 1 TiB; an empty optional plays a drive whose free space can't be told.
    std::optional<std::uint64_t> freeBytes = std::uint64_t{1} << 40;
    std::map<std::string, std::string> shortcuts;  // link path -> target
    // A hook such as onDoEvents can set this false to play a press of Stop; nothing here sets it
    // back.
    bool stopButtonEnabled = true;

    // What the engine showed.
    std::map<PanelLabel, std::string> labels;
    // Slot 0 is the overall bar and slot 1 the file bar, here and in progressValue.
    std::array<std::int32_t, 2> progressMax{};
    std::array<std::int32_t, 2> progressValue{};
    std::vector<ResultRow> rows;
    // Keyed by group, then item: {1, 8} holds the caption of the ASF/WMV item.
    std::map<std::pair<int, int>, std::string> sideBarCaptions;
    std::vector<std::string> messages;
    // Raised before onDoEvents runs, so the hook can act at a chosen yield: it reads 3 during the
    // third call.
    long long doEvents = 0;
    long long keptAnswering = 0;

    void SetLabel(PanelLabel label, const std::string& text) override { labels[label] = text; }
    void SetProgressMax(ProgressBar bar, std::int32_t max) override { progressMax[Index(bar)] = max; }
    void SetProgressValue(ProgressBar bar, std::int32_t value) override { progressValue[Index(bar)] = value; }
    void AddResultRow(const ResultRow& row) override {
        // Runs first so that a throw leaves rows, and with it ResultRowCount, as they were.
        if (onAddResultRow) onAddResultRow(row);
        rows.push_back(row);
    }
    int ResultRowCount() const override { return static_cast<int>(rows.size()); }
    void SetSideBarCaption(int group, int item, const std::string& caption) override {
        sideBarCaptions[{group, item}] = caption;
    }
    void ShowCriticalMessage(const std::string& text) override { messages.push_back(text); }
    void RestoreDefaultPointer() override {}
    void DoEvents() override;
    // Counted apart from DoEvents and without calling onDoEvents: to act at yields of both kinds,
    // set both hooks.
    void KeepAnswering() override {
        ++keptAnswering;
        if (onKeepAnswering) onKeepAnswering();
    }
    std::optional<std::uint64_t> FreeBytesOfProgramDrive() override { return freeBytes; }
    std::string ShortcutTarget(const std::string& linkPath) override;
    bool IsPicture(const std::string& path) override { return isPicture ? isPicture(path) : true; }
    std::optional<bool> IsPictureBytes(base::ByteView find, Format format) override;
    void OfferPictureBytes(base::ByteView find, Format format) override {
        if (offerPictureBytes) offerPictureBytes(find, format);
    }
    // Follows the hook itself: setting offerPictureBytes is what makes the engine prepare finds
    // ahead.
    bool ChecksAhead() const override { return offerPictureBytes != nullptr; }
    void DropOfferedPictures() override {
        if (dropOfferedPictures) dropOfferedPictures();
    }
    bool RefusedByHead(base::ByteView head, std::uint64_t size, Format format) override {
        return refusedByHead && refusedByHead(head, size, format);
    }
    bool PictureTooLarge(base::ByteView bytes, std::uint64_t size, Format format) override {
        return pictureTooLarge && pictureTooLarge(bytes, size, format);
    }
    bool PictureFileTooLarge(const std::string& path) override {
        return pictureFileTooLarge && pictureFileTooLarge(path);
    }
    std::string KindNotDecoded(base::ByteView bytes, Format format) override {
        return kindNotDecoded ? kindNotDecoded(bytes, format) : std::string();
    }
    std::size_t LeastPicture(Format format, base::ByteView first) override {
        return leastPicture ? leastPicture(format, first) : 0;
    }
    std::string FileKindNotDecoded(const std::string& path) override {
        return fileKindNotDecoded ? fileKindNotDecoded(path) : std::string();
    }
    bool PictureHeaderLooksWritten(const FindRead& read, std::uint64_t size, Format format) override {
        return pictureHeaderLooksWritten && pictureHeaderLooksWritten(read, size, format);
    }
    // The limit is not handed to the hook, which may answer above it because the caller caps the
    // length.
    std::optional<std::uint64_t> ReencodedPcxLength(base::ByteView candidate, std::uint64_t) override {
        return reencodedPcxLength ? reencodedPcxLength(candidate) : std::nullopt;
    }
    bool StopButtonEnabled() const override { return stopButtonEnabled; }

private:
    // Any value but Overall lands in slot 1, so a further bar would need its own slot and larger
    // arrays.
    static std::size_t Index(ProgressBar bar) { return bar == ProgressBar::Overall ? 0 : 1; }
};

}  // namespace scan
