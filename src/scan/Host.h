#pragma once
// What the scan engine needs of the window that runs it: labels and progress bars of the scan
// panel, the results list, the side-bar counts, message boxes, yields, the free space of the
// program's drive, shortcut targets and the picture check. The main window implements it;
// HeadlessHost implements it for tests, the fuzzer and the benchmark.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "base/ByteReader.h"
#include "scan/Formats.h"

namespace scan {

// The scan panel's labels the engine writes.
enum class PanelLabel {
    CurrentFile,  // Label1: "( n KB )   -  name"
    FileCounter,  // Label2: "File: 3 / 12"
    Status,       // Label3: folder or status line
    FilesFound,   // Label6: "3 files found."
    Megabytes,    // Label10: "[ 1.25 MB ]", placed 240 twips right of Label6 by the window
};

enum class ProgressBar {
    Overall,  // ZelkBar1
    File,     // ZelkBar2
};

// Fills `out` with a find's bytes from `offset` in it and gives how many it could read.
using FindRead = std::function<std::size_t(std::uint64_t offset, std::span<std::uint8_t> out)>;

// One row of the results list (ListView2); `findPath` is the row's tag.
struct ResultRow {
    std::string file;          // source file name with extension, lower case
    std::string type;          // format code
    std::string size;          // "999 Bytes", "1 KB"
    std::string findName;      // the find's file name, lower case
    std::string containsFile;  // full path of the scanned file
    std::string findPath;
};

class ScanHost {
public:
    virtual ~ScanHost() = default;

    virtual void SetLabel(PanelLabel label, const std::string& text) = 0;
    virtual void SetProgressMax(ProgressBar bar, std::int32_t max) = 0;
    virtual void SetProgressValue(ProgressBar bar, std::int32_t value) = 0;
    virtual void AddResultRow(const ResultRow& row) = 0;
    virtual int ResultRowCount() const = 0;
    // Caption of a side-bar item; the host locks the bar while it sets it and repaints after.
    virtual void SetSideBarCaption(int group, int item, const std::string& caption) = 0;
    // A message box with the critical icon and the application title.
    virtual void ShowCriticalMessage(const std::string& text) = 0;
    // Hourglass off: the pointer returns to the default.
    virtual void RestoreDefaultPointer() = 0;
    // Lets the message loop run (Stop, Pause, timers). Called at every match: keep it cheap.
    virtual void DoEvents() = 0;
    // Called from inside long work between matches (every few reads of the scanned file, a walk
    // of a structure, a probe): lets the window answer, as DoEvents does, on the host's clock.
    // Whatever a yield may run, this may run too. Called often: keep it cheap.
    virtual void KeepAnswering() {}
    // Free bytes of the drive that holds the program folder; nothing when it can't be told.
    virtual std::optional<std::uint64_t> FreeBytesOfProgramDrive() = 0;
    // Target of a shortcut file; the link path itself when it can't be read as a shortcut.
    virtual std::string ShortcutTarget(const std::string& linkPath) = 0;
    // True when the stored find at `path` loads as a picture at least one pixel each way
    // (GIF: with at least one frame). The checks throw std::bad_alloc when they run out of
    // memory, which says nothing of the find.
    virtual bool IsPicture(const std::string& path) = 0;
    // The same check on a find's bytes in memory, before it is stored: `find` is the whole file
    // as it would be written, `format` chooses the loader as the find's extension does. Nothing
    // when this host checks stored files only.
    virtual std::optional<bool> IsPictureBytes(base::ByteView find, Format format) = 0;
    // A find the engine expects to check next, as IsPictureBytes would get it: the host may
    // check a copy ahead, and give that answer to IsPictureBytes for exactly the same bytes.
    virtual void OfferPictureBytes(base::ByteView /*find*/, Format /*format*/) {}
    // False when OfferPictureBytes does nothing: the engine then measures and copies nothing ahead.
    virtual bool ChecksAhead() const { return false; }
    // The finds offered so far will not be asked for: the scan moved on.
    virtual void DropOfferedPictures() {}
    // True when a find of `size` bytes that starts with `head` (its first bytes as they would be
    // written) is sure not to load whatever follows, so it need not be written to be checked.
    // False when this host cannot tell.
    virtual bool RefusedByHead(base::ByteView head, std::uint64_t size, Format format) = 0;
    // Asked of a find the picture check refused, with `bytes` as IsPictureBytes or RefusedByHead
    // got them (the whole find when `bytes` holds all `size` bytes, else its first bytes): true
    // when it was refused for its size alone, a picture too large to be checked rather than no
    // picture. False when this host cannot tell.
    virtual bool PictureTooLarge(base::ByteView /*bytes*/, std::uint64_t /*size*/, Format /*format*/) { return false; }
    // The same for a stored find that IsPicture refused.
    virtual bool PictureFileTooLarge(const std::string& /*path*/) { return false; }
    // Asked of a find the picture check refused, not for its size, with its bytes as
    // IsPictureBytes got them: why the loader cannot decode a picture of its kind ("12 bits a
    // sample"), when its header says it is one; empty when this host cannot tell.
    virtual std::string KindNotDecoded(base::ByteView /*bytes*/, Format /*format*/) { return {}; }
    // The fewest bytes, as written, of a find of a checked picture format (whose first bytes,
    // up to 18, are `first`) for which IsPictureBytes, PictureTooLarge or KindNotDecoded could
    // answer anything but no: a shorter find is refused without them. 0: this host keeps none.
    virtual std::size_t LeastPicture(Format /*format*/, base::ByteView /*first*/) { return 0; }
    // The same for a stored find that IsPicture refused, not for its size.
    virtual std::string FileKindNotDecoded(const std::string& /*path*/) { return {}; }
    // Asked of a find longer than its detector takes: true when its own format's header holds (a
    // writer of the format gives it; random bytes that start like one rarely have it), so it is
    // told as a picture too large. `read` gives its bytes by their offset in it, as many as it can
    // (the find's bytes as they would be written, `size` in all). False when this host cannot tell.
    virtual bool PictureHeaderLooksWritten(const FindRead& /*read*/, std::uint64_t /*size*/, Format /*format*/) {
        return false;
    }
    // Length in bytes of the candidate PCX decoded and written again as a 24-bit, three-plane,
    // run-length-coded PCX; nothing when the loader does not take it as a PCX. The caller caps
    // the length at `limit`, so counting may stop there: any answer at or above it stands for
    // every length at or above it.
    virtual std::optional<std::uint64_t> ReencodedPcxLength(base::ByteView candidate, std::uint64_t limit) = 0;
    // False once the scan panel's Stop button has been disabled by a stop.
    virtual bool StopButtonEnabled() const = 0;
};

}  // namespace scan
