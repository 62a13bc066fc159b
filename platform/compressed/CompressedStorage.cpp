#include "platform/CompressedStorage.h"

#include <cstring>
#include <utility>

#include "platform/compressed/Codec.h"
#include "platform/compressed/StreamStorage.h"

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

// The codec of a suffix; nothing when this build has not its library.
const Codec* CodecOf(const std::string& suffix) {
#ifdef ZXFT_HAVE_ZLIB
    if (suffix == ".gz") return GzipCodec();
#endif
#ifdef ZXFT_HAVE_LZMA
    if (suffix == ".xz") return XzCodec();
#endif
#ifdef ZXFT_HAVE_ZSTD
    if (suffix == ".zst") return ZstdCodec();
#endif
    (void)suffix;
    return nullptr;
}

// One more look at a stream that stays open: reads and the size go to it,
// where it stands.
class Shared : public Storage {
public:
    explicit Shared(std::shared_ptr<StreamSource> stream) : stream_(std::move(stream)) {}
    IoResult ReadAt(uint64_t offset, void* buffer, std::size_t n) override {
        return stream_->ReadAt(offset, buffer, n);
    }
    IoResult WriteAt(uint64_t offset, const void* buffer, std::size_t n) override {
        return stream_->WriteAt(offset, buffer, n);
    }
    IoResult Size() override { return stream_->Size(); }

private:
    std::shared_ptr<StreamSource> stream_;
};

}  // namespace

CompressingProvider::CompressingProvider(StorageProvider& inner) : ForwardingStorageProvider(inner) {}
CompressingProvider::~CompressingProvider() = default;

std::shared_ptr<StreamSource> CompressingProvider::Reader(const std::string& path) {
    if (keepOpen)
        if (auto kept = kept_.find(path); kept != kept_.end()) return kept->second;
    const Codec* codec = CodecOf(CompressionSuffix(path));
    if (!codec) return nullptr;
    auto file = inner_.Open(path, OpenMode::Read);
    if (!file) return nullptr;
    std::shared_ptr<StreamSource> stream = StreamReader(*codec, std::move(file), readFailure);
    if (keepOpen) kept_[path] = stream;
    return stream;
}

IoResult CompressingProvider::Prove(const std::string& path) {
    if (CompressionSuffix(path).empty()) return {};
    const auto stream = Reader(path);
    // Only where the file went away since the command opened it.
    if (!stream) return IoResult::Refused(0, "the file could not be opened");
    return stream->Prove();
}

bool CompressionBuiltIn(const std::string& suffix) { return CodecOf(suffix) != nullptr; }

std::unique_ptr<Storage> CompressingProvider::Open(const std::string& path, OpenMode mode) {
    const std::string suffix = CompressionSuffix(path);
    if (suffix.empty()) return inner_.Open(path, mode);
    const Codec* codec = CodecOf(suffix);
    // An image that is changed in place cannot be a stream.
    if (!codec || mode == OpenMode::ReadWrite || mode == OpenMode::Write) return nullptr;
    if (mode == OpenMode::Read) {
        auto stream = Reader(path);
        return stream ? std::make_unique<Shared>(std::move(stream)) : nullptr;
    }
    kept_.erase(path);
    auto file = inner_.Open(path, mode);
    if (!file) return nullptr;
    return StreamWriter(*codec, std::move(file), closeFailure);
}

}  // namespace zxft
