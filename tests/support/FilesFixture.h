// Fixtures of the export and import tests: an open volume in memory, tape
// blocks (TAP, TZX) and Z80 code as the PC formats lay them out.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/AppState.h"
#include "platform/Services.h"
#include "platform/headless/MemoryStorage.h"
#include "tests/support/VolumeBuilder.h"
#include "zonari/Import.h"
#include "zonari/Volume.h"

namespace zxft::test {

using Bytes = std::vector<uint8_t>;

// AppState with a volume of all 36 zonaris (each `cylinders` cylinders of
// one head and sectorsPerTrack sectors, catSectors of them catalogue) opened
// into `volume` from the MemoryStorageProvider as the browser opens it. The
// volume file is "vol" (or another name, for a second world on one provider).
struct FilesWorld {
    explicit FilesWorld(Layout layout = Layout::Raw, uint16_t cylinders = 4, uint8_t catSectors = 4,
                        uint32_t sectorsPerTrack = 64);
    // A world whose volume file is `file` on a provider it shares.
    FilesWorld(std::string file, MemoryStorageProvider& shared, Layout layout = Layout::Raw);
    // Builds the volume from `builder` again and opens it.
    void Open();
    CatEntry Entry(int zonari, int slot);
    CatHeader Header(int zonari);
    Bytes Sectors(int zonari, uint32_t relative, uint32_t count);  // logical bytes
    Bytes VolumeBytes() const { return storage.Get(file)->bytes; }
    CylinderGeometry Geometry() const { return GeometryOf(*state); }

    VolumeBuilder builder;
    std::string file = "vol";
    MemoryStorageProvider own;
    MemoryStorageProvider& storage;
    MemoryDriveProber drives;
    Services services{storage, drives};
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    Volume volume;
};

// Imports bytes as the PC file pc/NAME into the world's volume.
ImportResult Import(FilesWorld& w, const std::string& name, const Bytes& bytes);

// n bytes that differ from their neighbours, from seed on.
Bytes Pattern(std::size_t n, uint8_t seed = 1);
// v as `bytes` little-endian bytes.
Bytes Le(uint32_t v, int bytes);
// A name padded with spaces to the 15 bytes of a catalogue entry's Name.
std::string Pad(const std::string& name);

// A TAP block: length, flag, body, checksum (XOR of flag and body).
Bytes TapBlock(uint8_t flag, const Bytes& body);
// A 19-byte header block.
Bytes TapHeader(uint8_t type, const std::string& name10, uint16_t length, uint16_t p1, uint16_t p2);
Bytes Cat(std::initializer_list<Bytes> parts);

// TZX images: the 10-byte header, and the data blocks that carry a TAP
// block (given with its length first, as TapBlock makes it).
Bytes TzxHeader(uint8_t major = 1, uint8_t minor = 20);
Bytes TzxStandard(const Bytes& tapBlock);   // id 0x10, a pause of 1000 ms
Bytes TzxTurbo(const Bytes& tapBlock);      // id 0x11, ROM timings
Bytes TzxPureData(const Bytes& tapBlock);   // id 0x14, ROM timings
// A TAP file's blocks as standard speed data blocks behind the header.
Bytes TzxOfTap(const Bytes& tap);

// The Z80 run-length code of data, as snapshot writers make it.
Bytes CompressZ80(const uint8_t* data, std::size_t n);

}  // namespace zxft::test
