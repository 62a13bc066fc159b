// .xz through liblzma. The stream's index, at its end, holds the image's
// length: a file of one stream tells it without being decompressed, whether
// this program or the xz tool made it.
#include "platform/compressed/Codec.h"

// Built only where the library is (ZXFT_HAVE_LZMA).
#ifdef ZXFT_HAVE_LZMA

#include <lzma.h>

namespace zxft {

namespace {

// An index larger than this is no index of an image this program reads.
constexpr uint64_t kMostIndex = 16u << 20;

std::string Words(lzma_ret rc) {
    switch (rc) {
    case LZMA_MEM_ERROR: return "out of memory";
    case LZMA_FORMAT_ERROR: return "not an xz stream";
    case LZMA_OPTIONS_ERROR: return "options it does not know";
    case LZMA_DATA_ERROR: return "the data are corrupt";
    default: return "";
    }
}

// One pass of lzma_code; a stream is one of liblzma's encoders or decoders.
class XzStream {
public:
    ~XzStream() { lzma_end(&z_); }

protected:
    CodecStep Pass(const uint8_t* in, std::size_t n, uint8_t* out, std::size_t room, lzma_action action) {
        z_.next_in = in;
        z_.avail_in = n;
        z_.next_out = out;
        z_.avail_out = room;
        const lzma_ret rc = lzma_code(&z_, action);
        CodecStep s;
        s.taken = n - z_.avail_in;
        s.made = room - z_.avail_out;
        s.ended = rc == LZMA_STREAM_END;
        // LZMA_BUF_ERROR only says that no progress was possible.
        if (rc != LZMA_OK && rc != LZMA_STREAM_END && rc != LZMA_BUF_ERROR) s.failure = Words(rc);
        return s;
    }
    lzma_stream z_ = LZMA_STREAM_INIT;
};

// Preset 1 in blocks (three times its 1 MiB dictionary) that as many
// threads as the memory allows compress at once; the file is a stream the
// xz tool reads as any other, its index at the end as before.
class XzEncoder : public Encoder, XzStream {
public:
    bool Start() {
        lzma_mt mt{};
        mt.preset = 1;
        mt.check = LZMA_CHECK_CRC64;
        mt.threads = EncoderThreads();
        // liblzma's own figure for the threads' dictionaries and blocks.
        while (mt.threads > 1 && lzma_stream_encoder_mt_memusage(&mt) > kEncoderMemory) --mt.threads;
        return lzma_stream_encoder_mt(&z_, &mt) == LZMA_OK;
    }
    CodecStep Step(const uint8_t* in, std::size_t n, uint8_t* out, std::size_t room, bool finish) override {
        return Pass(in, n, out, room, finish ? LZMA_FINISH : LZMA_RUN);
    }
};

class XzDecoder : public Decoder, XzStream {
public:
    bool Start() { return lzma_stream_decoder(&z_, UINT64_MAX, 0) == LZMA_OK; }
    CodecStep Step(const uint8_t* in, std::size_t n, uint8_t* out, std::size_t room) override {
        return Pass(in, n, out, room, LZMA_RUN);
    }
    void Reset() override { Start(); }
};

// The length in the index, when the file is exactly one stream.
std::optional<uint64_t> StoredLength(Storage& file) {
    const IoResult size = file.Size();
    if (!size.Ok() || size.bytes < 2 * LZMA_STREAM_HEADER_SIZE) return std::nullopt;
    uint8_t footer[LZMA_STREAM_HEADER_SIZE];
    if (!file.ReadAt(size.bytes - sizeof footer, footer, sizeof footer).Ok()) return std::nullopt;
    lzma_stream_flags flags;
    if (lzma_stream_footer_decode(&flags, footer) != LZMA_OK) return std::nullopt;
    if (flags.backward_size > kMostIndex || flags.backward_size > size.bytes - 2 * sizeof footer)
        return std::nullopt;
    std::vector<uint8_t> index(static_cast<std::size_t>(flags.backward_size));
    if (!file.ReadAt(size.bytes - sizeof footer - index.size(), index.data(), index.size()).Ok())
        return std::nullopt;
    lzma_index* i = nullptr;
    uint64_t memory = UINT64_MAX;
    std::size_t at = 0;
    if (lzma_index_buffer_decode(&i, &memory, nullptr, index.data(), &at, index.size()) != LZMA_OK)
        return std::nullopt;
    std::optional<uint64_t> length;
    if (lzma_index_stream_size(i) == size.bytes) length = lzma_index_uncompressed_size(i);
    lzma_index_end(i, nullptr);
    return length;
}

}  // namespace

const Codec* XzCodec() {
    static const Codec codec{"liblzma", {}, std::nullopt, Started<Encoder, XzEncoder>,
                             Started<Decoder, XzDecoder>, StoredLength};
    return &codec;
}

}  // namespace zxft

#endif
