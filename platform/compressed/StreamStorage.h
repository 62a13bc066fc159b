// A compressed image as storage: a stream through one codec, read forward
// and written from start to end (see platform/CompressedStorage.h).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Storage.h"
#include "platform/compressed/Codec.h"

namespace zxft {

// A compressed image open for reading.
class StreamSource : public Storage {
public:
    // Decompresses on to the end of the file, through every check the codec
    // has (each stream's check, its end, the length the file says), so that
    // nothing is taken from a damaged image. The length is then known. The
    // answer is kept: asking again reads nothing.
    virtual IoResult Prove() = 0;
};

// readFailure gets the words when the image could not be read.
std::unique_ptr<StreamSource> StreamReader(const Codec& codec, std::unique_ptr<Storage> file,
                                           std::string& readFailure);

// closeFailure gets the words when the image could not be written whole,
// its end included, which is written as it closes.
// expectedLength, when given, goes into the head at once (see
// CompressingProvider::expectedLength).
std::unique_ptr<Storage> StreamWriter(const Codec& codec, std::unique_ptr<Storage> file,
                                      std::string& closeFailure,
                                      std::optional<uint64_t> expectedLength = std::nullopt);

}  // namespace zxft
