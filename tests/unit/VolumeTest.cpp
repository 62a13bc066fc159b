// Logical sectors of a volume on every kind of source: where they lie, what
// a read or write that does not move every byte leaves, and the table read.
#include <algorithm>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/EveryLayout.h"
#include "tests/support/VolumeBuilder.h"
#include "tests/support/VolumeMount.h"
#include "zonari/Catalogue.h"
#include "zonari/Volume.h"
#include "zonari/VolumeOpen.h"

namespace zxft {
namespace {

using test::Layout;
using test::VolumeBuilder;
using test::VolumeMount;

// The 128-byte header offset belongs to an HDF format read from an image, and the eight-bit drive
// flag to HDF256 read from a drive index. Sector and entry size follow the format alone: 512 with
// 12, or 256 with 6.
TEST(VolumeAccessTest, FieldsForEverySourceAndFormat) {
    struct Row {
        int32_t source, format;
        uint32_t sectorSize, entrySize, imageOffset;
        bool eightBitDrive;
    };
    const Row rows[] = {
        {0, kFormatRaw, 512, 12, 0, false},     {9, kFormatHdf, 512, 12, 0, false},
        {3, kFormatHdf256, 256, 6, 0, true},    {kSourceImage, kFormatRaw, 512, 12, 0, false},
        {kSourceImage, kFormatHdf, 512, 12, 128, false},
        {kSourceImage, kFormatHdf256, 256, 6, 128, false},
        // Nothing selected: whatever SourcePath held, with no header and not as a drive.
        {kSourceNone, kFormatHdf, 512, 12, 0, false},
        {kSourceNone, kFormatHdf256, 256, 6, 0, false},
    };
    for (const Row& r : rows) {
        // One Volume per row, so no row can pass on what the row before it set. The traits planted
        // next differ from the expected ones in the drive flag, so a call that left them alone
        // would fail.
        Volume v;
        // stale values of an earlier opening must all go
        v.Traits = r.eightBitDrive ? &format_traits::kHdf256 : &format_traits::kEightBitDrive;
        // No row expects an offset of 7, so a SetVolumeAccess that skipped ImageOffset would fail
        // on every row, including those that expect 0.
        v.ImageOffset = 7;
        SetVolumeAccess(v, r.source, r.format);
        SCOPED_TRACE(testing::Message() << "source " << r.source << " format " << r.format);
        EXPECT_EQ(v.SectorSize(), r.sectorSize);
        EXPECT_EQ(v.EntrySize(), r.entrySize);
        EXPECT_EQ(v.ImageOffset, r.imageOffset);
        EXPECT_EQ(v.EightBitDrive(), r.eightBitDrive);
    }
}

// Where logical sector S starts in the bytes of the source, for each layout.
uint64_t DevicePosition(Layout l, uint64_t s) {
    // An eight-bit drive spends a whole 512-byte device sector on each 256-byte logical sector, so
    // its stride is 512 although SectorSize() is 256. Sector 9 starts at 4608 on the raw layouts
    // and the eight-bit drive, at 4736 in Hdf and at 2432 in Hdf256.
    switch (l) {
        case Layout::Raw:
        case Layout::Drive512: return s * 512;
        case Layout::Hdf: return 128 + s * 512;
        case Layout::Hdf256: return 128 + s * 256;
        case Layout::EightBitDrive: return s * 512;
    }
    // Each case above returns, so this line serves just a value outside them.
    return 0;
}

// The i * 7 term alone would repeat every 256 bytes, and two neighbouring 256-byte sectors would
// look the same. Adding i >> 8 shifts each block by one: with seed 9, byte 0 is 9 and byte 256 is
// 10, so a read of the wrong sector shows.
std::vector<uint8_t> Pattern(std::size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    return v;
}

// Each test gets a freshly built source, mounted and opened read-write, once per layout. Tests act
// through v() and then compare with file, which shows the raw bytes behind the volume, header and
// unused bus positions included.
class VolumeLayoutTest : public testing::TestWithParam<Layout> {
protected:
    // Two zonaris on a geometry of 4 sectors per cylinder: A at sector 4,
    // B at sector 20; A holds a three-sector file.
    void SetUp() override {
        builder = std::make_unique<VolumeBuilder>(GetParam(), 40, 1, 4);
        // Cylinder 1 times 4 sectors gives sector 4. Its 16 sectors reach to 19, so B on cylinder
        // 5 begins right behind it at sector 20.
        builder->AddZonari(0, 1, 2, 16);
        builder->AddZonari(1, 5, 2, 16);
        // Five bytes short of three sectors, 1531 or 763 bytes, so the last sector has a tail that
        // is not file data and the tests can see what becomes of it.
        data = Pattern(builder->SectorSize() * 3 - 5, 0x11);
        builder->AddFile(0, "file", 3, data, 32768);
        file = mount.Mount(*builder);
        // The builder must be filled and mounted before this call, which reads the table.
        // tableWhole starts false, so finding it true later proves that the opening wrote it.
        ASSERT_TRUE(OpenVolume(v(), s(), mount.services, {OpenMode::ReadWrite, &tableWhole}));
    }
    AppState& s() { return *mount.state; }
    Volume& v() { return mount.volume; }
    uint32_t sectorSize() const { return builder->SectorSize(); }

    VolumeMount mount;
    std::unique_ptr<VolumeBuilder> builder;
    std::shared_ptr<MemoryStorageProvider::File> file;
    std::vector<uint8_t> data;
    bool tableWhole = false;
};

TEST_P(VolumeLayoutTest, OpenReadsTheTableFromTheSourcesSectorZero) {
    EXPECT_TRUE(tableWhole);
    // The path opened last must be the mounted one, whether the source was chosen by drive index
    // or by image path.
    EXPECT_EQ(mount.storage.opened.back(), mount.path);
    // For a drive the state names the source by its index, and the path derived from that index
    // must end up in SourcePath.
    if (builder->IsDrive()) {
        EXPECT_EQ(s().SourcePath, mount.path);
    }
    const ZonariEntry a = TableEntry(v(), 0), b = TableEntry(v(), 1);
    EXPECT_EQ(a.Letter, 'A');
    EXPECT_EQ(a.StartCylinder, 1);
    EXPECT_EQ(a.CatSectors, 2);
    EXPECT_EQ(a.SizeSectors, 16);
    EXPECT_EQ(b.Letter, 'B');
    EXPECT_EQ(b.StartCylinder, 5);
    // Both layouts with 256-byte sectors carry the letters J and R in the table sector. On the
    // eight-bit drive they are found at the same buffer offset, because the odd device bytes have
    // been dropped by then.
    if (sectorSize() == 256) {
        EXPECT_EQ(v().SectorBuffer[kEightBitMarkOffset], 'J');
        EXPECT_EQ(v().SectorBuffer[kEightBitMarkOffset + 1], 'R');
    }
}

TEST_P(VolumeLayoutTest, ReadBringsTheLogicalSectorsOfTheFile) {
    // The filler 0xEE is neither the stored zero tail nor a likely match for the pattern, so bytes
    // that the read failed to deliver stand out.
    std::vector<uint8_t> got(3 * sectorSize(), 0xEE);
    // The file follows A's two catalogue sectors.
    EXPECT_TRUE(ReadVolumeSectors(v(), 4 + 2, 3, got.data()));
    // data is five bytes shorter than got, so this compares file content only and the next check
    // looks at the first byte behind it.
    EXPECT_TRUE(std::equal(data.begin(), data.end(), got.begin()));
    EXPECT_EQ(got[data.size()], 0);  // the sector's tail as stored
}

TEST_P(VolumeLayoutTest, WriteLandsAtTheSectorsBytePositionOnly) {
    const std::vector<uint8_t> before = file->bytes;
    const std::vector<uint8_t> sector = Pattern(sectorSize(), 0x80);
    // Sector 9 is the first one behind the file, whose data fill sectors 6 to 8, so the write
    // changes neither the catalogue nor the file.
    ASSERT_TRUE(WriteVolumeSector(v(), 9, sector.data()));
    const uint64_t at = DevicePosition(GetParam(), 9);
    // Equal size first: a write that made the source grow would otherwise send the loop below past
    // the end of before.
    ASSERT_EQ(file->bytes.size(), before.size());
    const bool eightBitDrive = GetParam() == Layout::EightBitDrive;
    // The span is counted in device bytes. A 256-byte logical sector still touches 512 of them on
    // an eight-bit drive, and the odd ones are expected to be zero rather than what stood there
    // before.
    const uint64_t span = eightBitDrive ? 512 : sectorSize();
    for (uint64_t i = 0; i < file->bytes.size(); ++i) {
        if (i < at || i >= at + span) {
            ASSERT_EQ(file->bytes[i], before[i]) << "byte " << i << " outside the sector";
        } else if (eightBitDrive) {
            // The 256 bytes stand in the even positions; the odd ones carry nothing.
            const uint64_t k = i - at;
            // Byte 3 of the sector is device byte 6, and device byte 7 must be 0.
            ASSERT_EQ(file->bytes[i], k % 2 ? 0 : sector[k / 2]) << "device byte " << k;
        } else {
            ASSERT_EQ(file->bytes[i], sector[i - at]);
        }
    }
    // Reading back through the volume shows that both directions agree on the position and on the
    // spreading of bytes, which the raw comparison alone does not tell.
    std::vector<uint8_t> back(sectorSize());
    EXPECT_TRUE(ReadVolumeSectors(v(), 9, 1, back.data()));
    EXPECT_EQ(back, sector);
}

TEST_P(VolumeLayoutTest, ReadPastTheEndClearsWhatDidNotCome) {
    // Logical sectors the source holds.
    const uint64_t sectors = GetParam() == Layout::EightBitDrive
                                 ? file->bytes.size() / 512
                                 : (file->bytes.size() - DevicePosition(GetParam(), 0)) / sectorSize();
    std::vector<uint8_t> got(3 * sectorSize(), 0xAA);
    // Only the first of the three sectors exists. The call must report failure even though that
    // one arrived, and still hand it over.
    EXPECT_FALSE(ReadVolumeSectors(v(), sectors - 1, 3, got.data()));
    // The last sector is read alone to learn its content, so the test need not know what the
    // builder stored there.
    std::vector<uint8_t> expected(sectorSize());
    ASSERT_TRUE(ReadVolumeSectors(v(), sectors - 1, 1, expected.data()));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), got.begin()));
    // The 0xAA filler must be gone from both sectors beyond the end. A caller that ignores the
    // result then sees zeros and not old buffer content.
    for (std::size_t i = sectorSize(); i < got.size(); ++i) ASSERT_EQ(got[i], 0) << "byte " << i;
}

TEST_P(VolumeLayoutTest, ReadThatFailsOrComesShortLeavesNoEarlierBytes) {
    // The file's three sectors as stored, and what a read of them must
    // leave when the source gives less: what came, zeros for the rest.
    std::vector<uint8_t> stored(3 * sectorSize(), 0);
    // The zeros behind the copied data match the tail that the builder leaves in the third sector.
    std::copy(data.begin(), data.end(), stored.begin());
    const bool eightBitDrive = GetParam() == Layout::EightBitDrive;
    struct Case {
        const char* what;
        bool fail;  // else the first call moves half of what it is asked
    };
    // In the failing case neither branch below applies, so expected stays all zeros for the three
    // sectors on every layout.
    for (const Case c : {Case{"fails", true}, Case{"comes short", false}}) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> expected(stored.size(), 0);
        // Half of the run is 768 bytes with 512-byte sectors and 384 with 256-byte ones, so the
        // cut falls in the middle of the second sector.
        if (!c.fail && !eightBitDrive) {
            // One read for the run: its first half came.
            std::copy_n(stored.begin(), stored.size() / 2, expected.begin());
        } else if (!c.fail) {
            // One device sector per logical sector: the first came half
            // (its first 128 even bytes), the others whole.
            expected = stored;
            // Half a device sector is 256 bytes, of which 128 are even positions. Logical bytes 0
            // to 127 are therefore kept, 128 to 255 are cleared, and the second and third sectors
            // stay as stored.
            std::fill_n(expected.begin() + 128, 128, 0);
        }
        std::vector<uint8_t> got(stored.size(), 0xAA);
        // The plan is replaced as a whole, so that a fault armed for one case cannot stay armed in
        // the next.
        mount.storage.faults = FaultPlan{};
        if (c.fail) mount.storage.faults.failAt = 1;
        else mount.storage.faults.shortAt = 1;
        EXPECT_FALSE(ReadVolumeSectors(v(), 6, 3, got.data()));
        mount.storage.faults = FaultPlan{};
        EXPECT_EQ(got, expected);
    }
}

TEST_P(VolumeLayoutTest, WriteThatIsRefusedSaysSo) {
    const std::vector<uint8_t> sector = Pattern(sectorSize(), 1);
    mount.storage.faults = FaultPlan{};
    mount.storage.faults.failAt = 1;
    EXPECT_FALSE(WriteVolumeSector(v(), 9, sector.data()));
    mount.storage.faults = FaultPlan{};
    // A write that moved just part of the sector counts as failed too, not as a smaller success.
    mount.storage.faults.shortAt = 1;
    EXPECT_FALSE(WriteVolumeSector(v(), 9, sector.data()));
    mount.storage.faults = FaultPlan{};
    std::vector<uint8_t> run(3 * sectorSize(), 5);
    // A drive with 256-byte sectors needs more than one call for the run. Striking the second call
    // shows that a failure in the middle is not hidden by the sectors around it.
    mount.storage.faults.shortAt = builder->IsDrive() && sectorSize() == 256 ? 2 : 1;
    EXPECT_FALSE(WriteVolumeSectors(v(), 9, 3, run.data()));
    mount.storage.faults = FaultPlan{};
    // The same run goes through once no fault is armed, so the refusals above came from the faults
    // and not from the position or the data.
    EXPECT_TRUE(WriteVolumeSectors(v(), 9, 3, run.data()));
}

TEST_P(VolumeLayoutTest, PositionBeyondSixtyFourBitsNeitherWrapsNorWrites) {
    const std::vector<uint8_t> before = file->bytes;
    // A sector whose byte position does not fit 64 bits.
    const uint64_t huge = UINT64_MAX / 128;
    // huge is 2^57 - 1. Times 256 that is 2^65 - 256 and times 512 it is 2^66 - 512, so both
    // strides overflow. A wrapped product would look like an ordinary position, which is why a
    // reserved value is returned.
    EXPECT_EQ(VolumeBytePosition(v(), huge), kNoVolumePosition);
    const std::vector<uint8_t> sector = Pattern(sectorSize(), 3);
    EXPECT_FALSE(WriteVolumeSector(v(), huge, sector.data()));
    // The whole vector is compared, so this also catches a source that grew.
    EXPECT_EQ(file->bytes, before);
    std::vector<uint8_t> got(sectorSize(), 0xAA);
    EXPECT_FALSE(ReadVolumeSectors(v(), huge, 1, got.data()));
    EXPECT_EQ(got, std::vector<uint8_t>(sectorSize(), 0));
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, VolumeLayoutTest, test::EveryLayout(), test::LayoutName);

TEST(EightBitDriveTest, OnlyEvenDeviceBytesCountAndSectorOneIsDeviceSectorOne) {
    VolumeBuilder b(Layout::EightBitDrive, 8, 1, 4);
    b.AddZonari(0, 1, 1, 4);
    // Sector 1 lies between the table in sector 0 and the zonari that starts at sector 4, so the
    // pattern overwrites neither. It has to be in place before Mount hands the source over.
    std::memcpy(b.Logical(1), Pattern(256, 9).data(), 256);
    VolumeMount m;
    auto f = m.Mount(b);
    // Noise on the odd lines of the bus, which an 8-bit interface never wires.
    for (std::size_t i = 1; i < f->bytes.size(); i += 2) f->bytes[i] = 0xFF;
    // The noise is already there at this point, so the table read, and not just later sector
    // reads, has to skip the odd bytes.
    ASSERT_TRUE(OpenVolume(m.volume, *m.state, m.services));
    EXPECT_EQ(TableEntry(m.volume, 0).Letter, 'A');
    EXPECT_EQ(TableEntry(m.volume, 0).SizeSectors, 4);
    std::vector<uint8_t> got(256);
    ASSERT_TRUE(ReadVolumeSectors(m.volume, 1, 1, got.data()));
    EXPECT_EQ(got, Pattern(256, 9));
    // Device sector 1 starts at byte 512 and logical byte j stands at 512 + 2 * j, so byte 3 is
    // found at 518.
    for (int j = 0; j < 256; ++j) ASSERT_EQ(f->bytes[512 + 2 * j], got[j]);
}

TEST(ZonariTableReadTest, Hdf256ImageTakesFiveHundredTwelveBytesAfterTheHeader) {
    VolumeBuilder b(Layout::Hdf256, 8, 1, 4);
    b.AddZonari(0, 1, 1, 4);
    std::memcpy(b.Logical(1), Pattern(256, 4).data(), 256);
    VolumeMount m;
    m.Mount(b);
    ASSERT_TRUE(OpenVolume(m.volume, *m.state, m.services));
    // With 256-byte sectors the table read fills SectorBuffer with logical sectors 0 and 1
    // together, so the second half must hold the pattern put into sector 1.
    const std::vector<uint8_t> second(m.volume.SectorBuffer.begin() + 256,
                                      m.volume.SectorBuffer.begin() + 512);
    EXPECT_EQ(second, Pattern(256, 4));
}

TEST(ZonariTableReadTest, ShortSourceGivesZerosAndSaysSo) {
    VolumeMount m;
    // The source ends 100 bytes after its 128-byte header, well inside the first sector.
    m.storage.Put("tiny.hdf", std::vector<uint8_t>(128 + 100, 0x41));
    m.state->SourceIndex = kSourceImage;
    m.state->SourcePath = "tiny.hdf";
    m.state->ImageFormat = kFormatHdf;
    // The buffer is dirtied first. Without that, the zeros expected from byte 100 on could simply
    // be its initial content.
    std::fill(m.volume.SectorBuffer.begin(), m.volume.SectorBuffer.end(), 0xAA);
    bool whole = true;
    // A short table does not stop the opening. The flag is the one sign of it here, and it starts
    // as true so that the call has to clear it.
    ASSERT_TRUE(OpenVolume(m.volume, *m.state, m.services, {OpenMode::ReadWrite, &whole}));
    EXPECT_FALSE(whole);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(m.volume.SectorBuffer[i], 0x41);
    for (int i = 100; i < 512; ++i) ASSERT_EQ(m.volume.SectorBuffer[i], 0) << i;
}

TEST(VolumeOpenTest, SourceThatCannotBeOpenedLeavesNothingOpen) {
    VolumeMount m;
    m.state->SourceIndex = 4;  // no drive 4
    EXPECT_FALSE(OpenVolume(m.volume, *m.state, m.services));
    EXPECT_EQ(m.volume.VolumeHandle, nullptr);
    // The path is derived from the index before the open is tried, so it names the drive that
    // failed.
    EXPECT_EQ(m.state->SourcePath, "\\\\.\\PhysicalDrive4");
    // Opened without options, an image that cannot be written is refused rather than opened for
    // reading alone.
    auto ro = m.storage.Put("ro.img", std::vector<uint8_t>(1024));
    ro->readOnly = true;
    m.state->SourceIndex = kSourceImage;
    m.state->SourcePath = "ro.img";
    EXPECT_FALSE(OpenVolume(m.volume, *m.state, m.services));
}

// A volume that was never opened uses 512-byte sectors, since two sectors clear all 1024 bytes
// here. Asking for zero sectors succeeds even without a handle, because nothing asked for is
// missing.
TEST(VolumeWithoutHandleTest, ReadsClearAndWritesFail) {
    Volume v;
    std::vector<uint8_t> buf(1024, 0xAA);
    EXPECT_FALSE(ReadVolumeSectors(v, 0, 2, buf.data()));
    EXPECT_EQ(buf, std::vector<uint8_t>(1024, 0));
    EXPECT_FALSE(WriteVolumeSector(v, 0, buf.data()));
    EXPECT_TRUE(ReadVolumeSectors(v, 0, 0, buf.data()));
}

}  // namespace
}  // namespace zxft
