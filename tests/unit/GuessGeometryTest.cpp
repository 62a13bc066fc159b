#include <gtest/gtest.h>

#include "cli/Cli.h"
#include "tests/support/CliInProcess.h"
#include "tests/support/LayoutFixture.h"
#include "zonari/GuessGeometry.h"

namespace zxft {
namespace {

using test::Layout;
using test::LayoutRig;
using test::VolumeBuilder;

struct GuessCase {
    const char* name;
    Layout layout;
    uint32_t heads, sectorsPerTrack;
    bool found;
    uint32_t product;
};

class GuessVolumes : public ::testing::TestWithParam<GuessCase> {};

TEST_P(GuessVolumes, FindsTheProductTheVolumeWasMadeWith) {
    const GuessCase& c = GetParam();
    VolumeBuilder b(c.layout, 16, c.heads, c.sectorsPerTrack);
    for (int i = 0; i < 3; ++i) b.AddZonari(i, static_cast<uint16_t>(1 + 2 * i), 1, 100);
    LayoutRig rig;
    ASSERT_TRUE(rig.OpenBuilt(b, c.layout));
    AppState& s = rig.s;
    Volume& v = rig.volume;
    s.Heads = 16;   // the geometry the user had, which is wrong
    s.SectorsPerTrack = 63;
    std::vector<uint32_t> tried;
    const GuessResult r = FindCylinderProduct(v, [&](uint32_t p) { tried.push_back(p); });
    EXPECT_EQ(r.found, c.found);
    ASSERT_FALSE(tried.empty());
    EXPECT_EQ(tried.front(), 32u);
    if (!c.found) {
        EXPECT_EQ(tried.back(), 4095u);
        EXPECT_EQ(tried.size(), 4064u);
        return;
    }
    EXPECT_EQ(r.product, c.product);
    EXPECT_EQ(tried.back(), c.product);
    EXPECT_TRUE(ApplyCylinderProduct(s, r.product));
    EXPECT_EQ(s.SectorsPerTrack, c.sectorsPerTrack);
    EXPECT_EQ(s.Heads, c.heads);
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, GuessVolumes,
    ::testing::Values(GuessCase{"Raw17x4", Layout::Raw, 4, 17, true, 68},
                      GuessCase{"Raw32x8", Layout::Raw, 8, 32, true, 256},
                      GuessCase{"Hdf17x4", Layout::Hdf, 4, 17, true, 68},
                      GuessCase{"Hdf256_32x8", Layout::Hdf256, 8, 32, true, 256},
                      GuessCase{"EightBitDrive17x4", Layout::EightBitDrive, 4, 17, true, 68},
                      GuessCase{"EightBitDrive32x8", Layout::EightBitDrive, 8, 32, true, 256},
                      // Products outside 32 to 4095 are never tried.
                      GuessCase{"Below32", Layout::Raw, 1, 31, false, 0},
                      GuessCase{"Above4095", Layout::Raw, 128, 32, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GuessGeometry, SeventeenIsTestedBeforeThirtyTwo) {
    struct Case { uint32_t product; bool set; uint32_t spt, heads; };
    for (const Case c : {Case{544, true, 17, 32}, Case{68, true, 17, 4}, Case{256, true, 32, 8},
                         Case{4080, true, 17, 240}, Case{33, false, 63, 16},
                         Case{4095, false, 63, 16}}) {
        AppState s;
        s.SectorsPerTrack = 63;
        s.Heads = 16;
        EXPECT_EQ(ApplyCylinderProduct(s, c.product), c.set) << c.product;
        EXPECT_EQ(s.SectorsPerTrack, c.spt) << c.product;
        EXPECT_EQ(s.Heads, c.heads) << c.product;
    }
}

TEST(GuessGeometry, ReadsThatFailNeverMatch) {
    // The table points A, B and C far past the end of this short image, and
    // the catalogue buffer still holds headers with the right letters.
    VolumeBuilder b(Layout::Raw, 4, 8, 32);
    b.AddZonari(0, 1, 1, 100);
    b.AddZonari(1, 3, 1, 100);
    b.AddZonari(2, 5, 1, 100);
    LayoutRig rig;
    ASSERT_TRUE(rig.OpenBuilt(b, Layout::Raw));
    rig.Bytes().resize(1024);
    rig.volume.CatBuffer[5] = 'A';
    EXPECT_FALSE(FindCylinderProduct(rig.volume).found);
}

// zxft guess in this process, on a memory image whose failAt-th storage
// call fails (none when 0).
test::CliRun RunGuessCommand(const std::vector<uint8_t>& image, long failAt) {
    MemoryStorageProvider storage;
    MemoryDriveProber drives;
    Services services{storage, drives};
    storage.Put("vol.img", image);
    if (failAt) storage.faults.failAt = failAt;
    return test::RunCliInProcess(services,
                                 {"guess", "vol.img", "--format", "raw", "--chs", "10/8/32"});
}

TEST(GuessGeometry, CommandLinePrintsWhatTheBrowserShowsWhenNotGuessed) {
    // No product lands on the headers, so the search reads well past the
    // open; a failed read there ends it as "Not guessed." in the browser.
    VolumeBuilder b(Layout::Raw, 4 * 256, 8, 32);
    for (int i = 0; i < 3; ++i) b.AddZonari(i, static_cast<uint16_t>(1 + i), 1, 100);
    std::vector<uint8_t> image = b.Bytes();
    for (int i = 0; i < 3; ++i) image[static_cast<std::size_t>(1 + i) * 256 * 512 + 5] = 'X';
    struct Case {
        const char* what;
        long failAt;
        std::string err;
    };
    const Case cases[] = {
        {"every read comes", 0, ""},
        // One line names the command, the volume and the cause, with the
        // box's text after, as the program prints it.
        {"a read inside the medium fails", 60,
         "zxft guess: cannot read vol.img: Input/output error (Error: Read from volume failed.)\n"},
    };
    for (const Case& c : cases) {
        const test::CliRun r = RunGuessCommand(image, c.failAt);
        EXPECT_EQ(r.rc, 1) << c.what;
        EXPECT_EQ(r.out, "Not guessed.\nGeometry: 10/8/32\n") << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
}

// A card made with 63 sectors per track and 16 heads: the product 1008 is
// found, but it is neither 17 nor 32 sectors per track, so the geometry is
// not set. The command line must not pass the old geometry off as the guess.
TEST(GuessGeometry, CommandLineFailsWhenTheProductCannotBeSet) {
    VolumeBuilder b(Layout::Raw, 4 * 1008, 16, 63);
    for (int i = 0; i < 3; ++i) b.AddZonari(i, static_cast<uint16_t>(1 + i), 1, 100);
    const test::CliRun r = RunGuessCommand(b.Bytes(), 0);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.out, "1008 guess... \nGeometry: 10/8/32\n");
    EXPECT_NE(r.err.find("1008 sectors per cylinder fit, but not as 17 or 32 sectors per track"), std::string::npos)
        << r.err;
}

TEST(GuessGeometry, StatusTexts) {
    EXPECT_EQ(CandidateStatusText(32), "32 is Sec/tr*Heads ");
    EXPECT_EQ(GuessedStatusText(256), "256 guess... ");
    EXPECT_STREQ(kNotGuessedText, "Not guessed.");
}

}  // namespace
}  // namespace zxft
