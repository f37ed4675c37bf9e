#!/usr/bin/env python3
"""Writes the part of the UI font the game can show: every character in the
game's sources (names, descriptions, menus) plus printable ASCII, kana and
the common full-width forms, so the page downloads a few megabytes instead
of the whole collection. With TITLE_OUT also the title's cut: what the title
and its notices show, plus ASCII, kana and the full-width forms, which the
page loads first and swaps for the whole cut once that is in (the same
font, so the same metrics).
Usage: font_subset.py FONT SOURCE_ROOT OUT [TITLE_OUT]"""
import os
import subprocess
import sys

FOLDERS = ["roster", "progress", "shell", "screens", "game", "encyclopedia", "title"]
TITLE_FOLDERS = ["title", "platform/local_host"]


def characters(root, folders=FOLDERS):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for lo, hi in [(0x3000, 0x30FF), (0xFF01, 0xFF5E), (0x2010, 0x2027), (0x00A0, 0x017F)]:
        chars.update(chr(c) for c in range(lo, hi + 1))
    chars.add("\ufffd")
    for folder in folders:
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if name.endswith((".cpp", ".h", ".inc")):
                    with open(os.path.join(base, name), encoding="utf-8", errors="ignore") as f:
                        chars.update(f.read())
    return sorted(c for c in chars if ord(c) >= 0x20)


def cut(font, chars, out):
    text = out + ".chars"
    with open(text, "w", encoding="utf-8") as f:
        f.write("".join(chars))
    subprocess.run(["pyftsubset", font, "--font-number=0", "--text-file=" + text,
                    "--output-file=" + out, "--layout-features=", "--no-hinting",
                    "--desubroutinize", "--name-IDs=*", "--notdef-outline"], check=True)
    print("font: %d characters, %d bytes" % (len(chars), os.path.getsize(out)))


def main():
    font, root, out = sys.argv[1:4]
    cut(font, characters(root), out)
    if len(sys.argv) > 4:
        cut(font, characters(root, TITLE_FOLDERS), sys.argv[4])


if __name__ == "__main__":
    main()
