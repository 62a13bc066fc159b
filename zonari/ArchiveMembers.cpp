#include "zonari/ArchiveMembers.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "zonari/Import.h"

namespace zxft {

namespace {

bool EndsWithIgnoringCase(const std::string& name, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    if (name.size() < n) return false;
    return std::equal(name.end() - static_cast<std::ptrdiff_t>(n), name.end(), suffix,
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) == b;
                      });
}

// A member's bytes, read in memory only.
class MemberStorage : public Storage {
public:
    explicit MemberStorage(std::shared_ptr<std::vector<uint8_t>> bytes) : bytes_(std::move(bytes)) {}
    IoResult ReadAt(uint64_t offset, void* buffer, std::size_t n) override {
        const auto& b = *bytes_;
        const std::size_t there =
            offset >= b.size() ? 0 : static_cast<std::size_t>(std::min<uint64_t>(n, b.size() - offset));
        if (there) std::memcpy(buffer, b.data() + offset, there);
        return there == n ? IoResult::Moved(n) : IoResult::Ended(there);
    }
    IoResult WriteAt(uint64_t, const void*, std::size_t) override {
        return IoResult::Refused(0, "an archive's member is only read");
    }
    IoResult Size() override { return IoResult::Moved(bytes_->size()); }

private:
    std::shared_ptr<std::vector<uint8_t>> bytes_;
};

}  // namespace

bool IsArchiveName(const std::string& name) {
    for (const char* suffix : {".zip", ".tar", ".tar.gz", ".tgz"})
        if (EndsWithIgnoringCase(name, suffix)) return true;
    return false;
}

std::string MemberFileName(const std::string& memberName) {
    const std::size_t cut = memberName.find_last_of("/\\");
    std::string name = cut == std::string::npos ? memberName : memberName.substr(cut + 1);
    // "C:rocket.tap" names rocket.tap on drive C.
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        name.erase(0, 2);
    return name;
}

bool ReadNextMember(ArchiveReader& reader, uint64_t limit, ArchiveMemberRead& out, bool& failed,
                    std::string& cause) {
    using Verdict = ArchiveMemberRead::Verdict;
    failed = false;
    ArchiveMember m;
    switch (reader.Next(m)) {
        case ArchiveReader::Step::End: return false;
        case ArchiveReader::Step::Failed:
            failed = true;
            cause = reader.Cause();
            return false;
        case ArchiveReader::Step::Member: break;
    }
    out = ArchiveMemberRead{};
    out.name = m.name;
    out.fileName = MemberFileName(m.name);
    if (m.kind == ArchiveMemberKind::Folder || (m.kind == ArchiveMemberKind::File && out.fileName.empty())) {
        out.verdict = Verdict::Folder;
        return true;
    }
    if (m.kind != ArchiveMemberKind::File) {
        out.verdict = Verdict::NotFile;
        return true;
    }
    if (IsArchiveName(out.fileName)) {
        out.verdict = Verdict::Archive;
        return true;
    }
    if (ImportKindOf(out.fileName) == ImportKind::None) {
        out.verdict = Verdict::NoKind;
        return true;
    }
    // A header may promise anything: the bytes are counted as they come,
    // block by block, and never more than limit are held.
    if (m.size && *m.size > limit) {
        out.verdict = Verdict::TooLong;
        return true;
    }
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    uint8_t block[65536];
    for (;;) {
        const IoResult got = reader.Read(block, sizeof block);
        if (got.Failed()) {
            out.verdict = Verdict::Damaged;
            out.cause = got.cause;
            return true;
        }
        if (bytes->size() + got.bytes > limit) {
            out.verdict = Verdict::TooLong;
            return true;
        }
        bytes->insert(bytes->end(), block, block + got.bytes);
        if (!got.Ok()) break;
    }
    out.bytes = std::move(bytes);
    return true;
}

uint64_t LongestMemberFor(uint64_t volumeBytes) {
    constexpr uint64_t kUnknown = 256u << 20;
    const uint64_t bytes = volumeBytes > 0 ? volumeBytes : kUnknown;
    return std::min<uint64_t>(bytes + bytes / 8 + 65536, kUnknown);
}

OpenResult MemberStorageProvider::Open(const std::string& path, OpenMode mode) {
    if (path != path_) return OpenResult::Refused("No such file or directory");
    if (mode != OpenMode::Read) return OpenResult::Refused("an archive's member is only read");
    return std::make_unique<MemberStorage>(bytes_);
}

}  // namespace zxft
