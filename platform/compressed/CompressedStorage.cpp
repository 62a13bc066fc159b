#include "platform/CompressedStorage.h"

#include <algorithm>
#include <cstring>
#include <vector>


#ifdef ZXFT_HAVE_ZLIB
#include <zlib.h>
#endif

namespace zxft {

namespace {

// The compression a name asks for by its last suffix, in either case.
std::string CompressionSuffix(const std::string& path) {
    std::string l = path;
    for (char& c : l)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const char* suffix : {".gz", ".xz", ".zst"}) {
        const std::size_t n = std::strlen(suffix);
        if (l.size() > n && l.compare(l.size() - n, n, suffix) == 0) return suffix;
    }
    return "";
}

}  // namespace

#ifndef ZXFT_HAVE_ZLIB

bool CompressionBuiltIn() { return false; }

std::unique_ptr<Storage> CompressingProvider::Open(const std::string& path, OpenMode mode) {
    if (!CompressionSuffix(path).empty()) return nullptr;
    return inner_.Open(path, mode);
}

#else

bool CompressionBuiltIn() { return true; }

namespace {

constexpr std::size_t kChunk = 256 * 1024;

// The gzip header this program writes: the magic, deflate, FEXTRA, no time,
// "fastest", an unknown system; then one extra subfield "ZX" of 8 bytes, the
// image's length, filled in when the stream is closed.
constexpr std::size_t kHeaderSize = 24;
constexpr std::size_t kLengthAt = 16;

void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t GetLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void PutLe64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t GetLe64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

class GzipWriter : public Storage {
public:
    GzipWriter(std::unique_ptr<Storage> file, std::string path, std::string& closeFailure)
        : file_(std::move(file)), path_(std::move(path)), closeFailure_(closeFailure), out_(kChunk) {
        std::memset(&z_, 0, sizeof z_);
        ok_ = deflateInit2(&z_, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        if (!ok_) cause_ = "zlib could not start";
        const uint8_t header[kHeaderSize] = {0x1f, 0x8b, 8, 4, 0, 0, 0, 0, 4, 255,
                                             12, 0, 'Z', 'X', 8, 0};
        if (ok_) Put(header, sizeof header);
    }
    ~GzipWriter() override {
        Finish();
        if (!ok_ && closeFailure_.empty()) closeFailure_ = cause_.empty() ? "write failed" : cause_;
        deflateEnd(&z_);
    }

    IoResult ReadAt(uint64_t, void*, std::size_t) override {
        return IoResult::Refused(0, "a compressed image is written from start to end");
    }

    IoResult WriteAt(uint64_t offset, const void* buffer, std::size_t n) override {
        if (!ok_) return IoResult::Refused(0, cause_);
        if (offset < length_) return IoResult::Refused(0, "a compressed image is written from start to end");
        // A gap before the bytes is zeros, as in a file that was seeked over.
        static const std::vector<uint8_t> zeros(kChunk, 0);
        while (length_ < offset) {
            const std::size_t gap = static_cast<std::size_t>(std::min<uint64_t>(kChunk, offset - length_));
            if (!Deflate(zeros.data(), gap, Z_NO_FLUSH)) return IoResult::Refused(0, cause_);
        }
        if (!Deflate(static_cast<const uint8_t*>(buffer), n, Z_NO_FLUSH)) return IoResult::Refused(0, cause_);
        return IoResult::Moved(n);
    }

    IoResult Size() override { return IoResult::Moved(length_); }
    IoResult Flush() override { return ok_ ? IoResult{} : IoResult::Refused(0, cause_); }

private:
    bool Put(const uint8_t* p, std::size_t n) {
        const IoResult put = file_->WriteAt(written_, p, n);
        written_ += put.bytes;
        if (!put.Ok()) {
            ok_ = false;
            cause_ = CauseOf(put).empty() ? "the file took fewer bytes" : CauseOf(put);
        }
        return ok_;
    }

    bool Deflate(const uint8_t* p, std::size_t n, int flush) {
        crc_ = crc32(crc_, p, static_cast<uInt>(n));
        length_ += n;
        z_.next_in = const_cast<Bytef*>(p);
        z_.avail_in = static_cast<uInt>(n);
        do {
            z_.next_out = out_.data();
            z_.avail_out = static_cast<uInt>(out_.size());
            const int rc = deflate(&z_, flush);
            if (rc == Z_STREAM_ERROR) {
                ok_ = false;
                cause_ = "zlib failed";
                return false;
            }
            const std::size_t have = out_.size() - z_.avail_out;
            if (have && !Put(out_.data(), have)) return false;
        } while (z_.avail_out == 0 || (flush == Z_FINISH && z_.avail_in > 0));
        return true;
    }

    void Finish() {
        if (!ok_ || finished_) return;
        finished_ = true;
        z_.next_in = nullptr;
        z_.avail_in = 0;
        for (;;) {
            z_.next_out = out_.data();
            z_.avail_out = static_cast<uInt>(out_.size());
            const int rc = deflate(&z_, Z_FINISH);
            const std::size_t have = out_.size() - z_.avail_out;
            if (have && !Put(out_.data(), have)) return;
            if (rc == Z_STREAM_END) break;
            if (rc != Z_OK && rc != Z_BUF_ERROR) {
                ok_ = false;
                cause_ = "zlib failed";
                return;
            }
        }
        uint8_t trailer[8];
        PutLe32(trailer, static_cast<uint32_t>(crc_));
        PutLe32(trailer + 4, static_cast<uint32_t>(length_));
        if (!Put(trailer, sizeof trailer)) return;
        uint8_t length[8];
        PutLe64(length, length_);
        const IoResult put = file_->WriteAt(kLengthAt, length, sizeof length);
        const IoResult flushed = put.Ok() ? file_->Flush() : put;
        if (!flushed.Ok()) {
            ok_ = false;
            cause_ = CauseOf(flushed);
        }
    }

    std::unique_ptr<Storage> file_;
    std::string path_;
    std::string& closeFailure_;
    std::vector<uint8_t> out_;
    z_stream z_;
    bool ok_ = false, finished_ = false;
    std::string cause_;
    uint64_t written_ = 0;  // compressed bytes in the file
    uint64_t length_ = 0;   // image bytes taken
    uLong crc_ = crc32(0, nullptr, 0);
};

class GzipReader : public Storage {
public:
    explicit GzipReader(std::unique_ptr<Storage> file) : file_(std::move(file)), in_(kChunk) {
        std::memset(&z_, 0, sizeof z_);
        started_ = inflateInit2(&z_, 16 + MAX_WBITS) == Z_OK;
        uint8_t head[kHeaderSize] = {};
        if (file_->ReadAt(0, head, sizeof head).Ok() && head[0] == 0x1f && head[1] == 0x8b &&
            (head[3] & 4) && GetLe16(head + 10) >= 12 && head[12] == 'Z' && head[13] == 'X' &&
            GetLe16(head + 14) == 8)
            size_ = GetLe64(head + kLengthAt);
    }
    ~GzipReader() override { inflateEnd(&z_); }

    IoResult ReadAt(uint64_t offset, void* buffer, std::size_t n) override {
        if (!started_) return IoResult::Refused(0, "zlib could not start");
        if (offset < pos_ && !Restart()) return IoResult::Refused(0, cause_);
        std::vector<uint8_t> skip;
        while (pos_ < offset) {
            if (skip.empty()) skip.resize(kChunk);
            std::size_t got = 0;
            const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(kChunk, offset - pos_));
            const IoResult r = Inflate(skip.data(), want, got);
            if (!r.Ok()) return r.Failed() ? IoResult::Refused(0, r.cause) : IoResult::Ended(0);
        }
        std::size_t got = 0;
        const IoResult r = Inflate(static_cast<uint8_t*>(buffer), n, got);
        if (r.Failed()) return IoResult::Refused(got, r.cause);
        return got == n ? IoResult::Moved(n) : IoResult::Ended(got);
    }

    IoResult WriteAt(uint64_t, const void*, std::size_t) override {
        return IoResult::Refused(0, "a compressed image is read or written whole");
    }

    IoResult Size() override {
        if (size_) return IoResult::Moved(*size_);
        // Read through once: the trailer holds the length only modulo 4 GiB.
        std::vector<uint8_t> scratch(kChunk);
        for (;;) {
            std::size_t got = 0;
            const IoResult r = Inflate(scratch.data(), scratch.size(), got);
            if (r.Failed()) return r;
            if (got < scratch.size()) break;
        }
        size_ = pos_;
        return IoResult::Moved(*size_);
    }

private:
    bool Restart() {
        inflateReset(&z_);
        z_.avail_in = 0;
        inPos_ = 0;
        pos_ = 0;
        ended_ = false;
        return true;
    }

    // Inflates up to want bytes into dst; Ended at the stream's end, Failed
    // for a damaged or cut stream or a failed read.
    IoResult Inflate(uint8_t* dst, std::size_t want, std::size_t& got) {
        got = 0;
        while (got < want && !ended_) {
            if (z_.avail_in == 0) {
                const IoResult r = file_->ReadAt(inPos_, in_.data(), in_.size());
                if (r.Failed()) {
                    cause_ = CauseOf(r);
                    return IoResult::Refused(got, cause_);
                }
                inPos_ += r.bytes;
                z_.next_in = in_.data();
                z_.avail_in = static_cast<uInt>(r.bytes);
                if (r.bytes == 0) {
                    cause_ = "the compressed image ends early";
                    return IoResult::Refused(got, cause_);
                }
            }
            z_.next_out = dst + got;
            z_.avail_out = static_cast<uInt>(want - got);
            const int rc = inflate(&z_, Z_NO_FLUSH);
            const std::size_t made = (want - got) - z_.avail_out;
            got += made;
            pos_ += made;
            if (rc == Z_STREAM_END) {
                // Another member may follow, as after cat a.gz b.gz.
                uint8_t next = 0;
                if (z_.avail_in == 0 && !file_->ReadAt(inPos_, &next, 1).Ok()) {
                    ended_ = true;
                    break;
                }
                inflateReset(&z_);
                continue;
            }
            const bool needsInput = rc == Z_BUF_ERROR && (made > 0 || z_.avail_in == 0);
            if (rc != Z_OK && !needsInput) {
                cause_ = z_.msg ? std::string("damaged compressed image: ") + z_.msg
                                : "damaged compressed image";
                return IoResult::Refused(got, cause_);
            }
        }
        return got == want ? IoResult::Moved(got) : IoResult::Ended(got);
    }

    std::unique_ptr<Storage> file_;
    std::vector<uint8_t> in_;
    z_stream z_;
    bool started_ = false, ended_ = false;
    uint64_t inPos_ = 0;  // compressed bytes taken from the file
    uint64_t pos_ = 0;    // image bytes given out so far
    std::optional<uint64_t> size_;
    std::string cause_;
};

}  // namespace

std::unique_ptr<Storage> CompressingProvider::Open(const std::string& path, OpenMode mode) {
    const std::string suffix = CompressionSuffix(path);
    if (suffix.empty()) return inner_.Open(path, mode);
    // Only gzip is built in; an image that is changed in place cannot be a stream.
    if (suffix != ".gz" || mode == OpenMode::ReadWrite || mode == OpenMode::Write) return nullptr;
    auto file = inner_.Open(path, mode);
    if (!file) return nullptr;
    if (mode == OpenMode::Read) return std::make_unique<GzipReader>(std::move(file));
    return std::make_unique<GzipWriter>(std::move(file), path, closeFailure);
}

#endif

}  // namespace zxft
