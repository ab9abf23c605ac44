#!/usr/bin/env python3
"""Writes the bold CJK face the game ships: the simplified-Chinese face of Noto Sans CJK Bold, cut
down to the kana, the CJK punctuation and every Chinese, Japanese or Korean character of the text
tables. The whole collection is 20 MB, so it is not copied whole; characters beyond the subset (a
name a player typed) fall back to the regular CJK font, emboldened.

Its vertical metrics are set to those of the Latin bold face, so that adding it to the bold chain
leaves the line height and the baseline of every label as they were.

Usage: cjk_bold_subset.py COLLECTION FACE_INDEX LATIN_BOLD OUT TABLE.json...
"""
import json
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# Always kept, whatever the tables say today: punctuation, kana and the full-width forms.
ALWAYS = [(0x3000, 0x303F), (0x3040, 0x309F), (0x30A0, 0x30FF), (0x31F0, 0x31FF), (0xFF00, 0xFFEF)]


def is_cjk(cp):
    return (0x2E80 <= cp <= 0x9FFF or 0xAC00 <= cp <= 0xD7AF or 0x1100 <= cp <= 0x11FF or 0x3130 <= cp <= 0x318F
            or 0xF900 <= cp <= 0xFAFF or 0xFF00 <= cp <= 0xFFEF or 0x20000 <= cp <= 0x3134F)


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)
    elif isinstance(value, dict):
        for v in value.values():
            yield from strings(v)


def main(argv):
    if len(argv) < 6:
        sys.stderr.write(__doc__)
        return 2
    collection, face, latin, out, tables = argv[1], int(argv[2]), argv[3], argv[4], argv[5:]
    wanted = set()
    for lo, hi in ALWAYS:
        wanted.update(range(lo, hi + 1))
    for path in tables:
        with open(path, encoding="utf-8") as f:
            for s in strings(json.load(f)):
                wanted.update(ord(c) for c in s if is_cjk(ord(c)))

    font = TTFont(collection, fontNumber=face)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = True
    sub = subset.Subsetter(options)
    sub.populate(unicodes=sorted(wanted))
    sub.subset(font)

    ref = TTFont(latin)
    k = font["head"].unitsPerEm / ref["head"].unitsPerEm
    for table, fields in (("hhea", ("ascent", "descent", "lineGap")),
                          ("OS/2", ("sTypoAscender", "sTypoDescender", "sTypoLineGap", "usWinAscent", "usWinDescent"))):
        for field in fields:
            setattr(font[table], field, round(getattr(ref[table], field) * k))
    font.save(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
