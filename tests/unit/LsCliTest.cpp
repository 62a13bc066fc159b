// `zxft ls` on image files written from built volumes: its lines must be the
// browser's own, shown on the headless host from the same bytes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/HeadlessHost.h"
#include "tests/support/VolumeBuilder.h"
#include "tests/support/VolumeMount.h"
#include "desktop/Browser.h"
#include "desktop/BrowserIds.h"

namespace zxft {
namespace {

namespace fs = std::filesystem;
using test::Layout;
using test::VolumeBuilder;
using test::VolumeMount;

struct CliRun {
    int status = -1;
    std::string out, err;
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
};

class LsCliTest : public testing::Test {
protected:
    void SetUp() override {
        const char* cli = std::getenv("ZXFT_CLI");
        if (!cli) GTEST_SKIP() << "ZXFT_CLI is not set (run through ctest)";
        cli_ = cli;
        dir_ = fs::temp_directory_path() /
               ("zxft-ls-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }

    CliRun Ls(const std::string& args) {
        const fs::path err = dir_ / "stderr";
        const std::string cmd = "'" + cli_ + "' ls " + args + " 2>'" + err.string() + "'";
        CliRun r;
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
        const int st = ::pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        std::ifstream e(err, std::ios::binary);
        r.err.assign(std::istreambuf_iterator<char>(e), {});
        return r;
    }

    std::string cli_;
    fs::path dir_;
};

// The volume every case lists: files in A and in 0, 4 sectors per cylinder;
// A's two files fit its 14 data sectors also with 256-byte sectors.
std::unique_ptr<VolumeBuilder> Volume(Layout layout) {
    auto b = std::make_unique<VolumeBuilder>(layout, 4 + 36 * 16, 1, 4);
    b->AddAllZonaris(4, 2);
    b->AddFile(0, "screen", 3, std::vector<uint8_t>(3000, 1), 16384);
    b->AddFile(0, "run", 0, std::vector<uint8_t>(123, 2), 10);
    b->AddFile(26, "zero", 3, std::vector<uint8_t>(10, 4), 32768);
    return b;
}

const char* FormatName(int32_t f) { return f == kFormatRaw ? "raw" : f == kFormatHdf ? "hdf" : "hdf256"; }

// What the browser shows for the same bytes: the zonari lines, or after
// picking line `zonari` the catalogue lines and the usage line.
std::vector<std::string> BrowserLines(const VolumeBuilder& b, int zonari) {
    VolumeMount m;
    m.Mount(b);
    Browser browser(*m.state, m.services);
    HeadlessHost host(&browser);
    EXPECT_TRUE(host.Init());
    if (zonari < 0) return host.items(browser::kZonariList);
    host.PickListItem(browser::kZonariList, zonari);
    std::vector<std::string> lines = host.items(browser::kCatalogueList);
    lines.push_back(host.text(browser::kUsageLine));
    return lines;
}

TEST_F(LsCliTest, PrintsTheBrowsersLinesForEveryImageFormat) {
    for (Layout layout : {Layout::Raw, Layout::Hdf, Layout::Hdf256}) {
        const auto b = Volume(layout);
        const std::string img = Write("v.img", b->Bytes());
        const std::string opts = std::string(" --format ") + FormatName(b->ImageFormat()) +
                                 " --chs 145/1/4";
        SCOPED_TRACE(FormatName(b->ImageFormat()));
        CliRun r = Ls(img + opts);
        EXPECT_EQ(r.status, 0) << r.err;
        // The browser's 36 lines, then what the volume uses.
        std::vector<std::string> lines = r.Lines();
        ASSERT_EQ(lines.size(), 37u);
        EXPECT_EQ(lines.back().rfind("Used by the volume: ", 0), 0u) << lines.back();
        lines.pop_back();
        EXPECT_EQ(lines, BrowserLines(*b, -1));
        for (const auto& [arg, line] : {std::pair{"A", 0}, std::pair{"a", 0}, std::pair{"0", 26},
                                        std::pair{"9", 35}}) {
            r = Ls(img + " " + arg + opts);
            EXPECT_EQ(r.status, 0) << arg << ": " << r.err;
            EXPECT_EQ(r.Lines(), BrowserLines(*b, line)) << arg;
        }
    }
    const std::string img = Write("v.hdf", Volume(Layout::Hdf)->Bytes());
    CliRun r = Ls(img + " A --format hdf --chs 145/1/4");
    const std::vector<std::string> expected = {"screen           C 16384,3000",
                                               "run              B 10   ,123",
                                               "Used: 3 KB, Free: 3 KB"};
    EXPECT_EQ(r.Lines(), expected);
    EXPECT_EQ(r.err, "");
}

TEST_F(LsCliTest, JsonGivesTheFieldsBehindTheLines) {
    auto b = Volume(Layout::Hdf256);
    b->AddFile(26, std::string("\x10\x01q\"\\\xa5", 6), 0, {1}, 1, 2, 0x5C00);
    const std::string img = Write("v.hdf", b->Bytes());
    CliRun r = Ls(img + " --json --format hdf256 --chs 145/1/4");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("{\"letter\":\"A\",\"sizeKB\":4,\"startCylinder\":1,\"catSectors\":2,"
                         "\"sizeSectors\":16}"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("{\"letter\":\"9\",\"sizeKB\":4,\"startCylinder\":141,"), std::string::npos);

    r = Ls(img + " 0 --json --format hdf256 --chs 145/1/4");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("{\"zonari\":\"0\",\"entries\":["), std::string::npos) << r.out;
    // A name's padding is no part of it.
    EXPECT_NE(r.out.find("{\"slot\":0,\"name\":\"zero\",\"type\":3,\"length\":10,"
                         "\"param1\":32768,\"param2\":0,\"fileStart\":2,\"fileSectors\":1,"
                         "\"registerAddress\":0}"),
              std::string::npos)
        << r.out;
    // Control codes and bytes of the upper half without a character of their
    // own are '?', as ls shows them; quotes and backslashes are escaped.
    EXPECT_NE(r.out.find("\"name\":\"??q\\\"\\\\?\",\"type\":0,"
                         "\"length\":1,\"param1\":1,\"param2\":2,\"fileStart\":3,"
                         "\"fileSectors\":1,\"registerAddress\":23552}"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"usage\":{\"usedKB\":0,\"freeKB\":3,\"usedSectors\":2,\"freeSectors\":12}"),
              std::string::npos)
        << r.out;
}

TEST_F(LsCliTest, ControlBytesOfNamesDoNotReachTheTerminal) {
    auto b = Volume(Layout::Raw);
    b->AddFile(2, std::string("\x1b[2J\x07\x7f" "ok", 8), 3, {1}, 5);
    const std::string img = Write("v.img", b->Bytes());
    CliRun r = Ls(img + " C --format raw --chs 145/1/4");
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.Lines().size(), 2u);
    EXPECT_EQ(r.Lines()[0], "?[2J?\u00A9ok         C 5    ,1");
}

// The ZX characters of the upper half and the ones ASCII places otherwise
// reach the terminal and --json as the same Unicode characters.
TEST_F(LsCliTest, NamesAreShownInTheZxCharacterSet) {
    auto b = Volume(Layout::Raw);
    b->AddFile(2, std::string("\x60" "5\x7f\x5e\x80\x81\x8f\x90\xa5", 9), 3, {1}, 5);
    const std::string img = Write("v.img", b->Bytes());
    CliRun r = Ls(img + " C --format raw --chs 145/1/4");
    ASSERT_EQ(r.Lines().size(), 2u);
    const std::string name = "\u00A3" "5\u00A9\u2191 \u259D\u2588??";
    EXPECT_EQ(r.Lines()[0], name + "        C 5    ,1");
    r = Ls(img + " C --json --format raw --chs 145/1/4");
    EXPECT_NE(r.out.find("\"name\":\"" + name + "\""), std::string::npos) << r.out;
}

// A RAW image read with another geometry than it was made with finds no
// catalogue where the table points: ls says so and exits 1, rather than
// listing nothing as "Used: 0 KB, Free: 0 KB".
TEST_F(LsCliTest, AGeometryThatMissesTheCataloguesIsTold) {
    const std::string img = Write("v.img", Volume(Layout::Raw)->Bytes());
    struct Case {
        std::string args;
        int status;
        std::string err;  // a part of stderr; empty: stderr is empty
    };
    const Case cases[] = {
        {img + " 0 --format raw --chs 145/1/4", 0, ""},
        {img + " A --chs 145/1/4", 0, ""},
        // The default of a RAW image, 8 heads x 32 sectors: A's catalogue
        // would be at sector 256, past the file.
        {img + " A", 1, "zonari A: its catalogue header reads letter 0x00 at cylinder 0, not A at "
                        "cylinder 1: the geometry 2/8/32 is probably not the one the volume was "
                        "made with (try zxft guess " + img + ", or give --chs C/H/S)"},
        // Twice the sectors per cylinder: A's header is read from inside
        // the screen file A holds (bytes of 1).
        {img + " A --chs 145/2/4", 1, "zonari A: its catalogue header reads letter 0x01 at cylinder 257"},
        {img + " C --chs 145/1/8 --json", 1, "zonari C: its catalogue header reads"},
    };
    for (const Case& c : cases) {
        CliRun r = Ls(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        if (c.err.empty()) EXPECT_EQ(r.err, "") << c.args;
        else EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
    }
}

// The default plan of a small card gives some zonaris no cylinders: such a
// zonari starts where the next one does, and that one's catalogue is not
// its own. It lists as empty, with no space, and no geometry is blamed.
TEST_F(LsCliTest, AZonariOfNoCylindersListsAsEmpty) {
    for (Layout layout : {Layout::Raw, Layout::Hdf256}) {
        VolumeBuilder b(layout, 4 + 3 * 16, 1, 4);
        b.AddZonari(0, 1, 2, 16);
        b.AddZonari(1, 5, 1, 0);    // B: no cylinders, at C's place
        b.AddZonari(2, 5, 2, 16);   // written after B, as init writes it
        b.AddFile(2, "charlie", 3, std::vector<uint8_t>(600, 7), 32768);
        const std::string img = Write("v.img", b.Bytes());
        const std::string opts = std::string(" --format ") + FormatName(b.ImageFormat()) +
                                 " --chs 13/1/4";
        SCOPED_TRACE(FormatName(b.ImageFormat()));
        CliRun r = Ls(img + " B" + opts);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const std::vector<std::string> expected = {"Used: 0 KB, Free: 0 KB"};
        EXPECT_EQ(r.Lines(), expected);
        EXPECT_EQ(BrowserLines(b, 1), expected);
        r = Ls(img + " C" + opts);
        EXPECT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.Lines().size(), 2u);
        EXPECT_EQ(r.Lines()[0].substr(0, 7), "charlie");
    }
}

TEST_F(LsCliTest, FailuresAndUsageErrors) {
    const std::string img = Write("v.img", Volume(Layout::Raw)->Bytes());
    struct Case {
        std::string args;
        int status;
        std::string err;  // the start of stderr
    };
    const Case cases[] = {
        {(dir_ / "missing.img").string(), 1,
         "zxft ls: cannot read " + (dir_ / "missing.img").string() +
             ": No such file or directory (Error: File open failed.)\n"},
        {img + " AB --format raw --chs 145/1/4", 2, "zxft ls: 'AB' is no zonari letter or digit"},
        {img + " '*' --format raw --chs 145/1/4", 2, "zxft ls: '*' is no zonari letter"},
        {img + " A B --format raw", 2, "zxft ls: surplus argument 'B'"},
        {"", 2, "zxft ls: missing TARGET"},
    };
    for (const Case& c : cases) {
        CliRun r = Ls(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.args;
        if (c.status) {
            EXPECT_EQ(r.out, "") << c.args;
        }
    }
}

TEST_F(LsCliTest, ShortReadsAreListedAsTheBrowserShowsThemButFail) {
    auto b = Volume(Layout::Raw);
    ZonariEntry e = ReadZonariEntry(b->Logical(0), 12, 2);
    e.StartCylinder = 60000;
    WriteZonariEntry(b->Logical(0), 12, 2, e);
    const std::string img = Write("v.img", b->Bytes());
    CliRun r = Ls(img + " C --format raw --chs 145/1/4");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.Lines(), std::vector<std::string>{"Used: 0 KB, Free: 0 KB"});
    // One line that names the volume and the cause, the box's text after.
    EXPECT_EQ(r.err, "zxft ls: cannot read the catalogue of zonari C in " + img +
                         ": end of medium (Error: Read from volume failed.)\n");
    // A source shorter than the table.
    const std::string tiny = Write("tiny.img", std::vector<uint8_t>(100, 'A'));
    r = Ls(tiny + " --format raw");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.Lines().size(), 36u);
    EXPECT_EQ(r.err, "zxft ls: cannot read the zonari table of " + tiny +
                         ": end of medium (Error: Read from volume failed.)\n");
}

}  // namespace
}  // namespace zxft
