// Byte layouts that the Win32 front end exchanges with the system: the
// storage descriptor a disk returns, and the zero-separated texts of the
// common file dialogs. Kept free of <windows.h> so that the native tests can
// check them against hand-made buffers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/DriveProbe.h"

namespace zxft::win32 {

// The longest path Windows takes where long paths are allowed (32767 UTF-16
// units), in the UTF-8 bytes the "A" calls give it as: up to three a unit,
// and the zero.
inline constexpr std::size_t kLongestPathBytes = 32767 * 3 + 1;

// Offsets in STORAGE_DEVICE_DESCRIPTOR (winioctl.h): Version and Size (4
// bytes each), DeviceType, DeviceTypeModifier, RemovableMedia and
// CommandQueueing (1 byte each), then VendorIdOffset and ProductIdOffset.
inline constexpr std::size_t kDescRemovableMedia = 10;
inline constexpr std::size_t kDescProductIdOffset = 16;
// BusType (a STORAGE_BUS_TYPE, 4 bytes) after the revision and serial offsets.
inline constexpr std::size_t kDescBusType = 28;

// The transport a STORAGE_BUS_TYPE names, "" for an unknown one.
inline std::string BusTypeName(uint32_t busType) {
    static const char* const kNames[] = {"",     "scsi", "atapi", "ata",     "1394",    "ssa",
                                         "fibre", "usb", "raid",  "iscsi",   "sas",     "sata",
                                         "sd",   "mmc",  "virtual", "virtual", "spaces", "nvme"};
    return busType < sizeof kNames / sizeof kNames[0] ? kNames[busType] : "";
}

// Takes RemovableMedia and the product text from the bytes that
// IOCTL_STORAGE_QUERY_PROPERTY actually returned. A device decides the
// offset, so it is trusted only when it points inside those bytes; the text
// ends at the first zero or at the last byte returned, whichever comes first.
inline void TakeDeviceDescriptor(const uint8_t* bytes, std::size_t returned, DriveAnswer& answer) {
    answer.removable = returned > kDescRemovableMedia && bytes[kDescRemovableMedia] != 0;
    answer.transport.clear();
    if (returned >= kDescBusType + 4)
        answer.transport = BusTypeName(static_cast<uint32_t>(bytes[kDescBusType]) |
                                       static_cast<uint32_t>(bytes[kDescBusType + 1]) << 8 |
                                       static_cast<uint32_t>(bytes[kDescBusType + 2]) << 16 |
                                       static_cast<uint32_t>(bytes[kDescBusType + 3]) << 24);
    answer.hasProductId = false;
    answer.productId.clear();
    if (returned < kDescProductIdOffset + 4) return;
    const uint32_t offset = static_cast<uint32_t>(bytes[kDescProductIdOffset]) |
                            static_cast<uint32_t>(bytes[kDescProductIdOffset + 1]) << 8 |
                            static_cast<uint32_t>(bytes[kDescProductIdOffset + 2]) << 16 |
                            static_cast<uint32_t>(bytes[kDescProductIdOffset + 3]) << 24;
    // Offset 0 is the device's way of saying it names no product.
    if (offset == 0 || offset >= returned) return;
    answer.hasProductId = true;
    for (std::size_t i = offset; i < returned && bytes[i] != 0; ++i)
        answer.productId.push_back(static_cast<char>(bytes[i]));
}

// The filter list of OPENFILENAME: description, zero, pattern, zero, for each
// pair, and one more zero at the end.
inline std::string FilterList(const std::vector<std::pair<std::string, std::string>>& filters) {
    std::string list;
    for (const auto& [description, pattern] : filters) {
        list += description;
        list.push_back('\0');
        list += pattern;
        list.push_back('\0');
    }
    list.push_back('\0');
    if (filters.empty()) list.push_back('\0');
    return list;
}

// What a multi-select dialog left in its buffer of size chars: everything up
// to and including the two zeros that end the list (folder, zero, names each
// ended by a zero, one more zero; a single pick is path, zero, zero). A
// buffer without the two zeros is taken up to its end and closed with them,
// so that no reader runs past it.
inline std::string TakeMultiSelectBuffer(const char* buffer, std::size_t size) {
    for (std::size_t i = 0; i + 1 < size; ++i)
        if (buffer[i] == '\0' && buffer[i + 1] == '\0') return std::string(buffer, i + 2);
    std::string taken(buffer, size);
    while (taken.size() < 2 || taken[taken.size() - 1] != '\0' || taken[taken.size() - 2] != '\0')
        taken.push_back('\0');
    return taken;
}

}  // namespace zxft::win32
