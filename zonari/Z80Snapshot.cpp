#include "zonari/Z80Snapshot.h"

#include <algorithm>
#include <cstring>

#include "common/Bytes.h"
#include "zonari/RegisterBlock.h"
#include "zonari/VolumeFormat.h"

namespace zxft {

UnpackResult UnpackZ80Data(const uint8_t* in, std::size_t inSize, std::size_t inputPos,
                           uint8_t* out, std::size_t outStart, std::size_t outEnd) {
    UnpackResult r;
    std::size_t i = inputPos;
    std::size_t o = outStart;
    while (o < outEnd) {
        if (i >= inSize) {
            r.inputPos = i;
            return r;  // the code ends inside the page
        }
        if (in[i] != 0xED) {
            out[o++] = in[i++];
            continue;
        }
        if (i + 1 >= inSize) {
            // Writers end a page whose last byte is a lone 0xED with that
            // byte alone.
            if (o + 1 == outEnd) {
                out[o++] = in[i++];
                continue;
            }
            r.inputPos = i;
            return r;
        }
        if (in[i + 1] != 0xED) {
            out[o++] = 0xED;
            ++i;
            // The follower of a lone 0xED is copied with it, unless the page
            // is full: then it is the first byte of what follows the page.
            if (o < outEnd) out[o++] = in[i++];
            continue;
        }
        if (i + 3 >= inSize) {
            r.inputPos = i;
            return r;
        }
        const std::size_t count = in[i + 2];
        const uint8_t value = in[i + 3];
        if (count > outEnd - o) {
            r.inputPos = i;
            return r;  // the run would pass the end of its page
        }
        std::memset(out + o, value, count);
        o += count;
        i += 4;
    }
    r.inputPos = i;
    r.complete = true;
    return r;
}

namespace {

constexpr RegisterOffsets kZ80Registers{.A = 0, .F = 1, .Ax = 21, .Fx = 22, .I = 10,
                                        .BC = 2, .DE = 13, .HL = 4, .BCx = 15, .DEx = 17,
                                        .HLx = 19, .IX = 25, .IY = 23, .Interrupts = 27};

Registers Z80Registers(const uint8_t* h, uint16_t pc) {
    Registers r = ReadRegisters(h, kZ80Registers);
    r.PC = pc;
    return r;
}

// Where a 48K page's 16384 bytes go in the image; -1 for the other pages.
long PageStart(uint8_t page) {
    switch (page) {
        case 8: return 0;
        case 4: return 16384;
        case 5: return 32768;
        default: return -1;
    }
}

}  // namespace

bool Z80IsOtherMachine(const uint8_t* file, std::size_t size) {
    if (size < 35 || GetLe16(file + 6) != 0) return false;
    const uint8_t extra = file[30];
    const uint8_t mode = file[34];
    // Version 2 (23 extra bytes): 0 48K, 1 48K with Interface 1, 2 SamRam
    // (a 48K with its own ROM); version 3 also 3, 48K with M.G.T.
    const bool fortyEight = extra == 23 ? mode <= 2 : mode <= 3;
    // Bit 7 of byte 37 turns the 48K into a 16K.
    const bool sixteen = size > 37 && (file[37] & 0x80) != 0;
    return !fortyEight || sixteen;
}

std::optional<Msg> ReadZ80Snapshot(const uint8_t* file, std::size_t size, uint8_t* ram,
                                   uint16_t& registerAddress) {
    if (size > kZ80MaxFileSize) return Msg::TooLongZ80;
    if (size < kZ80HeaderSize) return Msg::IncorrectZ80;
    std::memset(ram, 0, kRamSize);
    uint16_t pc = GetLe16(file + 6);
    if (pc != 0) {
        if (file[12] & 0x20) {
            if (!UnpackZ80Data(file, size, kZ80HeaderSize, ram, 0, kRamSize).complete)
                return Msg::IncorrectZ80;
        } else {
            if (size < kZ80HeaderSize + kRamSize) return Msg::IncorrectZ80;
            std::memcpy(ram, file + kZ80HeaderSize, kRamSize);
        }
    } else {
        if (size < 32) return Msg::IncorrectZ80;
        const uint8_t extra = file[30];
        // 23: version 2; 54: version 3; 55: version 3 with the +3's port 0x1FFD byte.
        if (extra != 23 && extra != 54 && extra != 55) return Msg::UnknownZ80;
        std::size_t block = kZ80HeaderSize + 2 + extra;
        if (size < block) return Msg::IncorrectZ80;  // ends inside its own header
        // Pages 4, 5 and 8 of another machine are not its memory as a 48K.
        if (Z80IsOtherMachine(file, size)) return Msg::Only48K;
        pc = GetLe16(file + 32);
        while (block < size) {
            if (block + 3 > size) return Msg::IncorrectZ80;
            std::size_t n = GetLe16(file + block);
            const long start = PageStart(file[block + 2]);
            // A length of 0xFFFF: the page's 16384 bytes follow as they are.
            if (n == 0xFFFF) {
                n = 16384;
                if (block + 3 + n > size) return Msg::IncorrectZ80;
                if (start >= 0) std::memcpy(ram + start, file + block + 3, n);
            } else if (start >= 0) {
                // The code of a page is read up to the end of its block and
                // never into the next block's length and page bytes.
                const std::size_t limit = std::min(size, block + 3 + n);
                const UnpackResult u = UnpackZ80Data(file, limit, block + 3, ram,
                                                     static_cast<std::size_t>(start),
                                                     static_cast<std::size_t>(start) + 16384);
                if (!u.complete || u.inputPos != block + 3 + n) return Msg::IncorrectZ80;
            }
            block += 3 + n;
        }
    }
    const uint16_t sp = GetLe16(file + 8);
    if (sp < 16410) return Msg::Z80StackInRom;
    registerAddress = PushRegisterBlock(ram, sp, Z80Registers(file, pc), true);
    return std::nullopt;
}

void BuildZ80Header(const uint8_t* ram, uint16_t registerAddress, uint8_t h[kZ80HeaderSize]) {
    namespace rb = register_block;
    const Registers r = RegistersOfBlock(ram, registerAddress);
    std::memset(h, 0, kZ80HeaderSize);
    WriteRegisters(h, kZ80Registers, r);
    PutLe16(h + 6, r.PC);
    PutLe16(h + 8, static_cast<uint16_t>(registerAddress + rb::Size));
    h[11] = 0x37;
    h[12] = 0x0E;  // R bit 7 clear, border 7, not compressed
    const uint8_t interrupt = RegisterBlockByte(ram, registerAddress, rb::Interrupt);
    h[27] = (interrupt & 0x04) ? 0xFF : 0x00;
    h[28] = interrupt;
    // The mode is not saved; a program that set I to the ROM's 0x3F runs in mode 1.
    h[29] = r.I == 0x3F ? 1 : 2;
}

}  // namespace zxft
