// What a fuzz input that is a medium runs against: one AppState and one
// Volume, kept from input to input as the volume's buffers are large, the
// state reset for each to the format (taken modulo 3) and geometry the input
// chose, and storage and drives in memory, new for each input.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/AppState.h"
#include "platform/Services.h"
#include "platform/headless/MemoryStorage.h"
#include "tests/support/VolumeInvariants.h"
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

// Aborts (a finding) when a write of the journal to fuzz.img lies outside
// every zonari of the medium as it was whose table entry keeps to its place.
// Where the table may change, a write of the table (sector 0) or its copy
// (sector 2), one sector long, is allowed too.
inline void AbortOnWriteOutsideSoundZonaris(const std::vector<uint8_t>& before, const MediumLayout& m,
                                            const std::vector<StorageRecord>& journal,
                                            bool tableMayChange) {
    const auto places = ZonariPlaces(before, m);
    for (const StorageRecord& w : journal) {
        if (w.kind != StorageRecord::Kind::Write || w.path != "fuzz.img") continue;
        const auto [from, end] = WrittenSectors(m, w.offset, w.length);
        if (tableMayChange && (from == 0 || from == 2) && end == from + 1) continue;
        if (from < 3) std::abort();
        bool inside = false;
        for (const auto& p : places)
            if (p.sound && from >= p.first && end <= p.first + p.sizeSectors) inside = true;
        if (!inside) std::abort();
    }
}

}  // namespace zxft::test
