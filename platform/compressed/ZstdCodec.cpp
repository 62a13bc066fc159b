// .zst through libzstd. A file this program writes starts with a skippable
// frame "ZX" holding the image's length, filled in when the stream is closed;
// every zstd decoder passes over it.
#include "platform/compressed/Codec.h"

// Built only where the library is (ZXFT_HAVE_ZSTD).
#ifdef ZXFT_HAVE_ZSTD

#include <algorithm>
#include <zstd.h>

#include "common/Bytes.h"

namespace zxft {

namespace {

// The skippable frame: its magic, its size (10), "ZX", the length.
constexpr uint32_t kSkippableMagic = 0x184D2A50;
constexpr std::size_t kHeaderSize = 18;
constexpr std::size_t kLengthAt = 10;

CodecStep Made(std::size_t rc, const ZSTD_inBuffer& in, const ZSTD_outBuffer& out) {
    CodecStep s;
    s.taken = in.pos;
    s.made = out.pos;
    if (ZSTD_isError(rc)) s.failure = ZSTD_getErrorName(rc);
    return s;
}

// What one worker holds, in round figures: level 1's tables and window
// (about 1.3 MiB), the job it takes in, the job it gives out and the one
// waiting its turn.
constexpr std::size_t kJobSize = 2u << 20;
constexpr uint64_t kWorkerMemory = (2u << 20) + 3 * kJobSize;

// Level 1 in jobs of kJobSize that one worker per core (as many as the
// memory allows) compresses while the stream goes on taking bytes; the
// frame is one frame, its checksum at its end, as with one thread.
class ZstdEncoder : public Encoder {
public:
    ~ZstdEncoder() override { ZSTD_freeCCtx(c_); }
    bool Start() {
        c_ = ZSTD_createCCtx();
        if (!c_ || ZSTD_isError(ZSTD_CCtx_setParameter(c_, ZSTD_c_compressionLevel, 1)) ||
            ZSTD_isError(ZSTD_CCtx_setParameter(c_, ZSTD_c_checksumFlag, 1)))
            return false;
        const unsigned workers = static_cast<unsigned>(
            std::min<uint64_t>(EncoderThreads(), std::max<uint64_t>(1, kEncoderMemory / kWorkerMemory)));
        // A library built without threads refuses workers: it then compresses
        // on this thread, as before.
        if (!ZSTD_isError(ZSTD_CCtx_setParameter(c_, ZSTD_c_nbWorkers, static_cast<int>(workers))))
            ZSTD_CCtx_setParameter(c_, ZSTD_c_jobSize, static_cast<int>(kJobSize));
        return true;
    }
    CodecStep Step(const uint8_t* in, std::size_t n, uint8_t* out, std::size_t room, bool finish) override {
        ZSTD_inBuffer i{in, n, 0};
        ZSTD_outBuffer o{out, room, 0};
        const std::size_t rc = ZSTD_compressStream2(c_, &o, &i, finish ? ZSTD_e_end : ZSTD_e_continue);
        CodecStep s = Made(rc, i, o);
        s.ended = finish && rc == 0;
        return s;
    }

private:
    ZSTD_CCtx* c_ = nullptr;
};

class ZstdDecoder : public Decoder {
public:
    ~ZstdDecoder() override { ZSTD_freeDCtx(d_); }
    bool Start() { return (d_ = ZSTD_createDCtx()) != nullptr; }
    CodecStep Step(const uint8_t* in, std::size_t n, uint8_t* out, std::size_t room) override {
        ZSTD_inBuffer i{in, n, 0};
        ZSTD_outBuffer o{out, room, 0};
        const std::size_t rc = ZSTD_decompressStream(d_, &o, &i);
        CodecStep s = Made(rc, i, o);
        // 0: a frame is decoded and all of it given out.
        s.ended = rc == 0;
        return s;
    }
    void Reset() override { ZSTD_DCtx_reset(d_, ZSTD_reset_session_only); }

private:
    ZSTD_DCtx* d_ = nullptr;
};

std::vector<uint8_t> Header() {
    std::vector<uint8_t> head(kHeaderSize, 0);
    PutLe32(head.data(), kSkippableMagic);
    PutLe32(head.data() + 4, kHeaderSize - 8);
    head[8] = 'Z';
    head[9] = 'X';
    return head;
}

// The file's bytes read forward through a window, for walking its frames
// and blocks a few bytes at a time: small, as the next block header of data
// that does not compress lies 128 KiB on, and many headers of data that
// does fit in it.
class Window {
public:
    explicit Window(Storage& file) : file_(file), bytes_(256) {}
    // n (at most 18) bytes at offset `at`; nothing when the file has not
    // that many there or cannot be read.
    const uint8_t* At(uint64_t at, std::size_t n) {
        if (at < from_ || at + n > from_ + have_) {
            const IoResult r = file_.ReadAt(at, bytes_.data(), bytes_.size());
            if (r.Failed()) return nullptr;
            from_ = at;
            have_ = static_cast<std::size_t>(r.bytes);
            if (n > have_) return nullptr;
        }
        return bytes_.data() + (at - from_);
    }

private:
    Storage& file_;
    std::vector<uint8_t> bytes_;
    uint64_t from_ = 0;
    std::size_t have_ = 0;
};

// The image's length as the file tells it without being decompressed: from
// the frame this program writes at its start; else the sum of the content
// sizes in the headers of its zstd frames (the zstd tool writes one when it
// knows the size of what it compresses), found by walking each frame's
// block headers to the next frame. Nothing when a frame does not say its
// size or the file is not frames from end to end; reading it then tells.
std::optional<uint64_t> StoredLength(Storage& file) {
    const IoResult size = file.Size();
    if (!size.Ok()) return std::nullopt;
    const uint64_t end = size.bytes;
    if (end == 0) return std::nullopt;
    Window w(file);
    const std::vector<uint8_t> own = Header();
    const uint8_t* head = w.At(0, kHeaderSize);
    if (head && std::equal(own.begin(), own.begin() + kLengthAt, head)) return GetLe64(head + kLengthAt);
    uint64_t at = 0, length = 0;
    while (at < end) {
        const uint8_t* magic = w.At(at, 8);
        if (!magic) return std::nullopt;
        if ((GetLe32(magic) & 0xFFFFFFF0u) == kSkippableMagic) {
            at += 8 + uint64_t{GetLe32(magic + 4)};
            continue;
        }
        if (GetLe32(magic) != ZSTD_MAGICNUMBER) return std::nullopt;
        // The frame header: its descriptor says which fields follow.
        const uint8_t descriptor = magic[4];
        const unsigned sizeField = descriptor >> 6;
        const bool singleSegment = descriptor & 0x20;
        const bool checksum = descriptor & 0x04;
        static constexpr std::size_t kDictionaryBytes[] = {0, 1, 2, 4};
        static constexpr std::size_t kSizeBytes[] = {0, 2, 4, 8};
        const std::size_t sizeBytes = sizeField == 0 ? (singleSegment ? 1 : 0) : kSizeBytes[sizeField];
        if (sizeBytes == 0) return std::nullopt;
        const std::size_t sizeAt = 5 + (singleSegment ? 0 : 1) + kDictionaryBytes[descriptor & 3];
        const uint8_t* field = w.At(at + sizeAt, sizeBytes);
        if (!field) return std::nullopt;
        uint64_t content = 0;
        for (std::size_t k = sizeBytes; k-- > 0;) content = content << 8 | field[k];
        if (sizeBytes == 2) content += 256;
        if (content > UINT64_MAX - length) return std::nullopt;
        length += content;
        at += sizeAt + sizeBytes;
        for (bool last = false; !last;) {
            const uint8_t* block = w.At(at, 3);
            if (!block) return std::nullopt;
            const uint32_t header = block[0] | block[1] << 8 | block[2] << 16;
            last = header & 1;
            const unsigned type = (header >> 1) & 3;
            if (type == 3) return std::nullopt;
            // A run (type 1) keeps its one byte; raw and compressed blocks
            // keep their size.
            at += 3 + (type == 1 ? 1 : header >> 3);
        }
        if (checksum) at += 4;
    }
    if (at != end) return std::nullopt;
    return length;
}

}  // namespace

const Codec* ZstdCodec() {
    static const Codec codec{"libzstd", Header(), kLengthAt, Started<Encoder, ZstdEncoder>,
                             Started<Decoder, ZstdDecoder>, StoredLength};
    return &codec;
}

}  // namespace zxft

#endif
