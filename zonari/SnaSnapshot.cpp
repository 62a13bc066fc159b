#include "zonari/SnaSnapshot.h"

#include <cstring>

#include "common/Bytes.h"
#include "zonari/RegisterBlock.h"
#include "zonari/VolumeFormat.h"

namespace zxft {

std::optional<Msg> ReadSnaSnapshot(const uint8_t* file, std::size_t size, uint8_t* ram,
                                   uint16_t& registerAddress) {
    if (IsSna128Size(size)) return Msg::Only48K;
    if (size != kSnaFileSize) return Msg::IncorrectSna;
    std::memcpy(ram, file + kSnaHeaderSize, kRamSize);
    const uint16_t sp = GetLe16(file + 23);
    if (sp < 16408) return Msg::SnaStackInRom;
    Registers r;
    r.I = file[0];
    r.HLx = GetLe16(file + 1);
    r.DEx = GetLe16(file + 3);
    r.BCx = GetLe16(file + 5);
    r.Fx = file[7];
    r.Ax = file[8];
    r.HL = GetLe16(file + 9);
    r.DE = GetLe16(file + 11);
    r.BC = GetLe16(file + 13);
    r.IY = GetLe16(file + 15);
    r.IX = GetLe16(file + 17);
    r.InterruptsEnabled = file[19] != 0;
    r.F = file[21];
    r.A = file[22];
    registerAddress = PushRegisterBlock(ram, sp, r, false);
    return std::nullopt;
}

}  // namespace zxft
