// What an image's name and header say of its format. A new image takes its
// format from its name; an existing one from its header, whatever its name.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Storage.h"

namespace zxft::cli {

// The format a name says, after any compression suffix: .hdf HDF; .raw,
// .img, .bin RAW (letters of either case); nothing for any other name.
// HDF256 is never said by a name, only by --format or a header.
std::optional<int32_t> FormatFromName(const std::string& path);

// The format the header of an existing file says, as opening it would read
// it (KindNamedByHeader): HDF, or HDF256 when its 8-bit flag is set; nothing
// when there is no such file or it has no RS-IDE header. A read that failed
// sets failure to the system's words.
std::optional<int32_t> FormatFromHeader(StorageProvider& storage, const std::string& path,
                                        std::string* failure = nullptr);

// "RAW", "HDF", "HDF256".
const char* FormatName(int32_t format);

}  // namespace zxft::cli
