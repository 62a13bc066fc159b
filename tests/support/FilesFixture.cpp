#include "tests/support/FilesFixture.h"

#include <algorithm>

#include "zonari/Catalogue.h"
#include "zonari/Volume.h"
#include "zonari/VolumeOpen.h"

namespace zxft::test {

namespace {

void BuildWorld(VolumeBuilder& builder, uint16_t cylinders, uint8_t catSectors,
                uint32_t sectorsPerTrack) {
    builder.AddAllZonaris(cylinders, catSectors);
    builder.Logical((1u + 36u * cylinders) * sectorsPerTrack - 1);  // the whole last zonari exists
}

}  // namespace

FilesWorld::FilesWorld(Layout layout, uint16_t cylinders, uint8_t catSectors,
                       uint32_t sectorsPerTrack)
    : builder(layout, 0, 1, sectorsPerTrack), storage(own) {
    BuildWorld(builder, cylinders, catSectors, sectorsPerTrack);
    Open();
}

FilesWorld::FilesWorld(std::string name, MemoryStorageProvider& shared, Layout layout)
    : builder(layout, 0, 1, 64), file(std::move(name)), storage(shared) {
    BuildWorld(builder, 4, 4, 64);
    Open();
}

void FilesWorld::Open() {
    const bool drive = builder.IsDrive();
    storage.Put(file, builder.Bytes(), drive);
    AppState& s = *state;
    s.SourceIndex = drive ? 3 : kSourceImage;
    s.DrivePath = file;
    s.SourcePath = file;
    s.ImageFormat = builder.ImageFormat();
    s.Heads = builder.heads;
    s.SectorsPerTrack = builder.sectorsPerTrack;
    OpenVolume(volume, s, services);
    if (drive) s.SourcePath = file;
}

CatEntry FilesWorld::Entry(int zonari, int slot) {
    LoadCatalogue(volume, Geometry(), zonari);
    return ReadCatEntry(volume.CatBuffer.data() + CatSlotOffset(volume.SectorSize(), slot));
}

CatHeader FilesWorld::Header(int zonari) {
    LoadCatalogue(volume, Geometry(), zonari);
    return ReadCatHeader(volume.CatBuffer.data());
}

Bytes FilesWorld::Sectors(int zonari, uint32_t relative, uint32_t count) {
    Bytes out(static_cast<std::size_t>(count) * volume.SectorSize());
    ReadVolumeSectors(volume, ZonariFirstSector(Geometry(), TableEntry(volume, zonari)) + relative,
                      count, out.data());
    return out;
}

Bytes TapBlock(uint8_t flag, const Bytes& body) {
    Bytes b;
    const std::size_t len = body.size() + 2;
    b.push_back(static_cast<uint8_t>(len));
    b.push_back(static_cast<uint8_t>(len >> 8));
    b.push_back(flag);
    uint8_t sum = flag;
    for (uint8_t x : body) {
        b.push_back(x);
        sum ^= x;
    }
    b.push_back(sum);
    return b;
}

Bytes TapHeader(uint8_t type, const std::string& name10, uint16_t length, uint16_t p1, uint16_t p2) {
    Bytes body(17, ' ');
    body[0] = type;
    for (std::size_t i = 0; i < 10 && i < name10.size(); ++i) body[1 + i] = static_cast<uint8_t>(name10[i]);
    body[11] = static_cast<uint8_t>(length);
    body[12] = static_cast<uint8_t>(length >> 8);
    body[13] = static_cast<uint8_t>(p1);
    body[14] = static_cast<uint8_t>(p1 >> 8);
    body[15] = static_cast<uint8_t>(p2);
    body[16] = static_cast<uint8_t>(p2 >> 8);
    return TapBlock(0x00, body);
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes TzxHeader(uint8_t major, uint8_t minor) {
    Bytes h = {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A};
    h.push_back(major);
    h.push_back(minor);
    return h;
}

Bytes Le(uint32_t v, int bytes) {
    Bytes b;
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return b;
}

ImportResult Import(FilesWorld& w, const std::string& name, const Bytes& bytes) {
    w.storage.Put("pc/" + name, bytes);
    return ImportOneFile(w.volume, w.Geometry(), w.state->Names, w.storage, "pc/" + name, name);
}

Bytes Pattern(std::size_t n, uint8_t seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 13);
    return b;
}

std::string Pad(const std::string& n) { return n + std::string(15 - n.size(), ' '); }

namespace {

Bytes BlockData(const Bytes& tapBlock) { return Bytes(tapBlock.begin() + 2, tapBlock.end()); }

}  // namespace

Bytes TzxStandard(const Bytes& tapBlock) {
    const Bytes data = BlockData(tapBlock);
    return Cat({{0x10}, Le(1000, 2), Le(static_cast<uint32_t>(data.size()), 2), data});
}

Bytes TzxTurbo(const Bytes& tapBlock) {
    const Bytes data = BlockData(tapBlock);
    const uint16_t pilot = data.empty() || data[0] >= 0x80 ? 3223 : 8063;
    return Cat({{0x11}, Le(2168, 2), Le(667, 2), Le(735, 2), Le(855, 2), Le(1710, 2), Le(pilot, 2),
                {8}, Le(1000, 2), Le(static_cast<uint32_t>(data.size()), 3), data});
}

Bytes TzxPureData(const Bytes& tapBlock) {
    const Bytes data = BlockData(tapBlock);
    return Cat({{0x14}, Le(855, 2), Le(1710, 2), {8}, Le(1000, 2),
                Le(static_cast<uint32_t>(data.size()), 3), data});
}

Bytes TzxOfTap(const Bytes& tap) {
    Bytes out = TzxHeader();
    for (std::size_t at = 0; at + 2 <= tap.size();) {
        const std::size_t len = tap[at] | (tap[at + 1] << 8);
        const Bytes block(tap.begin() + at, tap.begin() + std::min(tap.size(), at + 2 + len));
        const Bytes b = TzxStandard(block);
        out.insert(out.end(), b.begin(), b.end());
        at += 2 + len;
    }
    return out;
}

Bytes CompressZ80(const uint8_t* d, std::size_t n) {
    Bytes out;
    std::size_t i = 0;
    while (i < n) {
        const uint8_t v = d[i];
        std::size_t run = 1;
        while (i + run < n && d[i + run] == v && run < 255) ++run;
        if (run >= 5 || (v == 0xED && run >= 2)) {
            out.insert(out.end(), {0xED, 0xED, static_cast<uint8_t>(run), v});
            i += run;
        } else if (v == 0xED) {
            // A lone 0xED takes the next byte with it, uncompressed.
            out.push_back(0xED);
            ++i;
            if (i < n) out.push_back(d[i++]);
        } else {
            out.push_back(v);
            ++i;
        }
    }
    return out;
}

}  // namespace zxft::test
