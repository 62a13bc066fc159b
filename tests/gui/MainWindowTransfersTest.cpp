// The main window's transfer commands on the headless host: the dialogs and
// their flags, every message box in its order, the status texts, the faces,
// the progress bar, the right click and the commands ignored meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "desktop/MainWindow.h"
#include "desktop/MainWindowIds.h"
#include "drives/HdfHeader.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/MemoryStorage.h"
#include "tests/support/TransferSupport.h"
#include "tests/support/VolumeBuilder.h"

namespace zxft {
namespace {

using namespace mainwin;
using test::CountingStorageProvider;
using test::PatternedSectors;
using test::Slice;

const std::string kDrive = "\\\\.\\PhysicalDrive2";

const std::vector<int> kRadios = {kRadioRaw, kRadioHdf, kRadioHdf256};
using Faces = std::vector<std::pair<int, int>>;

// Keeps, in order, what the window was shown: faces, file dialogs, boxes,
// repaints, texts of the status line and progress resets; the message pump,
// the wait cursor, the running text and the bar's step only the first time
// they happen.
class LoggingHost : public HeadlessHost {
public:
    using HeadlessHost::HeadlessHost;
    void SetText(int id, const std::string& text) override {
        // The running texts ("37% - ...") only the first time.
        if (id == kStatusLine && text.find("% - ") != std::string::npos) {
            Once("progress");
            running.push_back(text);
        }
        else if (id == kStatusLine)
            log.push_back("status:" + text);
        HeadlessHost::SetText(id, text);
    }
    void SetFace(int id, int bitmap) override {
        log.push_back("face:" + std::to_string(id) + ":" + std::to_string(bitmap));
        HeadlessHost::SetFace(id, bitmap);
    }
    MbAnswer MessageBox(const MessageBoxRequest& r) override {
        log.push_back("box:" + r.text);
        return HeadlessHost::MessageBox(r);
    }
    std::optional<std::string> FileDialog(const FileDialogRequest& r,
                                          std::size_t* chosenFilter = nullptr) override {
        log.push_back("dialog");
        return HeadlessHost::FileDialog(r, chosenFilter);
    }
    void Repaint() override {
        log.push_back("repaint");
        HeadlessHost::Repaint();
    }
    void ProgressSetPos(int pos) override {
        log.push_back("pos:" + std::to_string(pos));
        HeadlessHost::ProgressSetPos(pos);
    }
    void ProgressStepIt() override {
        Once("step");
        HeadlessHost::ProgressStepIt();
    }
    void SetWaitCursor() override {
        Once("cursor");
        HeadlessHost::SetWaitCursor();
    }
    PumpResult PumpOne() override {
        Once("pump");
        return HeadlessHost::PumpOne();
    }
    std::vector<std::string> log;
    std::vector<std::string> running;  // every running text of line 1023

private:
    void Once(const std::string& e) {
        if (std::find(log.begin(), log.end(), e) == log.end()) log.push_back(e);
    }
};

class MainWindowTransfers : public ::testing::Test, public test::TransferWorld {
public:
    MainWindowTransfers() : w(s, svc), host(&w) {
        host.SetText(kSectorsPerTrack, "32");
        host.SetText(kHeads, "8");
        host.SetText(kCylinders, "980");
        host.SetText(kStartSector, "0");
        host.ProgressSetStep(1);
        host.ProgressSetRange(0, 49);
        host.ClickRadio(kRadioRaw, kRadios);
        SelectDrive(2, 4000);
    }
    void TestBody() override {}
    void SelectDrive(int n, uint32_t sectors, bool withMedium = true) {
        s.SourceIndex = n;
        s.DriveSectorCounts[n] = sectors;
        s.DriveByteLengths[n] = uint64_t{sectors} * 512;
        if (withMedium) mem.Put(kDrive, PatternedSectors(sectors), true);
        host.SetText(kSectorCount, std::to_string(sectors));
    }
    void Format(int radio) { host.ClickRadio(radio, kRadios); }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> t;
        for (const auto& b : host.boxes) t.push_back(b.text);
        return t;
    }

    MainWindow w;
    LoggingHost host;
};

// A fresh window per case of a table.
struct Window : MainWindowTransfers {};

// ---- Read from drive

struct ReadCase {
    const char* name;
    std::function<void(Window&)> setup;
    std::vector<std::string> boxes;
    std::string status;  // "" = line 1023 untouched
    bool fileMade;
};

TEST_F(MainWindowTransfers, ReadFromDriveOutcomes) {
    const std::vector<ReadCase> cases = {
        {"cancelled dialog", [](Window& t) { t.host.dialogAnswers = {std::nullopt}; }, {}, "", false},
        {"drive cannot be opened", [](Window& t) { t.mem.Remove(kDrive); },
         {"Access to drive denied", "Save file failed."}, "", false},
        {"no drive selected", [](Window& t) { t.s.SourceIndex = kSourceNone; },
         {"No drive or image file is selected."}, "", false},
        {"image cannot be created", [](Window& t) { t.mem.refuseCreate = true; },
         {"Save file failed."}, "", false},
        {"count 0, HDF", [](Window& t) { t.host.SetText(kSectorCount, "0"); t.Format(kRadioHdf); },
         {}, "0 sectors copied from drive into file of 128 bytes.", true},
        {"count 0, RAW", [](Window& t) { t.host.SetText(kSectorCount, "0"); },
         {}, "0 sectors copied from drive into file of 0 bytes.", true},
        {"HDF256, 1000 sectors",
         [](Window& t) { t.host.SetText(kSectorCount, "1000"); t.Format(kRadioHdf256); },
         {}, "1000 sectors copied from drive into file of 256128 bytes.", true},
        {"past the end of the drive", [](Window& t) { t.host.SetText(kStartSector, "3990"); },
         {}, "10 sectors copied from drive into file of 5120 bytes.", true},
        // Faults by place: the drive's sector 20 cannot be read (the request
        // over it moves the sectors before it) ...
        {"drive read short in the middle",
         [](Window& t) {
             t.host.SetText(kSectorCount, "100");
             t.mem.faults.bad = {{kDrive, 20 * 512, 21 * 512, true, false, false}};
         },
         {"Read failed at sector 20: the transfer ended early."},
         "20 sectors copied from drive into file of 10240 bytes.", true},
        // ... the drive is gone from sector 30 on (a request over it moves nothing) ...
        {"drive gone in the middle",
         [](Window& t) {
             t.host.SetText(kSectorCount, "100");
             t.mem.faults.bad = {{kDrive, 30 * 512, UINT64_MAX, true, true, true}};
         },
         {"Read failed at sector 30: the transfer ended early."},
         "30 sectors copied from drive into file of 15360 bytes.", true},
        // ... the disk of the new file is full after its sector 29.
        {"disk full",
         [](Window& t) {
             t.host.SetText(kSectorCount, "100");
             t.mem.faults.bad = {{"C:\\out.img", 30 * 512, UINT64_MAX, false, true, false}};
         },
         {"Save file failed."}, "30 sectors copied from drive into file of 15360 bytes.", true},
        {"right click before sector 7",
         [](Window& t) { t.host.SetText(kSectorCount, "100"); t.host.rightClickAtPump = 7; },
         {}, "7 sectors copied from drive into file of 3584 bytes.", true},
        // An empty slot: no name is asked and no file is made.
        {"empty slot", [](Window& t) { t.SelectDrive(2, 0, false); },
         {"No drive in the selected slot."}, "", false},
        {"header of no disk", [](Window& t) { t.host.SetText(kHeads, "0"); t.Format(kRadioHdf); },
         {"The geometry needs 1 to 65535 cylinders, 1 to 255 heads and 1 to 255 sectors per "
          "track. Nothing was written."},
         "", false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Window t;
        t.host.SetText(kStatusLine, "RWinfo");
        t.host.dialogAnswers = {std::string("C:\\out.img")};
        c.setup(t);
        t.host.Press(kReadFromDrive);
        EXPECT_EQ(t.BoxTexts(), c.boxes);
        EXPECT_EQ(t.host.dialogs.empty(),
                  std::string(c.name) == "empty slot" || std::string(c.name) == "no drive selected");
        EXPECT_EQ(t.host.text(kStatusLine), c.status.empty() ? "RWinfo" : c.status);
        EXPECT_EQ(t.mem.Exists("C:\\out.img"), c.fileMade);
        EXPECT_EQ(t.host.faces, (Faces{{kReadFromDrive, 2}, {kReadFromDrive, 1}}));
        EXPECT_EQ(t.counted.open, 0);
        EXPECT_FALSE(t.w.TransferRunning());
        EXPECT_NE(t.s.SourceIndex, kSourceImage);  // the new image is not the source
        if (!c.boxes.empty() && c.boxes[0] == "Access to drive denied") {
            EXPECT_EQ(t.host.boxes[0].caption, "Admin ?");
            EXPECT_EQ(t.host.boxes[0].icon, MbIcon::Error);
        }
    }
}

// "Used sectors only": a read of the volume's sectors, its end text counting
// them; a drive without a volume refused in a box before any name is asked.
TEST_F(MainWindowTransfers, UsedSectorsOnlyReadsWhatTheVolumeUses) {
    test::VolumeBuilder b(test::Layout::Drive512, 4000, 8, 32);
    b.AddZonari(0, 1, 2, 256);
    b.AddZonari(1, 2, 1, 0);  // B and C hold no sector: the letters make the medium a volume
    b.AddZonari(2, 3, 1, 0);
    b.AddFile(0, "game", 3, std::vector<uint8_t>(1000, 0x5A));
    const auto volume = b.Bytes();
    struct Case { const char* name; bool isVolume; std::vector<std::string> boxes; std::string status; };
    for (const Case& c : {Case{"a volume", true, {}, "Read 3 KB of 2048 KB: the used sectors"},
                          Case{"no volume", false,
                               {"Used sectors only needs a Zonari DoS volume: found no volume. "
                                "Nothing was written."},
                               "RWinfo"}}) {
        SCOPED_TRACE(c.name);
        Window t;
        if (c.isVolume) t.mem.Put(kDrive, volume, true);
        t.host.SetText(kStatusLine, "RWinfo");
        t.host.SetChecked(kUsedOnly, true);
        t.host.dialogAnswers = {std::string("C:\\out.img")};
        t.host.Press(kReadFromDrive);
        EXPECT_EQ(t.BoxTexts(), c.boxes);
        EXPECT_EQ(t.host.text(kStatusLine), c.status);
        EXPECT_EQ(t.host.dialogs.size(), c.isVolume ? 1u : 0u);
        EXPECT_EQ(t.mem.Exists("C:\\out.img"), c.isVolume);
        EXPECT_EQ(t.counted.open, 0);
        if (!c.isVolume) continue;
        // The table and the zonari's catalogue and file as on the drive, the rest zeros.
        const auto f = t.File("C:\\out.img");
        ASSERT_EQ(f.size(), volume.size());
        for (std::size_t k = 0; k < 4000; ++k) {
            const bool used = k < 3 || (k >= 256 && k < 260);
            const auto at = f.begin() + static_cast<std::ptrdiff_t>(k * 512);
            if (used)
                EXPECT_TRUE(std::equal(at, at + 512, volume.begin() + static_cast<std::ptrdiff_t>(k * 512))) << k;
            else
                EXPECT_TRUE(std::all_of(at, at + 512, [](uint8_t x) { return x == 0; })) << k;
        }
    }
}

TEST_F(MainWindowTransfers, ReadDialogAndFeedback) {
    host.dialogAnswers = {std::string("out.hdf")};
    Format(kRadioHdf);
    host.SetText(kSectorCount, "1000");
    host.SetText(kHeads, "16");
    host.Press(kReadFromDrive);
    ASSERT_EQ(host.dialogs.size(), 1u);
    const FileDialogRequest& d = host.dialogs[0];
    EXPECT_EQ(d.kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(d.filters, (std::vector<std::pair<std::string, std::string>>{
                             {"Hdf Files (*.hdf)", "*.hdf"}, {"All Files (*.*)", "*.*"}}));
    EXPECT_EQ(d.defaultExt, "hdf");
    EXPECT_TRUE(d.pathMustExist);
    EXPECT_TRUE(d.overwritePrompt);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.repaints, 1);
    EXPECT_EQ(host.progressSteps, 49);
    EXPECT_EQ(host.progressPos, 49);
    EXPECT_EQ(host.waitCursors, 1);  // once per transfer, not per sector
    EXPECT_EQ(host.text(kCountLine), "Sector count: 1000");
    // The header carries the geometry edits as they were when the button was pressed.
    const auto h = MakeHdfHeader(false, 980, 16, 32);
    const auto f = File("out.hdf");
    EXPECT_TRUE(std::equal(h.begin(), h.end(), f.begin()));
    EXPECT_EQ(s.SourceIndex, 2);
    EXPECT_TRUE(s.SourcePath.empty());
}

TEST_F(MainWindowTransfers, CommandsDuringATransferAreIgnored) {
    host.dialogAnswers = {std::string("out.raw")};
    host.SetText(kSectorCount, "50");
    host.commandsDuringPump = {kSizeFromChs, kCreateImage, kReadFromDrive, kWriteToDrive};
    host.Press(kReadFromDrive);
    EXPECT_EQ(host.text(kStatusLine), "50 sectors copied from drive into file of 25600 bytes.");
    EXPECT_EQ(host.dialogs.size(), 1u);                    // no second dialog was opened
    EXPECT_EQ(host.text(kCountLine), "Sector count: 50");  // SizeFromChs did not run
    EXPECT_TRUE(host.commandsDuringPump.empty());
    host.Press(kSizeFromChs);  // afterwards the window answers again
    EXPECT_EQ(host.text(kCountLine), "Sec. count set: 250880");
}

// ---- Write to drive

struct WriteCase {
    const char* name;
    std::function<void(Window&)> setup;
    std::vector<std::string> boxes;
    std::string status;
};

TEST_F(MainWindowTransfers, WriteToDriveOutcomes) {
    const auto data = PatternedSectors(1000, 256);
    const std::vector<uint8_t> img256 = test::HdfImageOf(true, data);
    const std::vector<WriteCase> cases = {
        {"cancelled dialog", [](Window& t) { t.host.dialogAnswers = {std::nullopt}; }, {}, ""},
        {"cancel at are you sure", [](Window& t) { t.host.boxAnswers = {MbAnswer::Cancel}; },
         {"Are you sure?"}, ""},
        {"4,000,000 sectors ask once",
         [](Window& t) { t.SelectDrive(2, 4000000, false); t.host.boxAnswers = {MbAnswer::Cancel}; },
         {"Are you sure?"}, ""},
        {"4,000,001 sectors, cancelled",
         [](Window& t) {
             t.SelectDrive(2, 4000001, false);
             t.host.boxAnswers = {MbAnswer::Ok, MbAnswer::Cancel};
         },
         {"Are you sure?", "Probably PC disk!"}, ""},
        {"image as source", [](Window& t) { t.s.SourceIndex = kSourceImage; },
         {"Are you sure?", "Access to drive denied", "Write to drive failed."}, ""},
        {"drive cannot be opened", [](Window& t) { t.mem.Remove(kDrive); },
         {"Are you sure?", "Access to drive denied", "Write to drive failed."}, ""},
        {"image cannot be opened", [](Window& t) { t.host.dialogAnswers = {std::string("gone.raw")}; },
         {"Are you sure?", "Write to drive failed."}, ""},
        {"count 0", [](Window& t) { t.host.SetText(kSectorCount, "0"); },
         {"Are you sure?"}, "0 bytes (0 sectors ) written to drive."},
        {"HDF256 of 1000 with count 5000",
         [](Window& t) {
             t.host.SetText(kSectorCount, "5000");
             t.Format(kRadioHdf256);
             t.host.dialogAnswers = {std::string("img256")};
         },
         {"Are you sure?"}, "512000 bytes (1000 sectors ) written to drive."},
        // The drive refuses its sector 2, and the request over it as a whole.
        {"drive refuses a sector",
         [](Window& t) { t.mem.faults.bad = {{kDrive, 2 * 512, 3 * 512, false, true, true}}; },
         {"Are you sure?", "Write to drive failed."}, "3584 bytes (7 sectors ) written to drive."},
        {"right click", [](Window& t) { t.host.rightClickAtPump = 3; },
         {"Are you sure?"}, "1536 bytes (3 sectors ) written to drive."},
        // Refused before the first sector: the image does not fit, the slot
        // is empty (no file dialog either), the drive is held elsewhere.
        {"image larger than the drive",
         [](Window& t) {
             t.mem.Put("big.raw", PatternedSectors(5000));
             t.host.SetText(kSectorCount, "5000");
             t.host.dialogAnswers = {std::string("big.raw")};
         },
         {"Are you sure?",
          "The image does not fit the drive: writing 5000 sectors needs 5000 sectors (2560000 "
          "bytes), the drive holds 4000 sectors (2048000 bytes). Nothing was written."},
         ""},
        {"from a start, one sector past the end",
         [](Window& t) {
             t.host.SetText(kStartSector, "3993");
             t.host.SetText(kSectorCount, "8");
         },
         {"Are you sure?",
          "The image does not fit the drive: writing 8 sectors from sector 3993 needs 4001 "
          "sectors (2048512 bytes), the drive holds 4000 sectors (2048000 bytes). Nothing was "
          "written."},
         ""},
        {"empty slot", [](Window& t) { t.SelectDrive(2, 0, false); },
         {"No drive in the selected slot."}, ""},
        {"no drive selected", [](Window& t) { t.s.SourceIndex = kSourceNone; },
         {"No drive or image file is selected."}, ""},
        {"drive held by another program",
         [](Window& t) { t.mem.refuseClaim[kDrive] = ClaimRefusal::VolumeLocked; },
         {"Are you sure?", "\\\\.\\PhysicalDrive2: a volume on the disk could not be locked for "
                           "writing. Close the programs that use it. Nothing was written."},
         ""},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        Window t;
        t.mem.Put("img.raw", PatternedSectors(8, 512, 9));
        t.mem.Put("img256", img256);
        t.host.SetText(kStatusLine, "RWinfo");
        t.host.dialogAnswers = {std::string("img.raw")};
        c.setup(t);
        const auto before = t.File(kDrive);
        t.host.Press(kWriteToDrive);
        EXPECT_EQ(t.BoxTexts(), c.boxes);
        EXPECT_EQ(t.host.dialogs.empty(),
                  std::string(c.name) == "empty slot" || std::string(c.name) == "no drive selected");
        EXPECT_EQ(t.host.text(kStatusLine), c.status.empty() ? "RWinfo" : c.status);
        if (c.status.empty()) {
            EXPECT_EQ(t.File(kDrive), before);  // nothing written
        }
        EXPECT_EQ(t.host.faces, (Faces{{kWriteToDrive, 6}, {kWriteToDrive, 5}}));
        EXPECT_EQ(t.counted.open, 0);
    }
}

TEST_F(MainWindowTransfers, WriteAtStartSectorLeavesTheGeometryAlone) {
    mem.Put("img.raw", PatternedSectors(8, 512, 9));
    host.dialogAnswers = {std::string("img.raw")};
    host.SetText(kStartSector, "2048");
    host.SetText(kSectorCount, "8");
    host.SetText(kHeads, "77");  // not read by a write
    host.Press(kWriteToDrive);
    ASSERT_EQ(host.dialogs.size(), 1u);
    const FileDialogRequest& d = host.dialogs[0];
    EXPECT_EQ(d.kind, FileDialogRequest::Kind::Open);
    EXPECT_EQ(d.defaultExt, "raw");
    EXPECT_EQ(d.filters, (std::vector<std::pair<std::string, std::string>>{
                             {"Raw Files (*.raw)", "*.raw"}, {"All Files (*.*)", "*.*"}}));
    EXPECT_TRUE(d.mustExist);
    EXPECT_TRUE(d.hideReadOnly);
    const MessageBoxRequest& b = host.boxes.at(0);
    EXPECT_EQ(b.caption, "DATA LOSS DANGER!");
    EXPECT_TRUE(b.okCancel);
    EXPECT_EQ(host.text(kStatusLine), "4096 bytes (8 sectors ) written to drive.");
    const auto drive = File(kDrive);
    const auto img = PatternedSectors(8, 512, 9);
    EXPECT_TRUE(std::equal(img.begin(), img.end(), drive.begin() + 1048576));
    EXPECT_EQ(s.Heads, 8u);
}

// ---- Convert (Read from drive with an image as the source)

TEST_F(MainWindowTransfers, ConvertOutcomes) {
    struct Case {
        const char* name;
        int radio;
        std::string source;
        bool refuseCreate;
        std::optional<std::string> target;  // the dialog's answer
        std::vector<std::string> boxes;
        std::string filter, ext, status;
    };
    const std::vector<Case> cases = {
        {"RAW to HDF", kRadioRaw, "src.raw", false, "dst", {}, "Hdf Files (*.hdf)", "hdf",
         "8 sectors copied from img. file into file of 4224 bytes."},
        {"HDF to RAW", kRadioHdf, "src.raw", false, "dst", {}, "Raw Files (*.raw)", "raw",
         "7 sectors copied from img. file into file of 3968 bytes."},
        {"source missing", kRadioRaw, "none", false, "dst", {"File open error"}, "Hdf Files (*.hdf)",
         "hdf", ""},
        {"target not created", kRadioHdf256, "src.raw", true, "dst", {}, "Raw Files (*.raw)", "raw", ""},
        {"cancelled dialog", kRadioHdf256, "src.raw", false, std::nullopt, {}, "Raw Files (*.raw)",
         "raw", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window t;
        t.mem.Put("src.raw", PatternedSectors(8));
        t.s.SourceIndex = kSourceImage;
        t.s.SourcePath = c.source;
        t.host.SetText(kSectorCount, "8");
        t.host.SetText(kStatusLine, "RWinfo");
        t.Format(c.radio);
        t.mem.refuseCreate = c.refuseCreate;
        t.host.dialogAnswers = {c.target};
        t.host.Press(kReadFromDrive);
        ASSERT_EQ(t.host.dialogs.size(), 1u);
        EXPECT_EQ(t.mem.Exists("dst"), !c.status.empty());
        EXPECT_EQ(t.host.dialogs[0].filters[0].first, c.filter);
        EXPECT_EQ(t.host.dialogs[0].defaultExt, c.ext);
        EXPECT_TRUE(t.host.dialogs[0].overwritePrompt);
        EXPECT_EQ(t.BoxTexts(), c.boxes);
        if (!c.boxes.empty()) {
            EXPECT_EQ(t.host.boxes[0].caption, "???");
        }
        EXPECT_EQ(t.host.text(kStatusLine), c.status.empty() ? "RWinfo" : c.status);
        EXPECT_EQ(t.s.SourcePath, c.source);
        EXPECT_EQ(t.s.SourceIndex, kSourceImage);
        EXPECT_EQ(t.counted.open, 0);
    }
}

// The save dialog may be given the opened image itself, under its own name
// or another one (a link, a different spelling): creating the target would
// cut the source to nothing before a byte of it was read.
TEST_F(MainWindowTransfers, ConvertOntoItsOwnSourceIsRefusedAndLeavesItWhole) {
    for (const char* target : {"src.raw", "./src.raw"}) {
        SCOPED_TRACE(target);
        Window t;
        const auto source = PatternedSectors(8);
        t.mem.Put("src.raw", source);
        t.mem.Alias("./src.raw", "src.raw");
        t.s.SourceIndex = kSourceImage;
        t.s.SourcePath = "src.raw";
        t.host.SetText(kSectorCount, "8");
        t.host.SetText(kStatusLine, "RWinfo");
        t.Format(kRadioRaw);
        t.host.dialogAnswers = {std::string(target)};
        t.host.Press(kReadFromDrive);
        ASSERT_EQ(t.host.boxes.size(), 1u);
        EXPECT_EQ(t.host.boxes[0].text, "The source and the target are the same file.");
        EXPECT_EQ(t.host.boxes[0].caption, "Error");
        EXPECT_EQ(t.File("src.raw"), source);
        EXPECT_EQ(t.host.text(kStatusLine), "RWinfo");
        for (const auto& [path, mode] : t.counted.opens) EXPECT_NE(mode, OpenMode::Create) << path;
        EXPECT_EQ(t.counted.open, 0);
    }
}

// ---- the order of what each command shows

TEST_F(MainWindowTransfers, EachCommandShowsItsStepsInOrder) {
    struct Case {
        const char* name;
        std::function<void(Window&)> setup;
        int button;
        const char* count;  // edit 1011
        std::vector<std::string> log;
    };
    const std::string readFace = "face:" + std::to_string(kReadFromDrive);
    const std::string writeFace = "face:" + std::to_string(kWriteToDrive);
    const std::vector<Case> cases = {
        {"read", [](Window&) {}, kReadFromDrive, "10",
         {readFace + ":2", "dialog", "repaint", "status:Reading from drive... Right click to abort",
          "pos:0", "cursor", "pump", "progress", "step",
          "status:10 sectors copied from drive into file of 5120 bytes.", readFace + ":1"}},
        {"read, drive cannot be opened", [](Window& t) { t.mem.Remove(kDrive); }, kReadFromDrive, "10",
         {readFace + ":2", "dialog", "repaint", "box:Access to drive denied", "box:Save file failed.",
          readFace + ":1"}},
        {"write", [](Window& t) { t.host.dialogAnswers = {std::string("img.raw")}; }, kWriteToDrive, "8",
         {writeFace + ":6", "dialog", "box:Are you sure?",
          "status:Writing to drive... Right click to abort ", "pos:0", "cursor", "pump", "progress", "step",
          "status:4096 bytes (8 sectors ) written to drive.", writeFace + ":5"}},
        {"write to a probable PC disk",
         [](Window& t) {
             t.s.DriveSectorCounts[2] = 4000001;
             t.host.dialogAnswers = {std::string("img.raw")};
         },
         kWriteToDrive, "8",
         {writeFace + ":6", "dialog", "box:Are you sure?", "box:Probably PC disk!",
          "status:Writing to drive... Right click to abort ", "pos:0", "cursor", "pump", "progress", "step",
          "status:4096 bytes (8 sectors ) written to drive.", writeFace + ":5"}},
        {"convert",
         [](Window& t) {
             t.s.SourceIndex = kSourceImage;
             t.s.SourcePath = "img.raw";
         },
         kReadFromDrive, "8",
         {readFace + ":2", "dialog", "status:File conversion... Right click to abort", "pos:0", "cursor",
          "pump", "progress", "step", "status:8 sectors copied from img. file into file of 4224 bytes.",
          readFace + ":1"}},
        {"create",
         [](Window& t) {
             t.host.SetText(kCylinders, "10");
             t.host.SetText(kHeads, "1");
             t.host.SetText(kSectorsPerTrack, "1");
         },
         kCreateImage, "10",
         {"dialog", "repaint", "status:Creating image file...", "pos:0", "cursor", "progress",
          "step", "status:Image file of 5120 bytes created."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window t;
        t.mem.Put("img.raw", PatternedSectors(8, 512, 9));
        t.host.SetText(kSectorCount, c.count);
        t.host.dialogAnswers = {std::string("out.raw")};
        c.setup(t);
        t.host.log.clear();
        t.host.Press(c.button);
        EXPECT_EQ(t.host.log, c.log);
    }
}

TEST_F(MainWindowTransfers, BoxesOfTheTransfersCarryTheirCaptionsAndIcons) {
    struct Box { std::string caption; MbIcon icon; bool okCancel; };
    const std::map<std::string, Box> want = {
        {"Are you sure?", {"DATA LOSS DANGER!", MbIcon::Question, true}},
        {"Probably PC disk!", {"Warning!", MbIcon::Warning, true}},
        {"Access to drive denied", {"Admin ?", MbIcon::Error, false}},
        {"Save file failed.", {"Error", MbIcon::Warning, false}},
        {"Write to drive failed.", {"Error", MbIcon::Warning, false}},
        {"File open error", {"???", MbIcon::Error, false}},
    };
    std::vector<MessageBoxRequest> shown;
    // Write to a large drive that is gone; read into a file that cannot be
    // made; convert a source that is gone: between them every box above.
    const std::vector<std::pair<int, std::function<void(Window&)>>> runs = {
        {kWriteToDrive,
         [](Window& t) {
             t.s.DriveSectorCounts[2] = 4000001;
             t.mem.Remove(kDrive);
             t.mem.Put("img.raw", PatternedSectors(1));
             t.host.dialogAnswers = {std::string("img.raw")};
         }},
        {kReadFromDrive, [](Window& t) { t.mem.refuseCreate = true; }},
        {kReadFromDrive, [](Window& t) { t.mem.Remove(kDrive); }},
        {kReadFromDrive,
         [](Window& t) {
             t.s.SourceIndex = kSourceImage;
             t.s.SourcePath = "gone.raw";
         }},
    };
    for (const auto& [button, setup] : runs) {
        Window t;
        t.host.dialogAnswers = {std::string("out.raw")};
        setup(t);
        t.host.Press(button);
        shown.insert(shown.end(), t.host.boxes.begin(), t.host.boxes.end());
    }
    std::set<std::string> seen;
    for (const MessageBoxRequest& b : shown) {
        SCOPED_TRACE(b.text);
        ASSERT_TRUE(want.count(b.text));
        const Box& w = want.at(b.text);
        EXPECT_EQ(b.caption, w.caption);
        EXPECT_EQ(b.icon, w.icon);
        EXPECT_EQ(b.okCancel, w.okCancel);
        EXPECT_FALSE(b.ownerless);
        seen.insert(b.text);
    }
    EXPECT_EQ(seen.size(), want.size());
}

// A stop leaves the bar where the rule had brought it: at sector 50 of 100
// the percentage has passed 2, 4, ..., 48.
TEST_F(MainWindowTransfers, StopLeavesTheBarWhereItWas) {
    host.dialogAnswers = {std::string("out.raw")};
    host.SetText(kSectorCount, "100");
    host.rightClickAtPump = 50;
    host.Press(kReadFromDrive);
    EXPECT_EQ(host.text(kStatusLine), "50 sectors copied from drive into file of 25600 bytes.");
    EXPECT_EQ(host.progressSteps, 24);
    EXPECT_EQ(host.progressPos, 24);
}

// A right click in the middle of a request of 2048 sectors: what the end
// text counts is exactly what reached the target, the sectors before the
// stop whole and in place, nothing after them. Also when the window is
// looked at only every few milliseconds (the headless clock moving 1 ms a
// reading): the click waits for the next look and stops the transfer there.
TEST_F(MainWindowTransfers, AStopInTheMiddleLeavesExactlyTheCountedSectors) {
    struct Case { const char* what; int button; bool paced; };
    for (const Case& c : {Case{"read", kReadFromDrive, false}, Case{"write", kWriteToDrive, false},
                          Case{"convert", kReadFromDrive, false}, Case{"write, paced", kWriteToDrive, true},
                          Case{"read, paced", kReadFromDrive, true}}) {
        SCOPED_TRACE(c.what);
        Window t;
        const bool convert = std::string(c.what) == "convert";
        const auto image = PatternedSectors(3000, 512, 9);
        t.mem.Put("img.raw", image);
        if (convert) {
            t.s.SourceIndex = kSourceImage;
            t.s.SourcePath = "img.raw";
        }
        const auto driveBefore = t.File(kDrive);
        t.host.SetText(kSectorCount, "3000");
        t.host.dialogAnswers = {std::string(c.button == kWriteToDrive ? "img.raw" : "out.raw")};
        if (c.paced) t.host.clockStepMs = 1;
        t.host.rightClickAtPump = 625;
        t.host.Press(c.button);
        // The count the end text gives.
        const std::string status = t.host.text(kStatusLine);
        const std::size_t at = c.button == kWriteToDrive ? status.find('(') + 1 : 0;
        const uint32_t n = static_cast<uint32_t>(std::stoul(status.substr(at)));
        SCOPED_TRACE(status);
        if (c.paced) {
            EXPECT_GT(n, 625u);   // fewer looks than sectors ...
            EXPECT_LT(n, 3000u);  // ... and the click still stopped it
        } else {
            EXPECT_EQ(n, 625u);
        }
        if (c.button == kWriteToDrive) {
            EXPECT_EQ(status, std::to_string(n * 512) + " bytes (" + std::to_string(n) +
                                  " sectors ) written to drive.");
            const auto d = t.File(kDrive);
            EXPECT_EQ(Slice(d, 0, n * 512), Slice(image, 0, n * 512));
            EXPECT_EQ(Slice(d, n * 512, d.size() - n * 512), Slice(driveBefore, n * 512, d.size() - n * 512));
        } else {
            const auto& source = convert ? image : driveBefore;
            const std::size_t header = convert ? 128 : 0;
            const auto f = t.File("out.raw");
            ASSERT_EQ(f.size(), header + n * 512);
            EXPECT_EQ(Slice(f, header, n * 512), Slice(source, 0, n * 512));
        }
        EXPECT_TRUE(t.BoxTexts().empty() || t.BoxTexts() == std::vector<std::string>{"Are you sure?"});
        EXPECT_EQ(t.counted.open, 0);
    }
}

// The window is looked at every few milliseconds, not before every sector;
// a message that was there makes it look again at the next sector, and the
// wait cursor, set once, is set again after each message dispatched.
TEST_F(MainWindowTransfers, TheWindowIsLookedAtEveryFewMilliseconds) {
    struct Case { uint64_t msPerReading; std::size_t commands; long minPumps, maxPumps; };
    for (const Case& c : {Case{0, 0, 1, 1}, Case{0, 3, 4, 4}, Case{1, 0, 250, 1100}}) {
        SCOPED_TRACE(c.msPerReading);
        Window t;
        t.host.SetText(kSectorCount, "4000");
        t.host.dialogAnswers = {std::string("out.raw")};
        t.host.clockStepMs = c.msPerReading;
        t.host.commandsDuringPump.assign(c.commands, kSizeFromChs);
        t.host.Press(kReadFromDrive);
        EXPECT_EQ(t.host.text(kStatusLine), "4000 sectors copied from drive into file of 2048000 bytes.");
        EXPECT_GE(t.host.pumps, c.minPumps);
        EXPECT_LE(t.host.pumps, c.maxPumps);
        EXPECT_EQ(t.host.waitCursors, 1);  // set once: messages dispatched do not set it again
    }
}

// While it runs, line 1023 tells how far it is, once per whole percent,
// and that a right click stops it; the end text then takes its place.
TEST_F(MainWindowTransfers, TheStatusLineShowsHowFarATransferIs) {
    host.SetText(kSectorCount, "4000");
    host.dialogAnswers = {std::string("out.raw")};
    host.Press(kReadFromDrive);
    ASSERT_EQ(host.running.size(), 101u);  // 0% to 100%
    for (std::size_t k = 0; k < host.running.size(); ++k) {
        const std::string& t = host.running[k];
        EXPECT_EQ(t.rfind(std::to_string(k) + "% - ", 0), 0u) << t;
        EXPECT_NE(t.find(" of 2048 KB"), std::string::npos) << t;
        EXPECT_EQ(t.substr(t.size() - 23), " - Right click to abort") << t;
    }
    EXPECT_EQ(host.text(kStatusLine), "4000 sectors copied from drive into file of 2048000 bytes.");
}

// Each update of the line and the bar repaints the window: they are given
// at most every quarter of a second, and only when they change. A clock that
// does not move shows the first and the last running text and the whole bar
// at the end; one that moves 1 ms a reading shows a few in order.
TEST_F(MainWindowTransfers, TheLineAndTheBarAreUpdatedAFewTimesASecond) {
    struct Case { uint64_t msPerReading; std::size_t minTexts, maxTexts; };
    for (const Case& c : {Case{0, 2, 2}, Case{1, 3, 40}}) {
        SCOPED_TRACE(c.msPerReading);
        Window t;
        t.host.SetText(kSectorCount, "4000");
        t.host.dialogAnswers = {std::string("out.raw")};
        t.host.clockStepMs = c.msPerReading;
        t.host.Press(kReadFromDrive);
        const auto& r = t.host.running;
        EXPECT_GE(r.size(), c.minTexts);
        EXPECT_LE(r.size(), c.maxTexts);
        ASSERT_FALSE(r.empty());
        EXPECT_EQ(r.front().rfind("0% - ", 0), 0u) << r.front();
        EXPECT_EQ(r.back().rfind("100% - ", 0), 0u) << r.back();
        for (std::size_t k = 1; k < r.size(); ++k) {
            EXPECT_NE(r[k], r[k - 1]);
            EXPECT_LT(std::stoi(r[k - 1]), std::stoi(r[k]));
        }
        EXPECT_EQ(t.host.progressSteps, 49);
        EXPECT_EQ(t.host.text(kStatusLine), "4000 sectors copied from drive into file of 2048000 bytes.");
    }
}

// ---- Create img. and Size acc. to CHS

TEST_F(MainWindowTransfers, CreateBlankImageOutcomes) {
    struct Case {
        const char* name;
        std::string c, h, sec;
        int radio;
        std::optional<std::string> answer;
        bool refuseCreate;
        std::vector<std::string> boxes;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"cancelled", "2", "2", "32", kRadioHdf256, std::nullopt, false, {}, ""},
        {"HDF256 2/2/32", "2", "2", "32", kRadioHdf256, "new", false, {},
         "Image file of 32896 bytes created."},
        {"file not created", "2", "2", "32", kRadioRaw, "new", true, {}, ""},
        {"2^32 sectors", "65536", "256", "256", kRadioRaw, "keep", false,
         {"The geometry holds more than 4294967295 sectors."}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window t;
        t.mem.Put("keep", {7, 7});
        t.host.SetText(kStatusLine, "RWinfo");
        t.host.SetText(kCylinders, c.c);
        t.host.SetText(kHeads, c.h);
        t.host.SetText(kSectorsPerTrack, c.sec);
        t.Format(c.radio);
        t.mem.refuseCreate = c.refuseCreate;
        t.host.dialogAnswers = {c.answer};
        const int32_t source = t.s.SourceIndex;
        const uint32_t count = t.s.SectorCount;
        t.host.Press(kCreateImage);
        ASSERT_EQ(t.host.dialogs.size(), 1u);
        EXPECT_TRUE(t.host.dialogs[0].overwritePrompt);
        EXPECT_TRUE(t.host.dialogs[0].hideReadOnly);
        EXPECT_EQ(t.BoxTexts(), c.boxes);
        EXPECT_EQ(t.host.text(kStatusLine), c.status.empty() ? "RWinfo" : c.status);
        EXPECT_EQ(t.File("keep"), (std::vector<uint8_t>{7, 7}));
        EXPECT_EQ(t.s.SourceIndex, source);
        EXPECT_EQ(t.s.SectorCount, count);
        EXPECT_EQ(t.host.pumps, 0);
        EXPECT_EQ(t.counted.open, 0);
    }
}

TEST_F(MainWindowTransfers, CreateStepsTheBarWithoutTakingMessages) {
    host.SetText(kCylinders, "100");
    host.SetText(kHeads, "1");
    host.SetText(kSectorsPerTrack, "1");
    host.dialogAnswers = {std::string("new.raw")};
    host.rightClickAtPump = 0;
    host.Press(kCreateImage);
    EXPECT_EQ(host.text(kStatusLine), "Image file of 51200 bytes created.");
    EXPECT_EQ(host.progressSteps, 49);
    EXPECT_EQ(host.repaints, 1);
    EXPECT_GE(host.waitCursors, 1);
    EXPECT_EQ(host.text(kSectorCount), "4000");  // the edits do not change
}

// A count that does not fit 32 bits is said, as "Create img." says it, and
// the count stays what it was rather than showing the product wrapped.
TEST_F(MainWindowTransfers, SizeFromChsCountsOrSaysTheGeometryDoesNotFit) {
    struct Case { const char *c, *h, *s, *count; bool tooLarge; };
    // Each row follows the one before it: a refused row keeps the last count.
    for (Case k : {Case{"980", "8", "32", "250880", false}, Case{"65536", "256", "256", "250880", true},
                   Case{"65535", "255", "255", "4261413375", false}, Case{"x", "8", "32", "0", false}}) {
        SCOPED_TRACE(k.c);
        host.boxes.clear();
        host.SetText(kCountLine, "before");
        host.SetText(kCylinders, k.c);
        host.SetText(kHeads, k.h);
        host.SetText(kSectorsPerTrack, k.s);
        const std::string countBefore = host.text(kSectorCount);
        host.Press(kSizeFromChs);
        if (k.tooLarge) {
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].text, "The geometry holds more than 4294967295 sectors.");
            EXPECT_EQ(host.text(kCountLine), "before");
            EXPECT_EQ(host.text(kSectorCount), countBefore);
        } else {
            EXPECT_TRUE(host.boxes.empty());
            EXPECT_EQ(host.text(kCountLine), std::string("Sec. count set: ") + k.count);
            EXPECT_EQ(host.text(kSectorCount), k.count);
        }
        EXPECT_EQ(std::to_string(s.SectorCount), k.count);
    }
}

// "Create img." given the image open as the source, under its name or
// another spelling of it, would zero-fill it: refused before any file is
// created, as a convert onto its source is. Another file is made as ever.
TEST_F(MainWindowTransfers, CreateOntoTheOpenSourceIsRefusedAndLeavesItWhole) {
    struct Case { const char* target; bool refused; };
    for (Case c : {Case{"src.raw", true}, Case{"./src.raw", true}, Case{"other.raw", false}}) {
        SCOPED_TRACE(c.target);
        Window t;
        const auto source = PatternedSectors(8);
        t.mem.Put("src.raw", source);
        t.mem.Alias("./src.raw", "src.raw");
        t.s.SourceIndex = kSourceImage;
        t.s.SourcePath = "src.raw";
        t.host.SetText(kCylinders, "1");
        t.host.SetText(kHeads, "1");
        t.host.SetText(kSectorsPerTrack, "4");
        t.host.SetText(kStatusLine, "RWinfo");
        t.Format(kRadioRaw);
        t.host.dialogAnswers = {std::string(c.target)};
        t.host.Press(kCreateImage);
        EXPECT_EQ(t.File("src.raw"), source);
        if (c.refused) {
            EXPECT_EQ(t.BoxTexts(), std::vector<std::string>{"The source and the target are the same file."});
            EXPECT_EQ(t.host.text(kStatusLine), "RWinfo");
            for (const auto& [path, mode] : t.counted.opens) EXPECT_NE(mode, OpenMode::Create) << path;
        } else {
            EXPECT_TRUE(t.host.boxes.empty());
            EXPECT_EQ(t.File("other.raw"), std::vector<uint8_t>(4 * 512, 0));
        }
        EXPECT_EQ(t.counted.open, 0);
    }
}

// A start past the source's last sector would copy nothing into a new
// image: refused before the target is created, naming what the source
// holds. The last sector itself is still copied.
TEST_F(MainWindowTransfers, AStartPastTheEndOfTheSourceIsRefusedBeforeAnythingIsCreated) {
    struct Case {
        const char* name;
        bool convert;
        const char* start;
        std::string box;  // "" = the transfer runs
    };
    const std::vector<Case> cases = {
        {"convert from the last sector", true, "7", ""},
        {"convert from the end", true, "8",
         "The start sector 8 lies past the end of src.raw, which holds 8 sectors (4096 bytes). "
         "Nothing was written."},
        {"convert from far past the end", true, "99999999999",
         "The start sector 4294967295 lies past the end of src.raw, which holds 8 sectors (4096 "
         "bytes). Nothing was written."},
        {"read from the last sector", false, "3999", ""},
        {"read from past the end", false, "4000",
         "The start sector 4000 lies past the end of " + kDrive +
             ", which holds 4000 sectors (2048000 bytes). Nothing was written."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window t;
        if (c.convert) {
            t.mem.Put("src.raw", PatternedSectors(8));
            t.s.SourceIndex = kSourceImage;
            t.s.SourcePath = "src.raw";
        }
        t.host.SetText(kStartSector, c.start);
        t.host.SetText(kSectorCount, "1");
        t.host.SetText(kStatusLine, "RWinfo");
        t.Format(kRadioRaw);
        t.host.dialogAnswers = {std::string("dst")};
        t.host.Press(kReadFromDrive);
        if (c.box.empty()) {
            EXPECT_TRUE(t.host.boxes.empty());
            EXPECT_TRUE(t.mem.Exists("dst"));
            continue;
        }
        EXPECT_EQ(t.BoxTexts(), std::vector<std::string>{c.box});
        EXPECT_EQ(t.host.boxes[0].caption, "Error");
        EXPECT_FALSE(t.mem.Exists("dst"));
        EXPECT_EQ(t.host.text(kStatusLine), "RWinfo");
        EXPECT_EQ(t.counted.open, 0);
    }
}

// The header of the image a command reads decides its kind, as it does on
// opening: a format button set against it afterwards is refused with a box
// and set back, and the command goes no further (no dialog, no file
// written). A button that agrees, or an image without a header, goes on.
TEST_F(MainWindowTransfers, AFormatButtonAgainstTheImagesHeaderIsRefusedAndSetBack) {
    const auto hdfImage = [](bool sectors256) {
        const auto h = MakeHdfHeader(sectors256, 1, 1, 8);
        std::vector<uint8_t> f(h.begin(), h.end());
        f.resize(f.size() + 8 * (sectors256 ? 256 : 512), 0x5A);
        return f;
    };
    struct Case {
        const char* name;
        bool sectors256;  // the header's kind: HDF 256, else HDF
        int clicked;
        int command;
        std::string box;  // "" = the command goes on
    };
    const std::string hdf = "card.hdf has an HDF header: it is read as HDF";
    const std::string hdf256 = "card.hdf has an HDF 256 header: it is read as HDF 256";
    const std::vector<Case> cases = {
        {"RAW then Init", false, kRadioRaw, kInit, hdf},
        {"RAW then File transfer", false, kRadioRaw, kFileTransfer, hdf},
        {"RAW then convert", false, kRadioRaw, kReadFromDrive, hdf},
        {"HDF 256 then Init", false, kRadioHdf256, kInit, hdf},
        {"HDF on an HDF 256 image", true, kRadioHdf, kFileTransfer, hdf256},
        {"HDF agrees", false, kRadioHdf, kInit, ""},
        {"Create makes a new image of the button's kind", false, kRadioRaw, kCreateImage, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window t;
        const auto image = hdfImage(c.sectors256);
        t.mem.Put("C:\\disks\\card.hdf", image);
        t.Format(kRadioRaw);
        t.host.dialogAnswers = {std::string("C:\\disks\\card.hdf")};
        t.host.Press(kOpenImage);
        ASSERT_TRUE(t.host.boxes.empty());
        const int header = c.sectors256 ? kRadioHdf256 : kRadioHdf;
        ASSERT_TRUE(t.host.IsChecked(header));
        t.Format(c.clicked);
        t.host.dialogs.clear();
        t.host.dialogAnswers = {std::string("new.img")};
        t.host.Press(c.command);
        EXPECT_EQ(t.File("C:\\disks\\card.hdf"), image);
        if (c.box.empty()) {
            EXPECT_TRUE(t.host.boxes.empty());
            EXPECT_TRUE(t.host.IsChecked(c.clicked));
            continue;
        }
        EXPECT_EQ(t.BoxTexts(), std::vector<std::string>{c.box});
        EXPECT_EQ(t.host.boxes[0].caption, "Image format");
        for (int r : kRadios) EXPECT_EQ(t.host.IsChecked(r), r == header) << r;
        EXPECT_TRUE(t.host.modals.empty());
        EXPECT_TRUE(t.host.dialogs.empty());
        EXPECT_FALSE(t.mem.Exists("new.img"));
        // The next command reads the image as its header says.
        EXPECT_EQ(t.s.ImageFormat, c.sectors256 ? kFormatHdf256 : kFormatHdf);
    }
}

// "Write to drive" reads the image picked in its dialog as the buttons say:
// one whose header names another kind is refused before the questions.
TEST_F(MainWindowTransfers, WriteRefusesAnImageWhoseHeaderNamesAnotherKind) {
    const auto h = MakeHdfHeader(false, 1, 1, 8);
    std::vector<uint8_t> image(h.begin(), h.end());
    image.resize(image.size() + 8 * 512, 0x5A);
    mem.Put("card.hdf", image);
    const auto drive = File(kDrive);
    Format(kRadioRaw);
    host.dialogAnswers = {std::string("card.hdf")};
    host.Press(kWriteToDrive);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"card.hdf has an HDF header: it is read as HDF"});
    EXPECT_TRUE(host.IsChecked(kRadioHdf));
    EXPECT_FALSE(host.IsChecked(kRadioRaw));
    EXPECT_EQ(File(kDrive), drive);
}

}  // namespace
}  // namespace zxft

namespace zxft {
namespace {

// "Go on past bad sectors": the read goes to the end, the bad sector is
// zeros in the image, the map lies beside it, and the box at the end
// counts the bad sectors and names the map. Off, the read stops there.
TEST_F(MainWindowTransfers, GoOnPastBadSectorsReadsToTheEnd) {
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        Window t;
        t.host.SetText(kSectorCount, "100");
        t.host.dialogAnswers = {std::string("C:\\out.img")};
        t.mem.faults.bad = {{kDrive, 20 * 512, 21 * 512, true, false, false}};
        if (on) t.host.SetChecked(kPastBadSectors, true);
        t.host.Press(kReadFromDrive);
        if (!on) {
            EXPECT_EQ(t.BoxTexts(), std::vector<std::string>{"Read failed at sector 20: the transfer ended early."});
            continue;
        }
        ASSERT_EQ(t.host.boxes.size(), 1u);
        EXPECT_NE(t.host.boxes[0].text.find("1 sectors unreadable (zeros in C:\\out.img), marked bad in C:\\out.img.map"),
                  std::string::npos) << t.host.boxes[0].text;
        const auto image = t.File("C:\\out.img");
        const auto drive = PatternedSectors(4000);
        ASSERT_EQ(image.size(), 100u * 512);
        EXPECT_TRUE(std::equal(image.begin(), image.begin() + 20 * 512, drive.begin()));
        EXPECT_TRUE(std::all_of(image.begin() + 20 * 512, image.begin() + 21 * 512, [](uint8_t b) { return b == 0; }));
        EXPECT_TRUE(std::equal(image.begin() + 21 * 512, image.end(), drive.begin() + 21 * 512));
        EXPECT_TRUE(t.mem.Exists("C:\\out.img.map"));
        EXPECT_FALSE(t.w.TransferRunning());
    }
}

}  // namespace
}  // namespace zxft
