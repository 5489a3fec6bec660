#!/usr/bin/env bash
# Compares the unit graph read the compiler's way with what the real compiler
# recorded: for every unit Debian's Free Pascal 3.2.2 ships compiled
# (units/x86_64-linux/**.ppu), the units its .ppu says it uses (ppudump,
# interface and implementation) against the edges `pasdeps-cli graph
# --target fpc-linux-x86_64` gives its source (fpc-source), read per build
# folder with that build's include paths. Prints each unit that differs and
# the number that match exactly.
#
#   bench/ppudump-compare.sh [PASDEPS-CLI]      (default: build/release/cli/pasdeps-cli)
#
# READING=every-branch compares the reading without a target instead (every
# branch counts, include files unread).
#
# Needs fp-units-rtl and the other units packages, fp-utils (ppudump),
# fpc-source and python3.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cli="$(realpath "${1:-$root/build/release/cli/pasdeps-cli}")"
units=/usr/lib/x86_64-linux-gnu/fpc/3.2.2/units/x86_64-linux
sources=/usr/share/fpcsrc/3.2.2
for need in ppudump python3; do
  command -v "$need" > /dev/null || { echo "ppudump-compare: needs $need" >&2; exit 2; }
done
[ -d "$sources" ] || { echo "ppudump-compare: needs fpc-source ($sources)" >&2; exit 2; }
[ -x "$cli" ] || { echo "ppudump-compare: no pasdeps-cli at $cli" >&2; exit 2; }

python3 - "$cli" "$units" "$sources" <<'PY'
import json, os, re, subprocess, sys
from collections import defaultdict

cli, units, sources = sys.argv[1:4]

# Folders named for a platform other than x86_64 Linux: a source there is
# not the one this build compiled.
OTHER = set("""aarch64 aix amicommon amiga android arm aros atari avr beos bsd darwin
dragonfly embedded emx freebsd gba go32v2 haiku i386 i8086 java jvm m68k macos macosx
mips mipsel morphos msdos nativent nds netbsd netware netwlibc openbsd os2 palmos
powerpc powerpc64 qnx solaris sparc sparc64 symbian watcom wii win win16 win32 win64
wince riscv32 riscv64 xtensa z80 wasi wasm32 msxdos sinclairql zxspectrum ps1 freertos
windows mac ios iphonesim go32 dos amigaos""".split())
IMPLICIT = {"system", "objpas", "macpas", "iso7185", "extpas", "uuchar", "fpintres",
            "si_prc", "si_c", "si_dllc"}

# PPUDUMP_CACHE=FILE keeps what ppudump said between runs.
cache_file = os.environ.get("PPUDUMP_CACHE")
cache = json.load(open(cache_file)) if cache_file and os.path.exists(cache_file) else {}

def ppu_info(path):
    if path in cache: return cache[path]
    text = subprocess.run(["ppudump", path], capture_output=True, text=True,
                          errors="replace").stdout
    name, files, intf, impl, in_impl = None, [], [], [], False
    for line in text.splitlines():
        if line.startswith("Module Name: "): name = line.split(": ", 1)[1].strip()
        m = re.match(r"Source file \d+ : (\S+)", line)
        if m: files.append(m.group(1))
        if line.startswith("Implementation section"): in_impl = True
        m = re.match(r"Uses unit: (\S+)", line)
        if m: (impl if in_impl else intf).append(m.group(1).lower())
    cache[path] = (name, files, intf, impl)
    return name, files, intf, impl

def score(path):
    parts = set(p.lower() for p in path.split(os.sep))
    s = 0
    if parts & OTHER: s -= 10
    if "linux" in parts: s += 3
    if "unix" in parts: s += 2
    if "x86_64" in parts: s += 1
    return s

# Every file of the source tree by lower-case name.
by_name = defaultdict(list)
for folder, dirs, files in os.walk(sources):
    dirs.sort()
    for f in sorted(files):
        by_name[f.lower()].append(os.path.join(folder, f))

def pick(name, near=None):
    candidates = by_name.get(name.lower(), [])
    if not candidates: return None
    def key(p):
        return (near is not None and p.startswith(near), score(p), -len(p))
    return max(candidates, key=key)

def build_root(path):
    rel = os.path.relpath(path, sources).split(os.sep)
    if rel[0] == "rtl": return os.path.join(sources, "rtl")
    if rel[0] == "packages" and len(rel) > 1: return os.path.join(sources, "packages", rel[1])
    return os.path.join(sources, *rel[:2])

# The units, grouped by the build folder their source lives in.
groups = defaultdict(list)
unmatched_source = []
for folder, dirs, files in os.walk(units):
    for f in sorted(files):
        if not f.endswith(".ppu"): continue
        name, files_used, intf, impl = ppu_info(os.path.join(folder, f))
        if not files_used: continue
        package = os.path.basename(folder)
        # The units folder is named after the package that built it.
        near = os.path.join(sources, "packages", package) + os.sep
        if package == "rtl" or not os.path.isdir(near): near = os.path.join(sources, "rtl") + os.sep
        source = pick(files_used[0], near)
        if source is None:
            unmatched_source.append(name or f)
            continue
        includes = []
        for inc in files_used[1:]:
            found = pick(inc, build_root(source))
            if found:
                d = os.path.dirname(found)
                if d not in includes: includes.append(d)
        groups[build_root(source)].append((name, source, includes, intf, impl))

if cache_file: json.dump(cache, open(cache_file, "w"))

total = matched = 0
mismatches = []
for root, members in sorted(groups.items()):
    include_dirs = []
    for _, source, includes, _, _ in members:
        for d in [os.path.dirname(source)] + includes:
            if d not in include_dirs: include_dirs.append(d)
    cwd = os.path.join(root, "linux") if root.endswith(os.sep + "rtl") else root
    args = [cli, "graph", "--format", "json"]
    if os.environ.get("READING") != "every-branch":
        args += ["--target", "fpc-linux-x86_64"]
        for d in include_dirs: args += ["-Fi", d]
    args.append(root)
    run = subprocess.run(args, capture_output=True, text=True, cwd=cwd, errors="replace")
    graph = json.loads(run.stdout)
    ids = {n["path"]: n["id"] for n in graph["nodes"] if n["path"]}
    names = {n["id"]: n["name"] for n in graph["nodes"]}
    edges = defaultdict(lambda: ([], []))
    for e in graph["edges"]:
        edges[e["from"]][0 if e["section"] != "implementation" else 1].append(names[e["to"]].lower())
    for name, source, _, intf, impl in members:
        total += 1
        node = ids.get(source)
        ours = edges[node] if node is not None else ([], [])
        want_i = [u for u in intf if u not in IMPLICIT or u in ours[0]]
        want_m = [u for u in impl if u not in IMPLICIT or u in ours[1]]
        if node is not None and ours[0] == want_i and ours[1] == want_m:
            matched += 1
        else:
            mismatches.append((name, os.path.relpath(source, sources), ours, (want_i, want_m)))

for name, source, ours, want in mismatches:
    print(f"{name} ({source})")
    print(f"  ppudump: {' '.join(want[0])} | {' '.join(want[1])}")
    print(f"  graph:   {' '.join(ours[0])} | {' '.join(ours[1])}")
for name in unmatched_source:
    print(f"{name}: no source found")
print(f"{matched} of {total + len(unmatched_source)} units match ppudump exactly")
PY
