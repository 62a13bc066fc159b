#include "tests/support/VolumeMount.h"

namespace zxft::test {

std::shared_ptr<MemoryStorageProvider::File> VolumeMount::Mount(const VolumeBuilder& b) {
    const bool isDrive = b.IsDrive();
    AppState& s = *state;
    s.ImageFormat = b.ImageFormat();
    s.Heads = b.heads;
    s.SectorsPerTrack = b.sectorsPerTrack;
    if (isDrive) {
        path = s.DrivePath;
        path[kDrivePathDigit] = static_cast<char>('0' + kMountDrive);
        s.SourceIndex = kMountDrive;
        s.SourcePath.clear();
    } else {
        path = kMountImage;
        s.SourceIndex = kSourceImage;
        s.SourcePath = path;
    }
    return storage.Put(path, b.Bytes(), isDrive);
}

}  // namespace zxft::test
