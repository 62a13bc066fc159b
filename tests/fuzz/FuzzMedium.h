// What a fuzz input that is a medium runs against: one AppState and one
// Volume, kept from input to input as the volume's buffers are large, the
// state reset for each to the format (taken modulo 3) and geometry the input
// chose, and storage and drives in memory, new for each input.
#pragma once
#include <cstdint>

#include "common/AppState.h"
#include "platform/Services.h"
#include "platform/headless/MemoryStorage.h"
#include "zonari/Volume.h"

namespace zxft::test {

struct FuzzMedium {
    FuzzMedium(uint8_t format, uint8_t heads, uint8_t sectorsPerTrack) : s(Kept()), v(KeptVolume()) {
        s = AppState();
        s.ImageFormat = format % 3;
        s.Heads = heads;
        s.SectorsPerTrack = sectorsPerTrack;
    }
    // The volume lets go of this input's storage before the storage goes.
    ~FuzzMedium() { v.Close(); }
    AppState& s;
    Volume& v;
    MemoryStorageProvider storage;
    MemoryDriveProber drives;
    Services services{storage, drives};

private:
    static AppState& Kept() {
        static AppState* state = new AppState();
        return *state;
    }
    static Volume& KeptVolume() {
        static Volume* volume = new Volume();
        return *volume;
    }
};

}  // namespace zxft::test
