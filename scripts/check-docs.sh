#!/usr/bin/env bash
# Checks README.md and docs/*.md against the repository: every Markdown link without a scheme names
# a file of the repository, and every `--open ClassName` names a screen registered in the sources
# (src/**/*.cpp: registry.add<...>(QStringLiteral("ClassName"))). Exits non-zero naming what is wrong.
set -euo pipefail
cd "$(dirname "$0")/.."
python3 - README.md docs/*.md <<'PY'
import glob, os, re, sys

top = os.getcwd()
screens = set()
for path in glob.glob("src/**/*.cpp", recursive=True) + glob.glob("app/*.cpp"):
    with open(path, encoding="utf-8") as f:
        screens.update(re.findall(r'registry\.add(?:<[^>]*>)?\(\s*QStringLiteral\("([^"]+)"\)', f.read()))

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
sys.exit(1 if bad else 0)
PY
