// Bytes that begin at a page boundary: the kernel copies page-aligned
// buffers fastest, and unbuffered device access takes no other.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zxft {

class PageAlignedBuffer {
public:
    static constexpr std::size_t kPage = 4096;
    static constexpr std::size_t RoundUp(std::size_t n) { return (n + kPage - 1) / kPage * kPage; }

    // n bytes; none (and no allocation) for 0.
    explicit PageAlignedBuffer(std::size_t n = 0) : own_(n ? n + kPage : 0), size_(n) {
        if (n == 0) return;
        const auto at = reinterpret_cast<std::uintptr_t>(own_.data());
        data_ = own_.data() + (kPage - at % kPage) % kPage;
    }
    uint8_t* data() { return data_; }
    std::size_t size() const { return size_; }

private:
    // A moved vector keeps its storage, so data_ stays inside it.
    std::vector<uint8_t> own_;
    std::size_t size_;
    uint8_t* data_ = nullptr;
};

}  // namespace zxft
