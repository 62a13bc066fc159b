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

// readFailure gets the words when the image could not be read.
std::unique_ptr<Storage> StreamReader(const Codec& codec, std::unique_ptr<Storage> file,
                                      std::string& readFailure);

// closeFailure gets the words when the image could not be written whole,
// its end included, which is written as it closes.
// expectedLength, when given, goes into the head at once (see
// CompressingProvider::expectedLength).
std::unique_ptr<Storage> StreamWriter(const Codec& codec, std::unique_ptr<Storage> file,
                                      std::string& closeFailure,
                                      std::optional<uint64_t> expectedLength = std::nullopt);

}  // namespace zxft
