#!/usr/bin/env python3
"""Writes the program's icons (program/resources/*.ico) from the pixel-art grids below.

Each icon holds a 32x32 and a 16x16 image in 16 colours (4 bits per pixel, the standard
16-colour Windows palette); the 32x32 image is the 16x16 grid doubled. A grid is 16 lines of
16 characters: '.' is transparent, every other character is a palette colour (PALETTE below).
An icon is a stack of layers, later layers drawn over earlier ones.

Run from anywhere: python3 tools/make_icons.py [--preview out.png]. The .ico files are committed,
so the build does not need Python.
"""
import os
import struct
import sys
import zlib

# Character -> (index in the 16-colour palette, RGB).
PALETTE = {
    'K': (0, (0x00, 0x00, 0x00)),   # black
    'r': (1, (0x80, 0x00, 0x00)),   # dark red
    'g': (2, (0x00, 0x80, 0x00)),   # dark green
    'y': (3, (0x80, 0x80, 0x00)),   # olive
    'b': (4, (0x00, 0x00, 0x80)),   # navy
    'm': (5, (0x80, 0x00, 0x80)),   # purple
    'c': (6, (0x00, 0x80, 0x80)),   # teal
    's': (7, (0xC0, 0xC0, 0xC0)),   # silver
    'd': (8, (0x80, 0x80, 0x80)),   # grey
    'R': (9, (0xFF, 0x00, 0x00)),   # red
    'G': (10, (0x00, 0xFF, 0x00)),  # green
    'Y': (11, (0xFF, 0xFF, 0x00)),  # yellow
    'B': (12, (0x00, 0x00, 0xFF)),  # blue
    'M': (13, (0xFF, 0x00, 0xFF)),  # magenta
    'C': (14, (0x00, 0xFF, 0xFF)),  # cyan
    'W': (15, (0xFF, 0xFF, 0xFF)),  # white
}


def grid(text):
    rows = text.strip('\n').split('\n')
    if len(rows) != 16 or any(len(r) != 16 for r in rows):
        raise ValueError('a grid is 16 lines of 16 characters')
    for r in rows:
        for ch in r:
            if ch != '.' and ch not in PALETTE:
                raise ValueError('unknown colour %r' % ch)
    return rows


def stack(*layers):
    out = [list(r) for r in layers[0]]
    for layer in layers[1:]:
        for y in range(16):
            for x in range(16):
                if layer[y][x] != '.':
                    out[y][x] = layer[y][x]
    return [''.join(r) for r in out]


def recolour(layer, mapping):
    return [''.join(mapping.get(ch, ch) for ch in r) for r in layer]


# A lifted handset: earpiece top left, mouthpiece bottom right, open side towards the top right.
HANDSET = grid('''
................
................
................
.KKKK...........
KsdddK..........
KsdddK..........
KsddK...........
.KsdK...........
.KsdK...........
.KsddK..........
..KsddK.........
..KssddK...KKKK.
...KssddKKKsdddK
....KKsdddddddK.
......KKddddKK..
........KKKK....
''')

# Dialing: waves leave the handset one by one (frames 1, 2 and 3 add a wave each).
WAVE_1 = grid('''
................
................
................
................
................
................
................
.....BBB........
......BBB.......
.......BB.......
........B.......
................
................
................
................
................
''')
WAVE_2 = grid('''
................
................
................
................
......BBB.......
.......BBB......
.........BB.....
..........BB....
..........BB....
...........B....
................
................
................
................
................
................
''')
WAVE_3 = grid('''
................
......BBB.......
.......BBBB.....
..........BB....
...........BB...
............BB..
.............B..
.............BB.
.............BB.
..............B.
................
................
................
................
................
................
''')

CHECK = grid('''
................
................
..............gg
.............gGg
............gGGg
.......gg..gGGg.
......gGGggGGg..
......gGGGGGg...
.......gGGGg....
........ggg.....
................
................
................
................
................
................
''')

CROSS = grid('''
................
........RR....RR
........RRR..RRR
.........RRRRRR.
..........RRRR..
..........RRRR..
.........RRRRRR.
........RRR..RRR
........RR....RR
................
................
................
................
................
................
................
''')

NO_ENTRY = grid('''
.........RRRR...
.......RRRRRRRR.
.......RRR...RR.
......RRRRR...RR
......RR.RRR..RR
......RR..RRR.RR
......RR...RRRRR
.......RR...RRR.
.......RRRRRRRR.
.........RRRR...
................
................
................
................
................
................
''')

# A desk telephone with the handset on its cradle: the line was hung up.
DESK_PHONE = grid('''
................
................
..KKKK....KKKK..
.KddddKKKKddddK.
.KdssssssssssdK.
.KKKKKddddKKKKK.
.....KdKKdK.....
...KKKddddKKK...
..KdssssssssdK..
.KdsKWKWKWKsddK.
.KdsddddddddddK.
.KdsKWKWKWKsddK.
.KdsddddddddddK.
.KdddddddddddddK
.KKKKKKKKKKKKKK.
................
''')

GEAR = grid('''
......KKKK......
.KK...KssK...KK.
KssK.KssssK.KssK
KsssKssssssKsssK
.KssssssssssssK.
..KssssKKssssK..
.KssssK..KssssK.
KssssK....KssssK
KssssK....KssssK
.KssssK..KssssK.
..KssssKKssssK..
.KssssssssssssK.
KsssKssssssKsssK
KssK.KssssK.KssK
.KK...KssK...KK.
......KKKK......
''')

INFO = grid('''
.....bbbbbb.....
...bbBBBBBBbb...
..bBBBBWWBBBBb..
.bBBBBBWWBBBBBb.
.bBBBBBBBBBBBBb.
bBBBBBWWWBBBBBBb
bBBBBBBWWBBBBBBb
bBBBBBBWWBBBBBBb
bBBBBBBWWBBBBBBb
bBBBBBBWWBBBBBBb
bBBBBBBWWBBBBBBb
.bBBBBWWWWBBBBb.
.bBBBBBBBBBBBBb.
..bBBBBBBBBBBb..
...bbBBBBBBbb...
.....bbbbbb.....
''')

GREY_HANDSET = recolour(HANDSET, {'K': 'd', 'd': 's', 's': 'W'})

# Resource ID, file name, image.
ICONS = [
    (101, 'dial.ico', HANDSET),
    (102, 'dial_2.ico', stack(HANDSET, WAVE_1)),
    (103, 'dial_3.ico', stack(HANDSET, WAVE_1, WAVE_2)),
    (104, 'dial_4.ico', stack(HANDSET, WAVE_1, WAVE_2, WAVE_3)),
    (105, 'failed.ico', stack(HANDSET, CROSS)),
    (108, 'settings.ico', GEAR),
    (109, 'disconnected.ico', DESK_PHONE),
    (110, 'connected.ico', stack(HANDSET, CHECK)),
    (111, 'status.ico', INFO),
    (115, 'no_device.ico', stack(GREY_HANDSET, NO_ENTRY)),
]


def scaled(rows, factor):
    return [''.join(ch * factor for ch in r) for r in rows for _ in range(factor)]


def dib(rows):
    """BITMAPINFOHEADER, palette, 4-bit colour rows and the 1-bit mask, both bottom-up."""
    size = len(rows)
    xor_stride = (size * 4 + 31) // 32 * 4
    and_stride = (size + 31) // 32 * 4
    xor = bytearray()
    mask = bytearray()
    for r in reversed(rows):
        line = bytearray(xor_stride)
        bits = bytearray(and_stride)
        for x, ch in enumerate(r):
            index = 0 if ch == '.' else PALETTE[ch][0]
            line[x // 2] |= index << (4 if x % 2 == 0 else 0)
            if ch == '.':
                bits[x // 8] |= 0x80 >> (x % 8)
        xor += line
        mask += bits
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    palette = bytearray(64)
    for index, rgb in PALETTE.values():
        palette[index * 4:index * 4 + 3] = bytes((rgb[2], rgb[1], rgb[0]))
    return header + bytes(palette) + bytes(xor) + bytes(mask)


def ico(rows16):
    images = [dib(scaled(rows16, 2)), dib(rows16)]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip((32, 16), images):
        out += struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    return out + b''.join(images)


def preview(path, scale=8):
    """All icons side by side, enlarged and at their real size, as a PNG for review."""
    back = (0xD4, 0xD0, 0xC8)
    cell = 16 * scale + 8
    width, height = cell * len(ICONS), 16 * scale + 28
    img = [[back] * width for _ in range(height)]
    for i, (_, _, rows) in enumerate(ICONS):
        for y, r in enumerate(rows):
            for x, ch in enumerate(r):
                if ch == '.':
                    continue
                rgb = PALETTE[ch][1]
                for dy in range(scale):
                    for dx in range(scale):
                        img[y * scale + dy][i * cell + x * scale + dx] = rgb
                img[16 * scale + 8 + y][i * cell + x] = rgb
    raw = b''.join(b'\0' + bytes(c for px in r for c in px) for r in img)

    def chunk(tag, data):
        return struct.pack('>I', len(data)) + tag + data + struct.pack('>I', zlib.crc32(tag + data))
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'program', 'resources')
    for _, name, rows in ICONS:
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(ico(rows))
    if len(sys.argv) == 3 and sys.argv[1] == '--preview':
        preview(sys.argv[2])


if __name__ == '__main__':
    main()
