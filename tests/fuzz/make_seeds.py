#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets that have no natural sample
files: small, well-formed media of each kind the parsers tell apart."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    d = os.path.join(here, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def hdf_header(sectors256, cyl, heads, spt, version=0x10, offset=None):
    """Version 0x10 is 128 bytes long, 0x11 534 (the whole identify block);
    offset is the data-offset field, by default the header's own length."""
    length = 534 if version == 0x11 else 128
    h = bytearray(length)
    h[0:6] = b"RS-IDE"
    h[6] = 0x1A
    h[7] = version
    h[8] = 1 if sectors256 else 0
    struct.pack_into("<H", h, 9, length if offset is None else offset)
    struct.pack_into("<HHHHHHHH", h, 0x16, 0x848A, cyl & 0xFFFF, 0, heads & 0xFF, 0, 512, spt & 0xFF, 3)
    return bytes(h)


def even(b):
    out = bytearray(len(b) * 2)
    out[0::2] = b
    return bytes(out)


def table(entry_size, cyl_len=1, cat=2, spc=256):
    t = bytearray(512 if entry_size == 12 else 256)
    letters = b"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    for i in range(36):
        struct.pack_into("<BHBH", t, i * entry_size, letters[i], 1 + i * cyl_len, cat, min(cyl_len * spc, 65535))
    if entry_size == 6:
        t[222:224] = b"JR"
    return bytes(t)


# recognition: sector 0 / first 640 bytes
put("recognition", "plusidedos", (b"PLUSIDEDOS      " + bytes(16) + struct.pack("<HBB", 980, 8, 32)).ljust(640, b"\0"))
put("recognition", "plusidedos-even", even(b"PLUSIDEDOS      ").ljust(640, b"\0"))
put("recognition", "mbr", bytes(510) + b"\x55\xaa" + bytes(128))
put("recognition", "zonari", table(12).ljust(640, b"\0"))
put("recognition", "zonari-8bit-drive", even(table(6)).ljust(640, b"\0"))
put("recognition", "hdf256-zonari", (hdf_header(True, 40, 8, 32) + table(6)).ljust(640, b"\0"))
# Headers as createhdf writes them by default (version 1.1, data at 534),
# and data offsets that lie inside the header or past the end of the file.
put("recognition", "hdf-v11-zonari", (hdf_header(False, 40, 8, 32, 0x11) + table(12)).ljust(1046, b"\0"))
put("recognition", "hdf-offset-inside", (hdf_header(False, 40, 8, 32, 0x11, 128) + table(12)).ljust(1046, b"\0"))
put("recognition", "hdf-offset-past-end", (hdf_header(True, 40, 8, 32, 0x10, 0xFFFF) + table(6)).ljust(640, b"\0"))

# volume: format, drive flag, heads, sectors per track, then the medium
def volume(entry_size, sector, spc_heads=1, spt=4):
    spc = spc_heads * spt
    t = table(entry_size, 1, 2, spc)
    cylinders = 40
    vol = bytearray(cylinders * spc * sector)
    vol[0:len(t)] = t
    for i in range(36):
        first = (1 + i) * spc * sector
        struct.pack_into("<HHBBH", vol, first, 2, spc, 2, t[i * entry_size], 1 + i)
    # one file in zonari A
    first = spc * sector
    entry = bytearray(32)
    entry[0] = 3
    entry[1:16] = b"file".ljust(15)
    struct.pack_into("<HHHHB", entry, 16, 10, 32768, 0, 2, 1)
    vol[first + sector: first + sector + 32] = entry
    struct.pack_into("<H", vol, first, 3)
    return bytes(vol)


put("volume", "raw", bytes([0, 0, 1, 4]) + volume(12, 512))
put("volume", "hdf256-image", bytes([2, 0, 1, 4]) + hdf_header(True, 40, 1, 4) + volume(6, 256))
put("volume", "eightbit-drive", bytes([2, 1, 1, 4]) + even(volume(6, 256)))
put("volume", "hdf-v11-image", bytes([1, 0, 1, 4]) + hdf_header(False, 40, 1, 4, 0x11) + volume(12, 512))
put("volume", "hdf256-v11-image", bytes([2, 0, 1, 4]) + hdf_header(True, 40, 1, 4, 0x11) + volume(6, 256))
put("volume", "hdf-offset-inside", bytes([1, 0, 1, 4]) + hdf_header(False, 40, 1, 4, 0x11, 300) + volume(12, 512))
put("volume", "hdf-offset-past-end", bytes([1, 0, 1, 4]) + hdf_header(False, 1, 1, 4, 0x10, 0xFFF0) + volume(12, 512)[:4096])

# storeerase: format, heads, sectors per track, zonari, then the medium
put("storeerase", "hdf-v11-image", bytes([1, 1, 4, 0]) + hdf_header(False, 40, 1, 4, 0x11) + volume(12, 512))


# storeerase: format, heads, sectors per track, erase zonari, then the medium.
# Volumes damaged as old cards are, one fault each in zonari A: every write
# must still keep to a sound zonari.
def damaged(kind):
    vol = bytearray(volume(12, 512))
    spc, sector = 4, 512
    a = spc * sector                       # zonari A's header
    if kind == "nextfree-in-cat":
        struct.pack_into("<H", vol, a, 1)
    elif kind == "nextfree-past-end":
        struct.pack_into("<H", vol, a, 60)
    elif kind == "header-claims-more":
        struct.pack_into("<H", vol, a + 2, 400)
    elif kind == "entry-in-cat":
        struct.pack_into("<H", vol, a + sector + 22, 1)
    elif kind == "entry-past-nextfree":
        vol[a + sector + 24] = 255
    elif kind == "table-on-table":
        struct.pack_into("<H", vol, 1, 0)
    elif kind == "table-overlap":
        struct.pack_into("<H", vol, 4, 9)
    elif kind == "table-shared":
        struct.pack_into("<H", vol, 1, 2)
    return bytes(vol)


for kind in ["nextfree-in-cat", "nextfree-past-end", "header-claims-more", "entry-in-cat",
             "entry-past-nextfree", "table-on-table", "table-overlap", "table-shared"]:
    put("storeerase", "damaged-" + kind, bytes([0, 1, 4, 0]) + damaged(kind))
    put("volume", "damaged-" + kind, bytes([0, 0, 1, 4]) + damaged(kind))


# checkrepair: format, heads, sectors per track, compaction zonari, then the
# medium. Zonaris of 8 sectors, two files in zonari A so that erasing the
# first moves the second, the table copied into sector 2 as init leaves it,
# and one fault each for check and repair to find.
def checkrepair(kind):
    spc, sector = 8, 512
    vol = bytearray(volume(12, sector, 2, 4))
    a = spc * sector
    entry = bytearray(32)
    entry[0] = 3
    entry[1:16] = b"second".ljust(15)
    struct.pack_into("<HHHHB", entry, 16, 600, 32768, 0, 3, 2)
    vol[a + sector + 32: a + sector + 64] = entry
    struct.pack_into("<H", vol, a, 5)
    vol[2 * sector: 3 * sector] = vol[0:sector]
    if kind == "copy-differs":
        vol[2 * sector + 13] ^= 1
    elif kind == "table-differs":
        vol[13] ^= 1
    elif kind == "leaked":
        struct.pack_into("<H", vol, a, 7)
    elif kind == "overlap":
        struct.pack_into("<H", vol, a + sector + 32 + 22, 2)
    elif kind == "leftover":
        vol[a + sector + 96 + 1] = ord("x")
    return bytes(vol)


for kind in ["sound", "copy-differs", "table-differs", "leaked", "overlap", "leftover"]:
    put("checkrepair", kind, bytes([0, 2, 4, 0]) + checkrepair(kind))


# tzx: hand-built TZX tapes, one for each kind of block the import meets.
# The command-line tests import them and check that tzxlist reads the valid
# ones, so they are real TZX files.
def tap_block(flag, body):
    data = bytes([flag]) + body
    s = 0
    for b in data:
        s ^= b
    return data + bytes([s])


def tap_header(typ, name, length, p1, p2):
    return tap_block(0, bytes([typ]) + name.ljust(10).encode() + struct.pack("<HHH", length, p1, p2))


def tzx_header(major=1, minor=20):
    return b"ZXTape!\x1a" + bytes([major, minor])


def standard(data, pause=1000):
    return b"\x10" + struct.pack("<HH", pause, len(data)) + data


def turbo(data):
    pilot = 8063 if data[0] < 0x80 else 3223
    return (b"\x11" + struct.pack("<HHHHHHBH", 2168, 667, 735, 855, 1710, pilot, 8, 1000)
            + struct.pack("<I", len(data))[:3] + data)


def pure_data(data):
    return b"\x14" + struct.pack("<HHBH", 855, 1710, 8, 1000) + struct.pack("<I", len(data))[:3] + data


def text(t):
    return b"\x30" + bytes([len(t)]) + t.encode()


def group_start(t):
    return b"\x21" + bytes([len(t)]) + t.encode()


def archive(title):
    body = bytes([1, 0, len(title)]) + title.encode()
    return b"\x32" + struct.pack("<H", len(body)) + body


def direct(samples):
    return b"\x15" + struct.pack("<HHB", 79, 0, 8) + struct.pack("<I", len(samples))[:3] + samples


def generalized(data):
    pilot_symbols = bytes([0]) + struct.pack("<H", 2168) + bytes([0]) + struct.pack("<H", 667)
    pilot_stream = bytes([0]) + struct.pack("<H", 8063) + bytes([1]) + struct.pack("<H", 1)
    data_symbols = bytes([0]) + struct.pack("<HH", 855, 855) + bytes([0]) + struct.pack("<HH", 1710, 1710)
    body = (struct.pack("<HIBBIBB", 1000, 2, 1, 2, 8 * len(data), 2, 2)
            + pilot_symbols + pilot_stream + data_symbols + data)
    return b"\x19" + struct.pack("<I", len(body)) + body


prog = bytes([0x00, 0x0A, 0x05, 0x00, 0xF5, 0x22, 0x48, 0x49, 0x22, 0x0D])   # 10 PRINT "HI"
code = bytes(range(1, 41))
h_prog = tap_header(0, "hello", len(prog), 10, len(prog))
d_prog = tap_block(0xFF, prog)
h_code = tap_header(3, "turbo", len(code), 32768, 32768)
d_code = tap_block(0xFF, code)
loose = tap_block(0xFF, bytes([7, 7, 7, 7, 7]))

put("tzx", "turbo.tzx", tzx_header() + text("turbo loader") + standard(h_code) + turbo(d_code))
put("tzx", "pure_data.tzx", tzx_header() + b"\x12" + struct.pack("<HH", 2168, 3223)
    + b"\x13\x02" + struct.pack("<HH", 667, 735) + pure_data(h_code) + pure_data(d_code))
put("tzx", "text_group.tzx", tzx_header() + archive("Hello") + group_start("Hello") + standard(h_prog)
    + text("between header and data") + standard(d_prog) + b"\x22" + b"\x20" + struct.pack("<H", 1000)
    + standard(loose))
put("tzx", "direct_middle.tzx", tzx_header() + standard(h_prog) + standard(d_prog)
    + direct(bytes([0x00, 0xFF] * 40)) + standard(loose))
put("tzx", "generalized.tzx", tzx_header() + standard(h_code) + generalized(d_code))
put("tzx", "truncated.tzx", tzx_header() + standard(h_prog) + standard(d_prog) + standard(loose)[:-3])
put("tzx", "unknown_block.tzx", tzx_header() + standard(loose) + b"\x41" + struct.pack("<I", 2) + b"ab"
    + standard(loose))
put("tzx", "version2.tzx", tzx_header(2, 0) + standard(loose))


# z80 and sna: snapshots as emulators write them, 48K and not.
def z80_uncompressed(extra, mode, byte37=0):
    h = bytearray(30)
    struct.pack_into("<HH", h, 8, 0xFF00, 0)
    h[8:10] = struct.pack("<H", 0xFF00)
    add = bytearray(2 + extra)
    add[0] = extra
    struct.pack_into("<H", add, 2, 0x8000)
    add[4] = mode
    add[7] = byte37
    out = bytes(h) + bytes(add)
    for page in (8, 4, 5):
        out += b"\xff\xff" + bytes([page]) + bytes((page * 7 + i) & 0xFF for i in range(16384))
    return out


put("z80", "v3-uncompressed-48k", z80_uncompressed(54, 0))
put("z80", "v3-55-uncompressed-48k", z80_uncompressed(55, 0))
put("z80", "v2-uncompressed-48k", z80_uncompressed(23, 0))
put("z80", "v3-128k", z80_uncompressed(54, 4))
put("z80", "v2-128k", z80_uncompressed(23, 3))
put("z80", "v3-16k", z80_uncompressed(54, 0, 0x80))
sna128 = bytearray(131103)
struct.pack_into("<H", sna128, 23, 0x8000)
put("sna", "sna-128k", bytes(sna128))
