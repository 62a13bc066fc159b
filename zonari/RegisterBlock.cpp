#include "zonari/RegisterBlock.h"

#include "common/Bytes.h"
#include "zonari/VolumeFormat.h"

namespace zxft {

namespace {

namespace rb = register_block;

// Where the RegisterBlock keeps each register.
constexpr RegisterOffsets kBlockRegisters{.A = rb::A, .F = rb::F, .Ax = rb::Ax, .Fx = rb::Fx,
                                          .I = rb::I, .BC = rb::BC, .DE = rb::DE, .HL = rb::HL,
                                          .BCx = rb::BCx, .DEx = rb::DEx, .HLx = rb::HLx,
                                          .IX = rb::IX, .IY = rb::IY, .Interrupts = rb::Interrupt};

void Poke(uint8_t* ram, uint32_t address, uint8_t value) {
    if (address >= kRamStart && address < kRamStart + kRamSize) ram[address - kRamStart] = value;
}

}  // namespace

Registers ReadRegisters(const uint8_t* h, const RegisterOffsets& at) {
    Registers r;
    r.A = h[at.A];
    r.F = h[at.F];
    r.Ax = h[at.Ax];
    r.Fx = h[at.Fx];
    r.I = h[at.I];
    r.BC = GetLe16(h + at.BC);
    r.DE = GetLe16(h + at.DE);
    r.HL = GetLe16(h + at.HL);
    r.BCx = GetLe16(h + at.BCx);
    r.DEx = GetLe16(h + at.DEx);
    r.HLx = GetLe16(h + at.HLx);
    r.IX = GetLe16(h + at.IX);
    r.IY = GetLe16(h + at.IY);
    r.InterruptsEnabled = h[at.Interrupts] != 0;
    return r;
}

void WriteRegisters(uint8_t* h, const RegisterOffsets& at, const Registers& r) {
    h[at.A] = r.A;
    h[at.F] = r.F;
    h[at.Ax] = r.Ax;
    h[at.Fx] = r.Fx;
    h[at.I] = r.I;
    PutLe16(h + at.BC, r.BC);
    PutLe16(h + at.DE, r.DE);
    PutLe16(h + at.HL, r.HL);
    PutLe16(h + at.BCx, r.BCx);
    PutLe16(h + at.DEx, r.DEx);
    PutLe16(h + at.HLx, r.HLx);
    PutLe16(h + at.IX, r.IX);
    PutLe16(h + at.IY, r.IY);
    h[at.Interrupts] = r.InterruptsEnabled ? 0xFF : 0x00;
}

uint16_t PushRegisterBlock(uint8_t* ram, uint16_t sp, const Registers& r, bool withPc) {
    const uint32_t at = static_cast<uint32_t>(sp) - (withPc ? 24u : 22u);
    uint8_t block[rb::Size] = {};
    WriteRegisters(block, kBlockRegisters, r);
    PutLe16(block + rb::PC, r.PC);
    Poke(ram, at - 2, 0x4C);
    Poke(ram, at - 1, 0x3A);
    // Without the PC the block ends where the PC already on the stack begins.
    const uint32_t length = withPc ? rb::Size : rb::PC;
    for (uint32_t n = 0; n < length; ++n) Poke(ram, at + n, block[n]);
    return static_cast<uint16_t>(at);
}

uint8_t RegisterBlockByte(const uint8_t* ram, uint16_t registerAddress, int n) {
    const uint32_t address = static_cast<uint32_t>(registerAddress) + static_cast<uint32_t>(n);
    if (address < kRamStart || address >= kRamStart + kRamSize) return 0;
    return ram[address - kRamStart];
}

Registers RegistersOfBlock(const uint8_t* ram, uint16_t registerAddress) {
    uint8_t block[rb::Size];
    for (int n = 0; n < rb::Size; ++n) block[n] = RegisterBlockByte(ram, registerAddress, n);
    Registers r = ReadRegisters(block, kBlockRegisters);
    r.PC = GetLe16(block + rb::PC);
    return r;
}

}  // namespace zxft
