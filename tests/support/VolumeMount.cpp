#include "tests/support/VolumeMount.h"

namespace zxft::test {

std::shared_ptr<MemoryStorageProvider::File> PlaceSource(
    MemoryStorageProvider& storage, AppState& s, std::vector<uint8_t> bytes, bool isDrive, int drive,
    const std::string& imagePath, int32_t imageFormat, uint32_t heads, uint32_t sectorsPerTrack,
    std::string& path) {
    s.ImageFormat = imageFormat;
    s.Heads = heads;
    s.SectorsPerTrack = sectorsPerTrack;
    if (isDrive) {
        path = s.DrivePath;
        path[kDrivePathDigit] = static_cast<char>('0' + drive);
        s.SourceIndex = drive;
        s.SourcePath.clear();
    } else {
        path = imagePath;
        s.SourceIndex = kSourceImage;
        s.SourcePath = path;
    }
    return storage.Put(path, std::move(bytes), isDrive);
}

std::shared_ptr<MemoryStorageProvider::File> VolumeMount::Mount(const VolumeBuilder& b) {
    return PlaceSource(storage, *state, b.Bytes(), b.IsDrive(), kMountDrive, kMountImage,
                       b.ImageFormat(), b.heads, b.sectorsPerTrack, path);
}

}  // namespace zxft::test
