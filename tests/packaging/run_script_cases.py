#!/usr/bin/env python3
"""What scripts/run.sh says when it cannot show the demo: each case one line on stderr and
a non-zero exit, before anything is built or any client starts.

    run_script_cases.py <source folder>

Each case runs the script from a scratch copy of scripts/ and tests/site/, changed as the
case says.
"""
import shutil
import socket
import subprocess
import sys
import tempfile
from pathlib import Path


def without_site(root):
    shutil.rmtree(root / "tests/site")


def build_is_a_file(root):
    # Root may write anywhere, so the folder is made impossible rather than read-only.
    (root / "build").write_text("")


def port_taken(port):
    return lambda root: socket.create_server(("127.0.0.1", port))


CASES = [
    # name, arguments, set-up, exit status, what stderr says
    ("an unknown argument", ["--demo-site"], None, 2, "usage: scripts/run.sh [--site]"),
    ("no demo site", [], without_site, 1, "the demo site (tests/site/server.py and tests/site/pages) is missing"),
    ("a build folder that cannot be written", [], build_is_a_file, 1, "cannot write to the build folder"),
    ("a taken site port", [], port_taken(47251), 1, "port 47251 on 127.0.0.1, which the demo site needs, is taken"),
    ("a taken second port", [], port_taken(47252), 1, "port 47252 on 127.0.0.1, which the demo site needs, is taken"),
]


def main(source):
    source = Path(source)
    failures = 0
    for name, arguments, setup, status, said in CASES:
        with tempfile.TemporaryDirectory(prefix="moorhaven-run.") as scratch:
            root = Path(scratch)
            shutil.copytree(source / "scripts", root / "scripts")
            shutil.copytree(source / "tests/site", root / "tests/site")
            held = setup(root) if setup else None
            run = subprocess.run(["bash", "scripts/run.sh", *arguments], cwd=root, capture_output=True,
                                 text=True, timeout=60)
            if held:
                held.close()
            lines = run.stderr.splitlines()
            ok = (run.returncode == status and len(lines) == 1 and said in lines[0]
                  and "Demo:" not in run.stdout and not (root / "build/run/CMakeCache.txt").exists())
            print(("ok   " if ok else "FAIL ") + name)
            if not ok:
                print(f"  exit {run.returncode}, stdout: {run.stdout!r}, stderr: {run.stderr!r}")
            failures += not ok
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
