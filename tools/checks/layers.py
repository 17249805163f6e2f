#!/usr/bin/env python3
"""Checks that includes follow the layer order, and that features include one another one way only."""
import graphlib
import re
import sys
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2] / "src"
LAYERS = re.findall(r"^quillhaven_library\((\w+)", (SOURCE / "CMakeLists.txt").read_text(), re.M)
LAYERS.insert(LAYERS.index("app"), "features")
KIT_USES = {"platform", "foundation", "kit"}
POLLING_USES = {"platform", "foundation", "polling"}


def declared_uses(feature):
    uses = re.search(r"USES([^)]*)", (SOURCE / "features" / feature / "CMakeLists.txt").read_text())
    return set(uses[1].split()) if uses else set()


def may_include(own, other):
    if own[0] == "kit":
        return other[0] in KIT_USES
    if own[0] == "polling":
        return other[0] in POLLING_USES
    if own[0] == other[0] == "features":
        return own[1] == other[1] or other[1] in declared_uses(own[1])
    return LAYERS.index(other[0]) <= LAYERS.index(own[0])


def faults():
    for file in sorted([*SOURCE.rglob("*.h"), *SOURCE.rglob("*.cpp")]):
        own = file.relative_to(SOURCE)
        for included in re.findall(r'^#include "([^"]+)"', file.read_text(), re.M):
            other = Path(included).parts
            if other[0] == ".." or (other[0] in LAYERS and not may_include(own.parts, other)):
                yield f"src/{own} may not include {included}"
    features = {path.parent.name: declared_uses(path.parent.name) for path in SOURCE.glob("features/*/CMakeLists.txt")}
    try:
        graphlib.TopologicalSorter(features).prepare()
    except graphlib.CycleError as cycle:
        yield "features include one another: " + " -> ".join(cycle.args[1])


if __name__ == "__main__":
    sys.exit("\n".join(faults()) or 0)
