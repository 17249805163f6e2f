#!/usr/bin/env python3
"""Fails when the sources name one of the app's pictures that resources/images.txt lacks."""

import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
# The argument of the lookup, or a literal that reads as a whole relative path of a picture.
NAME = re.compile(r'lf_bundleImageNamed\(u?"([^"%]+\.png)"|"(\w[\w-]*(?:/[\w-]+)+\.png)"')


def main():
    table = (ROOT / "resources/images.txt").read_text().splitlines()
    known = {line.split()[0] for line in table if line.strip()}
    problems = [
        f"{path.relative_to(ROOT)}:{number}: there is no image named {name}"
        for path in sorted((ROOT / "src").rglob("*"))
        if path.suffix in (".h", ".cpp")
        for number, line in enumerate(path.read_text().splitlines(), 1)
        for name in map("".join, NAME.findall(line))
        if name not in known
    ]
    print(*problems, sep="\n", end="\n" if problems else "")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
