#include "tests/support/TransferSupport.h"

#include "drives/HdfHeader.h"

namespace zxft::test {

namespace {

class CountedStorage : public Storage {
public:
    CountedStorage(std::unique_ptr<Storage> inner, CountingStorageProvider& owner, std::string path)
        : inner_(std::move(inner)), owner_(owner), path_(std::move(path)) {
        ++owner_.open;
    }
    ~CountedStorage() override { --owner_.open; }
    IoResult ReadAt(uint64_t offset, void* buffer, std::size_t n) override {
        owner_.reads.push_back({path_, offset, n});
        return inner_->ReadAt(offset, buffer, n);
    }
    IoResult WriteAt(uint64_t offset, const void* buffer, std::size_t n) override {
        owner_.writes.emplace_back(path_, n);
        return inner_->WriteAt(offset, buffer, n);
    }
    void ReadSoon(uint64_t offset, uint64_t length) override {
        owner_.named.push_back({path_, offset, length, owner_.reads.size()});
        inner_->ReadSoon(offset, length);
    }
    IoResult Size() override { return inner_->Size(); }
    IoResult Flush() override { return inner_->Flush(); }
    IoResult Commit() override { return inner_->Commit(); }
    LengthResult SetLength(uint64_t bytes) override { return inner_->SetLength(bytes); }

private:
    std::unique_ptr<Storage> inner_;
    CountingStorageProvider& owner_;
    std::string path_;
};

}  // namespace

OpenResult CountingStorageProvider::Open(const std::string& path, OpenMode mode) {
    opens.emplace_back(path, mode);
    auto s = inner_.Open(path, mode);
    if (!s) return s;
    return std::make_unique<CountedStorage>(s.Take(), *this, path);
}

std::vector<uint8_t> PatternedSectors(uint32_t count, uint32_t sectorSize, uint8_t seed) {
    std::vector<uint8_t> b(static_cast<std::size_t>(count) * sectorSize);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const std::size_t k = i / sectorSize;
        b[i] = static_cast<uint8_t>(k * 7 + (i % sectorSize) * 13 + (k >> 8) + seed + 1);
    }
    return b;
}

std::vector<uint8_t> EvenBytes(const std::vector<uint8_t>& device) {
    std::vector<uint8_t> out(device.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = device[2 * i];
    return out;
}

std::vector<uint8_t> TransferWorld::File(const std::string& path) {
    auto f = mem.Get(path);
    return f ? f->bytes : std::vector<uint8_t>{};
}

std::vector<uint8_t> HdfImageOf(bool sectors256, const std::vector<uint8_t>& data) {
    const auto h = MakeHdfHeader(sectors256, 1, 1, 1);
    std::vector<uint8_t> image(h.begin(), h.end());
    image.insert(image.end(), data.begin(), data.end());
    return image;
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& b, std::size_t from, std::size_t n) {
    return {b.begin() + from, b.begin() + from + n};
}

std::vector<uint8_t> Spread(const std::vector<uint8_t>& image256) {
    std::vector<uint8_t> out(image256.size() * 2, 0);
    for (std::size_t i = 0; i < image256.size(); ++i) out[2 * i] = image256[i];
    return out;
}

}  // namespace zxft::test
