#!/usr/bin/env python3
"""Checks the client's .deb unpacked into a scratch root: its control fields, the client,
the desktop entry and everything it names, the icons at their sizes, the metainfo, the
message catalogues.

    check_deb.py <package.deb>
"""
import configparser
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

IDENTIFIER = "com.lanternfield.moorhaven.desktop"
VERSION = "1.0.0"
failures = 0


def check(what, ok, detail=""):
    global failures
    print(("ok   " if ok else "FAIL ") + what + ("" if ok or not detail else f"\n  {detail}"))
    failures += not ok


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def main(deb):
    identifier, version = IDENTIFIER, VERSION
    def field(name):
        return subprocess.run(["dpkg-deb", "-f", deb, name], check=True, capture_output=True,
                              text=True).stdout.strip()

    check("the package is moorhaven-desktop", field("Package") == "moorhaven-desktop", field("Package"))
    check(f"its version is {version}", field("Version") == version, field("Version"))
    depends = [d.split()[0] for d in field("Depends").split(", ")]
    # Only dpkg-shlibdeps, reading the client's own links, would name these.
    for library in ("libwebkit2gtk-4.1-0", "libgtk-3-0", "libc6"):
        check(f"it depends on {library}", library in depends, field("Depends"))

    control = subprocess.run(["dpkg-deb", "--ctrl-tarfile", deb], check=True, capture_output=True).stdout
    members = subprocess.run(["tar", "-t"], input=control, check=True, capture_output=True).stdout.decode()
    scripts = sorted({Path(m).name for m in members.split()} & {"preinst", "postinst", "prerm", "postrm"})
    check("it has no maintainer scripts (dpkg's triggers refresh the caches)", not scripts, scripts)

    root = Path(tempfile.mkdtemp(prefix="moorhaven-deb."))
    subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
    files = sorted(str(p.relative_to(root)) for p in root.rglob("*") if not p.is_dir())
    check("everything lies under usr/, nothing under usr/local",
          all(f.startswith("usr/") and not f.startswith("usr/local/") for f in files), files)

    client = root / "usr/bin/moorhaven"
    check("the client is usr/bin/moorhaven, executable", client.is_file() and client.stat().st_mode & 0o111)
    described = subprocess.run(["file", "-b", client], capture_output=True, text=True).stdout
    check("... and stripped", "ELF 64-bit" in described and ", stripped" in described, described)

    entry_path = root / f"usr/share/applications/{identifier}.desktop"
    check("the desktop entry is named after the identifier", entry_path.is_file())
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(entry_path)
    desktop = entry["Desktop Entry"] if entry.has_section("Desktop Entry") else {}
    check("the entry is called Moorhaven", desktop.get("Name") == "Moorhaven", desktop.get("Name"))
    check("the entry's command is the packaged client",
          (root / "usr/bin" / desktop.get("Exec", "?").split()[0]).is_file(), desktop.get("Exec"))
    check("the entry is in the Network category", "Network" in desktop.get("Categories", "").split(";"))
    check("the entry names the window's class", desktop.get("StartupWMClass") == "Moorhaven",
          desktop.get("StartupWMClass"))
    check("the entry's icon is the identifier", desktop.get("Icon") == identifier, desktop.get("Icon"))

    check("the entry speaks German too", desktop.get("GenericName[de]") == "Community-Client",
          desktop.get("GenericName[de]"))
    # The client finds them at ../share/locale from its own folder.
    catalogues = sorted(p.parts[-3] for p in root.glob("usr/share/locale/*/LC_MESSAGES/*.mo")
                        if p.name == "moorhaven-desktop.mo")
    check("the message catalogues are in usr/share/locale, German and Arabic among them",
          {"de", "ar"} <= set(catalogues), catalogues)

    icons = root / "usr/share/icons/hicolor"
    for size in (16, 24, 32, 48, 64, 128, 256):
        icon = icons / f"{size}x{size}/apps/{identifier}.png"
        check(f"the {size} px icon is a {size}x{size} PNG", icon.is_file() and png_size(icon) == (size, size),
              png_size(icon) if icon.is_file() else "missing")
    icon = icons / f"128x128@2/apps/{identifier}.png"
    check("the 128 px icon at scale 2 is 256x256", icon.is_file() and png_size(icon) == (256, 256))

    metainfo_path = root / f"usr/share/metainfo/{identifier}.metainfo.xml"
    check("the metainfo is named after the identifier", metainfo_path.is_file())
    if metainfo_path.is_file():
        component = ET.parse(metainfo_path).getroot()
        text = lambda path: (component.findtext(path) or "").strip()
        check("the component's id is the identifier", text("id") == identifier, text("id"))
        check("it launches the packaged desktop entry", text("launchable") == entry_path.name,
              text("launchable"))
        release = component.find("releases/release")
        check(f"its release is {version}", release is not None and release.get("version") == version)
        check("it provides the packaged command", text("provides/binary") == client.name)
        check("it references a screenshot", text("screenshots/screenshot/image").startswith("https://"))

    shutil.rmtree(root)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
