#include "platform/CompressedStorage.h"

#include <cstring>
#include <utility>

#include "platform/compressed/Codec.h"
#include "platform/compressed/StreamStorage.h"

namespace zxft {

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

namespace {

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

std::shared_ptr<StreamSource> CompressingProvider::Reader(const std::string& path,
                                                          std::string* cause) {
    if (keepOpen)
        if (auto kept = kept_.find(path); kept != kept_.end()) return kept->second;
    const Codec* codec = CodecOf(CompressionSuffix(path));
    if (!codec) return nullptr;
    OpenResult file = inner_.Open(path, OpenMode::Read);
    if (!file) {
        if (cause) *cause = file.Cause();
        return nullptr;
    }
    std::shared_ptr<StreamSource> stream = StreamReader(*codec, file.Take(), readFailure);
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

std::string CompressedRefusal(const std::string& path, OpenMode mode) {
    const std::string suffix = CompressionSuffix(path);
    if (suffix.empty()) return "";
    if (!CodecOf(suffix)) return "this build does not read or write " + suffix + " images";
    // An image that is changed in place cannot be a stream.
    if (mode == OpenMode::Write || mode == OpenMode::ReadWrite)
        return "a compressed image cannot be changed in place";
    return "";
}

OpenResult CompressingProvider::Open(const std::string& path, OpenMode mode) {
    const std::string suffix = CompressionSuffix(path);
    if (suffix.empty()) return inner_.Open(path, mode);
    std::string refusal = CompressedRefusal(path, mode);
    // No new image is made, nor an old one emptied, that could not be written.
    if (!refusal.empty() && mode == OpenMode::Create) return OpenResult::Refused(std::move(refusal));
    if (mode == OpenMode::Read && refusal.empty()) {
        std::string cause;
        auto stream = Reader(path, &cause);
        if (!stream) return OpenResult::Refused(std::move(cause));
        return std::make_unique<Shared>(std::move(stream));
    }
    // A file that is not there, or not to be had, is told so first.
    OpenResult file = inner_.Open(path, mode);
    if (!file) return file;
    if (!refusal.empty()) return OpenResult::Refused(std::move(refusal));
    kept_.erase(path);
    return StreamWriter(*CodecOf(suffix), file.Take(), closeFailure,
                        std::exchange(expectedLength, std::nullopt));
}

}  // namespace zxft
