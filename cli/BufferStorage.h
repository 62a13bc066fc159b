// Files held in memory for the command line's pipes: a tape read whole from
// standard input, and an export caught on its way to standard output.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Storage.h"

namespace zxft::cli {

// A file of bytes in memory, read and written like any other.
class BufferStorage : public Storage {
public:
    explicit BufferStorage(std::shared_ptr<std::vector<uint8_t>> bytes) : bytes_(std::move(bytes)) {}
    IoResult ReadAt(uint64_t offset, void* buffer, std::size_t n) override;
    IoResult WriteAt(uint64_t offset, const void* buffer, std::size_t n) override;
    IoResult Size() override { return IoResult::Moved(bytes_->size()); }

private:
    std::shared_ptr<std::vector<uint8_t>> bytes_;
};

// The files a command creates are kept in memory instead (export --stdout);
// everything else is opened through the seam underneath.
class CapturingProvider : public StorageProvider {
public:
    explicit CapturingProvider(StorageProvider& inner) : inner_(inner) {}
    OpenResult Open(const std::string& path, OpenMode mode) override;
    // Nothing is there yet in memory: no PC file is replaced.
    TargetKind KindOf(const std::string& path) override {
        (void)path;
        return TargetKind::Missing;
    }
    std::string FolderName(const std::string& folder) override { return inner_.FolderName(folder); }
    std::optional<FileIdentity> Identify(const std::string& path) override {
        (void)path;
        return std::nullopt;
    }
    struct Created {
        std::string path;
        std::shared_ptr<std::vector<uint8_t>> bytes;
    };
    std::vector<Created> created;

private:
    StorageProvider& inner_;
};

// One path ("-") stands for bytes already read; every other path goes to
// the seam underneath (import -).
class StdinProvider : public StorageProvider {
public:
    StdinProvider(StorageProvider& inner, std::string path, std::vector<uint8_t> bytes)
        : inner_(inner), path_(std::move(path)),
          bytes_(std::make_shared<std::vector<uint8_t>>(std::move(bytes))) {}
    OpenResult Open(const std::string& path, OpenMode mode) override;
    TargetKind KindOf(const std::string& path) override {
        return path == path_ ? TargetKind::File : inner_.KindOf(path);
    }
    std::string FolderName(const std::string& folder) override { return inner_.FolderName(folder); }
    std::unique_ptr<TargetClaim> Claim(const std::string& path, ClaimMode mode, bool wait,
                                       bool sharedDevice, ClaimResult& why) override {
        return inner_.Claim(path, mode, wait, sharedDevice, why);
    }
    std::optional<FileIdentity> Identify(const std::string& path) override {
        return path == path_ ? std::nullopt : inner_.Identify(path);
    }
    std::optional<FileIdentity> BackingIdentity(const std::string& path) override {
        return path == path_ ? std::nullopt : inner_.BackingIdentity(path);
    }

private:
    StorageProvider& inner_;
    std::string path_;
    std::shared_ptr<std::vector<uint8_t>> bytes_;
};

}  // namespace zxft::cli
