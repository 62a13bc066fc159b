// The buffers of one transfer: one allocation for the whole transfer, so
// memory stays flat as the size grows.
#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/AppState.h"
#include "drives/Packing.h"
#include "drives/PageAlignedBuffer.h"

namespace zxft::transfer_detail {

class BlockBuffers {
public:
    BlockBuffers(AppState& s, uint32_t blockSectors)
        : block_(std::max<uint32_t>(1, blockSectors)),
          own_(block_ == 1 ? 0 : static_cast<std::size_t>(block_) * (512 + 256)) {
        if (block_ == 1) {
            device_ = s.SectorBuffer.data();
            image_ = small_.data();
        } else {
            device_ = own_.data();
            image_ = device_ + static_cast<std::size_t>(block_) * 512;
        }
    }
    uint32_t Block() const { return block_; }
    uint8_t* Device() { return device_; }   // block x 512 bytes
    uint8_t* Image() { return image_; }     // block x 256 bytes, for packing

private:
    uint32_t block_;
    std::array<uint8_t, 256> small_{};
    PageAlignedBuffer own_;
    uint8_t* device_ = nullptr;
    uint8_t* image_ = nullptr;
};

// The packing of Packing.h over many sectors, eight bytes at a time where
// the machine is little-endian: a 1 GiB card would otherwise spend longer
// in the byte loop than in the system calls.
inline void UnpackSectors256(const uint8_t* device, uint8_t* image, uint32_t sectors) {
    if constexpr (std::endian::native == std::endian::little) {
        const std::size_t words = std::size_t{sectors} * 512 / 8;
        for (std::size_t i = 0; i < words; ++i) {
            uint64_t x;
            std::memcpy(&x, device + i * 8, 8);
            x &= 0x00FF00FF00FF00FFull;
            x = (x | (x >> 8)) & 0x0000FFFF0000FFFFull;
            x = (x | (x >> 16)) & 0x00000000FFFFFFFFull;
            const uint32_t even = static_cast<uint32_t>(x);
            std::memcpy(image + i * 4, &even, 4);
        }
    } else {
        for (uint32_t k = 0; k < sectors; ++k)
            UnpackSector256(device + std::size_t{k} * 512, image + std::size_t{k} * 256);
    }
}

inline void PackSectors256(const uint8_t* image, uint8_t* device, uint32_t sectors) {
    if constexpr (std::endian::native == std::endian::little) {
        const std::size_t words = std::size_t{sectors} * 256 / 4;
        for (std::size_t i = 0; i < words; ++i) {
            uint32_t even;
            std::memcpy(&even, image + i * 4, 4);
            uint64_t x = even;
            x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
            x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;  // odd bytes zero
            std::memcpy(device + i * 8, &x, 8);
        }
    } else {
        for (uint32_t k = 0; k < sectors; ++k)
            PackSector256(image + std::size_t{k} * 256, device + std::size_t{k} * 512);
    }
}

// Sectors one request of a drive or file carries: about 1 MiB, and a whole
// number of steps. The desktop's single-sector steps are gathered into such
// requests; the command line's blocks are already that big.
inline constexpr uint32_t kRequestSectors = 2048;
inline uint32_t GatherFor(uint32_t step) {
    step = std::max<uint32_t>(1, step);
    return static_cast<uint32_t>((uint64_t{kRequestSectors} + step - 1) / step * step);
}

// A page-aligned buffer for each side of a transfer.
class StreamBuffers {
public:
    StreamBuffers(std::size_t inBytes, std::size_t outBytes)
        : inBytes_(PageAlignedBuffer::RoundUp(inBytes)),
          own_(inBytes_ + PageAlignedBuffer::RoundUp(outBytes)) {}
    uint8_t* In() { return own_.data(); }
    uint8_t* Out() { return own_.data() + inBytes_; }

private:
    std::size_t inBytes_;
    PageAlignedBuffer own_;
};

inline uint32_t StepsFor(uint32_t sectors, uint32_t block) {
    return static_cast<uint32_t>((static_cast<uint64_t>(sectors) + block - 1) / block);
}

}  // namespace zxft::transfer_detail
