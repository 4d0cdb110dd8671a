#!/usr/bin/env python3
"""Checks the built Moorhaven.exe as a file: a 64-bit GUI program whose resources are the
icon group, the manifest and the version block the shell and the loader rely on.
Wine accepts a missing manifest, so this is where its absence is caught.

    check_pe.py <Moorhaven.exe>
"""
import struct
import sys

import pefile

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
ICON_SIZES = [16, 24, 32, 48, 64, 256]

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def resources(pe):
    """{(type, name): {language: bytes}} for every resource with a numeric id."""
    found = {}
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name in kind.directory.entries:
            for language in name.directory.entries:
                entry = language.data.struct
                data = pe.get_data(entry.OffsetToData, entry.Size)
                found.setdefault((kind.id, name.id), {})[language.id] = data
    return found


def main():
    pe = pefile.PE(sys.argv[1])
    check(pe.FILE_HEADER.Machine == 0x8664, "machine is AMD64")
    check(pe.OPTIONAL_HEADER.Subsystem == 2, "subsystem is Windows GUI")
    imports = sorted(entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT)
    # advapi32: the runtime search reads the registry; shlwapi: memory streams of bodies.
    system = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "ole32.dll",
              "shell32.dll", "msvcrt.dll", "bcrypt.dll", "normaliz.dll", "advapi32.dll",
              "shlwapi.dll"}
    check(set(imports) <= system, "imports only system DLLs: " + ", ".join(imports))

    found = resources(pe)

    group = found.get((RT_GROUP_ICON, 32512), {})
    check(list(group) == [1033], "icon group 32512 in language 1033")
    data = group.get(1033, b"")
    reserved, kind, count = struct.unpack_from("<HHH", data) if len(data) >= 6 else (0, 0, 0)
    check(kind == 1 and count == 6, f"icon group holds 6 icons (has {count})")
    for index in range(count):
        width, height, _, _, planes, bits, size, image_id = struct.unpack_from(
            "<BBBBHHIH", data, 6 + 14 * index)
        width, height = width or 256, height or 256
        image = found.get((RT_ICON, image_id), {}).get(1033, b"")
        expected = ICON_SIZES[index] if index < len(ICON_SIZES) else None
        png_size = struct.unpack_from(">II", image, 16) if image[:8] == PNG_SIGNATURE else None
        check(image_id == index + 1 and bits == 32 and width == height == expected
              and len(image) == size and png_size == (expected, expected)
              and image[25] == 6,  # PNG colour type 6: RGBA
              f"icon {index + 1}: {expected}x{expected}, 32 bits, stored as an RGBA PNG")

    manifest = found.get((RT_MANIFEST, 1), {}).get(1033, b"").decode("utf-8", "replace")
    check("Microsoft.Windows.Common-Controls" in manifest and 'version="6.0.0.0"' in manifest
          and 'publicKeyToken="6595b64144ccf1df"' in manifest
          and 'processorArchitecture="*"' in manifest and 'language="*"' in manifest,
          "manifest depends on Common-Controls 6.0.0.0")
    # "dpiAware" also catches dpiAwareness.
    check("requestedExecutionLevel" not in manifest and "dpiAware" not in manifest,
          "manifest declares no execution level and no DPI awareness")

    check(list(found.get((RT_VERSION, 1), {})) == [1033], "version block 1 in language 1033")
    fixed = pe.VS_FIXEDFILEINFO[0] if hasattr(pe, "VS_FIXEDFILEINFO") else None
    check(fixed is not None and fixed.FileVersionMS == 0x10000 and fixed.FileVersionLS == 0
          and fixed.ProductVersionMS == 0x10000 and fixed.ProductVersionLS == 0,
          "file and product version 1.0.0.0")
    check(fixed is not None and fixed.FileFlagsMask == 0x3F and fixed.FileFlags == 0
          and fixed.FileOS == 0x40004 and fixed.FileType == 1,
          "flags mask 0x3F, flags 0, OS 0x40004, file type 1")
    strings = {}
    for info in getattr(pe, "FileInfo", [[]])[0]:
        for table in getattr(info, "StringTable", []):
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    check(strings.get("ProductName") == "Moorhaven" and strings.get("FileDescription") ==
          "Moorhaven" and strings.get("ProductVersion") == "1.0.0", "version strings name Moorhaven")

    if failures:
        sys.exit(f"{len(failures)} check(s) of {sys.argv[1]} failed")


if __name__ == "__main__":
    main()
