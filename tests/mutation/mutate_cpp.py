#!/usr/bin/env python3
"""Mutation run over the portable C++ libraries.

Plants one small fault at a time in a copy of the source tree (a boundary `<` for `<=`,
a negated or removed condition, a removed statement, a constant off by one, two
arguments swapped), rebuilds the unit tests in that copy's own build folder, runs the
unit-test executables the change relinked, and records whether the tests noticed:

  killed      a test failed (or crashed)
  survived    every test passed: a fault the tests cannot see, or an equivalent change
  timeout     the tests ran past the time limit (counted as noticed)
  no-build    the mutant does not compile (left out of the score)

The working tree is never touched: each worker copies the tracked and new files of the
tree into build/mutation/w<N>/src and builds in build/mutation/w<N>/build. The mutants
are a fixed enumeration of each file; --max takes a seeded sample per area, so two runs
with the same options try the same mutants.

  python3 tests/mutation/mutate_cpp.py                    # every area, 80 per area
  python3 tests/mutation/mutate_cpp.py --area url --max 0 # every mutant of the URL code
  python3 tests/mutation/mutate_cpp.py --list --area engine

The report (a summary by area and every survivor with file:line and the change) is
written to build/mutation/report.md, and one JSON line per mutant to
build/mutation/results.jsonl. Needs only Python 3, CMake, Ninja and GoogleTest.
"""

import argparse
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import threading
import time
from dataclasses import dataclass, asdict

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The areas and their files. The hand-out rules (hand_outs.cpp, activation.cpp) change
# often: --with-hand-outs adds them.
AREAS = {
    "url": ["src/url/encoding.cpp", "src/url/host_parser.cpp", "src/url/parser.cpp",
            "src/url/url.cpp", "src/url/url_pattern.cpp", "src/url/byte_scan.hpp",
            "src/url/encoding.hpp", "src/url/url.hpp", "src/url/idna_labels.hpp"],
    "navigation": ["src/navigation/navigation.cpp", "src/navigation/decision.hpp"],
    "bridge": ["src/bridge/bridge.cpp", "src/bridge/extension.cpp", "src/bridge/headers.cpp",
               "src/bridge/invoke_key.cpp", "src/bridge/reply.cpp", "src/bridge/request.cpp",
               "src/bridge/task_runtime.cpp", "context/permissions.cpp"],
    "engine": ["src/webview/download_names.cpp", "src/webview/engine_pages.cpp",
               "src/webview/permission_answers.cpp", "src/webview/rendering_path.cpp",
               "src/webview/web_view_setup.cpp", "src/webview/scheme_requests.hpp"],
    "startup": ["src/main/startup.cpp", "src/main/site_record.cpp"],
    "content": ["context/content_table.cpp", "context/content_server.cpp", "context/sniff.cpp"],
    "opener": ["opener/opener.cpp", "opener/paths.cpp"],
    "core": ["src/core/ascii.hpp", "src/core/contain.hpp", "src/core/rate_limit.hpp",
             "src/core/scheme_exchange.hpp",
             "src/core/utf8.hpp"],
}
HAND_OUTS = ["src/navigation/hand_outs.cpp", "src/navigation/activation.cpp"]

# Lines whose constants or statements only tune speed or check at compile time: changing
# them is equivalent by construction, so they are not mutated.
SKIP_LINE = re.compile(r"\breserve\(|static_assert|\bassert\(|shrink_to_fit")

KEYWORDS = {"if", "while", "for", "switch", "return", "sizeof", "alignof", "decltype",
            "static_cast", "reinterpret_cast", "const_cast", "dynamic_cast", "catch",
            "noexcept", "requires", "co_return", "co_await", "throw", "operator", "case",
            "delete", "new", "alignas", "static_assert", "assert", "else", "do", "typeid"}


@dataclass
class Mutant:
    area: str
    file: str
    line: int
    op: str
    start: int
    end: int
    old: str
    new: str
    column: int = 0

    @property
    def key(self):
        return f"{self.file}:{self.line}:{self.start}:{self.op}:{self.new}"

    def describe(self):
        old = " ".join(self.old.split())
        new = " ".join(self.new.split())
        if len(old) > 70:
            old = old[:67] + "..."
        if len(new) > 70:
            new = new[:67] + "..."
        return f"{self.op}: `{old}` -> `{new}`"


# --- Reading the source: which characters are code --------------------------------------

def code_mask(text):
    """True for each character that is code: not a comment, string or character literal,
    or preprocessor line."""
    n = len(text)
    mask = [True] * n
    i = 0
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c in " \t":
            i += 1
            continue
        if line_start and c == "#":
            j = i
            while j < n:
                if text[j] == "\n" and text[j - 1] != "\\":
                    break
                j += 1
            for k in range(i, j):
                mask[k] = False
            i = j
            continue
        line_start = c == "\n"
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            for k in range(i, j):
                mask[k] = False
            i = j
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            for k in range(i, j):
                mask[k] = False
            i = j
            continue
        m = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', text[i:i + 40])
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = ")" + m.group(1) + '"'
            j = text.find(close, i + m.end())
            j = n if j < 0 else j + len(close)
            for k in range(i, j):
                mask[k] = False
            i = j
            continue
        if c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            j = min(n, j + 1)
            for k in range(i, j):
                mask[k] = False
            i = j
            continue
        i += 1
    return mask


def all_code(mask, start, end):
    return all(mask[start:end])


def match_paren(text, mask, open_at):
    """Index of the parenthesis closing the one at open_at, or -1."""
    depth = 0
    for i in range(open_at, len(text)):
        if not mask[i]:
            continue
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return -1


def split_top(text, sep=","):
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        if ch == sep and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += ch
    parts.append(cur)
    return parts


# --- The operators ------------------------------------------------------------------------

RELATIONAL = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "=="}
DECLARATION = re.compile(r"^\s*(const\s+)?[\w:]+(<[^=]*>)?\s*[&*]*\s+[&*]*\w+\s*(=|$)")
STATEMENT = re.compile(
    r"^(\s*)((?:\w+(?:\[[^\]]*\])?(?:\.|->|::))*\w+(?:\[[^\]]*\])?\s*"
    r"(?:\(.*\)|(?:=|\+=|-=|\|=|&=|<<=|>>=)\s*[^=].*|\+\+|--)|\+\+\w+|--\w+|break|continue)\s*;\s*$")


def mutants_of(area, path, text):
    mask = code_mask(text)
    line_starts = [0] + [m.end() for m in re.finditer("\n", text)]

    def line_of(pos):
        lo, hi = 0, len(line_starts) - 1
        while lo < hi:
            mid = (lo + hi + 1) // 2
            if line_starts[mid] <= pos:
                lo = mid
            else:
                hi = mid - 1
        return lo + 1

    def line_text(pos):
        ln = line_of(pos)
        end = text.find("\n", line_starts[ln - 1])
        return text[line_starts[ln - 1]:end if end >= 0 else len(text)]

    out = []

    def add(op, start, end, new):
        if SKIP_LINE.search(line_text(start)):
            return
        line = line_of(start)
        out.append(Mutant(area, path, line, op, start, end, text[start:end], new,
                          start - line_starts[line - 1] + 1))

    # Relational boundary and equality, written with a blank on each side (a template's
    # angle brackets never are).
    for m in re.finditer(r"(?<=\s)(<=|>=|==|!=|<|>)(?=\s)", text):
        if all_code(mask, m.start(), m.end()):
            add("relational", m.start(), m.end(), RELATIONAL[m.group(1)])
    # Logical connectives.
    for m in re.finditer(r"(?<=\s)(&&|\|\|)(?=\s)", text):
        if all_code(mask, m.start(), m.end()):
            add("logical", m.start(), m.end(), "||" if m.group(1) == "&&" else "&&")
    # A negation dropped.
    for m in re.finditer(r"!(?!=)(?=[\w(])", text):
        if mask[m.start()]:
            add("negation-dropped", m.start(), m.end(), "")
    # Conditions of if and while: negated, and (for if) removed with its body.
    for m in re.finditer(r"\b(if|while)\s*(\()", text):
        if not mask[m.start()] or text[m.start() - 1:m.start()] == "#":
            continue
        if re.match(r"if\s+constexpr", text[m.start():m.start() + 20]):
            continue
        o = m.start(2)
        c = match_paren(text, mask, o)
        if c < 0:
            continue
        cond = text[o + 1:c]
        if ";" in cond or DECLARATION.match(cond) or re.match(r"^\s*(auto|const)\b", cond):
            continue
        add("negated-condition", o, c + 1, "(!(" + cond + "))")
        if m.group(1) == "if":
            add("removed-check", o, c + 1, "(false)")
    # A statement removed: a call, an assignment, an increment, a break or continue.
    for ln, start in enumerate(line_starts):
        end = text.find("\n", start)
        end = len(text) if end < 0 else end
        line = text[start:end]
        m = STATEMENT.match(line)
        if not m or not all_code(mask, start + len(m.group(1)), end):
            continue
        word = re.match(r"\s*\W*(\w*)", line).group(1)
        if word in KEYWORDS or word == "return":
            continue
        # Only a whole statement: the line before ends one.
        prev = text[:start].rstrip()
        if prev and prev[-1] not in ";{}:":
            continue
        if line.count("(") != line.count(")"):
            continue
        add("removed-statement", start + len(m.group(1)), end, "")
    # Constants off by one, and truth values swapped.
    for m in re.finditer(r"(?<![\w.'])(0[xX][0-9a-fA-F']+|\d[\d']*)([uUlLzZ]*)(?![\w.'])", text):
        if not all_code(mask, m.start(), m.end()):
            continue
        digits = m.group(1).replace("'", "")
        value = int(digits, 16) if digits[:2] in ("0x", "0X") else int(digits, 10)
        fmt = (lambda v: hex(v)) if digits[:2] in ("0x", "0X") else str
        add("constant", m.start(1), m.end(1), fmt(value + 1))
        if value > 0:
            add("constant", m.start(1), m.end(1), fmt(value - 1))
    for m in re.finditer(r"\b(true|false)\b", text):
        if mask[m.start()]:
            add("constant", m.start(), m.end(), "false" if m.group(1) == "true" else "true")
    # Two arguments swapped in a call of two.
    for m in re.finditer(r"\b([A-Za-z_]\w*)\s*(\()", text):
        if not mask[m.start()] or m.group(1) in KEYWORDS:
            continue
        o = m.start(2)
        c = match_paren(text, mask, o)
        if c < 0 or "\n" in text[o:c] and text[o:c].count("\n") > 2:
            continue
        inner = text[o + 1:c]
        if not all_code(mask, o, c):
            continue
        args = split_top(inner)
        if len(args) != 2:
            continue
        a, b = args[0].strip(), args[1].strip()
        if not a or not b or a == b:
            continue
        # A declaration's parameter list (`int a, int b`) is not a call.
        if any(re.match(r"^[\w:<>,&*\s]+\s+[&*]*\w+(\s*=.*)?$", x) and not
               re.match(r"^\w+$", x) for x in (a, b)):
            continue
        if any(re.match(r"^(const\s+)?[\w:<>]+\s*[&*]+\s*\w*$", x) for x in (a, b)):
            continue
        add("swapped-arguments", o + 1, c, b + ", " + a)
    out.sort(key=lambda x: (x.start, x.op, x.new))
    return out


def enumerate_mutants(areas, files, with_hand_outs):
    result = {}
    for area in areas:
        paths = list(AREAS[area])
        if area == "navigation" and with_hand_outs:
            paths += HAND_OUTS
        if files:
            paths = [p for p in paths if any(f in p for f in files)]
        found = []
        for p in paths:
            with open(os.path.join(ROOT, p), encoding="utf-8") as fh:
                found += mutants_of(area, p, fh.read())
        result[area] = found
    return result


def sample(by_area, max_count, seed):
    """A seeded sample of each area, the areas taken in turn so that a run cut short
    still covers every area."""
    lists = []
    for area, found in by_area.items():
        if max_count and len(found) > max_count:
            rng = random.Random(f"{seed}:{area}")
            found = [found[i] for i in sorted(rng.sample(range(len(found)), max_count))]
        # Shuffled so that the first mutants of an area are not all in its first file.
        found = list(found)
        random.Random(f"{seed}:{area}:order").shuffle(found)
        lists.append(found)
    chosen = []
    for i in range(max((len(x) for x in lists), default=0)):
        chosen += [x[i] for x in lists if i < len(x)]
    return chosen


# --- Workers ------------------------------------------------------------------------------

def run(cmd, cwd, timeout, log=None):
    """Runs cmd in its own process group; returns (exit status or None on time-out, output)."""
    proc = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            start_new_session=True)
    with RUNNING_LOCK:
        RUNNING.add(proc)
    try:
        out, _ = proc.communicate(timeout=timeout)
        return proc.returncode, out.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        out, _ = proc.communicate()
        return None, out.decode("utf-8", "replace")
    finally:
        with RUNNING_LOCK:
            RUNNING.discard(proc)


RUNNING = set()
RUNNING_LOCK = threading.Lock()


def tree_files():
    out = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "-z"], cwd=ROOT,
                         check=True, stdout=subprocess.PIPE).stdout.decode()
    return [f for f in out.split("\0") if f and os.path.isfile(os.path.join(ROOT, f))]


class Worker:
    def __init__(self, index, base, build_jobs, test_timeout):
        self.dir = os.path.join(base, f"w{index}")
        self.src = os.path.join(self.dir, "src")
        self.build = os.path.join(self.dir, "build")
        self.build_jobs = build_jobs
        self.test_timeout = test_timeout
        self.index = index

    def prepare(self, files):
        # The copy follows the working tree: files that changed there are copied again.
        for f in files:
            s, d = os.path.join(ROOT, f), os.path.join(self.src, f)
            os.makedirs(os.path.dirname(d), exist_ok=True)
            if not os.path.exists(d) or not same_file(s, d):
                # A fresh time stamp, so that the build sees the change.
                shutil.copy(s, d)
        self.configure()
        status, out = self.build_tests(3600)
        if status != 0:
            # A folder left by an older tree: start it again (ccache keeps this cheap).
            shutil.rmtree(self.build)
            self.configure()
            status, out = self.build_tests(3600)
        if status != 0:
            raise SystemExit(f"worker {self.index}: the unmodified tree does not build\n"
                             f"{out[-4000:]}")
        self.tests = self.unit_tests()
        self.stamps = self.executable_stamps()
        status, out = self.run_tests(set(self.tests["exe"]), 600)
        if status != "survived":
            raise SystemExit(f"worker {self.index}: the unit tests fail without a mutant\n"
                             f"{out[-4000:]}")

    def configure(self):
        if os.path.exists(os.path.join(self.build, "build.ninja")):
            return
        cmd = ["cmake", "-S", self.src, "-B", self.build, "-G", "Ninja",
               "-DCMAKE_BUILD_TYPE=Debug", "-DCMAKE_CXX_FLAGS_DEBUG=-O0",
               "-DCMAKE_C_FLAGS_DEBUG=-O0", "-DMOORHAVEN_WERROR=OFF"]
        if shutil.which("ccache"):
            cmd += ["-DCMAKE_C_COMPILER_LAUNCHER=ccache", "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"]
        status, out = run(cmd, self.dir, 900)
        if status != 0:
            raise SystemExit(f"worker {self.index}: configure failed\n{out[-4000:]}")

    def build_tests(self, timeout):
        return run(["cmake", "--build", self.build, "-j", str(self.build_jobs),
                    "--target", "moorhaven_unit_tests"], self.dir, timeout)

    def unit_tests(self):
        status, out = run(["ctest", "-L", "unit", "-N", "--show-only=json-v1"], self.build, 300)
        tests = json.loads(out[out.index("{"):])["tests"]
        exe, scripts = set(), []
        for t in tests:
            cmd = t.get("command") or []
            if not cmd:
                continue
            if os.path.basename(cmd[0]) == "cmake":
                scripts.append(cmd)
            else:
                exe.add(cmd[0])
        return {"exe": sorted(exe), "scripts": scripts}

    def executable_stamps(self):
        stamps = {}
        for e in self.tests["exe"] + [a for s in self.tests["scripts"] for a in s]:
            path = e.split("=", 1)[-1]
            if path.startswith(self.build) and os.path.isfile(path):
                stamps[path] = os.stat(path).st_mtime_ns
        return stamps

    def run_tests(self, changed, timeout):
        deadline = time.monotonic() + timeout
        for exe in self.tests["exe"]:
            if exe not in changed:
                continue
            status, out = run([exe, "--gtest_brief=1", "--gtest_fail_fast"], self.build,
                              max(1, deadline - time.monotonic()))
            if status is None:
                return "timeout", out
            if status != 0:
                return "killed", out
        for cmd in self.tests["scripts"]:
            if not any(a.split("=", 1)[-1] in changed for a in cmd):
                continue
            status, out = run(cmd, self.build, max(1, deadline - time.monotonic()))
            if status is None:
                return "timeout", out
            if status != 0:
                return "killed", out
        return "survived", ""

    def try_mutant(self, m):
        path = os.path.join(self.src, m.file)
        with open(path, encoding="utf-8") as fh:
            original = fh.read()
        mutated = original[:m.start] + m.new + original[m.end:]
        try:
            with open(path, "w", encoding="utf-8") as fh:
                fh.write(mutated)
            t0 = time.monotonic()
            status, out = self.build_tests(900)
            if status != 0:
                return "no-build", time.monotonic() - t0, ""
            now = self.executable_stamps()
            changed = {p for p, s in now.items() if s != self.stamps.get(p)}
            self.stamps = now
            outcome, out = self.run_tests(changed, self.test_timeout)
            if not changed:
                outcome = "survived"
            return outcome, time.monotonic() - t0, out[-600:] if outcome == "killed" else ""
        finally:
            with open(path, "w", encoding="utf-8") as fh:
                fh.write(original)


def same_file(a, b):
    sa, sb = os.stat(a), os.stat(b)
    if sa.st_size != sb.st_size:
        return False
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


# --- Report -------------------------------------------------------------------------------

def report(results, path, command):
    areas = {}
    for m, outcome, _, _ in results:
        areas.setdefault(m.area, {"killed": 0, "survived": 0, "timeout": 0, "no-build": 0})
        areas[m.area][outcome] += 1
    lines = ["# C++ mutation run", "", f"Command: `{command}`", "",
             "| area | mutants | killed | timed out | survived | no build | score |",
             "|---|---|---|---|---|---|---|"]
    total = {"killed": 0, "survived": 0, "timeout": 0, "no-build": 0}
    for area in sorted(areas):
        a = areas[area]
        for k in total:
            total[k] += a[k]
        lines.append(row(area, a))
    lines.append(row("all", total))
    lines += ["", "Score = (killed + timed out) / (killed + timed out + survived).", "",
              "## Survivors", ""]
    for m, outcome, _, _ in sorted(results, key=lambda r: (r[0].area, r[0].file, r[0].start)):
        if outcome == "survived":
            where = f"{m.file}:{m.line}" + (f":{m.column}" if m.column else "")
            lines.append(f"- [{m.area}] {where} {m.describe()}")
    with open(path, "w", encoding="utf-8") as fh:
        fh.write("\n".join(lines) + "\n")
    return "\n".join(lines)


def row(name, a):
    counted = a["killed"] + a["timeout"] + a["survived"]
    score = f"{100 * (a['killed'] + a['timeout']) / counted:.0f} %" if counted else "-"
    return (f"| {name} | {sum(a.values())} | {a['killed']} | {a['timeout']} | {a['survived']} "
            f"| {a['no-build']} | {score} |")


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--area", action="append", choices=sorted(AREAS),
                   help="an area to mutate (repeatable; default: all)")
    p.add_argument("--file", action="append",
                   help="only files whose path contains this text (repeatable)")
    p.add_argument("--max", type=int, default=80,
                   help="mutants per area, a seeded sample (0: all; default 80)")
    p.add_argument("--seed", default="1", help="seed of the sample (default 1)")
    p.add_argument("-j", "--jobs", type=int, default=3, help="mutants built at once (default 3)")
    p.add_argument("--build-jobs", type=int, default=1,
                   help="compile jobs per worker (default 1)")
    p.add_argument("--timeout", type=float, default=120,
                   help="seconds the tests of one mutant may run (default 120)")
    p.add_argument("--with-hand-outs", action="store_true",
                   help="also mutate src/navigation/hand_outs.cpp and activation.cpp")
    p.add_argument("--only", help="a file of mutant keys (one a line) to run instead of a sample, "
                   "e.g. the last run's survivors.txt")
    p.add_argument("--list", action="store_true", help="print the chosen mutants and stop")
    p.add_argument("--out", default=os.path.join(ROOT, "build", "mutation"),
                   help="folder for the worker copies and the report")
    p.add_argument("--summarise", metavar="RESULTS",
                   help="write the report of earlier results.jsonl files (comma-separated; a "
                   "later file's outcome for a mutant replaces an earlier one) and stop")
    args = p.parse_args()

    if args.summarise:
        results = {}
        for path in args.summarise.split(","):
            with open(path, encoding="utf-8") as fh:
                for line in fh:
                    d = json.loads(line)
                    m = Mutant(**{k: d[k] for k in Mutant.__dataclass_fields__ if k in d})
                    results[m.key] = (m, d["outcome"], d.get("seconds", 0), "")
        os.makedirs(args.out, exist_ok=True)
        command = " ".join(["python3", "tests/mutation/mutate_cpp.py"] + sys.argv[1:])
        print(report(list(results.values()), os.path.join(args.out, "report.md"), command))
        return 0

    areas = args.area or list(AREAS)
    by_area = enumerate_mutants(areas, args.file, args.with_hand_outs)
    if args.only:
        # The listed mutants whatever the sample: files added since do not move them.
        with open(args.only, encoding="utf-8") as fh:
            keys = {line.strip() for line in fh if line.strip()}
        chosen = [m for found in by_area.values() for m in found if m.key in keys]
    else:
        chosen = sample(by_area, args.max, args.seed)
    if args.list:
        for m in chosen:
            print(f"[{m.area}] {m.file}:{m.line}:{m.column} {m.describe()}")
        print(f"{len(chosen)} mutants", file=sys.stderr)
        return 0

    os.makedirs(args.out, exist_ok=True)
    files = tree_files()
    workers = [Worker(i + 1, args.out, args.build_jobs, args.timeout)
               for i in range(max(1, args.jobs))]
    # The first worker builds alone with every job; the others then find its objects in
    # ccache.
    print(f"{len(chosen)} mutants; preparing {len(workers)} build folders", flush=True)
    for w in workers:
        w.build_jobs, jobs = max(args.jobs, args.build_jobs), w.build_jobs
        w.prepare(files)
        w.build_jobs = jobs

    results = []
    pending = list(chosen)
    lock = threading.Lock()
    stop = threading.Event()
    results_path = os.path.join(args.out, "results.jsonl")
    log = open(results_path, "w", encoding="utf-8")
    started = time.monotonic()

    def work(w):
        while not stop.is_set():
            with lock:
                if not pending:
                    return
                m = pending.pop(0)
            outcome, seconds, out = w.try_mutant(m)
            if stop.is_set():
                return
            with lock:
                results.append((m, outcome, seconds, out))
                log.write(json.dumps({**asdict(m), "key": m.key, "outcome": outcome,
                                      "seconds": round(seconds, 1)}) + "\n")
                log.flush()
                done = len(results)
                print(f"[{done}/{len(chosen)} {time.monotonic() - started:.0f}s] {outcome:9} "
                      f"[{m.area}] {m.file}:{m.line} {m.describe()}", flush=True)

    # A run started in the background ignores Ctrl+C's signal; SIGTERM stops it the same way.
    signal.signal(signal.SIGTERM, lambda *_: (_ for _ in ()).throw(KeyboardInterrupt))
    threads = [threading.Thread(target=work, args=(w,), daemon=True) for w in workers]
    for t in threads:
        t.start()
    try:
        while any(t.is_alive() for t in threads):
            time.sleep(0.2)
    except KeyboardInterrupt:
        # Each worker restores its copy in a finally block; the working tree was never
        # touched. Stop the builds and tests still running and report what finished.
        stop.set()
        with RUNNING_LOCK:
            for proc in list(RUNNING):
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        for t in threads:
            t.join(timeout=30)
        print("interrupted: the report covers the mutants that finished", file=sys.stderr)
    log.close()
    command = " ".join(["python3", "tests/mutation/mutate_cpp.py"] + sys.argv[1:])
    text = report(results, os.path.join(args.out, "report.md"), command)
    with open(os.path.join(args.out, "survivors.txt"), "w", encoding="utf-8") as fh:
        for m, outcome, _, _ in results:
            if outcome == "survived":
                fh.write(m.key + "\n")
    print(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
