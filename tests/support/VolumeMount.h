// A built volume placed where the program opens it: an image file, or drive
// 3 (a fixed-size memory file behind the memory drive prober), with the
// AppState fields the main window would have set for it.
#pragma once
#include <memory>
#include <string>

#include "common/AppState.h"
#include "platform/Services.h"
#include "platform/headless/MemoryStorage.h"
#include "tests/support/VolumeBuilder.h"
#include "zonari/Volume.h"

namespace zxft::test {

inline constexpr int kMountDrive = 3;
inline constexpr const char* kMountImage = "zonari.img";

// Puts bytes where the program opens a source, drive `drive` (a fixed-size
// file under its device path) or the image file imagePath, and points
// SourceIndex, SourcePath, ImageFormat, Heads and SectorsPerTrack at it.
// Returns the file; path is set to where it lies.
std::shared_ptr<MemoryStorageProvider::File> PlaceSource(
    MemoryStorageProvider& storage, AppState& s, std::vector<uint8_t> bytes, bool isDrive, int drive,
    const std::string& imagePath, int32_t imageFormat, uint32_t heads, uint32_t sectorsPerTrack,
    std::string& path);

struct VolumeMount {
    MemoryStorageProvider storage;
    MemoryDriveProber drives;
    Services services{storage, drives};
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    // Where a test opens the mounted volume.
    Volume volume;

    // Puts the volume's bytes in place and sets SourceIndex, SourcePath,
    // ImageFormat and the builder's geometry. Returns the file.
    std::shared_ptr<MemoryStorageProvider::File> Mount(const VolumeBuilder& b);
    // The path the volume lies under.
    std::string path;
};

}  // namespace zxft::test
