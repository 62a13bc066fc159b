// What the mounted folder answers, asked as the system asks it, without a
// mount: entries, reads, the free text, and the changes of --rw with their
// refusals, each leaving the volume as import and erase would.
#include <gtest/gtest.h>

#include <algorithm>

#include "cli/MountedVolume.h"
#include "tests/support/FilesFixture.h"
#include "zonari/Catalogue.h"
#include "zonari/VolumeOpen.h"

namespace zxft {
namespace {

using test::Bytes;
using test::Cat;
using test::FilesWorld;
using test::Pattern;
using test::TapBlock;
using test::TapHeader;

// A volume of small zonaris (one cylinder of 64 sectors, 4 of them
// catalogue: 30 KB of data each) opened into a command's context.
struct MountWorld {
    MountWorld() : world(test::Layout::Raw, 1, 4, 64) {
        ctx.services = &world.services;
        ctx.state = *world.state;
        world.volume.Close();
        OpenVolume(ctx.volume, ctx.state, world.services);
    }
    std::unique_ptr<MountedFolder> Folder(bool writable) { return cli::VolumeFolderOf(ctx, writable); }
    // The catalogue sectors of zonari z as they stand on the medium.
    Bytes CatalogueOf(int z) {
        LoadCatalogue(ctx.volume, GeometryOf(ctx.state), z);
        return Bytes(ctx.volume.CatBuffer.begin(), ctx.volume.CatBuffer.begin() + 4 * 512);
    }
    FilesWorld world;
    cli::Context ctx;
};

Bytes TapeFile(const std::string& name, std::size_t length) {
    return Cat({TapHeader(3, name, static_cast<uint16_t>(length), 32768, 32768),
                TapBlock(0xFF, Pattern(length, static_cast<uint8_t>(length)))});
}

std::vector<std::string> Names(MountedFolder& f, const std::string& folder) {
    std::vector<MountEntry> entries;
    EXPECT_EQ(f.List(folder, entries), MountAnswer::Ok);
    std::vector<std::string> names;
    for (const MountEntry& e : entries) names.push_back(e.name);
    return names;
}

TEST(MountedVolume, ReadOnlyShowsZonarisAndRefusesEveryChange) {
    MountWorld m;
    auto f = m.Folder(false);
    const std::vector<std::string> root = Names(*f, "");
    EXPECT_EQ(root.size(), 36u);
    EXPECT_EQ(std::count(root.begin(), root.end(), "import"), 0);
    MountEntry e;
    EXPECT_EQ(f->Look("import", e), MountAnswer::NotFound);
    EXPECT_EQ(f->MayCreate("import/a.tap"), MountAnswer::ReadOnly);
    EXPECT_EQ(f->Remove("A/x.tap"), MountAnswer::ReadOnly);
    std::string text;
    ASSERT_EQ(f->Attribute("A", "user.zxft.free", text), MountAnswer::Ok);
    EXPECT_EQ(text, "Used: 0 KB, Free: 30 KB");
    EXPECT_EQ(f->Attribute("A", "user.other", text), MountAnswer::NoAttribute);
    EXPECT_EQ(f->Attribute("", "user.zxft.free", text), MountAnswer::NoAttribute);
}

TEST(MountedVolume, AStoredTapeAppearsInTheFoldersItsNamesPick) {
    MountWorld m;
    auto f = m.Folder(true);
    const Bytes tape = Cat({TapeFile("rocket", 300), TapeFile("code", 200)});
    ASSERT_EQ(f->Store("import/game.tap", tape), MountAnswer::Ok);
    EXPECT_EQ(Names(*f, "R"), std::vector<std::string>{"rocket.tap"});
    EXPECT_EQ(Names(*f, "C"), std::vector<std::string>{"code.tap"});
    // Its bytes are those of the tape file it came from.
    MountEntry e;
    ASSERT_EQ(f->Look("C/code.tap", e), MountAnswer::Ok);
    const Bytes want = TapeFile("code", 200);
    ASSERT_EQ(e.size, want.size());
    Bytes got(want.size());
    std::size_t n = 0;
    ASSERT_EQ(f->Read("C/code.tap", 0, got.data(), got.size(), n), MountAnswer::Ok);
    EXPECT_EQ(n, want.size());
    EXPECT_EQ(got, want);
}

TEST(MountedVolume, ARefusedFileLeavesTheCataloguesAsTheyWere) {
    struct Case {
        const char* name;
        std::string path;
        Bytes bytes;
        MountAnswer answer;
    };
    const Case cases[] = {
        // The second file of the tape does not fit zonari A: the first, stored
        // already, goes again.
        {"a tape whose second file does not fit", "import/two.tap",
         Cat({TapeFile("a1", 1000), TapeFile("a2", 40000)}), MountAnswer::NoSpace},
        {"a kind import does not know", "import/notes.doc", Pattern(100), MountAnswer::Failed},
        {"a screen of the wrong size", "import/pic.scr", Pattern(6000), MountAnswer::Failed},
        {"a plain file longer than 48K", "import/big.bin", Pattern(50000), MountAnswer::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MountWorld m;
        std::vector<Bytes> before;
        for (int z = 0; z < 36; ++z) before.push_back(m.CatalogueOf(z));
        auto f = m.Folder(true);
        EXPECT_EQ(f->Store(c.path, c.bytes), c.answer);
        for (int z = 0; z < 36; ++z) EXPECT_EQ(m.CatalogueOf(z), before[z]) << "zonari " << z;
        EXPECT_TRUE(Names(*f, "A").empty());
    }
}

// The last file goes as erase takes it; any other with the files after it
// moved down, so that the catalogue keeps no gap.
TEST(MountedVolume, RemoveErasesAnyFileAndClosesTheGap) {
    MountWorld m;
    auto f = m.Folder(true);
    ASSERT_EQ(f->Store("import/a.tap",
                       Cat({TapeFile("a1", 100), TapeFile("a2", 100), TapeFile("a3", 100)})),
              MountAnswer::Ok);
    const uint16_t full = ReadCatHeader(m.CatalogueOf(0).data()).NextFree;
    EXPECT_EQ(f->Remove("A/none.tap"), MountAnswer::NotFound);
    EXPECT_EQ(f->Remove("A/a1.tap"), MountAnswer::Ok);
    EXPECT_EQ(Names(*f, "A"), (std::vector<std::string>{"a2.tap", "a3.tap"}));
    EXPECT_EQ(ReadCatHeader(m.CatalogueOf(0).data()).NextFree, full - 1);
    EXPECT_EQ(f->Remove("A/a3.tap"), MountAnswer::Ok);
    EXPECT_EQ(Names(*f, "A"), std::vector<std::string>{"a2.tap"});
    EXPECT_EQ(f->Remove("A/a2.tap"), MountAnswer::Ok);
    EXPECT_TRUE(Names(*f, "A").empty());
    EXPECT_EQ(ReadCatHeader(m.CatalogueOf(0).data()).NextFree, 4);
}

TEST(MountedVolume, OnlyTheImportFolderTakesNewFiles) {
    MountWorld m;
    auto f = m.Folder(true);
    EXPECT_EQ(f->MayCreate("import/a.tap"), MountAnswer::Ok);
    EXPECT_EQ(f->MayCreate("A/a.tap"), MountAnswer::NotPermitted);
    EXPECT_EQ(f->MayCreate("a.tap"), MountAnswer::NotPermitted);
    EXPECT_EQ(f->MayCreate("import/x/a.tap"), MountAnswer::NotPermitted);
    MountEntry e;
    ASSERT_EQ(f->Look("import", e), MountAnswer::Ok);
    EXPECT_TRUE(e.folder && e.writable);
}

}  // namespace
}  // namespace zxft
