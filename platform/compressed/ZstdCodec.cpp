// .zst through libzstd. A file this program writes starts with a skippable
// frame "ZX" holding the image's length, filled in when the stream is closed;
// every zstd decoder passes over it.
#include "platform/compressed/Codec.h"

// Built only where the library is (ZXFT_HAVE_ZSTD).
#ifdef ZXFT_HAVE_ZSTD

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

class ZstdEncoder : public Encoder {
public:
    ~ZstdEncoder() override { ZSTD_freeCCtx(c_); }
    bool Start() {
        c_ = ZSTD_createCCtx();
        return c_ && !ZSTD_isError(ZSTD_CCtx_setParameter(c_, ZSTD_c_compressionLevel, 1)) &&
               !ZSTD_isError(ZSTD_CCtx_setParameter(c_, ZSTD_c_checksumFlag, 1));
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

}  // namespace

const Codec* ZstdCodec() {
    static const Codec codec{"libzstd", Header(), kLengthAt, Started<Encoder, ZstdEncoder>,
                             Started<Decoder, ZstdDecoder>};
    return &codec;
}

}  // namespace zxft

#endif
