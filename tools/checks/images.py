#!/usr/bin/env python3
"""Fails when the sources name one of the app's pictures that resources/images.txt lacks, or an icon that the icon
font lacks."""

import re
import struct
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
# The argument of the lookup, or a literal that reads as a whole relative path of a picture.
NAME = re.compile(r'lf_bundleImageNamed\(u?"([^"%]+\.png)"|"(\w[\w-]*(?:/[\w-]+)+\.png)"')
GLYPH = re.compile(r'Image::glyph\(u?"([\w-]+)"')
ICON_FONT = "Material Design Icons"


def glyph_names():
    """The names in the font's "post" table, where the app looks its icons up."""
    path = subprocess.run(["fc-match", "-f", "%{file}", ICON_FONT], capture_output=True, text=True).stdout
    font = Path(path).read_bytes()
    tables = {}
    for index in range(struct.unpack(">H", font[4:6])[0]):
        tag, _, offset, length = struct.unpack(">4sIII", font[12 + 16 * index : 28 + 16 * index])
        tables[tag] = font[offset : offset + length]
    post = tables[b"post"]
    position = 34 + 2 * struct.unpack(">H", post[32:34])[0]
    names = set()
    while position < len(post):
        length = post[position]
        names.add(post[position + 1 : position + 1 + length].decode("latin-1"))
        position += 1 + length
    return names


def name_of(line):
    """The first word of a line of the table, or the text in the double quotes that it starts with."""
    line = line.strip()
    return line[1 : line.index('"', 1)] if line.startswith('"') else line.split()[0]


def main():
    table = (ROOT / "resources/images.txt").read_text().splitlines()
    known = {name_of(line) for line in table if line.strip() and not line.startswith("#")}
    glyphs = glyph_names()
    sources = [path for path in sorted((ROOT / "src").rglob("*")) if path.suffix in (".h", ".cpp")]
    problems = [
        f"{path.relative_to(ROOT)}:{number}: there is no {kind} named {name}"
        for path in sources
        for number, line in enumerate(path.read_text().splitlines(), 1)
        for kind, names, pattern in (("image", known, NAME), ("icon", glyphs, GLYPH))
        for name in map("".join, pattern.findall(line))
        if name not in names
    ]
    print(*problems, sep="\n", end="\n" if problems else "")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
