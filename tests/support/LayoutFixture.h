// Volumes in memory for the erase, guess and initialisation tests: an image
// file or a drive on the memory seam, with AppState pointing at it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "common/AppState.h"
#include "platform/Services.h"
#include "platform/headless/MemoryStorage.h"
#include "tests/support/VolumeBuilder.h"
#include "zonari/Volume.h"

namespace zxft::test {

inline constexpr const char* kRigImagePath = "vol.img";
inline constexpr int kRigDrive = 3;
inline constexpr const char* kRigDrivePath = "\\\\.\\PhysicalDrive3";

struct LayoutRig {
    MemoryStorageProvider storage;
    MemoryDriveProber drives;
    Services svc{storage, drives};
    AppState s;
    // The volume OpenBuilt opens, as the browser would.
    Volume volume;

    // Selects the source the layout stands for (image file, or drive 3 as a
    // fixed-size file) with the given bytes, format and geometry.
    void Select(Layout layout, std::vector<uint8_t> bytes, uint32_t cylinders, uint32_t heads,
                uint32_t sectorsPerTrack);
    // Selects the builder's volume and opens it into `volume` as the browser does.
    bool OpenBuilt(const VolumeBuilder& b, Layout layout);
    const std::string& Path() const { return path_; }
    std::vector<uint8_t>& Bytes() { return storage.Get(path_)->bytes; }

private:
    std::string path_;
};

// Stores a file behind the last of zonari z the way an import does: the
// next slot, its data from NextFree, NextFree moved on. Writes through the
// volume layer, so it works on every layout. Returns the slot.
int StoreFileDirect(Volume& v, const AppState& s, int zonari, const std::string& name,
                    const std::vector<uint8_t>& data, uint16_t param1 = 32768);

}  // namespace zxft::test
