// Writes kept in memory in front of a medium: every read must give what the
// medium would hold had the writes reached it, and the medium must keep
// every byte it had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/OverlayStorage.h"
#include "platform/headless/MemoryStorage.h"

namespace zxft {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Pattern(std::size_t n, uint8_t seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

struct Write {
    uint64_t offset;
    std::size_t length;
};

TEST(OverlayStorage, ReadsGiveWhatTheWritesWouldHaveLeftAndTheMediumKeepsItsBytes) {
    constexpr std::size_t kMedium = 20000;   // not a whole number of pages
    struct Case {
        const char* what;
        bool drive;
        std::vector<Write> writes;
    };
    const Case cases[] = {
        {"one sector inside a page", false, {{512, 512}}},
        {"a run over page edges, not aligned", false, {{4000, 9000}}},
        {"writes over writes", false, {{100, 50}, {120, 5000}, {130, 10}}},
        {"the medium's last partial page", false, {{19990, 10}}},
        {"the header before the first page", false, {{0, 100}, {120, 200}}},
        // A file grows: the gap up to the write reads as zeros.
        {"past the end of an image file", false, {{19000, 2000}, {30000, 100}}},
        // A drive takes only what lies before its end.
        {"past the end of a drive", true, {{19900, 500}, {25000, 10}}},
    };
    // Pages of the default size, and of the sectors of an HDF and an HDF256
    // image behind their 128-byte header.
    const std::pair<uint64_t, std::size_t> pagings[] = {{0, 4096}, {128, 512}, {128, 256}};
    for (const auto& [origin, pageSize] : pagings)
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", pages of " + std::to_string(pageSize) + " from " + std::to_string(origin));
        MemoryStorageProvider provider;
        const Bytes original = Pattern(kMedium, 3);
        provider.Put("m", original, c.drive);
        OverlayStorage overlay(provider.Open("m", OpenMode::Read).Take(), c.drive, origin, pageSize);
        Bytes model = original;   // the medium as the writes would leave it
        uint8_t seed = 50;
        for (const Write& w : c.writes) {
            const Bytes data = Pattern(w.length, seed += 11);
            const IoResult r = overlay.WriteAt(w.offset, data.data(), data.size());
            std::size_t taken = data.size();
            if (c.drive) taken = w.offset >= kMedium ? 0 : std::min<std::size_t>(data.size(), kMedium - w.offset);
            EXPECT_EQ(r.bytes, taken);
            EXPECT_EQ(r.Ok(), taken == data.size());
            if (model.size() < w.offset + taken) model.resize(w.offset + taken, 0);
            std::copy_n(data.begin(), taken, model.begin() + static_cast<std::ptrdiff_t>(w.offset));
        }
        EXPECT_TRUE(overlay.Flush().Ok());
        ASSERT_EQ(overlay.Size().bytes, model.size());
        // Whole, and in pieces that start and end anywhere.
        Bytes got(model.size());
        ASSERT_TRUE(overlay.ReadAt(0, got.data(), got.size()).Ok());
        EXPECT_EQ(got, model);
        for (const auto& [at, n] : {std::pair<uint64_t, std::size_t>{1, 4095}, {4095, 2}, {8191, 8195}}) {
            Bytes piece(n);
            ASSERT_TRUE(overlay.ReadAt(at, piece.data(), n).Ok());
            EXPECT_TRUE(std::equal(piece.begin(), piece.end(), model.begin() + static_cast<std::ptrdiff_t>(at)));
        }
        // Past the end nothing comes, as from the medium.
        Bytes tail(100);
        const IoResult past = overlay.ReadAt(model.size() - 40, tail.data(), tail.size());
        EXPECT_EQ(past.status, IoStatus::EndOfMedium);
        EXPECT_EQ(past.bytes, 40u);
        EXPECT_EQ(provider.Get("m")->bytes, original);
    }
}

TEST(OverlayStorage, AMediumThatFailsToReadFailsTheReadAndTheWriteThatNeedsIt) {
    MemoryStorageProvider provider;
    provider.Put("m", Pattern(16384, 1));
    provider.faults.bad.push_back({.path = "m", .from = 8192, .to = 8200});
    OverlayStorage overlay(provider.Open("m", OpenMode::Read).Take(), false);
    Bytes b(600);
    EXPECT_TRUE(overlay.ReadAt(0, b.data(), b.size()).Ok());
    const IoResult read = overlay.ReadAt(8000, b.data(), b.size());
    EXPECT_TRUE(read.Failed());
    EXPECT_FALSE(read.cause.empty());
    // A write of part of a page must read the rest of it first.
    const IoResult partial = overlay.WriteAt(8300, b.data(), 10);
    EXPECT_TRUE(partial.Failed());
    // A page away from the bad place takes the write.
    EXPECT_TRUE(overlay.WriteAt(100, b.data(), 10).Ok());

    // A sector written whole is kept without a read of the medium under it,
    // as the write itself would make none.
    OverlayStorage sectors(provider.Open("m", OpenMode::Read).Take(), false, 0, 512);
    const Bytes sector = Pattern(512, 77);
    EXPECT_TRUE(sectors.WriteAt(8192, sector.data(), sector.size()).Ok());
    Bytes back(512);
    EXPECT_TRUE(sectors.ReadAt(8192, back.data(), back.size()).Ok());
    EXPECT_EQ(back, sector);
    EXPECT_TRUE(sectors.WriteAt(8200, sector.data(), 10).Ok());   // in that sector now
    EXPECT_TRUE(sectors.WriteAt(8192 + 512, sector.data(), 10).Ok());
}

// A drive that answers reads but not the question of its length.
class NoLengthDrive : public Storage {
public:
    explicit NoLengthDrive(Bytes& bytes) : bytes_(bytes) {}
    IoResult ReadAt(uint64_t offset, void* buffer, std::size_t n) override {
        const std::size_t there = offset >= bytes_.size() ? 0 : std::min<std::size_t>(n, bytes_.size() - offset);
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), there, static_cast<uint8_t*>(buffer));
        return there == n ? IoResult::Moved(n) : IoResult::Ended(there);
    }
    IoResult WriteAt(uint64_t, const void*, std::size_t) override { return IoResult::Refused(0, "read only"); }
    IoResult Size() override { return IoResult::Refused(0, "Inappropriate ioctl for device"); }

private:
    Bytes& bytes_;
};

TEST(OverlayStorage, AMediumThatDoesNotTellItsLengthIsReadAsFarAsItGives) {
    Bytes medium = Pattern(8192, 9);
    const Bytes original = medium;
    OverlayStorage overlay(std::make_unique<NoLengthDrive>(medium), true, 0, 512);
    EXPECT_TRUE(overlay.Size().Failed());
    const Bytes data = Pattern(700, 40);
    ASSERT_TRUE(overlay.WriteAt(1000, data.data(), data.size()).Ok());
    Bytes model = original;
    std::copy(data.begin(), data.end(), model.begin() + 1000);
    Bytes got(model.size());
    ASSERT_TRUE(overlay.ReadAt(0, got.data(), got.size()).Ok());
    EXPECT_EQ(got, model);
    Bytes past(100);
    EXPECT_EQ(overlay.ReadAt(8150, past.data(), past.size()).bytes, 42u);
    EXPECT_EQ(medium, original);
}

TEST(OverlayStorage, AWriteNoFileCanReachIsRefused) {
    MemoryStorageProvider provider;
    provider.Put("m", Pattern(1024, 1));
    OverlayStorage overlay(provider.Open("m", OpenMode::Read).Take(), false);
    uint8_t b[16] = {};
    EXPECT_TRUE(overlay.WriteAt(UINT64_MAX - 4, b, sizeof b).Failed());
    EXPECT_EQ(overlay.Size().bytes, 1024u);
}

}  // namespace
}  // namespace zxft
