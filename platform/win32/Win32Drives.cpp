// \\.\PhysicalDrive0 to 9: the disk's length from its partition information
// and, from its storage descriptor, whether the medium is removable and
// what product it names. The device is opened for queries only, so this
// needs no administrator rights and never touches the medium.
#include "platform/win32/Win32Drives.h"

#include "common/CaseFold.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winioctl.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/DeviceUse.h"
#include "platform/win32/Win32Texts.h"

namespace zxft {

namespace {

// What the queries ask for and the room given to their answers.
constexpr DWORD kPartitionInfoBytes = 144;
constexpr DWORD kDescriptorBytes = 1000;

}  // namespace

DriveAnswer Win32DriveProber::Probe(int drive) {
    DriveAnswer answer;
    if (drive < 0 || drive > 9) return answer;
    char path[] = "\\\\.\\PhysicalDrive0";
    path[17] = static_cast<char>('0' + drive);

    HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return answer;

    static_assert(sizeof(PARTITION_INFORMATION_EX) <= kPartitionInfoBytes);
    alignas(8) uint8_t partition[kPartitionInfoBytes] = {};
    DWORD returned = 0;
    const bool havePartition =
        DeviceIoControl(h, IOCTL_DISK_GET_PARTITION_INFO_EX, nullptr, 0, partition,
                        kPartitionInfoBytes, &returned, nullptr) != 0 &&
        returned >= offsetof(PARTITION_INFORMATION_EX, PartitionLength) + sizeof(LARGE_INTEGER);
    uint64_t length = 0;
    if (havePartition) {
        PARTITION_INFORMATION_EX info;
        std::memcpy(&info, partition, sizeof info);
        length = static_cast<uint64_t>(info.PartitionLength.QuadPart);
    }

    alignas(8) uint8_t descriptor[kDescriptorBytes] = {};
    DWORD described = 0;
    bool haveDescriptor = false;
    if (havePartition) {
        STORAGE_PROPERTY_QUERY query{};
        static_assert(sizeof query == 12);
        query.PropertyId = StorageDeviceProperty;
        query.QueryType = PropertyStandardQuery;
        haveDescriptor = DeviceIoControl(h, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query,
                                         descriptor, kDescriptorBytes, &described, nullptr) != 0;
    }
    CloseHandle(h);
    if (!havePartition || !haveDescriptor) return answer;

    answer.answered = true;
    answer.byteLength = length;
    // The device says how many bytes it filled; nothing past them is read.
    win32::TakeDeviceDescriptor(descriptor, described > kDescriptorBytes ? kDescriptorBytes : described,
                                answer);
    answer.systemDisk = !SystemDiskReason(path).empty();
    return answer;
}

std::string Win32DriveProber::DevicePath(int, const std::string& drivePath) { return drivePath; }

std::optional<int> Win32DriveProber::DriveNamed(const std::string& target, std::string& name) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (target.size() == 1 && isDigit(target[0])) {
        name = target;
        return target[0] - '0';
    }
    static const std::string kPrefix = "\\\\.\\physicaldrive";
    if (target.size() != kPrefix.size() + 1 || !isDigit(target.back())) return std::nullopt;
    for (std::size_t i = 0; i < kPrefix.size(); ++i)
        if (AsciiLower(target[i]) != kPrefix[i]) return std::nullopt;
    name = std::string(1, target.back());
    return target.back() - '0';
}

}  // namespace zxft
