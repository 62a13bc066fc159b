// The buffers of one transfer. The desktop moves one sector through
// SectorBuffer, as the rest of the program expects; bigger blocks get one
// allocation for the whole transfer, so memory stays flat as the size grows.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "common/AppState.h"

namespace zxft::transfer_detail {

class BlockBuffers {
public:
    BlockBuffers(AppState& s, uint32_t blockSectors) : block_(std::max<uint32_t>(1, blockSectors)) {
        if (block_ == 1) {
            device_ = s.SectorBuffer.data();
            image_ = small_.data();
        } else {
            // Page-aligned, as the kernel copies page-aligned buffers fastest
            // (and unbuffered device access needs them).
            own_.resize(static_cast<std::size_t>(block_) * (512 + 256) + kAlign);
            const auto at = reinterpret_cast<std::uintptr_t>(own_.data());
            device_ = own_.data() + (kAlign - at % kAlign) % kAlign;
            image_ = device_ + static_cast<std::size_t>(block_) * 512;
        }
    }
    uint32_t Block() const { return block_; }
    uint8_t* Device() { return device_; }   // block x 512 bytes
    uint8_t* Image() { return image_; }     // block x 256 bytes, for packing

private:
    static constexpr std::size_t kAlign = 4096;
    uint32_t block_;
    std::array<uint8_t, 256> small_{};
    std::vector<uint8_t> own_;
    uint8_t* device_ = nullptr;
    uint8_t* image_ = nullptr;
};

inline uint32_t StepsFor(uint32_t sectors, uint32_t block) {
    return static_cast<uint32_t>((static_cast<uint64_t>(sectors) + block - 1) / block);
}

}  // namespace zxft::transfer_detail
