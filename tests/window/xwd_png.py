#!/usr/bin/env python3
"""Window captures for the real-window test, with nothing but the standard library.

  xwd_png.py convert IN.xwd OUT.png     writes the X window dump as PNG and prints "W H"
  xwd_png.py differ A.png B.png         prints the share of pixels (0..1) whose colour differs by
                                        more than 24 in some channel (pictures of one size)
  xwd_png.py colours A.png              prints how many distinct colours the picture has
"""
import struct
import sys
import zlib


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    (header_size, _version, pixmap_format, _depth, width, height, _xoffset, byte_order, _unit, _bit_order,
     _pad, bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask, blue_mask, _bits_rgb, _entries,
     ncolors) = fields[:20]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise SystemExit(f"{path}: only 24- and 32-bit ZPixmap dumps are read (format {pixmap_format}, "
                         f"{bits_per_pixel} bits)")
    start = header_size + ncolors * 12
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line: start + y * bytes_per_line + width * step]
        row = bytearray(width * 3)
        for x in range(width):
            p = int.from_bytes(line[x * step:(x + 1) * step], order)
            row[3 * x] = (p & red_mask) >> rs
            row[3 * x + 1] = (p & green_mask) >> gs
            row[3 * x + 2] = (p & blue_mask) >> bs
        rows.append(bytes(row))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)

    raw = b"".join(b"\0" + r for r in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def read_png(path):
    """Reads the PNGs write_png makes (8-bit RGB, filter 0 on every row)."""
    data = open(path, "rb").read()
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3 + 1
    return width, height, [raw[y * stride + 1:(y + 1) * stride] for y in range(height)]


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "convert":
        w, h, rows = read_xwd(sys.argv[2])
        write_png(sys.argv[3], w, h, rows)
        print(w, h)
    elif len(sys.argv) == 4 and sys.argv[1] == "differ":
        wa, ha, a = read_png(sys.argv[2])
        wb, hb, b = read_png(sys.argv[3])
        if (wa, ha) != (wb, hb):
            print(1.0)
            return
        differing = 0
        for ra, rb in zip(a, b):
            for x in range(0, len(ra), 3):
                if max(abs(ra[x] - rb[x]), abs(ra[x + 1] - rb[x + 1]), abs(ra[x + 2] - rb[x + 2])) > 24:
                    differing += 1
        print(f"{differing / (wa * ha):.4f}")
    elif len(sys.argv) == 3 and sys.argv[1] == "colours":
        _, _, rows = read_png(sys.argv[2])
        print(len({r[x:x + 3] for r in rows for x in range(0, len(r), 3)}))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
