// One compression library behind the image streams: each codec (gzip, xz,
// zstd) gives an encoder and a decoder that move bytes one step at a time,
// and says where its files keep the image's length. The streams around them
// (StreamStorage.h) do the reading, writing, restarting and checking that is
// the same for every codec.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Storage.h"

namespace zxft {

// What one step took of the input and made of the output.
struct CodecStep {
    std::size_t taken = 0;
    std::size_t made = 0;
    // A whole stream is done: a gzip member, an xz stream, a zstd frame.
    bool ended = false;
    // Set when the data or the library failed: the library's words, if any.
    std::optional<std::string> failure;
};

class Encoder {
public:
    virtual ~Encoder() = default;
    // Compresses from in into out; finish ends the stream, and is asked again
    // until the step says ended.
    virtual CodecStep Step(const uint8_t* in, std::size_t n, uint8_t* out, std::size_t room,
                           bool finish) = 0;
    // What follows the stream in the file, once it has ended.
    virtual std::vector<uint8_t> Tail() { return {}; }
};

class Decoder {
public:
    virtual ~Decoder() = default;
    virtual CodecStep Step(const uint8_t* in, std::size_t n, uint8_t* out, std::size_t room) = 0;
    // Ready for a new stream: the next one in the file, or the file again.
    virtual void Reset() = 0;
};

struct Codec {
    const char* library;  // for "... could not start"
    // What a file this program writes starts with, and where in it the
    // image's length goes (8 bytes, little-endian) when the stream is closed:
    // a file that starts so tells its length.
    std::vector<uint8_t> head;
    std::optional<uint64_t> lengthAt;
    // Nothing when the library could not start.
    std::unique_ptr<Encoder> (*makeEncoder)();
    std::unique_ptr<Decoder> (*makeDecoder)();
    // Where the length is kept elsewhere: the image's length as the file
    // tells it without decompressing it, or nothing.
    std::optional<uint64_t> (*storedLength)(Storage& file) = nullptr;
};

// A codec's engine once its library has started (its Start() said so).
template <class Base, class T>
std::unique_ptr<Base> Started() {
    auto t = std::make_unique<T>();
    if (!t->Start()) return nullptr;
    return t;
}

// The threads an encoder that can share its work runs: one per core. Each
// codec lowers it where their buffers together would pass kEncoderMemory.
inline unsigned EncoderThreads() { return std::max(1u, std::thread::hardware_concurrency()); }
constexpr uint64_t kEncoderMemory = 512ull << 20;

// Each where this build has its library.
const Codec* GzipCodec();
const Codec* XzCodec();
const Codec* ZstdCodec();

}  // namespace zxft
