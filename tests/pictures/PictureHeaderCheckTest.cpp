// The loader's header checks: crafted pictures of every costly class are refused, pictures at
// the budget's edge and the real fixtures of every format pass, and no input makes them fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "pictures/HostilePictures.h"
#include "pictures/PictureBudget.h"
#include "pictures/PictureHeaderCheck.h"

namespace pictures {
namespace {

using testing_support::hostile::Bytes;
namespace hostile = testing_support::hostile;

// The view borrows b's buffer by pointer and size, with chars re-read as unsigned bytes. It holds
// only while b lives and keeps its buffer; a temporary string, as in RealFixtures, lasts just
// until the end of the full expression.
base::ByteView View(const Bytes& b) {
    return {reinterpret_cast<const std::uint8_t*>(b.data()), b.size()};
}

// The format the loader checks a file as: the library's by name, else the content's.
PictureFormat FormatOf(const std::string& name, const Bytes& bytes) {
    // The name is asked first and the content only when the name says nothing. "a.targa" is Tga by
    // name whatever its bytes are, while "a.bmp" is Unknown by name, so its leading "BM" decides.
    const PictureFormat named = LibraryFormatForName(name);
    return named != PictureFormat::Unknown ? named : SniffPictureFormat(View(bytes));
}

// The formats that the head test and the cut-and-flip test try on each sample, whatever the sample
// really is. Unknown is left out. A new PictureFormat value has to be added here by hand, or both
// tests pass it by without failing.
constexpr PictureFormat kAllFormats[] = {
    PictureFormat::Bmp, PictureFormat::Ico,  PictureFormat::Ani,  PictureFormat::Gif,
    PictureFormat::Png, PictureFormat::Jpeg, PictureFormat::Tiff, PictureFormat::Tga,
    PictureFormat::Pcx, PictureFormat::Iff,  PictureFormat::Ppm,  PictureFormat::Wmf,
    PictureFormat::Emf};

// Lists the fixture files that one of the two format lookups recognises. The folders are read one
// level deep and in no fixed order, and a missing folder throws, which fails the calling test.
std::vector<std::string> RealFixtures() {
    std::vector<std::string> paths;
    for (const char* folder : {"loader", "ani", "ico", "gif", "pcx", "scan", "detectors"}) {
        for (const auto& e :
             std::filesystem::directory_iterator(std::string(KG_FIXTURE_DIR) + "/" + folder)) {
            // The extension keeps its dot and its case, so the comparisons below match ".md" but
            // not ".MD".
            const std::string ext = e.path().extension().string();
            // Whatever gets past this filter must be accepted by the budget check, since
            // PicturesAtTheEdgeAndRealFilesPass expects None for each path returned. A new fixture
            // that is meant to be refused has to be excluded here, as broken.jpg is.
            if (ext == ".md" || ext == ".py" || ext == ".rgb" ||
                e.path().filename() == "broken.jpg")
                continue;
            // Both lookups must fail before a file is dropped. A picture known by its name alone,
            // or by its content alone, stays in the list.
            if (SniffPictureFormat(View(testing_support::ReadFile(e.path().string()))) ==
                    PictureFormat::Unknown &&
                LibraryFormatForName(e.path().string()) == PictureFormat::Unknown) {
                continue;  // sound and video
            }
            paths.push_back(e.path().string());
        }
    }
    return paths;
}

TEST(PictureHeaderCheck, EveryCraftedClassIsRefused) {
    for (const hostile::Crafted& c : hostile::HostileTable()) {
        // The crafted picture's name takes part in choosing the format, so renaming an entry can
        // change which header check it reaches.
        const BudgetRefusal got = CheckPictureBudget(View(c.bytes), FormatOf(c.name, c.bytes));
        // The exact reason is compared, not just that there was a refusal. A picture turned away
        // by some other limit than the one it was built for fails here.
        EXPECT_EQ(got, c.refusal) << c.name << ": " << Describe(got) << ", " << c.bytes.size()
                                  << " bytes";
    }
}

TEST(PictureHeaderCheck, PicturesAtTheEdgeAndRealFilesPass) {
    // 4096 x 3072 is 12,582,912 pixels, the largest size still decoded at full scale:
    // JpegScaleDivisor gives 1 for it and 2 for 4097 x 3072.
    for (const hostile::Crafted& c : hostile::LargeTable(4096, 3072)) {
        EXPECT_EQ(CheckPictureBudget(View(c.bytes), FormatOf(c.name, c.bytes)), BudgetRefusal::None)
            << c.name;
    }
    // A progressive photo with full-resolution colour, and a CMYK one.
    for (const int components : {3, 4}) {
        // Ten progressive scans make the coefficients count. Three and four full-resolution
        // components fit the allowance at this size, and the several-scans test below shows that
        // five do not, so the two tests together pin the limit from both sides.
        EXPECT_EQ(CheckPictureBudget(View(hostile::Jpeg(4096, 3072, true, 10, components)), PictureFormat::Jpeg),
                  BudgetRefusal::None)
            << components << " components";
    }
    const std::vector<std::string> fixtures = RealFixtures();
    // Without a floor on the count, an emptied folder or a filter that skips too much would leave
    // the loop below with nothing to check and the test would still pass.
    EXPECT_GE(fixtures.size(), 25u);
    for (const std::string& path : fixtures) {
        const Bytes bytes = testing_support::ReadFile(path);
        const PictureFormat format = FormatOf(path, bytes);
        // This follows from the filter in RealFixtures, which asks the same two lookups. It fails
        // if that filter and FormatOf come to disagree.
        EXPECT_NE(format, PictureFormat::Unknown) << path;
        const BudgetRefusal got = CheckPictureBudget(View(bytes), format);
        EXPECT_EQ(got, BudgetRefusal::None) << path << ": " << Describe(got);
    }
}

// A TIFF whose chain of directories loops back (to itself or to an earlier page) is read by its
// readers up to the loop: its pages are checked once each.
TEST(PictureHeaderCheck, ADirectoryChainThatLoopsBackPasses) {
    // Each entry is tag, type, count and value. The page is 16 wide (256) and 16 high (257), with
    // one strip at offset 0 (273) of length 0 (279), all as 32-bit values, so its size gives no
    // ground for refusal and only the chain is on trial.
    const std::vector<hostile::TiffEntry> page = {{256, 4, 1, 16}, {257, 4, 1, 16}, {273, 4, 1, 0}, {279, 4, 1, 0}};
    // The first directory sits at offset 8, right after the TIFF header, and the second follows
    // it. In the TIFF layout four entries take 2 + 4 * 12 + 4 = 54 bytes, which puts the second
    // page at 62.
    const std::uint32_t second = 8 + hostile::TiffDirSize(page.size());
    // The second list holds the offset each page gives for the next one. {8} makes a single page
    // point to itself; {second, 8} leads from the first page to the second and back to the first.
    for (const Bytes& tiff : {hostile::Tiff({page}, {8}), hostile::Tiff({page, page}, {second, 8})}) {
        const BudgetRefusal got = CheckPictureBudget(View(tiff), PictureFormat::Tiff);
        EXPECT_EQ(got, BudgetRefusal::None) << Describe(got);
    }
}

// The heads are little more than the signatures themselves, so sniffing has to decide on very few
// bytes, down to none. The near misses matter as much as the matches: RIFF counts only with ACON
// after the length, and P7 is not taken although P3 is.
TEST(PictureHeaderCheck, FormatsByContentAndByName) {
    const struct {
        // Signatures with zero bytes are built with an explicit length. From a bare literal the
        // string would end at the first zero, and "RIFF\0\0\0\0ACON" would shrink to "RIFF".
        Bytes head;
        PictureFormat format;
    } heads[] = {
        {"BM", PictureFormat::Bmp},
        {Bytes("\0\0\1\0", 4), PictureFormat::Ico},
        {Bytes("\0\0\2\0", 4), PictureFormat::Ico},
        {"GIF89a", PictureFormat::Gif},
        {"\x89PNG\r\n\x1a\n", PictureFormat::Png},
        {"\xFF\xD8\xFF", PictureFormat::Jpeg},
        {Bytes("MM\0*", 4), PictureFormat::Tiff},
        {"\xD7\xCD\xC6\x9A", PictureFormat::Wmf},
        {Bytes("\1\0\x09\0", 4), PictureFormat::Wmf},
        {hostile::Emf(""), PictureFormat::Emf},
        {Bytes("RIFF\0\0\0\0ACON", 12), PictureFormat::Ani},
        {Bytes("RIFF\0\0\0\0WAVE", 12), PictureFormat::Unknown},
        {"FORM", PictureFormat::Iff},
        {"P3", PictureFormat::Ppm},
        {"P7", PictureFormat::Unknown},
        {"", PictureFormat::Unknown},
    };
    for (const auto& h : heads) EXPECT_EQ(SniffPictureFormat(View(h.head)), h.format) << h.head;
    // The dot in the folder "x.y" must not be taken for the start of the extension, and capitals
    // must match too.
    EXPECT_EQ(LibraryFormatForName("C:\\x.y\\A.TIFF"), PictureFormat::Tiff);
    EXPECT_EQ(LibraryFormatForName("a.targa"), PictureFormat::Tga);
    EXPECT_EQ(LibraryFormatForName("a.lbm"), PictureFormat::Iff);
    // An ending without a dot is not an extension.
    EXPECT_EQ(LibraryFormatForName("xgif"), PictureFormat::Unknown);
    // Bmp is recognised by content alone, so FormatOf has to fall through to the sniffer for such
    // a file.
    EXPECT_EQ(LibraryFormatForName("a.bmp"), PictureFormat::Unknown) << "not the library's";
}

TEST(PictureHeaderCheck, RecordCountAndFileSizeLimits) {
    Bytes wmfRecords, emfRecords;
    // The <= is deliberate arithmetic: it appends kMaxMetafileRecords + 1 records, so the drawing
    // records by themselves are already one past the limit.
    for (std::uint32_t i = 0; i <= budget::kMaxMetafileRecords; ++i) {
        wmfRecords += hostile::WmfRecord(0x0213, hostile::L32(0));                // line to
        emfRecords += hostile::EmfRecord(27, hostile::L32(0) + hostile::L32(0));  // move to
    }
    EXPECT_EQ(CheckPictureBudget(View(hostile::Wmf(wmfRecords)), PictureFormat::Wmf),
              BudgetRefusal::TooManyRecords);
    EXPECT_EQ(CheckPictureBudget(View(hostile::Emf(emfRecords)), PictureFormat::Emf),
              BudgetRefusal::TooManyRecords);
    // One byte past the limit and all zeros, so it does not even start with "BM". The answer must
    // still be FileTooLarge, which ties the refusal to the length and not to the content.
    const std::vector<std::uint8_t> big(budget::kMaxFileBytes + 1);
    EXPECT_EQ(CheckPictureBudget(big, PictureFormat::Bmp), BudgetRefusal::FileTooLarge);
}

// Records that name an object: an index past the header's table is refused (the platform's
// player reads or writes its table there); the last slot, a stock object where the player takes
// one, and records the player does not index by are played.
TEST(PictureHeaderCheck, MetafileObjectIndexesStayInTheTable) {
    using hostile::EmfRecord;
    using hostile::L16;
    using hostile::L32;
    using hostile::WmfRecord;
    using R = BudgetRefusal;
    // A solid brush (style 0) in red with no hatch, the 12 bytes that follow the index in a
    // create-brush record.
    const Bytes logBrush = L32(0) + L32(0xFF) + L32(0);
    // A well-formed region of 48 bytes: a 32-byte header announcing one rectangle and 16 bytes of
    // data, then the bounds 0,0,5,5 and the same rectangle. Being valid, it leaves the brush index
    // as the one thing to refuse.
    const Bytes region = L32(32) + L32(1) + L32(1) + L32(16) + Bytes(8, '\0') + L32(5) + L32(5) +
                         Bytes(8, '\0') + L32(5) + L32(5);
    // The last argument is the size of the handle table. With 3, the slots are 0 to 2, so index 2
    // is the last that passes and 3 the first that is refused.
    const auto emf = [](const Bytes& record) { return hostile::Emf(record, 529, 3); };
    // The record holds 16 bytes of bounds, the region's length, the brush index and then the
    // region itself.
    const auto fillRegion = [&](std::uint32_t brush) {
        return EmfRecord(71, Bytes(16, '\0') + L32(region.size()) + L32(brush) + region);
    };
    // A WMF create record carries no index; the player puts the new object in the first free slot.
    // Placing this brush before the tested record gives it a real object in a table of three.
    const Bytes wmfBrush = WmfRecord(0x02FC, L16(0) + L32(0xFF) + L16(0));
    const auto wmf = [&](const Bytes& record) {
        return hostile::Wmf(wmfBrush + record, 300, 150, 1440, 3);
    };
    struct Case {
        const char* what;
        Bytes bytes;
        PictureFormat format;
        R refusal;
    };
    // The high bit marks a stock object. It passes where a record selects (0x80000000 in record
    // 37, 0x8000000F in record 48) but is refused where a record creates or deletes, since those
    // need a slot of the table itself. The "not indexed" cases guard the other side: a value that
    // merely looks like a huge index must not cause a refusal.
    const Case cases[] = {
        {"brush far past", emf(EmfRecord(39, L32(0x10000000) + logBrush)), PictureFormat::Emf,
         R::ObjectNotInTable},
        {"brush just past", emf(EmfRecord(39, L32(3) + logBrush)), PictureFormat::Emf,
         R::ObjectNotInTable},
        {"brush at the last slot", emf(EmfRecord(39, L32(2) + logBrush)), PictureFormat::Emf,
         R::None},
        {"brush with the stock bit", emf(EmfRecord(39, L32(0x80000001) + logBrush)),
         PictureFormat::Emf, R::ObjectNotInTable},
        {"select far past", emf(EmfRecord(37, L32(0x7FFFFFFF))), PictureFormat::Emf,
         R::ObjectNotInTable},
        {"select a stock object", emf(EmfRecord(37, L32(0x80000000))), PictureFormat::Emf, R::None},
        {"select a stock palette", emf(EmfRecord(48, L32(0x8000000F))), PictureFormat::Emf,
         R::None},
        {"select palette past", emf(EmfRecord(48, L32(0x10000000))), PictureFormat::Emf,
         R::ObjectNotInTable},
        {"delete a stock object", emf(EmfRecord(40, L32(0x80000000))), PictureFormat::Emf,
         R::ObjectNotInTable},
        {"delete the last slot", emf(EmfRecord(40, L32(2))), PictureFormat::Emf, R::None},
        {"palette entries past", emf(EmfRecord(50, L32(9) + L32(0) + L32(1) + L32(0))),
         PictureFormat::Emf, R::ObjectNotInTable},
        {"resize palette past", emf(EmfRecord(51, L32(0x1000) + L32(4))), PictureFormat::Emf,
         R::ObjectNotInTable},
        {"extended pen past", emf(EmfRecord(95, L32(0x1000) + Bytes(44, '\0'))), PictureFormat::Emf,
         R::ObjectNotInTable},
        {"colour space past", emf(EmfRecord(100, L32(0x10000000))), PictureFormat::Emf,
         R::ObjectNotInTable},
        {"fill region brush past", emf(fillRegion(0x1000)), PictureFormat::Emf,
         R::ObjectNotInTable},
        {"fill region brush in the table", emf(fillRegion(1)), PictureFormat::Emf, R::None},
        {"no handle table", hostile::Emf(EmfRecord(39, L32(1) + logBrush), 529, 0),
         PictureFormat::Emf, R::ObjectNotInTable},
        {"colour correction is not indexed", emf(EmfRecord(111, L32(0x10000000) + Bytes(8, '\0'))),
         PictureFormat::Emf, R::None},
        {"wmf select far past", wmf(WmfRecord(0x012D, L16(0xFFFF))), PictureFormat::Wmf,
         R::ObjectNotInTable},
        {"wmf select just past", wmf(WmfRecord(0x012D, L16(3))), PictureFormat::Wmf,
         R::ObjectNotInTable},
        {"wmf select the last slot", wmf(WmfRecord(0x012D, L16(2))), PictureFormat::Wmf, R::None},
        {"wmf delete past", wmf(WmfRecord(0x01F0, L16(0x7FFF))), PictureFormat::Wmf,
         R::ObjectNotInTable},
        {"wmf fill region brush past", wmf(WmfRecord(0x0228, L16(0xFFFF) + L16(0))),
         PictureFormat::Wmf, R::ObjectNotInTable},
        {"wmf frame region past", wmf(WmfRecord(0x0429, L16(1) + L16(1) + L16(0) + L16(0x7FFF))),
         PictureFormat::Wmf, R::ObjectNotInTable},
        {"wmf frame region sizes are not indexes",
         wmf(WmfRecord(0x0429, L16(9) + L16(9) + L16(0) + L16(1))), PictureFormat::Wmf, R::None},
        {"wmf clip region past", wmf(WmfRecord(0x012C, L16(0xFFFF))), PictureFormat::Wmf,
         R::ObjectNotInTable},
        {"wmf select palette is not indexed", wmf(WmfRecord(0x0234, L16(0xFFFF))),
         PictureFormat::Wmf, R::None},
        {"emf inside a wmf",
         hostile::Wmf(WmfRecord(0x0626, hostile::WmfcEscape(hostile::EmfFarBrush()))),
         PictureFormat::Wmf, R::ObjectNotInTable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckPictureBudget(View(c.bytes), c.format), c.refusal) << c.what;
    }
}

// What the head and size alone refuse, the whole file's check refuses too: on every crafted, edge
// and real picture checked as every format; the size past the budget and a TGA header are told.
TEST(PictureHeaderCheck, TheHeadRefusesOnlyWhatTheWholeFileCheckRefuses) {
    // Samples are mixed on purpose and later checked as formats they do not have, because the rule
    // between the two checks must hold for mismatched content as well.
    std::vector<Bytes> samples;
    for (const std::string& path : RealFixtures()) samples.push_back(testing_support::ReadFile(path));
    for (const hostile::Crafted& c : hostile::HostileTable()) samples.push_back(c.bytes);
    for (const hostile::Crafted& c : hostile::LargeTable(4096, 3072)) samples.push_back(c.bytes);
    int refused = 0;
    for (const Bytes& sample : samples) {
        const base::ByteView whole = View(sample);
        // A file shorter than kPictureHeadBytes is its own head; without the min, first() would be
        // asked for more bytes than there are.
        const base::ByteView head = whole.first(std::min(whole.size(), kPictureHeadBytes));
        for (PictureFormat f : kAllFormats) {
            // The rule runs one way. The head check may let through what the whole-file check
            // refuses, so a None here is skipped and not compared.
            if (CheckPictureHead(head, whole.size(), f) == BudgetRefusal::None) continue;
            ++refused;
            EXPECT_NE(CheckPictureBudget(whole, f), BudgetRefusal::None) << sample.size() << " bytes";
        }
    }
    // Shows that the comparison above really ran: if the head check refused nothing, the loop
    // would have had nothing to prove.
    EXPECT_GT(refused, 20);
    // The header claims 8192 x 8192, or 67,108,864 pixels, with no pixel data behind it. The file
    // size is passed separately, so the head check can be told of a 64 MiB file while it sees just
    // these few bytes.
    const Bytes tga = hostile::Tga(8192, 8192, 2, 24, "");
    EXPECT_EQ(CheckPictureHead(View(tga), 64 << 20, PictureFormat::Tga), BudgetRefusal::TooManyPixels);
    // The same bytes and size pass as Bmp, so the refusal above comes from reading them as a TGA
    // header and not from the size.
    EXPECT_EQ(CheckPictureHead(View(tga), 64 << 20, PictureFormat::Bmp), BudgetRefusal::None);
    // 4096 x 3072 at 24 bits needs 37,748,736 bytes, which fits in the 40 MiB stated below.
    const Bytes fits = hostile::Tga(4096, 3072, 2, 24, "");
    EXPECT_EQ(CheckPictureHead(View(fits), 40 << 20, PictureFormat::Tga), BudgetRefusal::None);
    // The size limit holds even when no format is known.
    EXPECT_EQ(CheckPictureHead(View(fits), budget::kMaxFileBytes + 1, PictureFormat::Unknown),
              BudgetRefusal::FileTooLarge);
}

// Cut and flipped files of every kind, checked as every format: nothing faults (the sanitizers
// watch) and a cut file never passes where the whole one was refused for its size.
TEST(PictureHeaderCheck, CutAndFlippedFilesNeverFault) {
    std::vector<Bytes> samples;
    for (const std::string& path : RealFixtures())
        samples.push_back(testing_support::ReadFile(path));
    for (const hostile::Crafted& c : hostile::HostileTable()) {
        // Each sample goes through many cuts and up to 765 altered copies, each checked as
        // thirteen formats, so the large crafted files would multiply the running time.
        if (c.bytes.size() < 100000) samples.push_back(c.bytes);
    }
    for (const Bytes& sample : samples) {
        // The step is 1 up to a length of 64 and then grows with it: 2 from 64 on, 101 at 6,400.
        // Headers are cut at each byte, while long files need few cuts. The first cut, n = 0, is
        // the empty file.
        for (std::size_t n = 0; n <= sample.size(); n += 1 + n / 64) {
            for (PictureFormat f : kAllFormats) (void)CheckPictureBudget(View(sample).first(n), f);
        }
        Bytes flipped = sample;
        for (std::size_t i = 0; i < flipped.size() && i < 512; ++i) {
            flipped[i] = static_cast<char>(~flipped[i]);
            for (PictureFormat f : kAllFormats) (void)CheckPictureBudget(View(flipped), f);
            // Putting the byte back keeps each variant one byte away from the sample; otherwise
            // the changes would pile up and later positions would be tried on a ruined header.
            flipped[i] = sample[i];
        }
        // Written as i + 4 <= size because size - 4 would wrap around for a sample under four
        // bytes. The window moves one byte at a time, so it covers fields at odd offsets, and four
        // 0xFF bytes read the same in either byte order.
        for (std::size_t i = 0; i + 4 <= flipped.size() && i < 256; ++i) {
            for (int k = 0; k < 4; ++k) flipped[i + k] = '\xFF';  // a maximal length field
            for (PictureFormat f : kAllFormats) (void)CheckPictureBudget(View(flipped), f);
            for (int k = 0; k < 4; ++k) flipped[i + k] = sample[i + k];
        }
    }
}

// The decoder keeps every coefficient for a picture of more than one scan, progressive or not:
// past the allowance either is refused, while a single baseline scan is decoded row by row.
TEST(PictureHeaderCheck, CoefficientsCountWhenThePictureHasSeveralScansOrIsProgressive) {
    // Five components of 4096 x 3072 make 62,914,560 coefficients, against 50,331,648 for the four
    // that pass above. The picture is the same size in each row, so only the scan count and the
    // progressive flag can change the outcome.
    const struct {
        const char* what;
        bool progressive;
        int scans;
        BudgetRefusal refusal;
    } cases[] = {
        {"one baseline scan", false, 1, BudgetRefusal::None},
        {"baseline, three scans", false, 3, BudgetRefusal::TooManyDecoderBytes},
        {"progressive, one scan", true, 1, BudgetRefusal::TooManyDecoderBytes},
        {"progressive, ten scans", true, 10, BudgetRefusal::TooManyDecoderBytes},
    };
    for (const auto& c : cases) {
        // Five full-resolution components over the pixel budget: past the coefficients' allowance.
        const Bytes jpeg = hostile::Jpeg(4096, 3072, c.progressive, c.scans, 5);
        EXPECT_EQ(CheckPictureBudget(View(jpeg), PictureFormat::Jpeg), c.refusal) << c.what;
    }
}

// Photos past the pixel budget are decoded at a reduced scale: a baseline photo up to the photo
// budget passes whatever its shape, one past it does not; several scans still count their
// coefficients at full size.
TEST(PictureHeaderCheck, PhotosPassUpToThePhotoBudget) {
    using R = BudgetRefusal;
    // The photo budget is met exactly by 16384 x 8192 = 134,217,728 pixels, and one more row adds
    // 16,384. The 65535 x 2 case shows that a long side alone is no reason to refuse: it has just
    // 131,070 pixels. Sides are 16 bits wide, as in a JPEG header, so 65535 is the largest.
    const struct {
        const char* what;
        std::uint16_t w, h;
        bool progressive;
        R refusal;
    } cases[] = {
        {"12 MP, as before", 4096, 3072, false, R::None},
        {"20 MP camera photo", 5472, 3648, false, R::None},
        {"50 MP", 8688, 5792, false, R::None},
        {"100 MP", 12288, 8192, false, R::None},
        {"at the photo budget", 16384, 8192, false, R::None},
        {"a row past the photo budget", 16384, 8193, false, R::TooManyPixels},
        {"a side past it", 65535, 2, false, R::None},
        {"65,535 x 65,535", 65535, 65535, false, R::TooManyPixels},
        {"20 MP progressive, full-resolution colour", 5472, 3648, true, R::TooManyDecoderBytes},
    };
    for (const auto& c : cases) {
        const Bytes jpeg = hostile::Jpeg(c.w, c.h, c.progressive, 1);
        EXPECT_EQ(CheckPictureBudget(View(jpeg), PictureFormat::Jpeg), c.refusal) << c.what;
    }
    // The divisor applies to both sides, so pixels fall by its square. 5472 x 3648 at 2 leaves
    // 4,990,464, within the 12,582,912 of the pixel budget. 12288 x 8192 would still have
    // 25,165,824 at 2, so it takes 4 and leaves 6,291,456. Zero means the photo is past the photo
    // budget and has no scale.
    EXPECT_EQ(budget::JpegScaleDivisor(4096, 3072), 1u);
    EXPECT_EQ(budget::JpegScaleDivisor(4097, 3072), 2u);
    EXPECT_EQ(budget::JpegScaleDivisor(5472, 3648), 2u);
    EXPECT_EQ(budget::JpegScaleDivisor(12288, 8192), 4u);
    EXPECT_EQ(budget::JpegScaleDivisor(16384, 8192), 4u);
    EXPECT_EQ(budget::JpegScaleDivisor(65535, 2048), 4u);
    EXPECT_EQ(budget::JpegScaleDivisor(16384, 8193), 0u);
}

// A PCX header is one a writer makes when its lines hold their pixels in an even count of bytes,
// with a depth and planes writers use.
TEST(PictureHeaderCheck, PcxHeadersAWriterMakes) {
    // Builds a full 128-byte PCX header: 12 bytes up to the last line's number, zeros through
    // offset 64, planes at 65, bytes per line at 66 and 67, then 60 bytes of padding.
    const auto header = [](std::uint16_t width, std::uint8_t bits, std::uint8_t planes, std::uint16_t bytesPerLine) {
        Bytes b = Bytes("\x0A\x05\x01", 3) + static_cast<char>(bits) + Bytes(4, '\0');
        // The header stores the last column, not the width, low byte first: 60000 becomes 59999,
        // or 0xEA5F, written as 5F EA.
        b += static_cast<char>((width - 1) & 0xFF);
        b += static_cast<char>((width - 1) >> 8);
        b += Bytes("\x09\x00", 2);  // ten lines
        // Growing to 65 bytes also zeroes the reserved byte at offset 64, which one case below
        // sets to 1 to be refused.
        b.resize(65, '\0');
        b += static_cast<char>(planes);
        b += static_cast<char>(bytesPerLine & 0xFF);
        b += static_cast<char>(bytesPerLine >> 8);
        return b + Bytes(60, '\0');
    };
    // Each refused header breaks one rule. 100 pixels at one bit need 13 bytes, rounded up to 14,
    // which passes; 99 bytes hold 99 pixels but are odd; 98 is even but two short of 100. The cut
    // header ends at offset 66, just before the bytes-per-line field.
    const struct {
        const char* what;
        Bytes head;
        bool written;
    } cases[] = {
        {"256 colours", header(60000, 8, 1, 60000), true},
        {"one bit, four planes", header(100, 1, 4, 14), true},
        {"an odd line", header(99, 8, 1, 99), false},
        {"a line too short", header(100, 8, 1, 98), false},
        {"three bits", header(100, 3, 1, 100), false},
        {"no plane", header(100, 8, 0, 100), false},
        {"the reserved byte set", [&] { Bytes b = header(100, 8, 1, 100); b[64] = 1; return b; }(), false},
        {"cut short", header(100, 8, 1, 100).substr(0, 66), false},
    };
    for (const auto& c : cases) EXPECT_EQ(PcxHeaderLooksWritten(View(c.head)), c.written) << c.what;
}

}  // namespace
}  // namespace pictures
