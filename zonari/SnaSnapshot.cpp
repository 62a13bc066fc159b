#include "zonari/SnaSnapshot.h"

#include <cstring>

#include "common/Bytes.h"
#include "zonari/RegisterBlock.h"
#include "zonari/VolumeFormat.h"

namespace zxft {

namespace {

constexpr RegisterOffsets kSnaRegisters{.A = 22, .F = 21, .Ax = 8, .Fx = 7, .I = 0,
                                        .BC = 13, .DE = 11, .HL = 9, .BCx = 5, .DEx = 3,
                                        .HLx = 1, .IX = 17, .IY = 15, .Interrupts = 19};

}  // namespace

std::optional<Msg> ReadSnaSnapshot(const uint8_t* file, std::size_t size, uint8_t* ram,
                                   uint16_t& registerAddress) {
    if (IsSna128Size(size)) return Msg::Only48K;
    if (size != kSnaFileSize) return Msg::IncorrectSna;
    std::memcpy(ram, file + kSnaHeaderSize, kRamSize);
    const uint16_t sp = GetLe16(file + 23);
    // The block goes below sp, down to 16384 and the word under it; the PC
    // the program returns to is the word at sp, and at 0xFFFF its high byte
    // would be address 0, the ROM: no program of this file returns there.
    if (sp < 16408 || sp > kRamStart + kRamSize - 2) return Msg::SnaStackInRom;
    registerAddress = PushRegisterBlock(ram, sp, ReadRegisters(file, kSnaRegisters), false);
    return std::nullopt;
}

}  // namespace zxft
