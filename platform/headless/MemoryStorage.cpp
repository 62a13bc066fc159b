/*
 * Keeps files and drives as byte vectors in a map from path to shared File, and hands out
 * storages, claims and identities over them. An open storage holds the File itself, so removing or
 * replacing its path leaves that storage's bytes alone. A transfer passes the fault plan, then the
 * bad places, then the file's end or the room left, and the tightest limit decides how much moves.
 * Plan, room and journal belong to the provider, which must outlive its storages; claims share
 * only the lock table and may outlive it.
 */
#include "platform/headless/MemoryStorage.h"

#include <algorithm>
#include <cstring>

namespace zxft {

namespace {

// The words a POSIX system gives for the refusals this medium knows.
constexpr const char* kNoSuchFile = "No such file or directory";
constexpr const char* kPermissionDenied = "Permission denied";

class MemoryStorage : public Storage {
public:
    MemoryStorage(std::shared_ptr<MemoryStorageProvider::File> f, bool canRead, bool canWrite,
                  MemoryStorageProvider& owner, std::string path)
        : file_(std::move(f)), canRead_(canRead), canWrite_(canWrite), owner_(owner),
          faults_(owner.faults), path_(std::move(path)) {}
    // A new file that takes path's name only when committed.
    MemoryStorage(std::shared_ptr<MemoryStorageProvider::File> f, MemoryStorageProvider& owner,
                  std::string path, bool pending)
        : MemoryStorage(std::move(f), true, true, owner, std::move(path)) {
        // Set in the body because a delegating constructor may not initialise members itself.
        pending_ = pending;
    }
    ~MemoryStorage() override {
        // A new file dropped before a successful Commit takes its temporary name with it; whatever
        // stood under path_ stays.
        if (pending_) owner_.Remove(MemoryStorageProvider::TemporaryName(path_));
    }

    IoResult Commit() override {
        const IoResult flushed = Flush();
        if (!flushed.Ok() || !pending_) return flushed;
        // The commit counts as a call of the fault plan. A short call refuses it too, since half
        // of 1 is 0. On refusal pending_ stays true, so Commit can be tried again or the
        // destructor cleans up.
        if (Allow(1) == 0) return IoResult::Refused(0, faults_.cause);
        owner_.Install(path_, file_);
        owner_.Remove(MemoryStorageProvider::TemporaryName(path_));
        pending_ = false;
        return {};
    }

    IoResult ReadAt(uint64_t offset, void* buffer, std::size_t n) override {
        // Allow runs before the mode check, so a read on a write-only storage still uses up a call
        // number. Clip gets the length already cut, so a bad place beyond that cut is not touched.
        const std::size_t allowed = Clip(offset, Allow(n, true), false);
        if (!canRead_) return IoResult::Refused(0, kNotOpenForThat);
        const auto& b = file_->bytes;
        // Bytes from offset to the end, at most n: reading 20 at 90 of a 100-byte file finds 10
        // and answers Ended(10) when no fault cuts it shorter.
        const std::size_t there = offset >= b.size() ? 0 : std::min<uint64_t>(n, b.size() - offset);
        const std::size_t got = std::min(allowed, there);
        if (got > 0) {
            std::memcpy(buffer, b.data() + offset, got);
            Record(StorageRecord::Kind::Read, offset, got, nullptr);
        }
        if (got == n) return IoResult::Moved(got);
        // The fault plan cut it before the end did: a failure.
        return got < there ? IoResult::Refused(got, faults_.cause) : IoResult::Ended(got);
    }

    IoResult WriteAt(uint64_t offset, const void* buffer, std::size_t n) override {
        // Counted before Allow runs, so the write that sets hit is not itself counted.
        if (faults_.hit) ++faults_.writesAfterFault;
        const std::size_t allowed = Clip(offset, Allow(n), true);
        if (!canWrite_) return IoResult::Refused(0, kNotOpenForThat);
        if (n == 0) return IoResult::Moved(0);
        auto& b = file_->bytes;
        // An end past 64 bits is no place in any file; growing to it would wrap.
        if (offset > UINT64_MAX - n) return IoResult::Refused(0, "File too large");
        // How far the medium lets this write go: a drive ends at its size, a
        // file system with little room left takes what fits.
        uint64_t limit = UINT64_MAX;
        // A fixed size wins over roomLeft, so a drive neither grows nor uses up room.
        if (file_->fixedSize) limit = b.size();
        else if (owner_.roomLeft) limit = b.size() + *owner_.roomLeft;
        const std::size_t fits = offset >= limit ? 0 : std::min<uint64_t>(n, limit - offset);
        const std::size_t put = std::min(allowed, fits);
        if (put > 0) {
            if (offset + put > b.size()) {
                // Only growth is charged, including a gap before offset, which resize fills with
                // zeros. With 10 bytes held and room for 4, writing 8 at 8 puts 6, leaves no room
                // and answers Refused(6). The subtraction cannot go below zero because limit
                // already holds the end within the room.
                if (owner_.roomLeft) *owner_.roomLeft -= offset + put - b.size();
                b.resize(offset + put);
            }
            std::memcpy(b.data() + offset, buffer, put);
            Record(StorageRecord::Kind::Write, offset, put, static_cast<const uint8_t*>(buffer));
        }
        if (put == n) return IoResult::Moved(put);
        // Less than the plan allowed means the medium was the tighter limit; otherwise the fault
        // plan or a bad place cut the write.
        if (put < allowed) {
            if (file_->fixedSize) return IoResult::Ended(put);
            return IoResult::Refused(put, "No space left on device");
        }
        return IoResult::Refused(put, faults_.cause);
    }

    // Asking the length is a call that can fail too (fstat, BLKGETSIZE64).
    IoResult Size() override {
        // With sizes off, Allow is not called, so asking the length does not shift the numbers
        // failAt and shortAt count by.
        if (faults_.sizes && Allow(1, true) == 0) return IoResult::Refused(0, faults_.cause);
        return IoResult::Moved(file_->bytes.size());
    }

    IoResult Flush() override {
        Record(StorageRecord::Kind::Flush, 0, 0, nullptr);
        return {};
    }

    LengthResult SetLength(uint64_t bytes) override {
        // Decided before Allow, so an unsupported request uses up no call number.
        if (!owner_.lengthens || !canWrite_ || file_->fixedSize) return LengthSet::NotSupported;
        auto& b = file_->bytes;
        // Shortening needs no room and gives none back to roomLeft.
        const uint64_t more = bytes > b.size() ? bytes - b.size() : 0;
        if (Allow(1) == 0) return {LengthSet::Failed, faults_.cause};
        if (owner_.roomLeft && more > *owner_.roomLeft) return {LengthSet::NoRoom, "No space left on device"};
        if (owner_.roomLeft) *owner_.roomLeft -= more;
        b.resize(bytes);
        return LengthSet::Done;
    }

private:
    void Record(StorageRecord::Kind kind, uint64_t offset, std::size_t n, const uint8_t* bytes) {
        if (!owner_.journaling) return;
        StorageRecord r;
        r.kind = kind;
        // Records carry the final path even while the file is still held under its temporary name.
        r.path = path_;
        r.offset = offset;
        r.length = n;
        if (bytes) r.bytes.assign(bytes, bytes + n);
        owner_.journal.push_back(std::move(r));
    }

    // The bytes of a call at offset that lie before the first bad place it touches.
    std::size_t Clip(uint64_t offset, std::size_t n, bool write) const {
        // Each place is tested against the n left by the places before it, so a cut can keep a
        // later one from being touched or spending a failure.
        for (BadPlace& p : faults_.bad) {
            if (p.path != path_ || !(write ? p.writes : p.reads)) continue;
            // Both ranges are half-open: a call ending exactly at from, or starting at to, does
            // not touch the place.
            if (n == 0 || offset >= p.to || offset + n <= p.from) continue;
            if (p.failsLeft == 0) continue;
            // Zero means healed and was skipped above; a negative count is left as it is and fails
            // for good.
            if (p.failsLeft > 0) --p.failsLeft;
            // With a bad place at 512 to 1024, a call for 1024 bytes at 0 moves 512; one at 600,
            // or any touching call with wholeCall, moves none.
            n = p.wholeCall || p.from <= offset ? 0 : static_cast<std::size_t>(p.from - offset);
        }
        return n;
    }

    static constexpr const char* kNotOpenForThat = "Bad file descriptor";

    // How many of n bytes this call may move under the fault plan.
    std::size_t Allow(std::size_t n, bool read = false) {
        // Numbers start at 1 and run across all storages of the provider.
        const long call = ++faults_.calls;
        if (faults_.failed) {
            NoteFailedPath();
            return 0;
        }
        if (faults_.failAt && call == *faults_.failAt) {
            NoteFailedPath();
            // Without sticky only this one call fails and later ones go through.
            faults_.failed = faults_.sticky;
            faults_.hit = true;
            faults_.hitPath = path_;
            faults_.hitRead = read;
            return 0;
        }
        // Reached only when failAt did not match, so failAt wins if both name the same call. A
        // short call is not entered in failedPaths.
        if (faults_.shortAt && call == *faults_.shortAt) {
            faults_.hit = true;
            faults_.hitPath = path_;
            faults_.hitRead = read;
            return n / 2;
        }
        return n;
    }

    void NoteFailedPath() {
        auto& paths = faults_.failedPaths;
        // The search keeps each path once, in the order of first failure.
        if (std::find(paths.begin(), paths.end(), path_) == paths.end()) paths.push_back(path_);
    }

    std::shared_ptr<MemoryStorageProvider::File> file_;
    bool canRead_;
    bool canWrite_;
    MemoryStorageProvider& owner_;
    // Refers to the provider's own plan, so changes a test makes after Open take effect on
    // storages already open.
    FaultPlan& faults_;
    std::string path_;
    bool pending_ = false;
};

class MemoryClaim : public TargetClaim {
public:
    MemoryClaim(std::shared_ptr<std::map<std::string, int>> locks, std::string path)
        : locks_(std::move(locks)), path_(std::move(path)) {}
    ~MemoryClaim() override {
        int& held = (*locks_)[path_];
        // An exclusive claim (-1) goes straight to 0; a shared one takes 1 off the count. This
        // relies on one MemoryClaim per granted lock.
        held = held < 0 ? 0 : held - 1;
    }

private:
    std::shared_ptr<std::map<std::string, int>> locks_;
    std::string path_;
};

}  // namespace

TargetKind MemoryStorageProvider::KindOf(const std::string& path) {
    // Checked first, so a kind can be given even to a path that holds no file.
    if (auto k = kinds.find(path); k != kinds.end()) return k->second;
    auto it = files_.find(path);
    if (it == files_.end()) return TargetKind::Missing;
    return it->second->fixedSize ? TargetKind::BlockDevice : TargetKind::File;
}

std::unique_ptr<TargetClaim> MemoryStorageProvider::Claim(const std::string& path, ClaimMode mode,
                                                          bool, bool sharedDevice,
                                                          ClaimResult& why) {
    // A scripted refusal comes before the lock table and leaves it untouched.
    if (auto r = refuseClaim.find(path); r != refuseClaim.end()) {
        why.refusal = r->second;
        return nullptr;
    }
    int& held = (*locks_)[path];
    const bool writing = mode == ClaimMode::Write;
    // Nothing here lets go while a claim waits: a lock held is refused.
    if (held < 0 || (writing && held > 0)) {
        why.refusal = ClaimRefusal::InUse;
        return nullptr;
    }
    // Two shared claims make 2 and keep a writer out until both are gone; a writer makes -1 and
    // keeps everyone else out. Locks go by path text, so an alias is locked separately.
    held = writing ? -1 : held + 1;
    claims.push_back({path, mode, sharedDevice});
    return std::make_unique<MemoryClaim>(locks_, path);
}

int MemoryStorageProvider::HeldLocks(const std::string& path) const {
    auto it = locks_->find(path);
    return it == locks_->end() ? 0 : it->second;
}

OpenResult MemoryStorageProvider::Open(const std::string& path, OpenMode mode) {
    // Noted before any check, so refused opens are listed too.
    opened.push_back(path);
    auto it = files_.find(path);
    switch (mode) {
        case OpenMode::Read:
            if (it == files_.end()) return OpenResult::Refused(kNoSuchFile);
            return std::make_unique<MemoryStorage>(it->second, true, false, *this, path);
        case OpenMode::ReadWrite:
        case OpenMode::Write:
            if (it == files_.end()) return OpenResult::Refused(kNoSuchFile);
            if (it->second->readOnly) return OpenResult::Refused(kPermissionDenied);
            return std::make_unique<MemoryStorage>(it->second, mode == OpenMode::ReadWrite, true,
                                                   *this, path);
        case OpenMode::Create: {
            if (refuseCreate || (it != files_.end() && it->second->readOnly))
                return OpenResult::Refused(kPermissionDenied);
            // Create starts from an empty File rather than clearing the old one, so storages open
            // on the old file keep its bytes.
            auto f = std::make_shared<File>();
            if (!createsWhole) {
                files_[path] = f;
                return std::make_unique<MemoryStorage>(f, true, true, *this, path);
            }
            // Whatever path named before stays readable there until Commit installs the new file.
            files_[TemporaryName(path)] = f;
            return std::make_unique<MemoryStorage>(f, *this, path, true);
        }
    }
    return OpenResult::Refused(kNoSuchFile);
}

std::shared_ptr<MemoryStorageProvider::File> MemoryStorageProvider::Put(const std::string& path,
                                                                         std::vector<uint8_t> bytes,
                                                                         bool fixedSize) {
    auto f = std::make_shared<File>();
    f->bytes = std::move(bytes);
    f->fixedSize = fixedSize;
    files_[path] = f;
    // The live file, not a copy: a caller can set readOnly or look at the bytes later.
    return f;
}

void MemoryStorageProvider::Alias(const std::string& path, const std::string& existing) {
    auto it = files_.find(existing);
    // Both names share one File, so writes through either show in both, until Put, Create or
    // Install gives one name a new File. An unknown existing name changes nothing.
    if (it != files_.end()) files_[path] = it->second;
}

std::optional<FileIdentity> MemoryStorageProvider::Identify(const std::string& path) {
    auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    // The File's address serves as identity, so aliases compare equal; it holds only while that
    // File lives.
    return FileIdentity{1, reinterpret_cast<uintptr_t>(it->second.get())};
}

std::shared_ptr<MemoryStorageProvider::File> MemoryStorageProvider::Get(
    const std::string& path) const {
    auto it = files_.find(path);
    return it == files_.end() ? nullptr : it->second;
}

}  // namespace zxft
