// File names are UTF-8 strings all through the program (on Windows the code
// page of the "A" calls, as the manifest sets it). std::filesystem reads a
// char string in the C library's multibyte encoding, which on Windows is not
// UTF-8 (a Cyrillic folder came out as "ÐÑÑÐ¾Ð´"); as char8_t it is read as
// UTF-8 on every system, and on Linux passed through byte for byte.
#pragma once

#include <filesystem>
#include <string>

namespace zxft {

inline std::filesystem::path PathFromUtf8(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

// The part of a path after its folder, as the file dialog gives the name
// (after the last backslash, slash or drive colon on Windows, the last slash
// elsewhere).
inline std::string FileNameOf(const std::string& path) {
    return Utf8FromPath(PathFromUtf8(path).filename());
}

}  // namespace zxft
