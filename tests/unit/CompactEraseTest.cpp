// Erase with the gap closed: the files after the erased one move down,
// keep their data and order, NextFree drops by the sectors freed, and a
// zonari without the room for the move is refused before anything is
// written.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "outcomes/Outcomes.h"
#include "tests/support/FilesFixture.h"
#include "tests/support/VolumeInvariants.h"
#include "zonari/Catalogue.h"
#include "zonari/CompactErase.h"
#include "zonari/VolumeCheck.h"

namespace zxft {
namespace {

using test::Bytes;
using test::FilesWorld;
using test::Layout;
using test::Pattern;

constexpr int kB = 1;

std::string Trimmed(const std::string& padded) {
    std::string n = padded;
    while (!n.empty() && n.back() == ' ') n.pop_back();
    return n;
}

// The files of zonari B in slot order: name and data.
std::vector<std::pair<std::string, Bytes>> FilesOfB(FilesWorld& w) {
    std::vector<std::pair<std::string, Bytes>> out;
    const test::MediumLayout m = test::MediumLayout::Of(w.volume, *w.state);
    for (const test::ListedFile& f : test::CheckVolume(w.VolumeBytes(), m).files)
        if (f.zonari == kB) out.emplace_back(Trimmed(f.name), f.data);
    return out;
}

struct Case {
    const char* what;
    std::vector<uint32_t> sizes;   // bytes of the files of zonari B, in order
    uint32_t freeSectors;          // left after them (the zonari ends there)
    std::vector<int> erase;        // slots, as the command line picks them: the last first
    bool refused;
};

TEST(CompactErase, FilesAfterTheErasedOneMoveDown) {
    // Zonari B: 4 cylinders of 64 sectors, 4 of them catalogue.
    const Case cases[] = {
        {"first of three", {3000, 700, 1200}, 50, {0}, false},
        {"middle of three", {3000, 700, 1200}, 50, {1}, false},
        {"last of three", {3000, 700, 1200}, 50, {2}, false},
        {"several at once", {600, 5000, 100, 2000, 0, 900}, 40, {4, 3, 1}, false},
        {"nearly full: room for what moves", {512 * 20, 512 * 5, 512 * 10}, 15, {0}, false},
        {"nearly full: no room for what moves", {512 * 20, 512 * 5, 512 * 10}, 14, {0}, true},
        {"full: the last goes without room", {512 * 20, 512 * 100, 512 * 100}, 0, {2}, false},
        {"full: the first is refused", {512 * 20, 512 * 100, 512 * 100}, 0, {0}, true},
    };
    for (const Layout layout : {Layout::Raw, Layout::Hdf, Layout::Hdf256, Layout::EightBitDrive}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << ", layout " << static_cast<int>(layout));
            FilesWorld w(layout, 4, 4, 64);
            const uint32_t ss = w.builder.SectorSize();
            // An 8-bit volume has sectors of half the size: twice as many for the same bytes.
            std::vector<std::pair<std::string, Bytes>> want;
            uint32_t used = 4;
            for (std::size_t i = 0; i < c.sizes.size(); ++i) {
                const uint32_t bytes = c.sizes[i] * ss / 512;
                const std::string name = "b" + std::to_string(i);
                w.builder.AddFile(kB, name, 3, Pattern(bytes, static_cast<uint8_t>(i + 1)));
                want.emplace_back(name, Pattern(bytes, static_cast<uint8_t>(i + 1)));
                used += (bytes + ss - 1) / ss;
            }
            CatHeader h = w.builder.Header(kB);
            const uint32_t room = c.freeSectors;   // sectors, on either size of sector
            ASSERT_LE(used + room, h.SizeSectors);
            ASSERT_EQ(h.NextFree, used);
            h.SizeSectors = static_cast<uint16_t>(used + room);
            w.builder.SetHeader(kB, h);
            ZonariEntry t = ReadZonariEntry(w.builder.Logical(0), w.builder.EntrySize(), kB);
            t.SizeSectors = h.SizeSectors;
            WriteZonariEntry(w.builder.Logical(0), w.builder.EntrySize(), kB, t);
            w.builder.CopyTable();
            w.Open();
            const uint32_t before = h.NextFree;
            const Bytes original = w.VolumeBytes();
            uint32_t freed = 0;
            for (const int slot : c.erase) {
                const EraseStep step = CompactErase(w.volume, w.Geometry(), SelectionItem{slot, kB});
                if (c.refused) {
                    EXPECT_EQ(step.outcome, EraseOutcome::NoRoom);
                    EXPECT_EQ(w.VolumeBytes(), original);
                    EXPECT_GT(step.neededSectors, step.freeSectors);
                    continue;
                }
                ASSERT_EQ(step.outcome, EraseOutcome::Erased);
                freed += (static_cast<uint32_t>(want[slot].second.size()) + ss - 1) / ss;
                want.erase(want.begin() + slot);
            }
            EXPECT_EQ(FilesOfB(w), want);
            EXPECT_EQ(w.Header(kB).NextFree, c.refused ? before : used - freed);
            const VolumeCheckResult r = CheckWholeVolume(w.volume, w.Geometry());
            EXPECT_TRUE(r.Sound()) << (r.faults.empty() ? "" : CheckFaultText(r.faults[0], false, false));
            EXPECT_EQ(r.leakedSectors, 0u);
        }
    }
}

// Bytes behind the end of the list are no file: "erasing" one would clear
// the last real entry on its way.
TEST(CompactErase, ASlotBehindTheListIsNoFile) {
    FilesWorld w(Layout::Raw, 4, 4, 64);
    w.builder.AddFile(kB, "first", 3, Pattern(512));
    w.builder.AddFile(kB, "second", 3, Pattern(512));
    const uint64_t leftover = w.builder.FirstSector(kB) + 1;
    w.builder.Logical(leftover)[3 * 32 + cat_entry::Name] = 'x';   // slot 3, behind the empty slot 2
    w.Open();
    const Bytes original = w.VolumeBytes();
    EXPECT_EQ(CompactErase(w.volume, w.Geometry(), SelectionItem{3, kB}).outcome,
              EraseOutcome::NotInCatalogue);
    EXPECT_EQ(w.VolumeBytes(), original);
}

TEST(CompactErase, RefusalSaysHowMuchRoomIsNeeded) {
    FilesWorld w(Layout::Raw, 4, 4, 64);
    w.builder.AddFile(kB, "first", 3, Pattern(512));
    w.builder.AddFile(kB, "second", 3, Pattern(512 * 30));
    CatHeader h = w.builder.Header(kB);
    h.NextFree = static_cast<uint16_t>(h.SizeSectors - 7);
    w.builder.SetHeader(kB, h);
    w.Open();
    const SelectionItem pick{0, kB};
    const EraseStep step = CompactErase(w.volume, w.Geometry(), pick);
    ASSERT_EQ(step.outcome, EraseOutcome::NoRoom);
    const Outcome o = EraseStepOutcome(*w.state, step, pick);
    ASSERT_EQ(o.notices.size(), 1u);
    EXPECT_EQ(o.notices[0].text, "zonari B: moving the files after first down needs 15 KB of free room, "
                                 "the zonari has 4 KB; nothing was written");
    EXPECT_TRUE(o.failed);
}

}  // namespace
}  // namespace zxft
