#include "platform/headless/MemoryStorage.h"

#include <algorithm>
#include <cstring>

namespace zxft {

namespace {

class MemoryStorage : public Storage {
public:
    MemoryStorage(std::shared_ptr<MemoryStorageProvider::File> f, bool canRead, bool canWrite,
                  MemoryStorageProvider& owner, std::string path)
        : file_(std::move(f)), canRead_(canRead), canWrite_(canWrite), faults_(owner.faults),
          owner_(owner), path_(std::move(path)) {}

    std::size_t ReadAt(uint64_t offset, void* buffer, std::size_t n) override {
        std::size_t allowed = Allow(n);
        if (!canRead_ || allowed == 0) return 0;
        const auto& b = file_->bytes;
        if (offset >= b.size()) return 0;
        const std::size_t got = std::min<uint64_t>(allowed, b.size() - offset);
        std::memcpy(buffer, b.data() + offset, got);
        Record(StorageRecord::Kind::Read, offset, got, nullptr);
        return got;
    }

    std::size_t WriteAt(uint64_t offset, const void* buffer, std::size_t n) override {
        if (faults_.hit) ++faults_.writesAfterFault;
        std::size_t allowed = Allow(n);
        if (!canWrite_ || allowed == 0) return 0;
        auto& b = file_->bytes;
        // An end past 64 bits is no place in any file; growing to it would wrap.
        if (offset > UINT64_MAX - allowed) return 0;
        if (file_->fixedSize) {
            if (offset >= b.size()) return 0;
            allowed = std::min<uint64_t>(allowed, b.size() - offset);
        } else if (offset + allowed > b.size()) {
            b.resize(offset + allowed);
        }
        std::memcpy(b.data() + offset, buffer, allowed);
        Record(StorageRecord::Kind::Write, offset, allowed, static_cast<const uint8_t*>(buffer));
        return allowed;
    }

    bool Flush() override {
        Record(StorageRecord::Kind::Flush, 0, 0, nullptr);
        return true;
    }

    bool Size(uint64_t& bytes) override {
        bytes = file_->bytes.size();
        return true;
    }

private:
    void Record(StorageRecord::Kind kind, uint64_t offset, std::size_t n, const uint8_t* bytes) {
        if (!owner_.journaling) return;
        StorageRecord r;
        r.kind = kind;
        r.path = path_;
        r.offset = offset;
        r.length = n;
        if (bytes) r.bytes.assign(bytes, bytes + n);
        owner_.journal.push_back(std::move(r));
    }

    // How many of n bytes this call may move under the fault plan.
    std::size_t Allow(std::size_t n) {
        const long call = ++faults_.calls;
        if (faults_.failed) return 0;
        if (faults_.failAt && call == *faults_.failAt) {
            faults_.failed = faults_.sticky;
            faults_.hit = true;
            faults_.hitPath = path_;
            return 0;
        }
        if (faults_.shortAt && call == *faults_.shortAt) {
            faults_.hit = true;
            faults_.hitPath = path_;
            return n / 2;
        }
        return n;
    }

    std::shared_ptr<MemoryStorageProvider::File> file_;
    bool canRead_;
    bool canWrite_;
    FaultPlan& faults_;
    MemoryStorageProvider& owner_;
    std::string path_;
};

}  // namespace

std::unique_ptr<Storage> MemoryStorageProvider::Open(const std::string& path, OpenMode mode) {
    opened.push_back(path);
    auto it = files_.find(path);
    switch (mode) {
        case OpenMode::Read:
            if (it == files_.end()) return nullptr;
            return std::make_unique<MemoryStorage>(it->second, true, false, *this, path);
        case OpenMode::ReadWrite:
        case OpenMode::Write:
            if (it == files_.end() || it->second->readOnly) return nullptr;
            return std::make_unique<MemoryStorage>(it->second, mode == OpenMode::ReadWrite, true,
                                                   *this, path);
        case OpenMode::Create: {
            if (refuseCreate) return nullptr;
            if (it != files_.end() && it->second->readOnly) return nullptr;
            auto f = std::make_shared<File>();
            files_[path] = f;
            return std::make_unique<MemoryStorage>(f, true, true, *this, path);
        }
    }
    return nullptr;
}

std::shared_ptr<MemoryStorageProvider::File> MemoryStorageProvider::Put(const std::string& path,
                                                                         std::vector<uint8_t> bytes,
                                                                         bool fixedSize) {
    auto f = std::make_shared<File>();
    f->bytes = std::move(bytes);
    f->fixedSize = fixedSize;
    files_[path] = f;
    return f;
}

std::shared_ptr<MemoryStorageProvider::File> MemoryStorageProvider::Get(
    const std::string& path) const {
    auto it = files_.find(path);
    return it == files_.end() ? nullptr : it->second;
}

}  // namespace zxft
