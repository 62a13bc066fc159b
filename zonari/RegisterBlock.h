// The registers of a saved 48K program, and the stack frame that holds them
// inside the RAM image of a zonari snapshot.
#pragma once
#include <cstdint>

namespace zxft {

// Register values as the PC snapshot formats give them.
struct Registers {
    uint8_t A = 0, F = 0, Ax = 0, Fx = 0, I = 0;
    uint16_t BC = 0, DE = 0, HL = 0, BCx = 0, DEx = 0, HLx = 0, IX = 0, IY = 0, PC = 0;
    bool InterruptsEnabled = false;
};

// Where a PC snapshot file's header holds each register: the byte of an
// 8-bit register, the low byte of a pair, the byte that is not 0 when
// interrupts are enabled.
struct RegisterOffsets {
    uint8_t A, F, Ax, Fx, I;
    uint8_t BC, DE, HL, BCx, DEx, HLx, IX, IY;
    uint8_t Interrupts;
};

// The registers header holds at those offsets; the PC is left 0, as the
// formats keep it apart.
Registers ReadRegisters(const uint8_t* header, const RegisterOffsets& at);
// The other way: r into header at those offsets (the PC apart); the
// interrupt byte is 0xFF when they are enabled, else 0.
void WriteRegisters(uint8_t* header, const RegisterOffsets& at, const Registers& r);

// Writes the RegisterBlock (and the word 0x3A4C below it) into ram, the 48K
// image that starts at ZX address 16384. With the PC the block lies at
// sp - 24 and takes the PC into its last two bytes; without it (the PC
// already sits on the stack at sp) the block lies at sp - 22. Returns the
// block's ZX address. Bytes that would fall outside the 48K are not written;
// the readers refuse such stack pointers before they get here.
uint16_t PushRegisterBlock(uint8_t* ram, uint16_t sp, const Registers& r, bool withPc);

// Byte n of the block at registerAddress, read from the 48K image; a byte
// outside the image (a corrupt RegisterAddress on the medium) reads as 0.
uint8_t RegisterBlockByte(const uint8_t* ram, uint16_t registerAddress, int n);

// The registers the block at registerAddress holds, the PC with them, each
// byte as RegisterBlockByte reads it.
Registers RegistersOfBlock(const uint8_t* ram, uint16_t registerAddress);

}  // namespace zxft
