"""The compiling half of check-standalone.sh: reads project paths on standard input, compiles each on
its own (syntax only) and names the ones that fail. Arguments: project folder, build folder, jobs."""
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

top, build, jobs = sys.argv[1], sys.argv[2], int(sys.argv[3])
build_abs = os.path.join(top, build)
logs = os.path.join(build_abs, "check")

with open(os.path.join(build_abs, "compile_commands.json")) as f:
    entries = json.load(f)


def flags_of(entry):
    """The entry's compiler and flags without its output and input. The precompiled header's
    -include stays: without its .gch (this configuration builds none) the compiler reads the header
    text, which is what every build of the file sees."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    args = [a for a in args if a != "/usr/bin/ccache" and not a.endswith("/ccache")]
    out = []
    skip = False
    for i, a in enumerate(args):
        if skip:
            skip = False
            continue
        if a in ("-o", "-c"):
            skip = True
            continue
        if a.startswith("-MF") or a in ("-MD", "-MMD", "-MT", "-MQ"):
            continue
        out.append(a)
    return out


by_source = {}
by_folder = {}
for e in entries:
    path = os.path.normpath(os.path.join(e["directory"], e["file"]))
    rel = os.path.relpath(path, top)
    if rel.startswith(".."):
        continue
    by_source.setdefault(rel, e)
    if not rel.startswith(build):
        by_folder.setdefault(os.path.dirname(rel), e)


includers = {}


def include_folders(src, entry):
    """Where the compiler looks for a quoted include of `src`: beside it, then its -I folders."""
    folders = [os.path.dirname(os.path.join(top, src))]
    args = flags_of(entry)
    for i, a in enumerate(args):
        if a.startswith("-I") and len(a) > 2:
            folders.append(os.path.join(entry["directory"], a[2:]))
        elif a in ("-I", "-isystem") and i + 1 < len(args):
            folders.append(os.path.join(entry["directory"], args[i + 1]))
    return folders


def resolved(folders, name):
    """The project file an `#include "name"` reads, looked up as the compiler does."""
    for folder in folders:
        path = os.path.normpath(os.path.join(folder, name))
        if os.path.isfile(path):
            return os.path.relpath(path, top)
    return None


def quoted_includes(rel, folders):
    """The project files the `#include "…"` lines of `rel` read, looked up in `folders`."""
    found = []
    try:
        with open(os.path.join(top, rel), errors="replace") as f:
            for line in f:
                line = line.strip()
                if line.startswith('#include "'):
                    target = resolved(folders, line[10:].split('"')[0])
                    if target:
                        found.append(target)
    except OSError:
        pass
    return found


def includer_entry(rel):
    """A source of the build that includes the header: the file its include resolves to is this one."""
    if not includers:
        for src, e in by_source.items():
            if src.startswith(build):
                continue
            for target in quoted_includes(src, include_folders(src, e)):
                includers.setdefault(target, e)
    return includers.get(rel)


header_includers = {}


def header_includer_entry(rel):
    """A source that includes the header through other headers (a test's helper header that only
    another helper includes): the nearest source up the chain of includers."""
    includer_entry(rel)
    if not header_includers:
        roots = set()
        for src, e in by_source.items():
            roots.update(include_folders(src, e)[1:])
        roots = sorted(roots)
        for folder, dirs, files in os.walk(top):
            dirs[:] = [d for d in dirs if not d.startswith(".") and d != "build"]
            for name in files:
                if not name.endswith(".h"):
                    continue
                header = os.path.relpath(os.path.join(folder, name), top)
                for target in quoted_includes(header, [folder] + roots):
                    header_includers.setdefault(target, []).append(header)
    seen = {rel}
    queue = [rel]
    while queue:
        current = queue.pop(0)
        for parent in header_includers.get(current, []):
            if parent in seen:
                continue
            seen.add(parent)
            entry = by_source.get(parent[:-2] + ".cpp") or includers.get(parent)
            if entry:
                return entry
            queue.append(parent)
    return None


def header_entry(rel):
    """The flags a header is checked with: those of its own source, of a source that includes it
    (directly, else through other headers), or of a source of its folder."""
    own = by_source.get(rel[:-2] + ".cpp")
    return own or includer_entry(rel) or header_includer_entry(rel) or folder_entry(rel)


def folder_entry(rel):
    d = os.path.dirname(rel)
    while True:
        if d in by_folder:
            return by_folder[d]
        if not d:
            return None
        d = os.path.dirname(d)


def check(rel):
    """None when the file compiles on its own (or is not part of this configuration), else the log."""
    if rel.endswith(".cpp"):
        entry = by_source.get(rel)
        if entry is None:
            return None
        cmd = flags_of(entry) + ["-fsyntax-only", os.path.join(top, rel)]
        cwd = entry["directory"]
    else:
        entry = header_entry(rel)
        if entry is None:
            return None
        cmd = flags_of(entry) + ["-fsyntax-only", "-x", "c++", "-"]
        cwd = entry["directory"]
    # A header's translation unit: nothing but the header itself.
    stdin = ('#include "%s"\n' % os.path.join(top, rel)) if rel.endswith(".h") else None
    r = subprocess.run(cmd, cwd=cwd, input=stdin, capture_output=True, text=True)
    if r.returncode == 0:
        return None
    return r.stderr


files = [line.strip() for line in sys.stdin if line.strip()]
files = [f for f in files if os.path.exists(os.path.join(top, f))]
skipped = [f for f in files if (f.endswith(".cpp") and f not in by_source) or
           (f.endswith(".h") and header_entry(f) is None)]
failed = []
with ThreadPoolExecutor(max_workers=jobs) as pool:
    for rel, log in zip(files, pool.map(check, files)):
        if log is None:
            continue
        failed.append(rel)
        path = os.path.join(logs, rel + ".log")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(log)

checked = len(files) - len(skipped)
if skipped:
    print("check-standalone: %d file(s) not in this configuration, not checked (e.g. %s)"
          % (len(skipped), ", ".join(skipped[:3])))
if failed:
    for rel in sorted(failed):
        first = next((l for l in open(os.path.join(logs, rel + ".log")) if "error" in l), "").strip()
        print("does not compile on its own: %s\n    %s" % (rel, first[:300]))
    print("check-standalone: %d of %d file(s) do not compile on their own (logs in %s/check/)"
          % (len(failed), checked, build))
    sys.exit(1)
print("check-standalone: %d file(s) compile on their own" % checked)
