#include "cli/ImportSources.h"

#include <algorithm>
#include <cstring>

#include "cli/Cli.h"
#include "common/Utf8Path.h"
#include "zonari/Import.h"
#include "zonari/Tzx.h"

namespace zxft::cli {

namespace {

// A name out of an archive as a line may show it: its control characters
// would move the terminal.
std::string Printable(std::string name) {
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return name;
}

// Opens every path with the same refusal: the member that could not be
// read, the archive that could not be begun.
class RefusingProvider : public StorageProvider {
public:
    explicit RefusingProvider(std::string cause) : cause_(std::move(cause)) {}
    OpenResult Open(const std::string&, OpenMode) override { return OpenResult::Refused(cause_); }

private:
    std::string cause_;
};

// What a path of this kind is, for the refusal; nullptr for a file or a folder.
const char* NotAFile(TargetKind kind) {
    switch (kind) {
        case TargetKind::CharacterDevice: return "a character device";
        case TargetKind::Fifo: return "a FIFO";
        case TargetKind::Socket: return "a socket";
        default: return nullptr;
    }
}

}  // namespace

void ImportStreams::AddStandardInput(std::vector<uint8_t> bytes) {
    read_["-"] = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
}

bool ImportStreams::ReadFifo(const std::string& path, uint64_t limit, const std::string& volume,
                             std::string& why) {
    const auto refuse = [&](std::string words, std::optional<Msg> caption = {}) {
        why = words;
        if (caption) FailedWith(words, *caption);
        else cli::Failed(words);
        return false;
    };
    OpenResult fifo = inner_.Open(path, OpenMode::Read);
    if (!fifo) return refuse("cannot read " + path + ": " + fifo.Cause());
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    uint8_t block[65536];
    for (;;) {
        const IoResult got = fifo->ReadAt(bytes->size(), block, sizeof block);
        if (got.Failed()) return refuse("cannot read " + path + ": " + CauseOf(got));
        if (bytes->size() + got.bytes > limit)
            return refuse(path + " is longer than " + volume + " could hold", Msg::TooLongFile);
        bytes->insert(bytes->end(), block, block + got.bytes);
        if (!got.Ok()) break;
    }
    if (bytes->empty()) return refuse(path + " is a FIFO that gave nothing (no writer): not imported");
    read_[path] = std::move(bytes);
    return true;
}

std::string ImportStreams::NameOf(const std::string& path) const {
    const std::string own = path == "-" ? std::string() : FileNameOf(path);
    if (!own.empty() && (ImportKindOf(own) != ImportKind::None || IsArchiveName(own))) return own;
    const auto it = read_.find(path);
    if (it == read_.end()) return "stdin.tap";
    const std::vector<uint8_t>& b = *it->second;
    if (HasTzxSignature(b.data(), b.size())) return "stdin.tzx";
    // An archive piped in (curl ... | zxft import card.hdf -) by its signature:
    // a zip's first local header, gzip's magic, a tar's "ustar" at byte 257.
    auto at = [&](std::size_t offset, const char* magic, std::size_t n) {
        return b.size() >= offset + n && std::memcmp(b.data() + offset, magic, n) == 0;
    };
    if (at(0, "PK\x03\x04", 4)) return "stdin.zip";
    if (at(0, "\x1f\x8b", 2)) return "stdin.tar.gz";
    if (at(257, "ustar", 5)) return "stdin.tar";
    return "stdin.tap";
}

OpenResult ImportStreams::Open(const std::string& path, OpenMode mode) {
    const auto it = read_.find(path);
    if (it == read_.end()) return inner_.Open(path, mode);
    if (mode != OpenMode::Read) return OpenResult::Refused("a stream is only read");
    return std::make_unique<MemberStorageProvider>(path, it->second)->Open(path, mode);
}

ImportSources::ImportSources(ImportStreams& files, std::vector<std::string> operands,
                             bool recursive, uint64_t memberLimit, std::string volume)
    : files_(files), recursive_(recursive), memberLimit_(memberLimit), volume_(std::move(volume)) {
    for (std::string& p : operands) queue_.push_back({std::move(p), true});
}

void ImportSources::Unreadable(ImportSource& out, const std::string& shown, const std::string& cause) {
    member_ = std::make_unique<RefusingProvider>(cause);
    out = {member_.get(), shown, MemberFileName(shown), shown};
}

bool ImportSources::Next(ImportSource& out) {
    for (;;) {
        if (archive_) {
            if (FromArchive(out)) return true;
            continue;
        }
        if (queue_.empty()) return false;
        const Path p = std::move(queue_.front());
        queue_.pop_front();
        if (FromPath(p, out)) return true;
    }
}

// The entries of a folder go before the operands after it, sorted by their
// names' bytes, so that one tree is always imported in one order. A folder
// met again (through a link) is not walked twice.
void ImportSources::Walk(const std::string& folder) {
    if (const auto id = files_.Identify(folder)) {
        if (std::find(walked_.begin(), walked_.end(), *id) != walked_.end()) {
            Pass(folder, "skipped " + folder + ": a folder already walked");
            return;
        }
        walked_.push_back(*id);
    }
    std::vector<std::string> names;
    if (const IoResult listed = files_.ListFolder(folder, names); !listed.Ok()) {
        Pass(folder, "cannot read the folder " + folder + ": " + CauseOf(listed));
        return;
    }
    std::sort(names.begin(), names.end());
    const bool separated = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
    const std::string prefix = separated ? folder : folder + "/";
    for (auto it = names.rbegin(); it != names.rend(); ++it) queue_.push_front({prefix + *it, false});
}

bool ImportSources::FromPath(const Path& p, ImportSource& out) {
    const std::string& path = p.path;
    const bool stream = files_.IsStream(path);
    const std::string name = stream ? files_.NameOf(path) : FileNameOf(path);
    const TargetKind kind = stream ? TargetKind::File : files_.KindOf(path);
    if (kind == TargetKind::Directory && recursive_) {
        Walk(path);
        return false;
    }
    // A device or a socket gives bytes without end or none: no PC file.
    // (A FIFO named on the command line was read as a stream already.)
    if (const char* what = NotAFile(kind)) {
        Pass(path, path + " is " + what + ", not a file to import");
        return false;
    }
    if (IsArchiveName(name) && kind != TargetKind::Directory) {
        OpenResult file = files_.Open(path, OpenMode::Read);
        if (!file) {
            Unreadable(out, path, file.Cause());
            return true;
        }
        std::string why;
        archive_ = OpenArchive(file.Take(), why);
        if (!archive_) {
            Unreadable(out, path, why);
            return true;
        }
        archivePath_ = path;
        return false;
    }
    // The desktop's open dialog offers only the kinds it takes; a name of
    // none is told, and the others still go in.
    if (ImportKindOf(name) == ImportKind::None) {
        Pass(path, SkippedKindText(name.empty() ? path : name));  // "dir/" has no name
        return false;
    }
    member_.reset();
    out = {&files_, path, name, path};
    return true;
}

bool ImportSources::FromArchive(ImportSource& out) {
    using Verdict = ArchiveMemberRead::Verdict;
    ArchiveMemberRead m;
    bool broken = false;
    std::string cause;
    if (!ReadNextMember(*archive_, memberLimit_, m, broken, cause)) {
        archive_.reset();
        if (!broken) return false;
        // Cut or damaged between members: what came before stays imported.
        Unreadable(out, archivePath_, cause);
        return true;
    }
    const std::string shown = archivePath_ + ":" + Printable(m.name);
    switch (m.verdict) {
        case Verdict::Folder: return false;
        case Verdict::Import:
            member_ = std::make_unique<MemberStorageProvider>(m.name, m.bytes);
            out = {member_.get(), m.name, m.fileName, shown};
            return true;
        case Verdict::Damaged:
            // Nothing after a member that failed its check is trusted.
            archive_.reset();
            Unreadable(out, shown, m.cause);
            return true;
        case Verdict::NoKind: Pass(shown, SkippedKindText(shown)); break;
        case Verdict::Archive:
            Pass(shown, "skipped " + shown + ": an archive inside an archive is not opened");
            break;
        case Verdict::NotFile:
            Pass(shown, shown + " is a link or a device in the archive, not a file to import");
            break;
        case Verdict::TooLong:
            Pass(shown, shown + " is longer than " + volume_ + " could hold", Msg::TooLongFile);
            break;
    }
    return false;
}

void ImportSources::Pass(const std::string& shown, const std::string& why, std::optional<Msg> caption) {
    if (caption) FailedWith(why, *caption);
    else cli::Failed(why);
    failed_ = true;
    if (passedOver) passedOver(shown, why);
}

}  // namespace zxft::cli
