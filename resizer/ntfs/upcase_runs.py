#!/usr/bin/env python3
"""Prints the run table of the NTFS upper-case table (upcase_table.cpp).

The table maps every BMP character of Unicode 1.1 whose simple upper-case
form is also a 1.1 character at one of the known deltas. Title-case
letters, the Greek letters with iota subscript (U+1F80-U+1FAF), U+03F1 and
U+0280 keep their own value, as on volumes made by the format's creators.
Input: the Debian unicode-data files.
Usage: upcase_runs.py [/usr/share/unicode]
"""
import sys

DELTAS = [-32, 121, -1, -2, -79, -210, -206, -205, -202, -203, -207, -209, -211,
          -213, -214, -218, -217, -219, -38, -37, -31, -64, -63, -80, -48, 8, 74,
          86, 100, 128, 112, 126, 7, -16, -26]
EXCLUDED = {0x01C5, 0x01C8, 0x01CB, 0x01F2, 0x03F1, 0x0280} | set(range(0x1F80, 0x1FB0))


def unicode_11(folder):
    chars = set()
    for line in open(f"{folder}/DerivedAge.txt", encoding="utf-8"):
        line = line.split("#")[0].strip()
        if not line:
            continue
        codes, age = [p.strip() for p in line.split(";")]
        if age != "1.1":
            continue
        first, _, last = codes.partition("..")
        for c in range(int(first, 16), int(last or first, 16) + 1):
            chars.add(c)
    return chars


def changes(folder):
    old = unicode_11(folder)
    out = {}
    for line in open(f"{folder}/UnicodeData.txt", encoding="utf-8"):
        f = line.split(";")
        c = int(f[0], 16)
        if c > 0xFFFF or not f[12] or c not in old or c in EXCLUDED:
            continue
        upper = int(f[12], 16)
        if upper in old and upper - c in DELTAS:
            out[c] = upper - c
    return out


def runs(table):
    result = []
    for c in sorted(table):
        d = table[c]
        step = 2 if d == -1 else 1
        if result:
            first, count, delta = result[-1]
            if delta == d and first + count * step == c and count < 255:
                result[-1] = (first, count + 1, delta)
                continue
        result.append((c, 1, d))
    return result


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"
    table = changes(folder)
    rows = runs(table)
    print(f"// {len(rows)} runs, {len(table)} characters")
    for first, count, delta in rows:
        print(f"    {{0x{first:04X}, {count}, {DELTAS.index(delta)}}},  // {delta:+d}")


if __name__ == "__main__":
    main()
