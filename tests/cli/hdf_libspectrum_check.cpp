// Writes an HDF image with zxft's header and has libspectrum's IDE
// emulation read it back: the identify block must carry the geometry, the
// last sector of that geometry must hold its data at the offset and in the
// sector size of the header, and one cylinder further must be refused.
// Usage: hdf_libspectrum_check FILE CYLINDERS HEADS SECTORS 256|512
#include <libspectrum.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "drives/HdfHeader.h"

namespace {

uint8_t Pattern(uint64_t sector, int j) { return static_cast<uint8_t>(sector * 7 + j * 3 + 1); }

bool Fail(const char* what) {
    std::fprintf(stderr, "FAIL: %s\n", what);
    return false;
}

void Write(libspectrum_ide_channel* chn, libspectrum_ide_register r, int v) {
    libspectrum_ide_write(chn, r, static_cast<libspectrum_byte>(v));
}

// Sends READ SECTOR for one CHS address; true when the drive accepted it.
bool ReadChs(libspectrum_ide_channel* chn, unsigned c, unsigned h, unsigned s, uint8_t* out) {
    Write(chn, LIBSPECTRUM_IDE_REGISTER_SECTOR_COUNT, 1);
    Write(chn, LIBSPECTRUM_IDE_REGISTER_SECTOR, s);
    Write(chn, LIBSPECTRUM_IDE_REGISTER_CYLINDER_LOW, c & 0xFF);
    Write(chn, LIBSPECTRUM_IDE_REGISTER_CYLINDER_HIGH, c >> 8);
    Write(chn, LIBSPECTRUM_IDE_REGISTER_HEAD_DRIVE, 0xA0 | h);
    Write(chn, LIBSPECTRUM_IDE_REGISTER_COMMAND_STATUS, 0x20);
    const int status = libspectrum_ide_read(chn, LIBSPECTRUM_IDE_REGISTER_COMMAND_STATUS);
    if (status & 0x01) return false;
    for (int i = 0; i < 512; ++i) out[i] = libspectrum_ide_read(chn, LIBSPECTRUM_IDE_REGISTER_DATA);
    return true;
}

bool Check(const char* path, unsigned c, unsigned h, unsigned s, unsigned sectorSize) {
    const uint64_t last = static_cast<uint64_t>(c) * h * s - 1;
    {
        FILE* f = std::fopen(path, "wb");
        if (!f) return Fail("cannot create the image");
        const auto header = zxft::MakeHdfHeader(sectorSize == 256, c, h, s);
        std::fwrite(header.data(), 1, header.size(), f);
        // Only the last sector carries data; the file is sparse before it.
        std::vector<uint8_t> sector(sectorSize);
        for (unsigned j = 0; j < sectorSize; ++j) sector[j] = Pattern(last, j);
        std::fseek(f, static_cast<long>(128 + last * sectorSize), SEEK_SET);
        std::fwrite(sector.data(), 1, sector.size(), f);
        std::fclose(f);
    }

    libspectrum_ide_channel* chn = libspectrum_ide_alloc(LIBSPECTRUM_IDE_DATA16);
    if (libspectrum_ide_insert(chn, LIBSPECTRUM_IDE_MASTER, path) != LIBSPECTRUM_ERROR_NONE)
        return Fail("libspectrum refused the header");
    libspectrum_ide_reset(chn);
    bool ok = true;

    Write(chn, LIBSPECTRUM_IDE_REGISTER_HEAD_DRIVE, 0xA0);
    Write(chn, LIBSPECTRUM_IDE_REGISTER_COMMAND_STATUS, 0xEC);
    uint8_t id[512];
    for (int i = 0; i < 512; ++i) id[i] = libspectrum_ide_read(chn, LIBSPECTRUM_IDE_REGISTER_DATA);
    auto word = [&](int w) { return static_cast<unsigned>(id[2 * w] | (id[2 * w + 1] << 8)); };
    if (word(1) != c) ok = Fail("identify: cylinders");
    if (word(3) != h) ok = Fail("identify: heads");
    if (word(6) != s) ok = Fail("identify: sectors per track");

    uint8_t data[512];
    if (!ReadChs(chn, c - 1, h - 1, s, data)) {
        ok = Fail("the last sector of the geometry was refused");
    } else {
        for (int i = 0; i < 512 && ok; ++i) {
            // 256-byte sectors come back in the even bytes, the odd ones 0xFF.
            const uint8_t want = sectorSize == 256 ? (i % 2 ? 0xFF : Pattern(last, i / 2))
                                                   : Pattern(last, i);
            if (data[i] != want) ok = Fail("the last sector's data is not where the header says");
        }
    }
    if (ReadChs(chn, c, 0, 1, data)) ok = Fail("a sector past the last cylinder was accepted");

    libspectrum_ide_free(chn);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s FILE C H S 256|512\n", argv[0]);
        return 2;
    }
    if (libspectrum_init() != LIBSPECTRUM_ERROR_NONE) {
        Fail("libspectrum_init");
        return 1;
    }
    const bool ok = Check(argv[1], std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                          std::atoi(argv[5]));
    return ok ? 0 : 1;
}
