// The transfer core on storage in memory: the progress rule, every way a
// read, write, conversion or creation can end, and the command line's big
// blocks giving the same bytes as the desktop's single sectors.
#include <gtest/gtest.h>

#include <cstring>

#include "outcomes/Outcomes.h"
#include "drives/HdfHeader.h"
#include "drives/ImageLayout.h"
#include "drives/Packing.h"
#include "drives/Transfer.h"
#include "drives/TransferBuffers.h"
#include "platform/headless/MemoryStorage.h"
#include "tests/support/TransferSupport.h"

namespace zxft {
namespace {

using test::CountingStorageProvider;
using test::EvenBytes;
using test::PatternedSectors;
using test::HdfImageOf;
using test::RecordingFeedback;
using test::Slice;
using test::Spread;

// The fixture sets SourceIndex to 3, and the transfers reach the drive under this path. The digit
// here, that index and the key in DriveByteLengths therefore have to change together.
const std::string kDrive = "\\\\.\\PhysicalDrive3";

// The first vector is taken by value, so the append works on a copy and callers such as Cat(want,
// ...) may assign the result back to the vector they passed.
std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The storage, settings and services (mem, s, svc, counted, File) come from TransferWorld.
// googletest builds a new fixture for each test, but loops inside a test share one world, so they
// have to reset the drive, the faults and the settings themselves.
class TransferCore : public ::testing::Test, public test::TransferWorld {
protected:
    TransferCore() {
        s.SourceIndex = 3;
        // 980 x 8 x 32 is the geometry that MakeHdfHeader(..., 980, 8, 32) is given in the
        // expected headers below. Changing it here alone makes those comparisons fail.
        s.Cylinders = 980;
        s.Heads = 8;
        s.SectorsPerTrack = 32;
    }
    void PutDrive(std::vector<uint8_t> bytes) {
        // The length is recorded before the bytes are moved into storage; after the move the
        // vector can no longer be relied on for its size.
        s.DriveByteLengths[3] = bytes.size();
        mem.Put(kDrive, std::move(bytes), true);
    }

    // One recorder serves all transfers of a test and its status list keeps growing, so tests look
    // at statuses.back(). Where exact counts of steps or pumps matter, a fresh recorder is used.
    RecordingFeedback fb;
};

// ---- the loop and its progress

TEST(TransferLoop, ProgressStepsAndCounter) {
    // Here steps counts movements of the bar, not sectors. The last case guards the width of the
    // arithmetic: 50,000,000 x 100 is 5,000,000,000, more than 32 bits hold, so a 32-bit
    // percentage would wrap from about 42.9 million sectors on.
    struct Case { uint32_t total; int steps; };
    // 49 steps fill the bar for 100 sectors or more; the percentage is
    // computed in 64 bits, so 50 million sectors step the same way.
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{10, 9}, Case{99, 48}, Case{100, 49},
                   Case{1000, 49}, Case{50000000, 49}}) {
        // A new recorder for each case, because the step, position and cursor counts are compared
        // as absolute numbers.
        RecordingFeedback fb;
        uint32_t calls = 0;
        const uint32_t n = TransferLoop(c.total, fb, [&] { ++calls; return StepOutcome::Moved; });
        EXPECT_EQ(n, c.total);
        EXPECT_EQ(calls, c.total);
        EXPECT_EQ(fb.steps, c.steps) << c.total;
        // The bar is put back to 0 exactly once, even when there is nothing to transfer, while the
        // wait cursor below appears only if at least one sector is due.
        EXPECT_EQ(fb.positions, std::vector<int>{0});
        EXPECT_EQ(fb.waitCursors, c.total > 0 ? 1 : 0);  // once per transfer
    }
}

// A transfer can end early in two ways, by a message that asks to stop and by a step that returns
// End. Neither may add to the returned number, since callers report it as sectors moved.
TEST(TransferLoop, StopAndEndingStepAreNotCounted) {
    RecordingFeedback fb;
    // Pumps are numbered from 0. Four calls before the stop at pump 4 show that messages are taken
    // before a step: were they taken after it, the fifth step would already have run.
    fb.stopAtPump = 4;  // the fifth message is the right click
    uint32_t calls = 0;
    EXPECT_EQ(TransferLoop(10, fb, [&] { ++calls; return StepOutcome::Moved; }), 4u);
    EXPECT_EQ(calls, 4u);

    RecordingFeedback fb2;
    calls = 0;
    // The seventh call returns End, so the step function has run seven times but only the six
    // Moved results count.
    EXPECT_EQ(TransferLoop(10, fb2, [&] { return ++calls == 7 ? StepOutcome::End : StepOutcome::Moved; }),
              6u);
}

// Amounts are sectors of 512 bytes in decimal units: 100 of 1000 sectors is 51,200 of 512,000
// bytes, shown as 51 of 512 KB. The total picks the unit for both amounts, which is why 512,000
// bytes show as 0 of 10240 MB, while the rate picks its own. A total of 0 reads as 100% instead of
// dividing by zero, and 100 ms is too short for a rate while 250 ms is enough.
TEST(ProgressText, PercentAmountAndRate) {
    struct Case { uint64_t done, total, ms; std::string text; };
    for (const Case& c : {
             // 1,480,000,000 of 4,000,000,000 bytes in 70.476 s
             Case{2890625, 7812500, 70476, "37% - 1480 of 4000 MB, 21 MB/s"},
             Case{100, 1000, 100, "10% - 51 of 512 KB"},  // too soon for a rate
             Case{1000, 20000000, 1000, "0% - 0 of 10240 MB, 512 KB/s"},
             Case{7812500, 7812500, 250, "100% - 4000 of 4000 MB, 16000 MB/s"},
             Case{0, 0, 0, "100% - 0 of 0 KB"},
         }) {
        EXPECT_EQ(ProgressText(c.done, c.total, c.ms), c.text);
    }
}

// The count is the product modulo 2^32. 65536 x 256 x 256 is exactly 2^32 and gives 0; 65536 x 256
// x 257 leaves 2^24, which looks like a plausible size. A count of 0 also comes from 0 cylinders,
// so only ChsProductFits can tell a wrapped geometry from an empty one.
TEST(SizeFromChs, WrapsLikeTheCountFieldAndSaysSo) {
    struct Case { uint32_t c, h, s, count; bool fits; };
    for (Case k : {Case{980, 8, 32, 250880, true}, Case{65535, 255, 255, 4261413375u, true},
                   Case{65536, 256, 256, 0, false}, Case{65536, 256, 257, 65536u * 256, false},
                   Case{0, 16, 63, 0, true}}) {
        AppState s;
        s.Cylinders = k.c;
        s.Heads = k.h;
        s.SectorsPerTrack = k.s;
        EXPECT_EQ(SizeFromChs(s), k.count);
        EXPECT_EQ(ChsProductFits(s), k.fits);
    }
}

// The layout every transfer reads from an image: a file of n zero bytes
// carries no header's signature, so its data starts where this program
// writes it.
ImageLayout LayoutOfZeros(int32_t format, uint64_t n) {
    // The storage is local to the call, so the name "img" cannot collide with another case's file.
    MemoryStorageProvider mem;
    mem.Put("img", std::vector<uint8_t>(n));
    ImageLayout layout;
    // The opened file is a temporary that lives until this expression ends, so it is still open
    // while ReadImageLayout fills the layout. The layout is returned after both file and storage
    // are gone.
    EXPECT_TRUE(ReadImageLayout(*mem.Open("img", OpenMode::Read), format, layout).Ok());
    return layout;
}

TEST(ImageSectors, ShortAndRaggedFiles) {
    EXPECT_EQ(LayoutOfZeros(kFormatHdf, 100).Sectors(), 0u);     // shorter than its header
    // Exactly one header and no data: the border case between a file that is too short and one
    // that holds sectors.
    EXPECT_EQ(LayoutOfZeros(kFormatHdf256, 128).Sectors(), 0u);
    // HDF256 sectors take 256 bytes in the file, so 256,000 bytes after the header are 1000
    // sectors, not 500.
    EXPECT_EQ(LayoutOfZeros(kFormatHdf256, 128 + 256 * 1000).Sectors(), 1000u);
    EXPECT_EQ(LayoutOfZeros(kFormatRaw, 1000).Sectors(), 1u);
    // 1000 bytes are one whole sector of 512 and 488 bytes over. The tail is reported separately
    // and never rounds the sector count up.
    EXPECT_EQ(LayoutOfZeros(kFormatRaw, 1000).TailBytes(), 488u);
    // 100 - 128 would wrap to a huge number in unsigned arithmetic; a file shorter than its header
    // has to give a tail of 0.
    EXPECT_EQ(LayoutOfZeros(kFormatHdf, 100).TailBytes(), 0u);
}

// Every buffer a transfer hands the seam starts at a page, also after it
// was moved (the bench's bounce buffer grows so).
TEST(PageAlignedBuffer, StartsAtAPageWhateverItsSize) {
    // The sizes include a single byte and 4097, one more than 4096, so alignment cannot come
    // merely from asking for a round size.
    for (std::size_t n : {std::size_t{1}, std::size_t{512}, std::size_t{4097}, std::size_t{1} << 20}) {
        PageAlignedBuffer b(n);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.data()) % PageAlignedBuffer::kPage, 0u) << n;
        // All n bytes are written, so a buffer that gave up part of its room to reach the
        // alignment would be overrun here. The last byte is looked at again after the move to show
        // that the contents went along.
        std::memset(b.data(), 0x5A, n);
        PageAlignedBuffer moved = std::move(b);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(moved.data()) % PageAlignedBuffer::kPage, 0u) << n;
        EXPECT_EQ(moved.data()[n - 1], 0x5A) << n;
    }
    AppState s;
    // 1536 and 1280 bytes are not multiples of 4096, so an output buffer placed directly behind
    // the input buffer would not start at a page.
    transfer_detail::StreamBuffers streams(3 * 512, 5 * 256);
    for (const uint8_t* p : {streams.In(), streams.Out()})
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % PageAlignedBuffer::kPage, 0u);
    // The BlockBuffers object is a temporary that is destroyed at the end of this statement. Only
    // the address is used, as a number, and the pointer must not be kept.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(transfer_detail::BlockBuffers(s, 8).Device()) %
                  PageAlignedBuffer::kPage,
              0u);
}

// The word-at-a-time packing of big blocks agrees with the sector rule.
TEST(BlockPacking, AgreesWithPackingOfOneSector) {
    // An odd number of sectors, so a routine that handled sectors only in pairs would leave the
    // ninth one wrong.
    const auto device = PatternedSectors(9, 512, 77);
    std::vector<uint8_t> image(9 * 256), one(256), back(9 * 512), backOne(512);
    transfer_detail::UnpackSectors256(device.data(), image.data(), 9);
    // Packing starts from the unpacked image, not from the device bytes. The result is not the
    // original device data, because the odd bytes were dropped on the way, so it is compared with
    // PackSector256 instead.
    transfer_detail::PackSectors256(image.data(), back.data(), 9);
    for (int k = 0; k < 9; ++k) {
        UnpackSector256(device.data() + k * 512, one.data());
        EXPECT_TRUE(std::equal(one.begin(), one.end(), image.begin() + k * 256));
        PackSector256(one.data(), backOne.data());
        EXPECT_TRUE(std::equal(backOne.begin(), backOne.end(), back.begin() + k * 512));
    }
    // The loop only shows that the two routines agree with each other. This compares with an
    // independent rule: byte 2i of the device becomes byte i of the image.
    EXPECT_EQ(image, EvenBytes(device));
}

// ---- reading a drive

TEST_F(TransferCore, ReadIntoEachFormatFromStartSector) {
    // Sectors 5 to 24 of 40 are read, bytes 2560 to 12799, so data lies on both sides of the range
    // and a wrong start or length shows up in the contents.
    const auto drive = PatternedSectors(40);
    PutDrive(drive);
    s.StartSector = 5;
    s.SectorCount = 20;
    struct Case { int32_t format; std::string text; };
    // The sizes follow from the format: 20 x 512 = 10240 for raw, 128 more for the HDF header, and
    // 128 + 20 x 256 = 5248 for HDF256. The sector count in the text stays 20 in all three.
    for (const Case& c : {Case{kFormatRaw, "20 sectors copied from drive into file of 10240 bytes."},
                          Case{kFormatHdf, "20 sectors copied from drive into file of 10368 bytes."},
                          Case{kFormatHdf256, "20 sectors copied from drive into file of 5248 bytes."}}) {
        s.ImageFormat = c.format;
        const auto r = ReadDriveToImage(s, svc, "out", fb);
        EXPECT_EQ(r.end, TransferEnd::Complete);
        EXPECT_EQ(ReadEndText(r), c.text);
        EXPECT_EQ(fb.statuses.back(), "Reading from drive... Right click to abort");
        const auto data = Slice(drive, 5 * 512, 20 * 512);
        std::vector<uint8_t> want;
        if (c.format != kFormatRaw) {
            // The expected header is built from the fixture's geometry, not from the 20 sectors
            // copied: the image describes the whole drive even when it holds a part of it.
            const auto h = MakeHdfHeader(c.format == kFormatHdf256, 980, 8, 32);
            want.assign(h.begin(), h.end());
        }
        want = Cat(want, c.format == kFormatHdf256 ? EvenBytes(data) : data);
        EXPECT_EQ(File("out"), want);
        // The number of files still open. It has to be back at 0 once a transfer returns, however
        // it ended.
        EXPECT_EQ(counted.open, 0);
    }
    EXPECT_EQ(s.SourceIndex, 3);  // the new image does not become the source
}

TEST_F(TransferCore, ReadThatFailsOrComesShortAtEachCall) {
    // Call 1 writes the header; after it, wherever a call fails or comes
    // short (once, or for good), the file holds only whole sectors the drive
    // gave, each in its place, and the end text counts exactly those.
    const auto drive = PatternedSectors(12);
    s.ImageFormat = kFormatHdf;
    s.SectorCount = 6;
    const auto header = MakeHdfHeader(false, 980, 8, 32);
    // k picks the storage call that is disturbed. Calls after the header depend on how the
    // transfer recovers, so the checks below are rules that hold for any k and do not name a fixed
    // sector count.
    for (long k = 1; k <= 8; ++k) {
        for (bool shortCall : {false, true}) {
            for (bool sticky : {false, true}) {
                PutDrive(drive);
                // The plan is replaced in each round, or faults from the round before would stay
                // set. The conditional below yields one of the two fields itself, so a single
                // assignment sets either the short or the failing call.
                mem.faults = FaultPlan{};
                (shortCall ? mem.faults.shortAt : mem.faults.failAt) = k;
                mem.faults.sticky = sticky;
                const auto r = ReadDriveToImage(s, svc, "out", fb);
                SCOPED_TRACE(std::to_string(k) + (shortCall ? " short" : " fail") + (sticky ? " sticky" : ""));
                EXPECT_EQ(counted.open, 0);
                const auto file = File("out");
                // The header write is the disturbed call. A short call takes half of what it is
                // given, 64 of 128 bytes, and a failed one takes none; both end the read before
                // any sector. The checks below need a complete header, so they are skipped.
                if (k == 1) {
                    EXPECT_EQ(r.end, TransferEnd::TargetShort);
                    EXPECT_EQ(r.headerBytes, shortCall ? 64u : 0u);
                    continue;
                }
                ASSERT_GE(file.size(), 128u);
                EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
                // The range compared is as long as the file's data, so this demands a prefix of
                // the drive: no gap, no repeated sector and nothing out of place, at whatever
                // length the read stopped.
                EXPECT_TRUE(std::equal(file.begin() + 128, file.end(), drive.begin()));
                EXPECT_EQ(r.bytes, file.size() - 128);
                // bytes may include part of a sector that the file took before it filled up; the
                // division drops that part, so sectors counts whole ones only.
                EXPECT_EQ(r.sectors, r.bytes / 512);
                EXPECT_EQ(r.TargetShort(), r.end == TransferEnd::TargetShort);
                if (r.end == TransferEnd::Complete) EXPECT_EQ(r.sectors, 6u);
                // A size of 128 modulo 512 means the header plus whole sectors. When the drive is
                // at fault, no piece of the unread sector may be left in the file.
                if (r.end == TransferEnd::ReadFailed) EXPECT_EQ(file.size() % 512, 128u);
            }
        }
    }
}

// Where the drive cannot be read or the file takes no more, the read stops
// at that very sector, whether the request over it moved the sectors before
// it or nothing at all.
TEST_F(TransferCore, ReadStopsAtTheSectorThatFails) {
    const auto drive = PatternedSectors(12);
    s.ImageFormat = kFormatHdf;
    s.SectorCount = 6;
    const auto header = MakeHdfHeader(false, 980, 8, 32);
    // into is how many bytes of the failing sector the file still accepts. wholeCall makes a
    // request that touches the bad place move nothing at all, rather than the bytes before it.
    struct Case { const char* what; bool onDrive, wholeCall; uint64_t into; };
    for (const Case& c : {Case{"drive sector unreadable", true, false, 0},
                          Case{"drive fails the whole request", true, true, 0},
                          Case{"file full at the sector", false, false, 0},
                          Case{"file full halfway into the sector", false, false, 256}}) {
        for (uint32_t i = 0; i < 6; ++i) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(i));
            PutDrive(drive);
            mem.faults = FaultPlan{};
            BadPlace bad;
            if (c.onDrive) {
                // The bad place is one sector long and affects reads only. With wholeCall set, a
                // request over all six sectors brings nothing, yet sectors before i are expected
                // in the file, so the transfer has to ask again for less.
                bad = {kDrive, i * 512ull, i * 512ull + 512, true, false, c.wholeCall};
            } else {
                // File positions include the header, hence the 128. The place reaches to
                // UINT64_MAX because a full file refuses everything after that point as well.
                bad = {"out", 128 + i * 512ull + c.into, UINT64_MAX, false, true, false};
            }
            mem.faults.bad = {bad};
            const auto r = ReadDriveToImage(s, svc, "out", fb);
            EXPECT_EQ(r.sectors, i);
            EXPECT_EQ(r.end, c.onDrive ? TransferEnd::ReadFailed : TransferEnd::TargetShort);
            EXPECT_EQ(r.TargetShort(), !c.onDrive);
            const auto file = File("out");
            // For i = 2 and into = 256 the file ends at 128 + 1024 + 256 = 1408 bytes. The result
            // then gives 1280 bytes but 2 sectors.
            ASSERT_EQ(file.size(), 128 + i * 512 + c.into);
            EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
            EXPECT_TRUE(std::equal(file.begin() + 128, file.end(), drive.begin()));
            EXPECT_EQ(r.bytes, i * 512 + c.into);
            EXPECT_EQ(counted.open, 0);
        }
    }
}

TEST_F(TransferCore, ReadStopsAtTheEndOfTheDriveAndOnARightClick) {
    PutDrive(PatternedSectors(8));
    s.StartSector = 5;
    // Only sectors 5, 6 and 7 are left, so a count of 10 ends as SourceEnded with 3 x 512 = 1536
    // bytes and is not treated as a read failure.
    s.SectorCount = 10;
    auto r = ReadDriveToImage(s, svc, "out", fb);
    EXPECT_EQ(r.end, TransferEnd::SourceEnded);
    EXPECT_EQ(ReadEndText(r), "3 sectors copied from drive into file of 1536 bytes.");

    s.StartSector = 0;
    s.SectorCount = 8;
    fb.stopAtPump = 2;
    r = ReadDriveToImage(s, svc, "out", fb);
    EXPECT_EQ(r.end, TransferEnd::Stopped);
    EXPECT_EQ(r.sectors, 2u);
    // The first read left 1536 bytes under the same name. 1024 shows that the file is made anew
    // and that no old tail survives a shorter read.
    EXPECT_EQ(File("out").size(), 1024u);
}

TEST_F(TransferCore, ReadRefusals) {
    s.SectorCount = 4;
    s.SourceIndex = kSourceImage;  // no drive to open
    EXPECT_EQ(ReadDriveToImage(s, svc, "out", fb).end, TransferEnd::DriveOpenFailed);
    s.SourceIndex = 3;             // no such drive
    EXPECT_EQ(ReadDriveToImage(s, svc, "out", fb).end, TransferEnd::DriveOpenFailed);
    // The drive is opened before the image is created, so a drive that is not there leaves no
    // empty file behind and would not wipe an existing one.
    EXPECT_FALSE(mem.Exists("out"));
    PutDrive(PatternedSectors(4));
    mem.refuseCreate = true;
    EXPECT_EQ(ReadDriveToImage(s, svc, "out", fb).end, TransferEnd::ImageCreateFailed);
    // In the last case the drive was already open when creating the file failed, so this also
    // covers closing it on that path.
    EXPECT_EQ(counted.open, 0);
    // The status text appears only after both sides are open; a refusal must not leave a message
    // saying that a read is going on.
    EXPECT_TRUE(fb.statuses.empty());
}

// Bigger blocks (the command line) give the very bytes of single sectors,
// also when the source ends inside a block.
TEST_F(TransferCore, BlocksMatchSingleSectors) {
    // 998 sectors remain from sector 3. In blocks of 7 that is 142 full blocks and 4 sectors over,
    // and a block of 4096 is larger than everything left, so both sizes run into the end of the
    // drive inside a block.
    PutDrive(PatternedSectors(1001));
    s.StartSector = 3;
    s.SectorCount = 2000;
    for (int32_t format : {kFormatRaw, kFormatHdf, kFormatHdf256}) {
        s.ImageFormat = format;
        const auto one = ReadDriveToImage(s, svc, "one", fb);
        for (uint32_t block : {7u, 4096u}) {
            const auto big = ReadDriveToImage(s, svc, "big", fb, TransferOptions{block});
            EXPECT_EQ(big.sectors, 998u);
            EXPECT_EQ(big.end, one.end);
            EXPECT_EQ(ReadEndText(big), ReadEndText(one));
            EXPECT_EQ(File("big"), File("one"));

            // The image goes back to the sectors it was read from. Raw and HDF restore the same
            // bytes, and HDF256 clears only the odd bytes, which its image does not hold. The next
            // block size therefore still reads an image equal to "one".
            const auto w1 = WriteImageToDrive(s, svc, "one", fb);
            const auto drive1 = File(kDrive);
            const auto wb = WriteImageToDrive(s, svc, "one", fb, TransferOptions{block});
            EXPECT_EQ(WriteEndText(wb), WriteEndText(w1));
            EXPECT_EQ(File(kDrive), drive1);
        }
    }
}

// The desktop's single-sector steps reach the drive and the file as
// requests of 1 MiB, the last clipped to the count, and none is asked past
// the drive's end.
TEST_F(TransferCore, ReadRequestsAreGatheredAndClippedToTheDrive) {
    PutDrive(PatternedSectors(3000));
    s.SectorCount = 5000;
    s.StartSector = 100;
    auto r = ReadDriveToImage(s, svc, "out", fb);
    EXPECT_EQ(r.end, TransferEnd::SourceEnded);
    EXPECT_EQ(r.sectors, 2900u);
    // counted.reads holds requests to all paths, so the drive's are picked out as pairs of offset
    // and length.
    std::vector<std::pair<uint64_t, std::size_t>> driveReads;
    for (const auto& rd : counted.reads)
        if (rd.path == kDrive) driveReads.emplace_back(rd.offset, rd.bytes);
    // 2900 sectors are left from sector 100: first 2048, which is 1 MiB, then 852. The second
    // length comes from the drive's end, since the count of 5000 would have allowed a full
    // request.
    EXPECT_EQ(driveReads, (std::vector<std::pair<uint64_t, std::size_t>>{{100 * 512, 2048 * 512},
                                                                          {2148 * 512, 852 * 512}}));
    std::vector<std::size_t> fileWrites;
    for (const auto& [path, n] : counted.writes)
        if (path == "out") fileWrites.push_back(n);
    // The format is raw, so no header write comes first and the file's writes match the drive's
    // reads one for one.
    EXPECT_EQ(fileWrites, (std::vector<std::size_t>{2048 * 512, 852 * 512}));
    EXPECT_EQ(File("out"), Slice(File(kDrive), 100 * 512, 2900 * 512));
    // A read of every sector leaves the guessing ahead to the system.
    EXPECT_TRUE(counted.named.empty());

    // The list grows across transfers; without clearing it, the requests of the first read would
    // be counted with those of the second.
    counted.reads.clear();
    s.StartSector = 0;
    s.SectorCount = 10;
    r = ReadDriveToImage(s, svc, "out", fb);
    ASSERT_EQ(counted.reads.size(), 1u);
    EXPECT_EQ(counted.reads[0].bytes, 10u * 512);  // no more than the count
}

// ---- writing a drive

TEST_F(TransferCore, WriteHdf256AtStartSector) {
    // The drive is filled with 0xEE, so a sector that was not meant to be written can be
    // recognised afterwards, and so can one that was skipped.
    PutDrive(std::vector<uint8_t>(4096 * 512, 0xEE));
    const auto data = PatternedSectors(1000, 256);
    mem.Put("img.hdf", HdfImageOf(true, data));
    s.ImageFormat = kFormatHdf256;
    // More than the image's 1000 sectors. When writing, the image's size limits the transfer and
    // the end is Complete, unlike a read that meets the end of the drive before its count is
    // reached.
    s.SectorCount = 5000;
    s.StartSector = 2048;
    const auto r = WriteImageToDrive(s, svc, "img.hdf", fb);
    EXPECT_EQ(r.end, TransferEnd::Complete);
    EXPECT_EQ(WriteEndText(r), "512000 bytes (1000 sectors ) written to drive.");
    EXPECT_EQ(fb.statuses.back(), "Writing to drive... Right click to abort ");
    const auto d = File(kDrive);
    // Sector 2048 starts at byte 1,048,576. The sector before it and the one after the last
    // written are checked too, so a start or length wrong by one is found.
    EXPECT_EQ(Slice(d, 1048576 - 512, 512), std::vector<uint8_t>(512, 0xEE));
    // Each 256-byte sector of the image fills one drive sector of 512, so 256,000 bytes of data
    // become the 512,000 in the text.
    EXPECT_EQ(Slice(d, 1048576, 512000), Spread(data));
    EXPECT_EQ(Slice(d, 1048576 + 512000, 512), std::vector<uint8_t>(512, 0xEE));
    // The desktop's single-sector steps reach the drive gathered: whole
    // sectors, at most 1 MiB a call, here all 1000 in one.
    long driveWrites = 0;
    for (const auto& [path, n] : counted.writes)
        if (path == kDrive) {
            EXPECT_EQ(n % 512, 0u);
            EXPECT_LE(n, 1048576u);
            ++driveWrites;
        }
    EXPECT_EQ(driveWrites, 1);
    EXPECT_EQ(counted.open, 0);
}

TEST_F(TransferCore, WriteTakesWholeImageSectorsOnly) {
    struct Case { std::vector<uint8_t> image; int32_t format; uint32_t sectors; };
    // The 1300 data bytes of the third case hold two sectors and 276 bytes over. Tails are
    // dropped, neither padded with zeros nor treated as an error, and an image without a single
    // whole sector still ends as Complete.
    for (const Case& c : {Case{std::vector<uint8_t>(100, 1), kFormatHdf, 0},   // shorter than its header
                          Case{std::vector<uint8_t>(1000, 2), kFormatRaw, 1},  // 488 bytes of tail
                          Case{HdfImageOf(false, std::vector<uint8_t>(1300, 3)), kFormatHdf, 2},
                          Case{{}, kFormatRaw, 0}}) {
        PutDrive(std::vector<uint8_t>(16 * 512, 0xEE));
        mem.Put("img", c.image);
        s.ImageFormat = c.format;
        s.SectorCount = 16;
        const auto r = WriteImageToDrive(s, svc, "img", fb);
        EXPECT_EQ(r.end, TransferEnd::Complete);
        EXPECT_EQ(r.sectors, c.sectors);
        EXPECT_EQ(r.bytes, c.sectors * 512ull);
        EXPECT_EQ(File(kDrive)[c.sectors * 512], 0xEE);  // nothing past the whole sectors
    }
}

TEST_F(TransferCore, WriteGoesOnPastARefusedSectorAndCountsOnlyWhatWent) {
    const auto data = PatternedSectors(6);
    mem.Put("img", data);
    s.SectorCount = 6;
    const std::vector<uint8_t> untouched(512, 0xEE);
    // imageRead puts the fault on the image instead of the drive. gone stretches it from sector i
    // to the end, which separates one bad sector from a drive that has disappeared.
    struct Case { const char* what; bool imageRead, wholeCall, gone; };
    for (const Case& c : {Case{"image sector unreadable", true, false, false},
                          Case{"drive refuses the sector", false, false, false},
                          Case{"drive fails the whole request over it", false, true, false},
                          Case{"drive gone from the sector on", false, true, true}}) {
        for (uint32_t i = 0; i < 6; ++i) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(i));
            PutDrive(std::vector<uint8_t>(6 * 512, 0xEE));
            mem.faults = FaultPlan{};
            mem.faults.bad = {{c.imageRead ? "img" : kDrive, i * 512ull,
                               c.gone ? UINT64_MAX : i * 512ull + 512, c.imageRead, !c.imageRead,
                               c.wholeCall}};
            const auto r = WriteImageToDrive(s, svc, "img", fb);
            const auto d = File(kDrive);
            // A sector missing from the image ends the write, because there is nothing to put in
            // its place. The rest of the drive keeps its 0xEE, and the target is not blamed.
            if (c.imageRead) {
                EXPECT_EQ(r.end, TransferEnd::ReadFailed);
                EXPECT_EQ(r.sectors, i);
                EXPECT_FALSE(r.TargetShort());
                EXPECT_EQ(Slice(d, i * 512, (6 - i) * 512), std::vector<uint8_t>((6 - i) * 512, 0xEE));
            } else if (c.gone) {
                EXPECT_EQ(r.sectors, i);
                EXPECT_TRUE(r.TargetShort());
            } else {
                // One refused sector does not end the write, so Complete here does not mean that
                // all six arrived. Only TargetShort() reveals the gap; code that looks at end
                // alone would take this for a full copy.
                EXPECT_EQ(r.end, TransferEnd::Complete);
                EXPECT_EQ(r.sectors, 5u);
                EXPECT_TRUE(r.TargetShort());
                EXPECT_EQ(WriteEndText(r), "2560 bytes (5 sectors ) written to drive.");
                EXPECT_EQ(Slice(d, i * 512, 512), untouched);  // the refused one
                // The sectors after the refused one have to stay at their own places, not move up
                // to fill the hole. For i = 5 both slices are empty.
                EXPECT_EQ(Slice(d, (i + 1) * 512, (5 - i) * 512), Slice(data, (i + 1) * 512, (5 - i) * 512));
            }
            EXPECT_EQ(Slice(d, 0, i * 512), Slice(data, 0, i * 512));
            EXPECT_EQ(r.bytes, r.sectors * 512ull);
            EXPECT_EQ(counted.open, 0);
        }
    }
}

// Wherever a call fails (once or for good), the end text counts exactly
// the sectors that reached the drive: each drive sector holds its image
// sector or what it held before.
TEST_F(TransferCore, WriteCountsWhatReachedTheDriveAtEachFailingCall) {
    // The expected number is taken from the drive itself, by counting sectors that equal the
    // image's. It does not depend on how requests are split or repeated, so k may run past the
    // last call.
    const auto data = PatternedSectors(6);
    mem.Put("img", data);
    s.SectorCount = 6;
    for (long k = 1; k <= 10; ++k) {
        for (bool sticky : {true, false}) {
            SCOPED_TRACE(std::to_string(k) + (sticky ? " sticky" : " once"));
            PutDrive(std::vector<uint8_t>(6 * 512, 0xEE));
            mem.faults = FaultPlan{};
            mem.faults.failAt = k;
            mem.faults.sticky = sticky;
            const auto r = WriteImageToDrive(s, svc, "img", fb);
            const auto d = File(kDrive);
            uint32_t reached = 0;
            for (uint32_t i = 0; i < 6; ++i) {
                const auto sector = Slice(d, i * 512, 512);
                if (sector == Slice(data, i * 512, 512)) {
                    ++reached;
                } else {
                    // A sector that does not match has to be untouched as a whole: a half-written
                    // one would be neither counted nor intact.
                    EXPECT_EQ(sector, std::vector<uint8_t>(512, 0xEE)) << i;
                }
            }
            EXPECT_EQ(r.sectors, reached);
            EXPECT_EQ(r.bytes, reached * 512ull);
            // A read failure also leaves sectors unwritten, but then the image is the cause, so
            // TargetShort() must stay false.
            EXPECT_EQ(r.TargetShort(), r.end != TransferEnd::ReadFailed && reached < 6);
        }
    }
}

TEST_F(TransferCore, WriteRefusals) {
    mem.Put("img", PatternedSectors(2));
    // The drive is tried first: with no source chosen, the result is DriveOpenFailed although the
    // image exists.
    s.SourceIndex = kSourceNone;
    EXPECT_EQ(WriteImageToDrive(s, svc, "img", fb).end, TransferEnd::DriveOpenFailed);
    s.SourceIndex = 3;
    PutDrive(std::vector<uint8_t>(512 * 4));
    EXPECT_EQ(WriteImageToDrive(s, svc, "missing", fb).end, TransferEnd::ImageOpenFailed);
    EXPECT_EQ(counted.open, 0);
    // The drive is opened for writing only, as the desktop opens a physical drive.
    EXPECT_EQ(counted.opens.back().second, OpenMode::Read);
    // Failed attempts are recorded as well: the last entry is the missing image, opened for
    // reading, and the one before it is the drive. Swapping the order of the two opens would break
    // both checks.
    EXPECT_EQ(counted.opens[counted.opens.size() - 2].second, OpenMode::Write);
}

// A file or drive that does not open ends the transfer with the system's
// words for why, for the command line's line.
TEST_F(TransferCore, AnOpenThatFailsNamesTheSystemsCause) {
    enum class Fault { NoDrive, LockedDrive, NoImage, NoCreate };
    struct Case {
        const char* name;
        TransferKind kind;
        Fault fault;
        TransferEnd end;
        const char* cause;
    };
    const Case cases[] = {
        {"read from a drive that is gone", TransferKind::Read, Fault::NoDrive,
         TransferEnd::DriveOpenFailed, "No such file or directory"},
        {"read into a file not to be made", TransferKind::Read, Fault::NoCreate,
         TransferEnd::ImageCreateFailed, "Permission denied"},
        {"write onto a read-only drive", TransferKind::Write, Fault::LockedDrive,
         TransferEnd::DriveOpenFailed, "Permission denied"},
        {"write from an image that is gone", TransferKind::Write, Fault::NoImage,
         TransferEnd::ImageOpenFailed, "No such file or directory"},
        {"convert from an image that is gone", TransferKind::Convert, Fault::NoImage,
         TransferEnd::ImageOpenFailed, "No such file or directory"},
        {"convert into a file not to be made", TransferKind::Convert, Fault::NoCreate,
         TransferEnd::ImageCreateFailed, "Permission denied"},
        {"create a file not to be made", TransferKind::Create, Fault::NoCreate,
         TransferEnd::ImageCreateFailed, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one storage, so drive, image and the refusal to create are set up again
        // in each round. Only the fault named by the case then differs from a transfer that would
        // work.
        mem.refuseCreate = c.fault == Fault::NoCreate;
        mem.Remove(kDrive);
        if (c.fault != Fault::NoDrive) PutDrive(PatternedSectors(8));
        // This has to follow PutDrive, which stores a new drive and so would replace the one
        // marked read-only.
        if (c.fault == Fault::LockedDrive) mem.Get(kDrive)->readOnly = true;
        mem.Remove("img");
        if (c.fault != Fault::NoImage) mem.Put("img", PatternedSectors(8));
        s.ImageFormat = kFormatRaw, s.SectorCount = 8, s.StartSector = 0;
        // Only the conversion takes its source from the settings; the write gets the image's name
        // as an argument.
        s.SourcePath = "img";
        TransferResult r;
        switch (c.kind) {
            case TransferKind::Read: r = ReadDriveToImage(s, svc, "out", fb); break;
            case TransferKind::Write: r = WriteImageToDrive(s, svc, "img", fb); break;
            case TransferKind::Convert: r = ConvertImage(s, svc, "out", fb); break;
            case TransferKind::Create: r = CreateBlankImage(s, svc, "out", fb); break;
        }
        EXPECT_EQ(r.end, c.end);
        EXPECT_EQ(r.cause, c.cause);
    }
}

TEST_F(TransferCore, VerifyFindsTheFirstDifferentSector) {
    PutDrive(std::vector<uint8_t>(64 * 512, 0));
    const auto data = PatternedSectors(20, 256);
    mem.Put("img", HdfImageOf(true, data));
    s.ImageFormat = kFormatHdf256;
    s.SectorCount = 20;
    s.StartSector = 10;
    const auto r = WriteImageToDrive(s, svc, "img", fb, TransferOptions{8});
    // A check that stops the test, since verifying says nothing unless all 20 sectors were written
    // first.
    ASSERT_EQ(r.sectors, 20u);
    EXPECT_TRUE(VerifyImageOnDrive(s, svc, "img", 20, fb, TransferOptions{8}).ok);
    // Image sector 13 lies at drive sector 23. An HDF256 image stores no odd bytes, and the write
    // puts 0 there, so the verify has to compare the spread-out sector and not just the bytes the
    // image holds.
    mem.Get(kDrive)->bytes[(10 + 13) * 512 + 1] = 0x55;  // an odd byte counts too
    const auto v = VerifyImageOnDrive(s, svc, "img", 20, fb, TransferOptions{8});
    EXPECT_FALSE(v.ok);
    // The number counts from the start of the drive, not from the start of the image, which would
    // give 13.
    EXPECT_EQ(v.firstDifferentSector, 23u);
    // The difference is undone before the drive is cut off; otherwise the verify would meet sector
    // 23 first and not get to the missing sectors.
    mem.Get(kDrive)->bytes[(10 + 13) * 512 + 1] = 0;
    // The image covers drive sectors 10 to 29, so the verify passes 15 sectors before sector 25
    // cannot be read. That is reported as a failed read, not as a difference.
    mem.Get(kDrive)->bytes.resize(25 * 512);  // the drive went away after sector 24
    EXPECT_TRUE(VerifyImageOnDrive(s, svc, "img", 20, fb).readFailed);
    EXPECT_EQ(counted.open, 0);
}

// ---- converting

TEST_F(TransferCore, ConvertBothWays) {
    const auto raw = PatternedSectors(10);
    mem.Put("src.raw", raw);
    s.SourceIndex = kSourceImage;
    s.SourcePath = "src.raw";
    s.ImageFormat = kFormatRaw;
    s.SectorCount = 10;
    auto r = ConvertImage(s, svc, "dst.hdf", fb);
    EXPECT_EQ(ConvertEndText(r), "10 sectors copied from img. file into file of 5248 bytes.");
    EXPECT_EQ(fb.statuses.back(), "File conversion... Right click to abort");
    const auto h = MakeHdfHeader(false, 980, 8, 32);  // never HDF256 from RAW
    EXPECT_EQ(File("dst.hdf"), Cat({h.begin(), h.end()}, raw));

    // An HDF256 source counts 256-byte sectors: its data ends halfway, and
    // an odd count keeps its last 256 bytes.
    const auto packed = PatternedSectors(1001, 256);
    // 1001 x 256 = 256,256 bytes, which is 500 sectors of 512 and 256 bytes over.
    mem.Put("src.hdf", HdfImageOf(true, packed));
    s.SourcePath = "src.hdf";
    s.ImageFormat = kFormatHdf256;
    s.SectorCount = 1001;
    for (uint32_t block : {1u, 4096u}) {
        r = ConvertImage(s, svc, "dst.raw", fb, TransferOptions{block});
        // The count is in 512-byte sectors of the target, so 1001 would need 512,512 bytes and the
        // source runs out first. The text says 500 whole sectors, but the last 256 bytes are still
        // written, and the file equals the packed data.
        EXPECT_EQ(r.end, TransferEnd::SourceEnded);
        EXPECT_EQ(ConvertEndText(r), "500 sectors copied from img. file into file of 256256 bytes.");
        EXPECT_EQ(File("dst.raw"), packed);
    }
    EXPECT_EQ(s.SourcePath, "src.hdf");  // the source stays the source
    EXPECT_EQ(counted.open, 0);
}

// The range's first sector counts in a conversion as in a read: a zonari
// handed back from the browser converts as that zonari, not as the first
// sectors of the image. The start is in the source's own sectors.
TEST_F(TransferCore, ConvertFromStartSector) {
    const auto raw = PatternedSectors(10);
    const auto packed = PatternedSectors(10, 256);
    mem.Put("src.raw", raw);
    mem.Put("src.hdf", HdfImageOf(false, raw));
    mem.Put("src256.hdf", HdfImageOf(true, packed));
    const auto h = MakeHdfHeader(false, 980, 8, 32);
    struct Case {
        const char* source;
        int32_t format;
        // For an HDF256 source the two numbers use different units: start counts the source's
        // 256-byte sectors, count the target's 512-byte ones. Start 2 and count 2 thus take 1024
        // bytes from byte 512 of the data, which are four source sectors.
        uint32_t start, count;
        const char* target;
        std::vector<uint8_t> expected;
        TransferEnd end;
    };
    const Case cases[] = {
        {"src.raw", kFormatRaw, 3, 4, "dst.hdf", Cat({h.begin(), h.end()}, Slice(raw, 3 * 512, 4 * 512)),
         TransferEnd::Complete},
        {"src.hdf", kFormatHdf, 2, 3, "dst.raw", Slice(raw, 2 * 512, 3 * 512), TransferEnd::Complete},
        {"src256.hdf", kFormatHdf256, 2, 2, "dst.raw", Slice(packed, 2 * 256, 4 * 256),
         TransferEnd::Complete},
        {"src.hdf", kFormatHdf, 8, 5, "dst.raw", Slice(raw, 8 * 512, 2 * 512), TransferEnd::SourceEnded},
        // Past the last sector: refused, and no target is made.
        {"src.hdf", kFormatHdf, 12, 1, "past.raw", {}, TransferEnd::StartPastEnd},
        {"src.hdf", kFormatHdf, 10, 1, "past.raw", {}, TransferEnd::StartPastEnd},
    };
    for (const Case& c : cases) {
        s.SourceIndex = kSourceImage;
        s.SourcePath = c.source;
        s.ImageFormat = c.format;
        s.StartSector = static_cast<int32_t>(c.start);
        s.SectorCount = c.count;
        const auto r = ConvertImage(s, svc, c.target, fb);
        EXPECT_EQ(r.end, c.end) << c.source << " from " << c.start;
        // For a refused start the expected contents are empty, but a target created with nothing
        // in it would compare equal as well, so its absence is checked separately below.
        EXPECT_EQ(File(c.target), c.expected) << c.source << " from " << c.start;
        if (c.end == TransferEnd::StartPastEnd) {
            EXPECT_FALSE(mem.Exists(c.target));
            // The result carries the numbers that explain the refusal. The image has sectors 0 to
            // 9, so a start of 10 is already past the end, and sourceBytes is the size of the
            // whole file, header included: 128 + 5120 = 5248.
            EXPECT_EQ(r.firstSector, c.start);
            EXPECT_EQ(r.sourceSectors, 10u);
            EXPECT_EQ(r.sourceBytes, 128u + 10 * 512);
        }
    }
}

TEST_F(TransferCore, ConvertFailures) {
    // SourceIndex still names drive 3 from the fixture. A conversion works from SourcePath
    // regardless, as the later calls in this test show.
    s.SourcePath = "none";
    s.SectorCount = 4;
    EXPECT_EQ(ConvertImage(s, svc, "dst", fb).end, TransferEnd::ImageOpenFailed);
    EXPECT_FALSE(mem.Exists("dst"));
    mem.Put("src", PatternedSectors(4));
    s.SourcePath = "src";
    mem.refuseCreate = true;
    EXPECT_EQ(ConvertImage(s, svc, "dst", fb).end, TransferEnd::ImageCreateFailed);
    // The refusal stays in force until it is switched off, and the two failures below need a
    // target that can be created.
    mem.refuseCreate = false;
    mem.faults.bad = {{"src", 512, UINT64_MAX, true, false, true}};  // the second source sector
    auto r = ConvertImage(s, svc, "dst", fb);
    EXPECT_EQ(r.end, TransferEnd::ReadFailed);
    EXPECT_EQ(r.sectors, 1u);
    mem.faults = FaultPlan{};
    // The target takes the header, one sector and half of the next: 128 + 512 + 256 = 896 bytes.
    // Of these, bytes counts only the data, 768, and sectors only the whole one. The new plan
    // before this also lifts the read fault on the source.
    mem.faults.bad = {{"dst", 128 + 512 + 256, UINT64_MAX, false, true, false}};  // full halfway into the second
    r = ConvertImage(s, svc, "dst", fb);
    EXPECT_EQ(r.end, TransferEnd::TargetShort);
    EXPECT_EQ(r.sectors, 1u);
    EXPECT_EQ(r.bytes, 768u);
    EXPECT_EQ(counted.open, 0);
}

// ---- creating

TEST_F(TransferCore, CreateImages) {
    struct Case { int32_t format; uint32_t c, h, sec; std::string text; };
    // 2 x 2 x 32 = 128 sectors of 256 bytes and the header make 32,896; 3 sectors of 512 and the
    // header make 1664.
    for (const Case& k : {Case{kFormatHdf256, 2, 2, 32, "Image file of 32896 bytes created."},
                          Case{kFormatHdf, 1, 1, 3, "Image file of 1664 bytes created."}}) {
        s.ImageFormat = k.format;
        s.Cylinders = k.c;
        s.Heads = k.h;
        s.SectorsPerTrack = k.sec;
        // The status list is compared as a whole and the pumps as a number, so each case needs its
        // own recorder.
        RecordingFeedback f;
        const auto r = CreateBlankImage(s, svc, "new", f);
        EXPECT_EQ(CreateEndText(r), k.text);
        EXPECT_EQ(f.statuses, std::vector<std::string>{"Creating image file..."});
        EXPECT_EQ(f.pumps, 0);  // no messages are taken while zeros are written
        const auto file = File("new");
        const std::size_t start = k.format == kFormatRaw ? 0 : 128;
        if (start) {
            const auto h = MakeHdfHeader(k.format == kFormatHdf256, k.c, k.h, k.sec);
            EXPECT_TRUE(std::equal(h.begin(), h.end(), file.begin()));
        }
        // The number of zero bytes has to equal the number of bytes after the header, which checks
        // the whole data area.
        EXPECT_EQ(std::count(file.begin() + start, file.end(), 0), static_cast<long>(file.size() - start));
    }
    s.ImageFormat = kFormatRaw;
    // 100 sectors are the fewest that give the full 49 steps in the progress test, so creating an
    // image has to move the bar by the same rule as copying. fb has not been used before in this
    // test.
    s.Cylinders = 100, s.Heads = 1, s.SectorsPerTrack = 1;
    CreateBlankImage(s, svc, "new", fb);
    EXPECT_EQ(fb.steps, 49);
}

// Where the file can be lengthened (a sparse file), no zeros are written:
// the same file, the same end text, the bar as full as after writing them;
// with too little room left the file keeps only its header.
TEST_F(TransferCore, CreateLengthensTheFileWhereItCan) {
    mem.lengthens = true;
    s.ImageFormat = kFormatHdf256;
    s.Cylinders = 2, s.Heads = 2, s.SectorsPerTrack = 32;
    RecordingFeedback f;
    auto r = CreateBlankImage(s, svc, "new", f);
    EXPECT_EQ(CreateEndText(r), "Image file of 32896 bytes created.");
    const auto file = File("new");
    const auto h = MakeHdfHeader(true, 2, 2, 32);
    ASSERT_EQ(file.size(), 32896u);
    EXPECT_TRUE(std::equal(h.begin(), h.end(), file.begin()));
    // 128 sectors of 256 bytes. Lengthening has to yield zeros, since nothing is written over the
    // new area.
    EXPECT_EQ(std::count(file.begin() + 128, file.end(), 0), 32768);
    EXPECT_EQ(f.steps, 49);
    // This is what shows that the file was lengthened: a transfer writing zeros would give the
    // same file and the same 49 steps, but further writes would be recorded.
    for (const auto& [path, n] : counted.writes) EXPECT_EQ(n, 128u) << path;  // the header alone

    // The image needs 32,896 bytes. Lengthening works as a whole or not at all, so the 1000 bytes
    // still free stay unused and the file ends at 128.
    mem.roomLeft = 128 + 1000;  // the header and not quite two sectors
    r = CreateBlankImage(s, svc, "new", f);
    EXPECT_EQ(r.end, TransferEnd::TargetShort);
    EXPECT_TRUE(r.TargetShort());
    EXPECT_EQ(CreateEndText(r), "Image file of 128 bytes created.");
    EXPECT_EQ(File("new").size(), 128u);
}

TEST_F(TransferCore, CreateRefusesAWrappingGeometryBeforeTouchingTheFile) {
    // A file of the same name with known contents: creating it anew would empty it, so finding the
    // three bytes again proves that the geometry is checked before the file is opened.
    mem.Put("keep", {1, 2, 3});
    s.Cylinders = 65536, s.Heads = 256, s.SectorsPerTrack = 256;  // 2^32 sectors wrap to 0
    EXPECT_EQ(CreateBlankImage(s, svc, "keep", fb).end, TransferEnd::GeometryTooLarge);
    EXPECT_EQ(File("keep"), (std::vector<uint8_t>{1, 2, 3}));
    s.Cylinders = 4, s.Heads = 1, s.SectorsPerTrack = 1;
    // Call 1 writes the header, call 2 the first zero sector, and call 3 takes only half of the
    // second: 128 + 512 + 256 = 896 bytes, where four sectors would have made 2176.
    mem.faults.shortAt = 3;  // disk full at the second zero sector
    s.ImageFormat = kFormatHdf;
    const auto r = CreateBlankImage(s, svc, "new", fb);
    EXPECT_EQ(r.end, TransferEnd::TargetShort);
    EXPECT_EQ(CreateEndText(r), "Image file of 896 bytes created.");
    EXPECT_EQ(counted.open, 0);
}

}  // namespace
}  // namespace zxft
