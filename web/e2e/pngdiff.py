"""PNG reading, writing and a coarse layout comparison with Python's standard library alone."""
import struct
import zlib


def read(path):
    """(width, height, rows of RGB bytes) of an 8-bit, non-interlaced RGB or RGBA PNG."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(f'{path} is not a PNG')
    pos, idat, w, h, ctype = 8, b'', 0, 0, 0
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b'IHDR':
            w, h, depth, ctype, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or ctype not in (2, 6) or interlace:
                raise ValueError(f'{path}: only 8-bit RGB/RGBA, not interlaced')
        elif kind == b'IDAT':
            idat += body
        elif kind == b'IEND':
            break
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        rgb = line if bpp == 3 else bytearray(v for i, v in enumerate(line) if i % 4 != 3)
        rows.append(bytes(rgb))
    return w, h, rows


def write(path, w, h, rows):
    raw = b''.join(b'\x00' + r for r in rows)

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b''))


def thumbnail(path, tw, th):
    """Grey levels of a tw x th grid of block averages."""
    w, h, rows = read(path)
    out = []
    for ty in range(th):
        y0, y1 = ty * h // th, max(ty * h // th + 1, (ty + 1) * h // th)
        for tx in range(tw):
            x0, x1 = tx * w // tw, max(tx * w // tw + 1, (tx + 1) * w // tw)
            total = count = 0
            for y in range(y0, y1, 2):
                r = rows[y]
                for x in range(x0, x1, 2):
                    total += r[3 * x] * 299 + r[3 * x + 1] * 587 + r[3 * x + 2] * 114
                    count += 1
            out.append(total / (1000 * max(1, count)))
    return out


def layout_difference(a, b, tw=27, th=48):
    """Mean absolute difference (0..1) of the two pictures' coarse grey grids: small when the same
    things are in the same places, whatever the fine detail (animation phase, sparkles)."""
    ta, tb = thumbnail(a, tw, th), thumbnail(b, tw, th)
    return sum(abs(x - y) for x, y in zip(ta, tb)) / (255 * len(ta))


def sheet(pairs, path, gap=8):
    """Pairs side by side, one pair a row: left the first picture, right the second."""
    pics = [(read(a), read(b)) for a, b in pairs]
    w = max(pa[0] + pb[0] for pa, pb in pics) + 3 * gap
    rows = []
    pad = lambda n: b'\xff\xff\xff' * n
    for pa, pb in pics:
        h = max(pa[1], pb[1])
        for y in range(h):
            ra = pa[2][y] if y < pa[1] else pad(pa[0])
            rb = pb[2][y] if y < pb[1] else pad(pb[0])
            line = pad(gap) + ra + pad(gap) + rb
            rows.append(line + pad(w - len(line) // 3))
        rows.extend([pad(w)] * gap)
    write(path, w, len(rows), rows)
