// The sectors a volume uses, and the transfers that move only those: each
// layout's ranges from its table and NextFree, the refusal of media that are
// no sound volume, a read that leaves the rest a hole, a write that leaves
// the drive's other sectors as they were, and runs of zero sectors left as
// holes by a full read.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "common/Bytes.h"
#include "drives/Transfer.h"
#include "platform/headless/MemoryStorage.h"
#include "tests/support/TransferSupport.h"
#include "tests/support/VolumeBuilder.h"
#include "tests/support/VolumeMount.h"
#include "zonari/UsedSectors.h"

namespace zxft {
namespace {

using test::Layout;
using test::PatternedSectors;
using test::RecordingFeedback;
using test::VolumeBuilder;

// Zonari A empty, B with two files, C with one: the zonaris lie 4 cylinders
// (32 sectors) apart from cylinder 1 under the geometry 1 head x 8 sectors.
VolumeBuilder ThreeZonaris(Layout layout) {
    VolumeBuilder b(layout, 200, 1, 8);
    b.AddZonari(0, 1, 2, 32);
    b.AddZonari(1, 5, 2, 32);
    b.AddZonari(2, 9, 1, 32);
    b.AddFile(1, "one", 3, std::vector<uint8_t>(700, 0x11));
    b.AddFile(1, "two", 3, std::vector<uint8_t>(300, 0x22));
    b.AddFile(2, "three", 3, std::vector<uint8_t>(10, 0x33));
    return b;
}

TEST(UsedSectors, TableCataloguesAndFilesOfEachLayout) {
    for (Layout layout : {Layout::Raw, Layout::Hdf, Layout::Hdf256, Layout::EightBitDrive,
                          Layout::Drive512}) {
        SCOPED_TRACE(static_cast<int>(layout));
        const VolumeBuilder b = ThreeZonaris(layout);
        test::VolumeMount m;
        m.Mount(b);
        const VolumeUse use = UsedSectorsOfSource(*m.state, m.services);
        ASSERT_FALSE(use.refusal) << *use.refusal;
        VolumeBuilder nb = ThreeZonaris(layout);
        const uint32_t ss = b.SectorSize();
        // B: catalogue 2, then 700 and 300 bytes in whole sectors.
        const uint64_t bUsed = 2 + (700 + ss - 1) / ss + (300 + ss - 1) / ss;
        const SectorRanges want{{0, 3}, {8, 2}, {40, bUsed}, {72, 2}};
        EXPECT_EQ(use.ranges, want);
        EXPECT_EQ(nb.Header(1).NextFree, bUsed);
        // A drive's sectors are its device sectors, also on an 8-bit drive.
        EXPECT_EQ(use.sectorBytes, test::IsDriveLayout(layout) ? 512u : ss);
        EXPECT_EQ(use.UsedBytes(), (3 + 2 + bUsed + 2) * use.sectorBytes);
    }
}

TEST(UsedSectors, RefusesWhatIsNoSoundVolume) {
    struct Case { const char* medium; const char* words; };
    for (const Case c : {Case{"DOS mbr", "found a PC master boot record"},
                         Case{"PLUSIDEDOS      ", "found an IDEDOS partition table"},
                         Case{"", "found no volume"}})
        EXPECT_EQ(NotAVolume(c.medium).value_or("(a volume)"), c.words) << c.medium;
    EXPECT_FALSE(NotAVolume("Zonari DoS 8-bit"));

    // Damage in a table entry and in a catalogue header: what is wrong is named.
    VolumeBuilder b = ThreeZonaris(Layout::Raw);
    CatHeader h = b.Header(1);
    h.NextFree = 1;
    b.SetHeader(1, h);
    test::VolumeMount m;
    m.Mount(b);
    VolumeUse use = UsedSectorsOfSource(*m.state, m.services);
    ASSERT_TRUE(use.refusal);
    EXPECT_NE(use.refusal->find("zonari B"), std::string::npos) << *use.refusal;
    EXPECT_TRUE(use.ranges.empty());

    VolumeBuilder past = ThreeZonaris(Layout::Raw);
    past.AddZonari(3, 60000, 1, 32);  // far past the image's end
    test::VolumeMount m2;
    m2.Mount(past);
    use = UsedSectorsOfSource(*m2.state, m2.services);
    ASSERT_TRUE(use.refusal);
    EXPECT_NE(use.refusal->find("zonari D"), std::string::npos) << *use.refusal;
}

TEST(SectorRanges, MergedAndClippedToATransfer) {
    EXPECT_EQ(MergeRanges({{10, 5}, {0, 3}, {3, 2}, {12, 10}, {40, 0}}),
              (SectorRanges{{0, 5}, {10, 12}}));
    EXPECT_EQ(RangesWithin({{0, 5}, {10, 12}}, 4, 10), (SectorRanges{{0, 1}, {6, 4}}));
    EXPECT_TRUE(RangesWithin({{0, 5}}, 5, 10).empty());
}

const std::string kDrive = "\\\\.\\PhysicalDrive3";

class RangeTransfers : public ::testing::Test, public test::TransferWorld {
protected:
    RangeTransfers() {
        s.SourceIndex = 3;
        s.Cylinders = 10;
        s.Heads = 1;
        s.SectorsPerTrack = 8;
        mem.lengthens = true;
    }
    void PutDrive(std::vector<uint8_t> bytes) {
        s.DriveByteLengths[3] = bytes.size();
        s.DriveSectorCounts[3] = static_cast<uint32_t>(bytes.size() / 512);
        mem.Put(kDrive, std::move(bytes), true);
    }
    // The source is told ahead what comes next, and never a gap: every read
    // of the ranges after the first was named before it was asked, and all
    // that was named lies inside them. Forgets what was named.
    // path: the source, whose sector 0 lies at byte origin, of unit bytes a sector.
    void ExpectNamedAhead(const SectorRanges& only, const std::string& path = kDrive,
                          uint64_t origin = 0, uint64_t unit = 512) {
        const auto inside = [&](uint64_t from, uint64_t to) {
            return std::any_of(only.begin(), only.end(), [&](const SectorRange& x) {
                return from >= origin + x.first * unit && to <= origin + x.End() * unit;
            });
        };
        ASSERT_FALSE(counted.named.empty());
        for (const auto& n : counted.named) {
            EXPECT_EQ(n.path, path);
            EXPECT_TRUE(inside(n.offset, n.offset + n.bytes)) << "named " << n.offset << " +" << n.bytes;
        }
        bool first = true;
        for (std::size_t i = 0; i < counted.reads.size(); ++i) {
            const auto& rd = counted.reads[i];
            // The image's header is read before the transfer, to know it.
            if (rd.path != path || !inside(rd.offset, rd.offset + rd.bytes)) continue;
            if (std::exchange(first, false)) continue;
            for (uint64_t at = rd.offset; at < rd.offset + rd.bytes; at += unit)
                EXPECT_TRUE(std::any_of(counted.named.begin(), counted.named.end(), [&](const auto& n) {
                    return n.readsBefore <= i && at >= n.offset && at < n.offset + n.bytes;
                })) << "byte " << at << " was read unnamed";
        }
        counted.named.clear();
    }
    uint64_t BytesWritten(const std::string& path) const {
        uint64_t n = 0;
        for (const auto& [p, bytes] : counted.writes) n += p == path ? bytes : 0;
        return n;
    }
    RecordingFeedback fb;
};

TEST_F(RangeTransfers, ReadOfRangesLeavesTheRestAHoleOrZeros) {
    const auto drive = PatternedSectors(64);
    const SectorRanges only{{2, 3}, {20, 10}, {60, 4}};
    for (bool lengthens : {true, false}) {
        for (uint32_t block : {1u, 7u}) {
            SCOPED_TRACE(std::to_string(lengthens) + " block " + std::to_string(block));
            mem.lengthens = lengthens;
            counted.writes.clear();
            counted.reads.clear();
            PutDrive(drive);
            s.StartSector = 0;
            s.SectorCount = 64;
            s.ImageFormat = kFormatRaw;
            const TransferResult r = ReadDriveToImage(s, svc, "out.raw", fb, {block, &only});
            EXPECT_EQ(r.end, TransferEnd::Complete);
            EXPECT_TRUE(r.usedOnly);
            EXPECT_EQ(r.sectors, 17u);
            EXPECT_EQ(r.requested, 17u);
            EXPECT_EQ(r.span, 64u);
            const auto file = File("out.raw");
            ASSERT_EQ(file.size(), drive.size());
            for (uint64_t k = 0; k < 64; ++k) {
                const bool used = std::any_of(only.begin(), only.end(), [&](const SectorRange& x) {
                    return k >= x.first && k < x.End();
                });
                const auto at = file.begin() + static_cast<std::ptrdiff_t>(k * 512);
                const bool same = std::equal(at, at + 512, drive.begin() + static_cast<std::ptrdiff_t>(k * 512));
                const bool zero = std::all_of(at, at + 512, [](uint8_t x) { return x == 0; });
                EXPECT_TRUE(used ? same : zero) << "sector " << k;
            }
            // Where the file can have holes only the used sectors are written;
            // the gaps are never read from the drive.
            if (lengthens) EXPECT_EQ(BytesWritten("out.raw"), 17u * 512);
            for (const auto& rd : counted.reads)
                if (rd.path == kDrive)
                    EXPECT_TRUE(std::any_of(only.begin(), only.end(), [&](const SectorRange& x) {
                        return rd.offset >= x.first * 512 && rd.offset + rd.bytes <= x.End() * 512;
                    })) << rd.offset;
            ExpectNamedAhead(only);
        }
    }
}

// Ranges longer than a request: each request is named while the one before
// it is read, across the ends of the ranges, and the image is the same.
TEST_F(RangeTransfers, ReadOfLongRangesNamesEachRequestAhead) {
    const auto drive = PatternedSectors(8000);
    const SectorRanges only{{2, 3000}, {5000, 10}, {5011, 1}, {7000, 1000}};
    for (uint32_t block : {1u, 2048u}) {
        SCOPED_TRACE("block " + std::to_string(block));
        counted.reads.clear();
        PutDrive(drive);
        s.StartSector = 0;
        s.SectorCount = 8000;
        s.ImageFormat = kFormatRaw;
        const TransferResult r = ReadDriveToImage(s, svc, "out.raw", fb, {block, &only});
        EXPECT_EQ(r.end, TransferEnd::Complete);
        EXPECT_EQ(r.sectors, 3000u + 10 + 1 + 1000);
        const auto file = File("out.raw");
        ASSERT_EQ(file.size(), drive.size());
        for (const SectorRange& x : only)
            EXPECT_TRUE(std::equal(file.begin() + static_cast<std::ptrdiff_t>(x.first * 512),
                                   file.begin() + static_cast<std::ptrdiff_t>(x.End() * 512),
                                   drive.begin() + static_cast<std::ptrdiff_t>(x.first * 512)));
        ExpectNamedAhead(only);
    }
}

TEST_F(RangeTransfers, ReadOfRangesFromAStartSector) {
    PutDrive(PatternedSectors(64));
    const SectorRanges only{{0, 3}, {20, 10}};
    s.StartSector = 25;
    s.SectorCount = 20;
    s.ImageFormat = kFormatRaw;
    const TransferResult r = ReadDriveToImage(s, svc, "out.raw", fb, {64, &only});
    EXPECT_EQ(r.sectors, 5u);
    const auto file = File("out.raw");
    ASSERT_EQ(file.size(), 20u * 512);
    const auto drive = PatternedSectors(64);
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + 5 * 512, drive.begin() + 25 * 512));
    EXPECT_TRUE(std::all_of(file.begin() + 5 * 512, file.end(), [](uint8_t x) { return x == 0; }));
}

TEST_F(RangeTransfers, WriteOfRangesKeepsTheDrivesOtherSectors) {
    for (bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "HDF256" : "RAW");
        PutDrive(std::vector<uint8_t>(64 * 512, 0xEE));
        const uint32_t ss = packed ? 256 : 512;
        const auto image = PatternedSectors(40, ss, 7);
        mem.Put("in.img", packed ? test::HdfImageOf(true, image) : image);
        s.ImageFormat = packed ? kFormatHdf256 : kFormatRaw;
        s.StartSector = 4;
        s.SectorCount = 0xFFFFFFFFu;
        const SectorRanges only{{0, 3}, {10, 5}};
        counted.reads.clear();
        const TransferResult r = WriteImageToDrive(s, svc, "in.img", fb, {16, &only});
        EXPECT_EQ(r.end, TransferEnd::Complete);
        EXPECT_EQ(r.sectors, 8u);
        EXPECT_EQ(r.span, 40u);
        ExpectNamedAhead(only, "in.img", packed ? File("in.img").size() - image.size() : 0, ss);
        const auto drive = File(kDrive);
        for (uint64_t k = 0; k < 64; ++k) {
            const bool used = (k >= 4 && k < 7) || (k >= 14 && k < 19);
            const auto at = drive.begin() + static_cast<std::ptrdiff_t>(k * 512);
            if (!used) {
                EXPECT_TRUE(std::all_of(at, at + 512, [](uint8_t x) { return x == 0xEE; })) << k;
            } else {
                std::vector<uint8_t> want(image.begin() + static_cast<std::ptrdiff_t>((k - 4) * ss),
                                          image.begin() + static_cast<std::ptrdiff_t>((k - 3) * ss));
                if (packed) want = test::Spread(want);
                EXPECT_TRUE(std::equal(want.begin(), want.end(), at)) << k;
            }
        }
        // Verify compares the used sectors only: the 0xEE ones do not count.
        const VerifyResult v = VerifyImageOnDrive(s, svc, "in.img", r.span, fb, {16, &only});
        EXPECT_TRUE(v.ok);
        EXPECT_EQ(v.sectorsVerified, 8u);
    }
}

TEST_F(RangeTransfers, FullReadLeavesRunsOfZeroSectorsAsHoles) {
    auto drive = PatternedSectors(64);
    std::fill(drive.begin() + 10 * 512, drive.begin() + 50 * 512, 0);  // 40 empty sectors
    std::fill(drive.begin() + 60 * 512, drive.end(), 0);               // and the last 4
    for (int32_t format : {kFormatRaw, kFormatHdf}) {
        SCOPED_TRACE(format);
        counted.writes.clear();
        PutDrive(drive);
        s.StartSector = 0;
        s.SectorCount = 64;
        s.ImageFormat = format;
        const TransferResult r = ReadDriveToImage(s, svc, "out.img", fb, {16});
        EXPECT_EQ(r.end, TransferEnd::Complete);
        EXPECT_FALSE(r.usedOnly);
        EXPECT_EQ(r.sectors, 64u);
        EXPECT_EQ(r.bytes, 64u * 512);
        const uint32_t header = format == kFormatHdf ? 128 : 0;
        const auto file = File("out.img");
        ASSERT_EQ(file.size(), header + drive.size());
        EXPECT_TRUE(std::equal(drive.begin(), drive.end(), file.begin() + header));
        EXPECT_EQ(BytesWritten("out.img"), header + 20u * 512);
    }
}

// A write --used cut after any of its writes onto a drive that held another
// volume of the same layout: every zonari whose new catalogue header reached
// the drive holds the new catalogue and all the new files; the cut after
// the last write is the new volume, the cut before the first the old.
TEST_F(RangeTransfers, WriteCutAfterAnyWriteLeavesEachReachedZonariWhole) {
    for (const auto [drive, image] : {std::pair{Layout::Drive512, Layout::Raw},
                                      std::pair{Layout::EightBitDrive, Layout::Hdf256}}) {
        SCOPED_TRACE(static_cast<int>(image));
        // Zonaris of 8192 sectors, the new ones holding more than one
        // request (2048 sectors) of files: a request cut short would leave a
        // new header over old data.
        auto make = [&](Layout layout, uint8_t seed) {
            VolumeBuilder b(layout, 3 * 8192 + 64, 1, 8);
            for (int z = 0; z < 3; ++z) b.AddZonari(z, static_cast<uint16_t>(1 + 1024 * z), 4, 8192);
            for (int z = 0; z < 3; ++z)
                for (int f = 0; f < (seed == 1 ? 2 : 27 + 2 * z); ++f)
                    b.AddFile(z, "f" + std::to_string(f), 3,
                              std::vector<uint8_t>(40000 + seed, static_cast<uint8_t>(seed + f)));
            return b;
        };
        const std::vector<uint8_t> old = make(drive, 1).Bytes();
        mem.Put("new.img", make(image, 2).Bytes());
        PutDrive(old);
        AppState source = s;
        source.SourceIndex = kSourceImage;
        source.SourcePath = "new.img";
        source.ImageFormat = test::ImageFormatOf(image);
        const VolumeUse use = UsedSectorsOfSource(source, svc);
        ASSERT_FALSE(use.refusal) << *use.refusal;
        s.ImageFormat = source.ImageFormat;
        s.StartSector = 0;
        s.SectorCount = 0xFFFFFFFFu;
        mem.journaling = true;
        mem.journal.clear();
        TransferOptions opt{4, &use.ranges, &use.writePhases};
        const TransferResult r = WriteImageToDrive(s, svc, "new.img", fb, opt);
        mem.journaling = false;
        ASSERT_EQ(r.end, TransferEnd::Complete);
        std::vector<const StorageRecord*> writes;
        for (const StorageRecord& w : mem.journal)
            if (w.path == kDrive && w.kind == StorageRecord::Kind::Write) writes.push_back(&w);
        ASSERT_GT(writes.size(), 4u);
        auto cut = [&](std::size_t n) {
            std::vector<uint8_t> d = old;
            for (std::size_t k = 0; k < n; ++k)
                std::copy(writes[k]->bytes.begin(), writes[k]->bytes.end(),
                          d.begin() + static_cast<std::ptrdiff_t>(writes[k]->offset));
            return d;
        };
        const std::vector<uint8_t> final = cut(writes.size());
        EXPECT_EQ(final, File(kDrive));
        auto sectors = [](const std::vector<uint8_t>& d, uint64_t first, uint64_t n) {
            return std::vector<uint8_t>(d.begin() + static_cast<std::ptrdiff_t>(first * 512),
                                        d.begin() + static_cast<std::ptrdiff_t>((first + n) * 512));
        };
        for (std::size_t n = 0; n <= writes.size(); ++n) {
            const std::vector<uint8_t> d = cut(n);
            for (int z = 0; z < 3; ++z) {
                const uint64_t first = 8 + 8192 * static_cast<uint64_t>(z);
                if (sectors(d, first, 1) != sectors(final, first, 1) ||
                    sectors(old, first, 1) == sectors(final, first, 1))
                    continue;  // its new header has not been written
                // NextFree: bytes 0 and 1 of the logical sector (0 and 2 on the 8-bit drive).
                const uint8_t* h = final.data() + first * 512;
                const uint16_t nextFree =
                    drive == Layout::EightBitDrive ? static_cast<uint16_t>(h[0] | h[2] << 8) : GetLe16(h);
                EXPECT_EQ(sectors(d, first, nextFree), sectors(final, first, nextFree))
                    << "zonari " << z << " after write " << n;
            }
        }
    }
}

}  // namespace
}  // namespace zxft
