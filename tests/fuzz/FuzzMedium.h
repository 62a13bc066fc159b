// What a fuzz input that is a medium runs against: one AppState, kept from
// input to input as it is large and reset for each to the format (taken
// modulo 3) and geometry the input chose, and storage and drives in memory,
// new for each input.
#pragma once
#include <cstdint>

#include "common/AppState.h"
#include "platform/Services.h"
#include "platform/headless/MemoryStorage.h"

namespace zxft::test {

struct FuzzMedium {
    FuzzMedium(uint8_t format, uint8_t heads, uint8_t sectorsPerTrack) : s(Kept()) {
        s = AppState();
        s.ImageFormat = format % 3;
        s.Heads = heads;
        s.SectorsPerTrack = sectorsPerTrack;
    }
    AppState& s;
    MemoryStorageProvider storage;
    MemoryDriveProber drives;
    Services services{storage, drives};

private:
    static AppState& Kept() {
        static AppState* state = new AppState();
        return *state;
    }
};

}  // namespace zxft::test
