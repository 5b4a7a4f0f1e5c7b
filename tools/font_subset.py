#!/usr/bin/env python3
"""Cuts the CJK font down to the characters the game can show.

The characters are gathered from the given source and data files (every character outside ASCII
that appears in them), plus printable ASCII, CJK and fullwidth punctuation and the general
punctuation block, so new texts are covered without anyone keeping a list. The subsetting itself
is fontTools' (pyftsubset). The subset is rewritten only when the set of characters or the font
changed.

    font_subset.py --font SRC.ttc --out DST.ttf --stamp STAMP FILE...
"""
import argparse
import hashlib
import os
import sys

ALWAYS = (
    [chr(c) for c in range(0x20, 0x7F)]          # printable ASCII
    + [chr(c) for c in range(0x2000, 0x2070)]    # general punctuation: … “ ” — ‘ ’
    + [chr(c) for c in range(0x3000, 0x3040)]    # CJK symbols and punctuation: 。、「」
    + [chr(c) for c in range(0xFF00, 0xFFF0)]    # fullwidth forms: ！？，：（）
)


def characters(files):
    chars = set(ALWAYS)
    for path in files:
        try:
            with open(path, encoding="utf-8", errors="ignore") as f:
                text = f.read()
        except OSError:
            continue
        chars.update(c for c in text if ord(c) >= 0x80 and c.isprintable())
    return "".join(sorted(chars))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--font", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--stamp", required=True)
    ap.add_argument("files", nargs="*")
    args = ap.parse_args()

    text = characters(args.files)
    font_stat = os.stat(args.font)
    key = hashlib.sha256(
        (text + "|" + args.font + "|" + str(font_stat.st_size) + "|" + str(font_stat.st_mtime_ns)).encode()
    ).hexdigest()
    if os.path.exists(args.out) and os.path.exists(args.stamp):
        with open(args.stamp, encoding="utf-8") as f:
            if f.read().strip() == key:
                os.utime(args.out)
                return 0

    from fontTools import subset

    chars_file = args.stamp + ".chars.txt"
    with open(chars_file, "w", encoding="utf-8") as f:
        f.write(text)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    tmp = args.out + ".tmp"
    subset.main([args.font, "--font-number=0", "--text-file=" + chars_file, "--output-file=" + tmp,
                 "--name-IDs=*", "--notdef-outline"])
    os.replace(tmp, args.out)
    with open(args.stamp, "w", encoding="utf-8") as f:
        f.write(key)
    print("font subset: %d characters, %d bytes (from %d)" % (len(text), os.path.getsize(args.out), font_stat.st_size))
    return 0


if __name__ == "__main__":
    sys.exit(main())
