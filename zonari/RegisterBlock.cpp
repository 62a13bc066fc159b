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

Registers RegistersOfBlock(const uint8_t* ram, uint16_t registerAddress) {
    namespace rb = register_block;
    auto b = [&](int n) { return RegisterBlockByte(ram, registerAddress, n); };
    auto w = [&](int n) { return static_cast<uint16_t>(b(n) | b(n + 1) << 8); };
    Registers r;
    r.A = b(rb::A);
    r.F = b(rb::F);
    r.Ax = b(rb::Ax);
    r.Fx = b(rb::Fx);
    r.I = b(rb::I);
    r.BC = w(rb::BC);
    r.DE = w(rb::DE);
    r.HL = w(rb::HL);
    r.BCx = w(rb::BCx);
    r.DEx = w(rb::DEx);
    r.HLx = w(rb::HLx);
    r.IX = w(rb::IX);
    r.IY = w(rb::IY);
    r.InterruptsEnabled = b(rb::Interrupt) != 0;
    r.PC = w(rb::PC);
    return r;
}

}  // namespace zxft
