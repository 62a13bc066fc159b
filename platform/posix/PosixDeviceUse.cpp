#include "platform/DeviceUse.h"

#if defined(__linux__)
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#endif

namespace zxft {

#if defined(__linux__)
namespace {

namespace fs = std::filesystem;

std::string DevName(dev_t d) {
    return std::to_string(major(d)) + ":" + std::to_string(minor(d));
}

bool ReadDevFile(const fs::path& file, dev_t& out) {
    std::ifstream in(file);
    unsigned maj = 0, min = 0;
    char colon = 0;
    if (!(in >> maj >> colon >> min) || colon != ':') return false;
    out = makedev(maj, min);
    return true;
}

// The device, its partitions and, level by level, whatever is built on any
// of them (device mapper, md): a filesystem on any of these lives on the disk.
std::set<dev_t> DevicesOf(dev_t disk) {
    std::set<dev_t> found{disk};
    std::vector<dev_t> todo{disk};
    std::error_code ec;
    while (!todo.empty() && found.size() < 1024) {
        const dev_t d = todo.back();
        todo.pop_back();
        const fs::path dir = fs::path("/sys/dev/block") / DevName(d);
        auto consider = [&](const fs::path& p) {
            dev_t sub;
            if (ReadDevFile(p / "dev", sub) && found.insert(sub).second) todo.push_back(sub);
        };
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (fs::exists(e.path() / "partition", ec)) consider(e.path());
        for (const auto& e : fs::directory_iterator(dir / "holders", ec)) consider(e.path());
    }
    return found;
}

// /proc/self/mounts writes space, tab, newline and backslash as \ooo.
std::string Unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size()) {
            const std::string oct = s.substr(i + 1, 3);
            if (oct.find_first_not_of("01234567") == std::string::npos) {
                out.push_back(static_cast<char>(std::stoi(oct, nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

}  // namespace

std::vector<std::string> MountsOnDevice(const std::string& path) {
    struct stat st {};
    // stat follows symlinks (/dev/disk/by-id/...), so the node itself counts.
    if (::stat(path.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) return {};
    const std::set<dev_t> devices = DevicesOf(st.st_rdev);
    std::vector<std::string> points;
    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string source, point;
        if (!(fields >> source >> point)) continue;
        source = Unescape(source);
        struct stat ms {};
        if (::stat(source.c_str(), &ms) == 0 && S_ISBLK(ms.st_mode) && devices.count(ms.st_rdev))
            points.push_back(Unescape(point));
    }
    return points;
}

std::string SystemDiskReason(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) return "";
    // The filesystem the running system stands on, by its device number:
    // this also finds a root the mount table names only as /dev/root.
    struct stat root {};
    if (::stat("/", &root) == 0 && DevicesOf(st.st_rdev).count(root.st_dev))
        return "/ is on it";
    // A root mounted from it, and the other filesystems a system runs from.
    for (const std::string& point : MountsOnDevice(path))
        if (point == "/" || point == "/usr" || point == "/boot" || point == "/boot/efi")
            return point + " is mounted from it";
    return "";
}

void DropDeviceCache(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISBLK(st.st_mode)) {
        ::fsync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    }
    ::close(fd);
}

#else

std::vector<std::string> MountsOnDevice(const std::string&) { return {}; }
std::string SystemDiskReason(const std::string&) { return ""; }
void DropDeviceCache(const std::string&) {}

#endif

}  // namespace zxft
