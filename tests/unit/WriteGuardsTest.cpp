// What every write is checked against before its first byte: the target's
// size, a geometry that describes a disk, the kind of the target and the
// locks other programs hold on it.
#include <gtest/gtest.h>

#include <functional>

#include "outcomes/Outcomes.h"
#include "drives/DriveDiscovery.h"
#include "drives/HdfHeader.h"
#include "drives/TargetClaims.h"
#include "drives/Transfer.h"
#include "platform/ForwardingStorage.h"
#include "platform/headless/MemoryStorage.h"
#include "tests/support/TransferSupport.h"

namespace zxft {
namespace {

using test::PatternedSectors;
using test::RecordingFeedback;

// The number 3 is also the SourceIndex of the fixture and the index used in the drive arrays of
// the state. The three must change together.
const std::string kDrive = "\\\\.\\PhysicalDrive3";

// Gives each test an in-memory drive 3 selected as the source, with a small valid geometry. Tests
// adjust the state and storage and then call the transfer functions through svc, which works on
// the same mem that they inspect afterwards.
class WriteGuards : public ::testing::Test {
protected:
    WriteGuards() : svc{mem, drives} {
        s.SourceIndex = 3;
        s.Cylinders = 4, s.Heads = 2, s.SectorsPerTrack = 32;
    }
    void PutDrive(std::size_t sectors) {
        // The length known from a scan is kept equal to the real one here. A test that wants them
        // to differ must overwrite it after this call.
        s.DriveByteLengths[3] = sectors * 512;
        // Filling with 0xEE lets a test prove that a refused write left every byte alone.
        mem.Put(kDrive, std::vector<uint8_t>(sectors * 512, 0xEE), true);
    }
    MemoryStorageProvider mem;
    MemoryDriveProber drives;
    Services svc;
    AppState s;
    RecordingFeedback fb;
};

TEST_F(WriteGuards, AWriteThatDoesNotFitTheDriveWritesNothing) {
    struct Case {
        const char* name;
        int32_t format;
        uint32_t imageSectors, count, start, driveSectors;
        bool fits;
    };
    // A count of 0xFFFFFFFF exceeds any image here, so the image's own length decides. From start
    // 1949, 100 sectors end at 2049 and miss by one, while from 1948 they end exactly at 2048.
    const Case cases[] = {
        {"4 MiB onto 1 MiB", kFormatRaw, 8192, 0xFFFFFFFF, 0, 2048, false},
        {"exactly the drive", kFormatRaw, 2048, 0xFFFFFFFF, 0, 2048, true},
        {"one past the end from a start", kFormatRaw, 100, 0xFFFFFFFF, 1949, 2048, false},
        {"up to the last sector from a start", kFormatRaw, 100, 0xFFFFFFFF, 1948, 2048, true},
        {"a count that keeps it inside", kFormatRaw, 8192, 2048, 0, 2048, true},
        // Each 256-byte sector of an HDF256 image is one sector of the drive.
        {"HDF256 one sector too many", kFormatHdf256, 2049, 0xFFFFFFFF, 0, 2048, false},
        {"HDF256 exactly", kFormatHdf256, 2048, 0xFFFFFFFF, 0, 2048, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutDrive(c.driveSectors);
        const uint32_t size = c.format == kFormatHdf256 ? 256 : 512;
        std::vector<uint8_t> image = PatternedSectors(c.imageSectors, size);
        if (c.format != kFormatRaw) {
            // The header describes a disk of one sector, yet 2048 sectors must fit and 2049 must
            // not. The need is therefore measured by the data behind the header and not by its
            // geometry.
            const auto h = MakeHdfHeader(true, 1, 1, 1);
            image.insert(image.begin(), h.begin(), h.end());
        }
        mem.Put("img", image);
        s.ImageFormat = c.format;
        s.SectorCount = c.count;
        s.StartSector = static_cast<int32_t>(c.start);
        // A fresh recorder for each case, so that an empty status list speaks for this write
        // alone.
        RecordingFeedback f;
        const TransferResult r = WriteImageToDrive(s, svc, "img", f);
        if (c.fits) {
            EXPECT_EQ(r.end, TransferEnd::Complete);
            continue;
        }
        EXPECT_EQ(r.end, TransferEnd::DoesNotFit);
        // A refusal for size must count as a transfer that never started, not as one that failed
        // on the way.
        EXPECT_FALSE(r.Ran());
        EXPECT_TRUE(f.statuses.empty());   // not even the start text
        EXPECT_EQ(mem.Get(kDrive)->bytes, std::vector<uint8_t>(c.driveSectors * 512ull, 0xEE));
        const std::string text = DoesNotFitText(r);
        // The need is the end position and not just the amount: start 1949 plus the smaller of
        // count and image, 100, gives 2049.
        const std::string need = std::to_string(c.start + std::min(c.count, c.imageSectors));
        EXPECT_NE(text.find("needs " + need + " sectors"), std::string::npos) << text;
        EXPECT_NE(text.find("holds " + std::to_string(c.driveSectors) + " sectors"),
                  std::string::npos)
            << text;
    }
    // The whole sentence is checked once, with both figures in sectors and bytes: 8192 * 512 is
    // 4194304 and 2048 * 512 is 1048576.
    PutDrive(2048);
    mem.Put("img", PatternedSectors(8192));
    s.ImageFormat = kFormatRaw, s.SectorCount = 0xFFFFFFFF, s.StartSector = 0;
    EXPECT_EQ(DoesNotFitText(WriteImageToDrive(s, svc, "img", fb)),
              "The image does not fit the drive: writing 8192 sectors needs 8192 sectors "
              "(4194304 bytes), the drive holds 2048 sectors (1048576 bytes). Nothing was "
              "written.");
}

// A drive that cannot tell its own length, as a seam without the ioctl.
class UnsizedDrive : public Storage {
public:
    // Owns the storage it wraps. Reading, writing, flushing and committing pass through, and Size
    // alone is refused, so a write can still land while the length stays unknown.
    explicit UnsizedDrive(std::unique_ptr<Storage> inner) : inner_(std::move(inner)) {}
    IoResult ReadAt(uint64_t o, void* b, std::size_t n) override { return inner_->ReadAt(o, b, n); }
    IoResult WriteAt(uint64_t o, const void* b, std::size_t n) override {
        return inner_->WriteAt(o, b, n);
    }
    IoResult Size() override { return IoResult::Refused(0, "Inappropriate ioctl for device"); }
    IoResult Flush() override { return inner_->Flush(); }
    IoResult Commit() override { return inner_->Commit(); }

private:
    std::unique_ptr<Storage> inner_;
};

class UnsizedDrives : public ForwardingStorageProvider {
public:
    using ForwardingStorageProvider::ForwardingStorageProvider;
    // Only a successful open of kDrive is wrapped. The image file keeps its own Size, which leaves
    // the drive as the one unknown in the test.
    OpenResult Open(const std::string& path, OpenMode mode) override {
        OpenResult r = inner_.Open(path, mode);
        if (!r || path != kDrive) return r;
        return std::make_unique<UnsizedDrive>(r.Take());
    }
};

// The seam's length first, then the last scan's bytes, then its sector
// count: a drive known only by its count is still no bigger than that.
TEST_F(WriteGuards, ADriveThatCannotTellItsLengthIsMeasuredByTheLastScan) {
    struct Case {
        const char* name;
        bool seamTells;
        uint64_t scanBytes;
        uint32_t scanSectors;
        uint64_t bytes;
    };
    // In the first row the scan's 4096 bytes contradict the real length of 1 MiB, which shows that
    // the storage's own answer wins. In the third the count of 8 sectors is turned into 4096
    // bytes.
    const Case cases[] = {
        {"the seam's own", true, 4096, 8, 2048 * 512},
        {"the scan's bytes", false, 4096, 8, 4096},
        {"the scan's sector count", false, 0, 8, 8 * 512},
        {"nothing known", false, 0, 0, 0},
    };
    UnsizedDrives unsized(mem);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutDrive(2048);
        // These must come after PutDrive, which writes the true length into DriveByteLengths[3]
        // and would hide the scan values under test.
        s.DriveByteLengths[3] = c.scanBytes;
        s.DriveSectorCounts[3] = c.scanSectors;
        StorageProvider& storage = c.seamTells ? static_cast<StorageProvider&>(mem) : unsized;
        EXPECT_EQ(DriveBytes(*storage.Open(kDrive, OpenMode::Read), s, 3), c.bytes);
        // A write is measured by that length before its first sector.
        Services measured{storage, drives};
        // Sixteen sectors are 8192 bytes: too many for a known length of 4096, but well within the
        // 1 MiB that the drive really has.
        mem.Put("img", PatternedSectors(16));
        s.ImageFormat = kFormatRaw, s.SectorCount = 0xFFFFFFFF, s.StartSector = 0;
        const TransferResult r = WriteImageToDrive(s, measured, "img", fb);
        // A length of 0 means unknown and not an empty drive, so the write goes ahead without a
        // size check. It completes here because the real storage has room.
        EXPECT_EQ(r.end, c.bytes != 0 && c.bytes < 16 * 512 ? TransferEnd::DoesNotFit
                                                             : TransferEnd::Complete);
        // Only a refusal reports the target's size, here 4096 / 512 = 8 sectors. A completed write
        // leaves it at 0.
        EXPECT_EQ(r.targetSectors, r.end == TransferEnd::DoesNotFit ? c.bytes / 512 : 0);
    }
}

TEST_F(WriteGuards, AGeometryThatDescribesNoDiskMakesNoImage) {
    struct Geometry { uint32_t c, h, s; bool usable; };
    // The limits are tried from both sides: 65535 cylinders with 255 heads and 255 sectors pass,
    // and one more in any field fails, as does a zero in any of them.
    const Geometry geometries[] = {
        {0, 8, 32, false}, {10, 0, 32, false}, {10, 8, 0, false},
        {65536, 1, 1, false}, {10, 256, 1, false}, {10, 1, 256, false},
        {65535, 255, 255, true}, {1, 1, 1, true},
    };
    PutDrive(64);
    mem.Put("src.raw", PatternedSectors(16));
    for (const Geometry& g : geometries) {
        SCOPED_TRACE(std::to_string(g.c) + "/" + std::to_string(g.h) + "/" + std::to_string(g.s));
        // Every operation that writes the geometry into a new image.
        struct Op { const char* name; int32_t format; std::function<TransferResult()> run; };
        // The lambdas hold references, so they see the geometry and format that the loop below
        // sets just before run().
        const Op ops[] = {
            {"create raw", kFormatRaw, [&] { return CreateBlankImage(s, svc, "new", fb); }},
            {"create hdf", kFormatHdf, [&] { return CreateBlankImage(s, svc, "new", fb); }},
            {"read into hdf", kFormatHdf, [&] { return ReadDriveToImage(s, svc, "new", fb); }},
            {"read into hdf256", kFormatHdf256,
             [&] { return ReadDriveToImage(s, svc, "new", fb); }},
            {"convert raw to hdf", kFormatRaw, [&] {
                 s.SourcePath = "src.raw";
                 return ConvertImage(s, svc, "new", fb);
             }},
        };
        for (const Op& op : ops) {
            // An image of 65535/255/255 would take more than two trillion bytes, so the create
            // operations run with unusable geometries only. Reads and conversions stay small
            // because they move 16 sectors.
            if (g.usable && std::string(op.name).rfind("create", 0) == 0) continue;  // big
            // The name is shared by all operations. A file left by an earlier one would make
            // Exists true after a refusal.
            mem.Remove("new");
            s.Cylinders = g.c, s.Heads = g.h, s.SectorsPerTrack = g.s;
            s.ImageFormat = op.format;
            s.SectorCount = 16;
            const TransferResult r = op.run();
            // Checked in both directions: an unusable geometry must give exactly this end, and a
            // usable one must never give it.
            EXPECT_EQ(r.end == TransferEnd::GeometryUnusable, !g.usable) << op.name;
            // A refusal has to come before the target is created, so not even an empty file may
            // remain.
            EXPECT_EQ(mem.Exists("new"), g.usable) << op.name;
        }
    }
    // A RAW read writes no header: the geometry plays no part in it.
    s.Cylinders = 0, s.Heads = 0, s.SectorsPerTrack = 0, s.ImageFormat = kFormatRaw;
    EXPECT_EQ(ReadDriveToImage(s, svc, "plain", fb).end, TransferEnd::Complete);
}

TEST(TargetClaims, OnlyFilesAndDrivesAreTargetsAndALockHeldElsewhereIsRefused) {
    MemoryStorageProvider mem;
    mem.Put("card.img", std::vector<uint8_t>(512));
    struct KindCase { TargetKind kind; const char* named; };
    const KindCase kinds[] = {{TargetKind::Directory, "is a directory"},
                              {TargetKind::CharacterDevice, "is a character device"},
                              {TargetKind::Fifo, "is a FIFO"},
                              {TargetKind::Socket, "is a socket"}};
    for (const KindCase& k : kinds) {
        mem.kinds["thing"] = k.kind;
        // Reading is refused just like writing, since the kind of the target matters here and not
        // what is done with it.
        for (ClaimMode mode : {ClaimMode::Read, ClaimMode::Write}) {
            const ClaimOutcome c = ClaimTarget(mem, "thing", ClaimRequest{mode});
            EXPECT_TRUE(c.refused);
            EXPECT_EQ(c.text, std::string("thing ") + k.named + ", not an image file or a drive.");
        }
    }
    // The refusals for kind must come before any lock is asked for, so no claim has been recorded
    // by now.
    EXPECT_TRUE(mem.claims.empty());

    // Nothing there yet: nothing to lock, and no refusal (the open tells).
    const ClaimOutcome none = ClaimTarget(mem, "new.img", ClaimRequest{ClaimMode::Write});
    EXPECT_FALSE(none.refused);
    EXPECT_FALSE(none.claim);

    // Readers share; a writer is alone.
    ClaimOutcome r1 = ClaimTarget(mem, "card.img", ClaimRequest{ClaimMode::Read});
    ClaimOutcome r2 = ClaimTarget(mem, "card.img", ClaimRequest{ClaimMode::Read});
    // Both outcomes stay alive in their variables, and so do their locks. That is what the writer
    // below runs into.
    EXPECT_TRUE(r1.claim && r2.claim);
    ClaimOutcome w = ClaimTarget(mem, "card.img", ClaimRequest{ClaimMode::Write});
    EXPECT_TRUE(w.refused);
    EXPECT_EQ(w.text, "card.img is in use by another program.");
    // The lock ends when the claim is destroyed. Both readers have to go, since a single one left
    // would still keep the writer out.
    r1.claim.reset();
    r2.claim.reset();
    w = ClaimTarget(mem, "card.img", ClaimRequest{ClaimMode::Write});
    ASSERT_TRUE(w.claim);
    // The writer's claim in w is still held, so even a reader is turned away.
    EXPECT_TRUE(ClaimTarget(mem, "card.img", ClaimRequest{ClaimMode::Read}).refused);
    w.claim.reset();
    // Counts what is left after the claims of r1, r2 and w are gone; a refused request must not
    // leave a lock behind either.
    EXPECT_EQ(mem.HeldLocks("card.img"), 0);

    // What the system refuses is named as such.
    mem.refuseClaim["card.img"] = ClaimRefusal::Busy;
    EXPECT_NE(ClaimTarget(mem, "card.img", ClaimRequest{ClaimMode::Write}).text.find("is busy"),
              std::string::npos);
}

// A refusal that came from the other name of a loop device's medium names
// that name, so the user knows which program to look for.
TEST(TargetClaims, ARefusalThroughALoopDeviceNamesTheOtherName) {
    // The system's own message appears in brackets for Busy and Failed but is left out for InUse,
    // even when there is one, as in the first row. The wording also depends on the direction: a
    // loop device names its backing file, and a file names the loop device that it backs.
    struct Case {
        const char* path;
        ClaimResult why;
        const char* text;
    } cases[] = {
        {"/dev/loop3", {ClaimRefusal::InUse, "Resource temporarily unavailable",
                        ClaimThrough::BackingFile, "/srv/card.img"},
         "/dev/loop3 is in use by another program through its backing file /srv/card.img."},
        {"card.img", {ClaimRefusal::InUse, "", ClaimThrough::LoopDevice, "/dev/loop3"},
         "card.img is in use by another program through /dev/loop3, which it backs."},
        {"card.img", {ClaimRefusal::Busy, "Device or resource busy", ClaimThrough::LoopDevice,
                      "/dev/loop3"},
         "card.img backs /dev/loop3, which is busy: a mounted filesystem or another program "
         "holds it (Device or resource busy). Nothing was written."},
        {"/dev/loop3", {ClaimRefusal::Failed, "Permission denied", ClaimThrough::BackingFile,
                        "/srv/card.img"},
         "/dev/loop3 could not be locked through its backing file /srv/card.img "
         "(Permission denied)."},
        {"card.img", {ClaimRefusal::InUse, "", ClaimThrough::Itself, ""},
         "card.img is in use by another program."},
    };
    // In the last row the claim was refused on the target itself, so the other name is empty and
    // the text must not mention one.
    for (const Case& c : cases) EXPECT_EQ(ClaimRefusalText(c.path, c.why), c.text);
}

}  // namespace
}  // namespace zxft
