#include "zonari/RegisterBlock.h"

#include "common/Bytes.h"
#include "zonari/VolumeFormat.h"

namespace zxft {

namespace {

void Poke(uint8_t* ram, uint32_t address, uint8_t value) {
    if (address >= kRamStart && address < kRamStart + kRamSize) ram[address - kRamStart] = value;
}

void Poke16(uint8_t* ram, uint32_t address, uint16_t value) {
    Poke(ram, address, static_cast<uint8_t>(value));
    Poke(ram, address + 1, static_cast<uint8_t>(value >> 8));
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

uint16_t PushRegisterBlock(uint8_t* ram, uint16_t sp, const Registers& r, bool withPc) {
    namespace rb = register_block;
    const uint32_t at = static_cast<uint32_t>(sp) - (withPc ? 24u : 22u);
    Poke(ram, at - 2, 0x4C);
    Poke(ram, at - 1, 0x3A);
    Poke16(ram, at + rb::IY, r.IY);
    Poke16(ram, at + rb::IX, r.IX);
    Poke16(ram, at + rb::HLx, r.HLx);
    Poke16(ram, at + rb::DEx, r.DEx);
    Poke16(ram, at + rb::BCx, r.BCx);
    Poke16(ram, at + rb::HL, r.HL);
    Poke16(ram, at + rb::DE, r.DE);
    Poke16(ram, at + rb::BC, r.BC);
    Poke(ram, at + rb::Fx, r.Fx);
    Poke(ram, at + rb::Ax, r.Ax);
    Poke(ram, at + rb::Interrupt, r.InterruptsEnabled ? 0xFF : 0x00);
    Poke(ram, at + rb::I, r.I);
    Poke(ram, at + rb::F, r.F);
    Poke(ram, at + rb::A, r.A);
    if (withPc) Poke16(ram, at + rb::PC, r.PC);
    return static_cast<uint16_t>(at);
}

uint8_t RegisterBlockByte(const uint8_t* ram, uint16_t registerAddress, int n) {
    const uint32_t address = static_cast<uint32_t>(registerAddress) + static_cast<uint32_t>(n);
    if (address < kRamStart || address >= kRamStart + kRamSize) return 0;
    return ram[address - kRamStart];
}

}  // namespace zxft
