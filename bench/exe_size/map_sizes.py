"""Sums the bytes a GNU ld map file places in the image per library and per object.

Usage: map_sizes.py <map file> [rows]. Debug sections are left out (the shipped
executable is stripped); sections the linker collected as unreached are not listed in
the map's memory map, so they do not count.
"""
import collections
import re
import sys

SECTION = re.compile(r"^ (\.\S+)\s+(0x[0-9a-f]+)\s+(0x[0-9a-f]+)\s+(.*)$")
NAME_ONLY = re.compile(r"^ (\.\S+)$")
CONTINUED = re.compile(r"^\s+(0x[0-9a-f]+)\s+(0x[0-9a-f]+)\s+(.*)$")
MEMBER = re.compile(r"([^/]+\.a)\((.*)\)$")


def placed(lines):
    """(section name, size, input file) for each input section of the memory map."""
    in_map = False
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("Linker script and memory map"):
            in_map = True
        elif in_map:
            m = SECTION.match(line)
            if m:
                yield m.group(1), int(m.group(3), 16), m.group(4)
            else:
                m = NAME_ONLY.match(line)
                n = CONTINUED.match(lines[i + 1]) if m and i + 1 < len(lines) else None
                if n:
                    yield m.group(1), int(n.group(2), 16), n.group(3)
                    i += 1
        i += 1


def main():
    lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().split("\n")
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 25
    by_library, by_object = collections.Counter(), collections.Counter()
    for name, size, source in placed(lines):
        if name.startswith(".debug") or size == 0:
            continue
        member = MEMBER.search(source)
        library = member.group(1) if member else source.rsplit("/", 1)[-1]
        by_library[library] += size
        by_object[f"{member.group(1)}:{member.group(2)}" if member else library] += size
    total = sum(by_library.values())
    print(f"placed in the image: {total} bytes (before the linker's alignment)")
    for title, counts in (("per library or object file", by_library),
                          ("per object", by_object)):
        print(f"\n{title} (bytes):")
        for key, size in counts.most_common(rows):
            print(f"  {size:9d}  {100 * size / total:5.1f} %  {key}")


if __name__ == "__main__":
    main()
