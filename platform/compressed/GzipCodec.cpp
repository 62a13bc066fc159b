// .gz through zlib: deflate at its fastest, in the gzip wrapper.
#include "platform/compressed/Codec.h"

// Built only where the library is (ZXFT_HAVE_ZLIB).
#ifdef ZXFT_HAVE_ZLIB

#include <algorithm>
#include <cstring>
#include <zlib.h>

#include "common/Bytes.h"

namespace zxft {

namespace {

// The gzip header this program writes: the magic, deflate, FEXTRA, no time,
// "fastest", an unknown system; then one extra subfield "ZX" of 8 bytes, the
// image's length, filled in when the stream is closed.
constexpr uint64_t kLengthAt = 16;

// One pass of deflate or inflate (call) over in and out.
template <class Call>
CodecStep Pass(z_stream& z, const uint8_t* in, std::size_t n, uint8_t* out, std::size_t room, Call call) {
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(std::min<std::size_t>(n, 1u << 30));
    z.next_out = out;
    z.avail_out = static_cast<uInt>(std::min<std::size_t>(room, 1u << 30));
    const uInt availIn = z.avail_in, availOut = z.avail_out;
    const int rc = call();
    CodecStep s;
    s.taken = availIn - z.avail_in;
    s.made = availOut - z.avail_out;
    s.ended = rc == Z_STREAM_END;
    // Z_BUF_ERROR only says that no progress was possible this time.
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) s.failure = z.msg ? z.msg : "";
    return s;
}

class GzipEncoder : public Encoder {
public:
    GzipEncoder() { std::memset(&z_, 0, sizeof z_); }
    ~GzipEncoder() override { deflateEnd(&z_); }
    bool Start() { return deflateInit2(&z_, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK; }

    CodecStep Step(const uint8_t* in, std::size_t n, uint8_t* out, std::size_t room, bool finish) override {
        const CodecStep s =
            Pass(z_, in, n, out, room, [&] { return deflate(&z_, finish ? Z_FINISH : Z_NO_FLUSH); });
        if (s.taken) crc_ = crc32(crc_, in, static_cast<uInt>(s.taken));
        length_ += s.taken;
        return s;
    }

    // The check and the length modulo 4 GiB.
    std::vector<uint8_t> Tail() override {
        std::vector<uint8_t> tail(8);
        PutLe32(tail.data(), static_cast<uint32_t>(crc_));
        PutLe32(tail.data() + 4, static_cast<uint32_t>(length_));
        return tail;
    }

private:
    z_stream z_;
    uLong crc_ = crc32(0, nullptr, 0);
    uint64_t length_ = 0;
};

class GzipDecoder : public Decoder {
public:
    GzipDecoder() { std::memset(&z_, 0, sizeof z_); }
    ~GzipDecoder() override { inflateEnd(&z_); }
    bool Start() { return inflateInit2(&z_, 16 + MAX_WBITS) == Z_OK; }

    CodecStep Step(const uint8_t* in, std::size_t n, uint8_t* out, std::size_t room) override {
        return Pass(z_, in, n, out, room, [&] { return inflate(&z_, Z_NO_FLUSH); });
    }

    void Reset() override { inflateReset(&z_); }

private:
    z_stream z_;
};

}  // namespace

const Codec* GzipCodec() {
    static const Codec codec{
        "zlib",
        {0x1f, 0x8b, 8, 4, 0, 0, 0, 0, 4, 255, 12, 0, 'Z', 'X', 8, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        kLengthAt, Started<Encoder, GzipEncoder>, Started<Decoder, GzipDecoder>};
    return &codec;
}

}  // namespace zxft

#endif
