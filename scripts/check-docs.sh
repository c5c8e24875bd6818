#!/usr/bin/env bash
# Checks README.md and docs/*.md against the repository: every Markdown link without a scheme names
# a file of the repository, and every `--open ClassName` names a screen registered in the sources
# (src/**/*.cpp: registry.add<...>(QStringLiteral("ClassName"))), and no command a reader would run
# holds a placeholder in angle brackets (`--open "Page?id=<an id>"` opens a broken page): a code
# span or a line of a shell block that starts with a program or script, or holds `--open`. Exits
# non-zero naming what is wrong.
#
#   scripts/check-docs.sh [file.md ...]     (default README.md and docs/*.md)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- README.md docs/*.md
python3 - "$@" <<'PY'
import glob, os, re, sys

top = os.getcwd()
screens = set()
for path in glob.glob("src/**/*.cpp", recursive=True) + glob.glob("app/*.cpp"):
    with open(path, encoding="utf-8") as f:
        screens.update(re.findall(r'registry\.add(?:<[^>]*>)?\(\s*QStringLiteral\("([^"]+)"\)', f.read()))

# A command: what starts with a program or script of the repository, a shell's word, or the
# program's --open; environment settings may stand before it.
# A path names a program when its last part has no extension or a script's (build/gallery/x.png is a
# file).
COMMAND = re.compile(r"^(?:[A-Z_][A-Z0-9_]*=\S*\s+)*(?:(?:\./)?(?:scripts|build|tools)/(?:\S*/)?(?:[^\s/.]+|[^\s/]+\.(?:sh|py))|"
                     r"bash|sh|cmake|ctest|xvfb-run|QMXquillmarsh|qmx-standin|git|python3)(?:\s|$)")
# A placeholder: a word or words between angle brackets (<id>, <a view id>), not a redirection.
PLACEHOLDER = re.compile(r"<[A-Za-z][^<>\s]*(?: [^<>\s]+)*>")

def commands(text):
    """The commands of a Markdown text: code spans and the lines of shell code blocks."""
    for block in re.finditer(r"^```([A-Za-z]*)\n(.*?)^```", text, flags=re.S | re.M):
        if block.group(1) in ("", "sh", "bash", "shell", "console"):
            for line in block.group(2).splitlines():
                yield line.strip().removeprefix("$ ")
    for span in re.findall(r"`([^`\n]+)`", re.sub(r"^```.*?^```", "", text, flags=re.S | re.M)):
        yield span.strip()

bad = 0
for doc in sys.argv[1:]:
    with open(doc, encoding="utf-8") as f:
        text = f.read()
    prose = re.sub(r"`[^`\n]*`", "", re.sub(r"```.*?```", "", text, flags=re.S))
    for target in re.findall(r"\]\(([^)\s]+)\)", prose):
        if re.match(r"^[A-Za-z][A-Za-z0-9+.-]*:", target) or target.startswith("#"):
            continue
        path = os.path.normpath(os.path.join(os.path.dirname(doc), target.split("#")[0]))
        if path.startswith("..") or not os.path.exists(path):
            print(f"{doc}: link to a missing file: {target}")
            bad += 1
    for name in sorted(set(re.findall(r"--open\s+[\"']?([A-Za-z_][A-Za-z0-9_]*)", text))):
        if name != "ClassName" and name not in screens:
            print(f"{doc}: --open names no registered screen: {name}")
            bad += 1
    for command in commands(text):
        if not (COMMAND.match(command) or "--open" in command):
            continue
        for placeholder in PLACEHOLDER.findall(command):
            print(f"{doc}: a command holds the placeholder {placeholder}: {command}")
            bad += 1
sys.exit(1 if bad else 0)
PY
