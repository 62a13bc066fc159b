// The archive seam over libarchive: zip (both its readers: the central
// directory's where the archive ends with one, the local headers' where it
// is cut), tar in its POSIX and GNU forms, gzip over either. The bytes come
// through the storage seam, so libarchive never opens a file of its own.
#include "platform/ArchiveReader.h"

#if defined(ZXFT_HAVE_LIBARCHIVE)
#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>
#endif

#include <algorithm>
#include <cstdio>
#include <vector>

namespace zxft {

#if defined(ZXFT_HAVE_LIBARCHIVE)

namespace {

// libarchive reads a gzip stream without testing its CRC and length (and
// a tar ends before the gzip trailer is reached): a flipped bit in the
// compressed data would give a member's bytes wrong and unnoticed. A
// gzip-compressed archive is therefore read through once with zlib's
// checks, every member of the stream, before a member is taken from it.
// "" when it is whole (or no gzip stream at all), else why not.
std::string GzipDamage(Storage& file) {
    unsigned char magic[2] = {};
    if (!file.ReadAt(0, magic, 2).Ok() || magic[0] != 0x1F || magic[1] != 0x8B) return {};
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return "out of memory";
    std::vector<unsigned char> in(65536), out(65536);
    uint64_t at = 0;
    std::string why;
    bool ended = false;  // the last stream read came to its end
    for (;;) {
        if (z.avail_in == 0) {
            const IoResult got = file.ReadAt(at, in.data(), in.size());
            if (got.Failed()) {
                why = got.cause;
                break;
            }
            at += got.bytes;
            z.next_in = in.data();
            z.avail_in = static_cast<uInt>(got.bytes);
            if (got.bytes == 0) {
                if (!ended) why = "the gzip stream is cut short";
                break;
            }
        }
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        const int r = inflate(&z, Z_NO_FLUSH);
        ended = r == Z_STREAM_END;
        if (ended) {
            // Another gzip member may follow, as gzip itself allows.
            inflateReset(&z);
            continue;
        }
        if (r != Z_OK && r != Z_BUF_ERROR) {
            why = std::string("the gzip stream is damaged: ") + (z.msg ? z.msg : "bad data");
            break;
        }
    }
    inflateEnd(&z);
    return why;
}

class LibarchiveReader : public ArchiveReader {
public:
    explicit LibarchiveReader(std::unique_ptr<Storage> file)
        : file_(std::move(file)), block_(kBlock), a_(archive_read_new()) {}
    ~LibarchiveReader() override {
        if (a_) archive_read_free(a_);
    }

    // Begins the archive: false with why when it is none of the kinds read.
    bool Begin(std::string& why) {
        if (!a_) {
            why = "out of memory";
            return false;
        }
        if (std::string damage = GzipDamage(*file_); !damage.empty()) {
            why = std::move(damage);
            return false;
        }
        const IoResult size = file_->Size();
        size_ = size.Ok() ? size.bytes : 0;
        archive_read_support_filter_gzip(a_);
        archive_read_support_format_zip(a_);
        archive_read_support_format_tar(a_);
        archive_read_support_format_gnutar(a_);
        archive_read_set_callback_data(a_, this);
        archive_read_set_read_callback(a_, &LibarchiveReader::ReadBlock);
        archive_read_set_seek_callback(a_, &LibarchiveReader::Seek);
        archive_read_set_skip_callback(a_, &LibarchiveReader::Skip);
        if (archive_read_open1(a_) != ARCHIVE_OK) {
            why = Words();
            return false;
        }
        return true;
    }

    Step Next(ArchiveMember& member) override {
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(a_, &entry);
        if (r == ARCHIVE_EOF) return Step::End;
        // A warning here is about the name's characters, which are taken
        // as they come; anything worse leaves nothing to trust after it.
        if (r < ARCHIVE_WARN || !entry) {
            cause_ = Words();
            return Step::Failed;
        }
        const char* utf8 = archive_entry_pathname_utf8(entry);
        const char* raw = archive_entry_pathname(entry);
        member.name = utf8 ? utf8 : raw ? raw : "";
        const auto type = archive_entry_filetype(entry);
        member.kind = archive_entry_hardlink(entry) || type == AE_IFLNK ? ArchiveMemberKind::Link
                      : type == AE_IFREG                                ? ArchiveMemberKind::File
                      : type == AE_IFDIR                                ? ArchiveMemberKind::Folder
                                                                        : ArchiveMemberKind::Other;
        member.size.reset();
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) >= 0)
            member.size = static_cast<uint64_t>(archive_entry_size(entry));
        return Step::Member;
    }

    IoResult Read(void* buffer, std::size_t n) override {
        std::size_t done = 0;
        auto* p = static_cast<char*>(buffer);
        while (done < n) {
            const la_ssize_t got = archive_read_data(a_, p + done, n - done);
            // Negative: a failed check (a bad CRC comes as a warning) or a
            // cut stream; the member is not whole.
            if (got < 0) return IoResult::Refused(done, Words());
            if (got == 0) return IoResult::Ended(done);
            done += static_cast<std::size_t>(got);
        }
        return IoResult::Moved(done);
    }

    std::string Cause() const override { return cause_; }

private:
    static constexpr std::size_t kBlock = 65536;

    std::string Words() const {
        if (!readCause_.empty()) return readCause_;
        const char* text = archive_error_string(a_);
        return text ? text : "the archive cannot be read";
    }

    static la_ssize_t ReadBlock(archive*, void* self, const void** buffer) {
        auto& r = *static_cast<LibarchiveReader*>(self);
        *buffer = r.block_.data();
        const IoResult got = r.file_->ReadAt(r.at_, r.block_.data(), r.block_.size());
        if (got.Failed()) {
            r.readCause_ = got.cause.empty() ? "the archive cannot be read" : got.cause;
            archive_set_error(r.a_, 5 /* EIO */, "%s", r.readCause_.c_str());
            return -1;
        }
        r.at_ += got.bytes;
        return static_cast<la_ssize_t>(got.bytes);
    }

    static la_int64_t Seek(archive*, void* self, la_int64_t offset, int whence) {
        auto& r = *static_cast<LibarchiveReader*>(self);
        const la_int64_t base = whence == SEEK_SET ? 0
                                : whence == SEEK_CUR ? static_cast<la_int64_t>(r.at_)
                                                     : static_cast<la_int64_t>(r.size_);
        if (base + offset < 0) return ARCHIVE_FATAL;
        r.at_ = static_cast<uint64_t>(base + offset);
        return static_cast<la_int64_t>(r.at_);
    }

    static la_int64_t Skip(archive*, void* self, la_int64_t request) {
        auto& r = *static_cast<LibarchiveReader*>(self);
        if (request <= 0) return 0;
        const uint64_t left = r.size_ > r.at_ ? r.size_ - r.at_ : 0;
        const uint64_t step = std::min<uint64_t>(static_cast<uint64_t>(request), left);
        r.at_ += step;
        return static_cast<la_int64_t>(step);
    }

    std::unique_ptr<Storage> file_;
    std::vector<char> block_;
    archive* a_;
    uint64_t at_ = 0, size_ = 0;
    std::string cause_, readCause_;
};

}  // namespace

bool ArchivesBuiltIn() { return true; }

std::unique_ptr<ArchiveReader> OpenArchive(std::unique_ptr<Storage> file, std::string& why) {
    auto reader = std::make_unique<LibarchiveReader>(std::move(file));
    if (!reader->Begin(why)) return nullptr;
    return reader;
}

#else

bool ArchivesBuiltIn() { return false; }

std::unique_ptr<ArchiveReader> OpenArchive(std::unique_ptr<Storage> file, std::string& why) {
    (void)file;
    why = "this build cannot read archives";
    return nullptr;
}

#endif

}  // namespace zxft
