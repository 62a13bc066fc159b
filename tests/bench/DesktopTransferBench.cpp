// Runs the main window's "Read from drive" on the headless host over a real
// drive (or a file standing in for one): one sector per step, a message
// taken between two sectors, the progress rule, as the desktop program does.
// Usage: zxft_desktop_bench DRIVE IMAGE raw|hdf|hdf256 SECTORS
#include <chrono>
#include <cstdio>
#include <string>

#include "app/MainWindow.h"
#include "app/MainWindowIds.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/posix/PosixDrives.h"
#include "platform/posix/PosixStorage.h"

int main(int argc, char** argv) {
    using namespace zxft;
    using namespace zxft::mainwin;
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s DRIVE IMAGE raw|hdf|hdf256 SECTORS\n", argv[0]);
        return 2;
    }
    PosixStorageProvider storage;
    PosixDriveProber drives;
    drives.Assign(0, argv[1]);
    Services svc{storage, drives};
    AppState s;
    s.SourceIndex = 0;
    MainWindow w(s, svc);
    HeadlessHost host(&w);
    const std::string format = argv[3];
    host.ClickRadio(format == "hdf256" ? kRadioHdf256 : format == "hdf" ? kRadioHdf : kRadioRaw,
                    {kRadioRaw, kRadioHdf, kRadioHdf256});
    host.SetText(kSectorsPerTrack, "32");
    host.SetText(kHeads, "16");
    host.SetText(kCylinders, std::to_string(std::stoul(argv[4]) / 512));
    host.SetText(kStartSector, "0");
    host.SetText(kSectorCount, argv[4]);
    host.dialogAnswers = {std::string(argv[2])};
    const auto t0 = std::chrono::steady_clock::now();
    host.Press(kReadFromDrive);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%s\n%.3f\n", host.text(kStatusLine).c_str(), secs);
    return host.boxes.empty() ? 0 : 1;
}
