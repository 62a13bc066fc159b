// What a fuzz input that is a medium runs against: one AppState, kept from
// input to input as it is large and reset for each, and storage and drives
// in memory, new for each input.
#pragma once
#include "common/AppState.h"
#include "platform/Services.h"
#include "platform/headless/MemoryStorage.h"

namespace zxft::test {

struct FuzzMedium {
    FuzzMedium() : s(Kept()) { s = AppState(); }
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
