// Runs one of the main window's transfers on the headless host over real
// files and devices, exactly as the desktop program steps it: one sector per
// step, the message check between two sectors, the progress rule.
//
//   zxft_desktop_bench read DRIVE IMAGE raw|hdf|hdf256 SECTORS
//   zxft_desktop_bench write IMAGE DRIVE raw|hdf|hdf256 SECTORS
//   zxft_desktop_bench convert SOURCE TARGET raw|hdf SECTORS   (SOURCE's kind)
//
// With --direct before the mode the drive is opened with O_DIRECT, so that
// every request reaches the device as it does on an uncached Windows drive
// handle. Prints the status line and the seconds the command took.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <linux/fs.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "desktop/MainWindow.h"
#include "desktop/MainWindowIds.h"
#include "drives/PageAlignedBuffer.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/posix/PosixDrives.h"
#include "platform/posix/PosixStorage.h"

namespace {

using namespace zxft;

// A drive opened with O_DIRECT. Requests that the device cannot take as
// they are (a buffer, offset or length off the 4 KiB grain) go through an
// aligned bounce buffer, so the code under test is measured, not refused.
class DirectStorage : public Storage {
public:
    explicit DirectStorage(int fd) : fd_(fd) {}
    ~DirectStorage() override { ::close(fd_); }
    IoResult ReadAt(uint64_t offset, void* buffer, std::size_t n) override {
        if (Aligned(offset, buffer, n)) return Result(Loop(offset, buffer, n, false), n);
        const uint64_t from = offset / kGrain * kGrain;
        const std::size_t span = Round(offset + n - from);
        if (!Bounce(span)) return IoResult::Refused(0, "out of memory");
        const std::size_t got = Loop(from, bounce_.data(), span, false);
        const std::size_t usable = got <= offset - from ? 0 : std::min<std::size_t>(n, got - (offset - from));
        if (usable > 0) std::memcpy(buffer, bounce_.data() + (offset - from), usable);
        return Result(usable, n);
    }
    IoResult WriteAt(uint64_t offset, const void* buffer, std::size_t n) override {
        if (Aligned(offset, buffer, n)) return Result(Loop(offset, const_cast<void*>(buffer), n, true), n);
        const uint64_t from = offset / kGrain * kGrain;
        const std::size_t span = Round(offset + n - from);
        if (!Bounce(span)) return IoResult::Refused(0, "out of memory");
        std::memset(bounce_.data(), 0, span);
        Loop(from, bounce_.data(), span, false);  // what the grains hold around the bytes
        std::memcpy(bounce_.data() + (offset - from), buffer, n);
        return Result(Loop(from, bounce_.data(), span, true) < span ? 0 : n, n);
    }
    IoResult Size() override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return IoResult::Refused(0, std::strerror(errno));
        uint64_t bytes = static_cast<uint64_t>(st.st_size);
        if (S_ISBLK(st.st_mode) && ::ioctl(fd_, BLKGETSIZE64, &bytes) != 0)
            return IoResult::Refused(0, std::strerror(errno));
        return IoResult::Moved(bytes);
    }
    IoResult Flush() override {
        return ::fsync(fd_) == 0 ? IoResult{} : IoResult::Refused(0, std::strerror(errno));
    }

private:
    static constexpr std::size_t kGrain = PageAlignedBuffer::kPage;
    static std::size_t Round(uint64_t n) { return PageAlignedBuffer::RoundUp(static_cast<std::size_t>(n)); }
    static IoResult Result(std::size_t moved, std::size_t asked) {
        return moved == asked ? IoResult::Moved(moved) : IoResult::Refused(moved, std::strerror(errno));
    }
    static bool Aligned(uint64_t offset, const void* buffer, std::size_t n) {
        return offset % kGrain == 0 && n % kGrain == 0 &&
               reinterpret_cast<std::uintptr_t>(buffer) % kGrain == 0;
    }
    bool Bounce(std::size_t span) {
        if (span > bounce_.size()) bounce_ = PageAlignedBuffer(span);
        return true;
    }
    std::size_t Loop(uint64_t offset, void* buffer, std::size_t n, bool write) {
        std::size_t done = 0;
        auto* p = static_cast<char*>(buffer);
        while (done < n) {
            const ssize_t r = write ? ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done))
                                    : ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
            if (r <= 0) break;
            done += static_cast<std::size_t>(r);
        }
        return done;
    }
    int fd_;
    PageAlignedBuffer bounce_;
};

// The platform's storage, but the drive's path opened with O_DIRECT.
class DirectDriveProvider : public StorageProvider {
public:
    DirectDriveProvider(StorageProvider& inner, std::string drive) : inner_(inner), drive_(std::move(drive)) {}
    OpenResult Open(const std::string& path, OpenMode mode) override {
        if (path != drive_) return inner_.Open(path, mode);
        const int flags = (mode == OpenMode::Read ? O_RDONLY : mode == OpenMode::Write ? O_WRONLY : O_RDWR) |
                          O_DIRECT | O_CLOEXEC;
        const int fd = ::open(path.c_str(), flags);
        if (fd < 0) return OpenResult::Refused(std::strerror(errno));
        return std::make_unique<DirectStorage>(fd);
    }

private:
    StorageProvider& inner_;
    std::string drive_;
};

int Usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s [--direct] read DRIVE IMAGE FORMAT SECTORS\n"
                 "       %s [--direct] write IMAGE DRIVE FORMAT SECTORS\n"
                 "       %s convert SOURCE TARGET raw|hdf SECTORS\n",
                 self, self, self);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zxft::mainwin;
    int a = 1;
    const bool direct = argc > a && std::string(argv[a]) == "--direct";
    if (direct) ++a;
    if (argc - a != 5) return Usage(argv[0]);
    const std::string mode = argv[a], from = argv[a + 1], to = argv[a + 2], format = argv[a + 3];
    const std::string sectors = argv[a + 4];
    const std::string drive = mode == "read" ? from : mode == "write" ? to : std::string();
    if (mode != "read" && mode != "write" && mode != "convert") return Usage(argv[0]);

    PosixStorageProvider posix;
    DirectDriveProvider directProvider(posix, drive);
    StorageProvider& storage = direct ? static_cast<StorageProvider&>(directProvider) : posix;
    PosixDriveProber drives;
    Services svc{storage, drives};
    AppState s;
    MainWindow w(s, svc);
    HeadlessHost host(&w);
    host.ClickRadio(format == "hdf256" ? kRadioHdf256 : format == "hdf" ? kRadioHdf : kRadioRaw,
                    {kRadioRaw, kRadioHdf, kRadioHdf256});
    host.SetText(kSectorsPerTrack, "32");
    host.SetText(kHeads, "16");
    host.SetText(kCylinders, std::to_string(std::stoul(sectors) / 512));
    host.SetText(kStartSector, "0");
    host.SetText(kSectorCount, sectors);
    int button = kReadFromDrive;
    if (mode == "convert") {
        s.SourceIndex = kSourceImage;
        s.SourcePath = from;
        host.dialogAnswers = {to};
    } else {
        drives.Assign(0, drive);
        s.SourceIndex = 0;
        // As the last scan of the drive list left it.
        s.DriveByteLengths[0] = drives.Probe(0).byteLength;
        std::error_code ec;
        if (s.DriveByteLengths[0] == 0) {
            const auto size = std::filesystem::file_size(drive, ec);
            if (!ec) s.DriveByteLengths[0] = size;
        }
        s.DriveSectorCounts[0] = static_cast<uint32_t>(s.DriveByteLengths[0] / 512);
        host.dialogAnswers = {mode == "read" ? to : from};
        if (mode == "write") button = kWriteToDrive;  // both questions are answered OK
    }
    const auto t0 = std::chrono::steady_clock::now();
    host.Press(button);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%s\n%.3f\n", host.text(kStatusLine).c_str(), secs);
    // Only the questions before a write may have been asked (and answered OK).
    for (const auto& b : host.boxes)
        if (b.text != "Are you sure?" && b.text != "Probably PC disk!") {
            std::fprintf(stderr, "%s: %s\n", b.caption.c_str(), b.text.c_str());
            return 1;
        }
    return 0;
}
