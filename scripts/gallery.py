"""Screenshots of the program's screens into a folder, with a contact sheet (see gallery.sh).
Arguments: the program, the output folder, parallel runs, then class names (none: every screen).
Imported, it lists the documented roads (road_commands) without running anything."""
import glob
import html
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

program, out = None, None
# The first demo account as an older version's sign-in stored it: login, name, typed password (the
# program keeps its digest in the keychain at the next start), user id; a phone login ("mb").
DEMO_LOGIN = ("13800138000", "溪石老股民", "qmx123456", "10001")
SESSION = "qmx-gallery-session"
# The kinds of first-use hints (NewbieHelpView::NHType: 0 to 9).
NEWBIE_HINT_KINDS = 10


def run(args, home, timeout):
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
               QT_LOGGING_RULES="qt.qpa.*=false;qt.multimedia.*=false")
    return subprocess.run([program] + args, env=env, capture_output=True, text=True, timeout=timeout)


# `--open "Class?params"` or `--open 'Class?params'`: the parameters run to the closing quote of the
# same kind (without blanks, but for a `$(…)` of a double-quoted one), so a single-quoted command
# may carry double quotes (JSON) and a double-quoted one single quotes.
SUBSTITUTION = r"""\$\([^)]*\)"""
OPEN_COMMAND = re.compile(r"""--open\s+(?:"([A-Za-z_][A-Za-z0-9_]*)\?((?:%s|[^"\s])+)"|'([A-Za-z_][A-Za-z0-9_]*)\?([^'\s]+)')"""
                          % SUBSTITUTION)


def expanded(text):
    """A double-quoted command's text as the shell hands it to the program: its `$(…)` run."""
    if "$(" not in text:
        return text
    return subprocess.run(["bash", "-c", 'printf %s "' + text + '"'], capture_output=True, text=True,
                          check=True).stdout


def open_commands():
    """Class name -> the parameters its first documented `--open "Class?params"` (or '…') gives it."""
    params = {}
    for doc in ["README.md"] + sorted(glob.glob("docs/*.md")):
        with open(doc, encoding="utf-8") as f:
            for m in OPEN_COMMAND.finditer(f.read()):
                name, query = (m.group(1), expanded(m.group(2))) if m.group(1) else (m.group(3), m.group(4))
                params.setdefault(name, query)
    return params


# A road: `--open "Class?params"` (or '…', or a bare class name) followed by `--press TEXT`s (quoted
# or one word). The program walks it and prints "shown: ClassName" of the screen it ends on: that is
# the screen whose picture it gives, for screens that need a record their caller hands over.
ROAD_COMMAND = re.compile(r"""--open\s+("[A-Za-z_](?:%s|[^"\s])*"|'[A-Za-z_][^'\s]*'|[A-Za-z_][A-Za-z0-9_]*)((?:\s+--press\s+(?:"[^"]+"|'[^']+'|[^\s`'"]+))+)"""
                          % SUBSTITUTION)
PRESS = re.compile(r"""--press\s+(?:"([^"]+)"|'([^']+)'|([^\s`'"]+))""")


def road_commands():
    """(the screen opened, [the texts pressed]) of every documented road, in order, once each."""
    roads = []
    for doc in ["README.md"] + sorted(glob.glob("docs/*.md")):
        with open(doc, encoding="utf-8") as f:
            for m in ROAD_COMMAND.finditer(f.read()):
                screen = expanded(m.group(1)[1:-1]) if m.group(1).startswith('"') else m.group(1).strip("'")
                presses = [next(g for g in p.groups() if g) for p in PRESS.finditer(m.group(2))]
                if (screen, presses) not in roads:
                    roads.append((screen, presses))
    return roads


def signed_in_home(folder):
    """A home that has started and signed in the demo account with its stored login, as after a
    sign-in, its profile stored, with the introduction and the announcement seen."""
    first = run(["--first-frame-exit"], folder, 120)
    if first.returncode != 0:
        sys.exit("gallery: the first start failed:\n" + first.stderr[-2000:])
    db = os.path.join(folder, ".local/share/QMXquillmarsh/QMXquillmarsh/Documents/qmxDb.sqlite3")
    c = sqlite3.connect(db)
    with c:
        c.execute("INSERT INTO USER(USERACCOUNT, USERNAME, USERPWD, USERID, LOGINTYPE, isFirstLogin, sessionId) "
                  "VALUES(?, ?, ?, ?, 'mb', 0, ?)", DEMO_LOGIN + (SESSION,))
        # The announcement marked "不再提示", so that it does not cover every picture.
        c.execute("REPLACE INTO placard(placardTime, content, title) VALUES('99991231235959', '', '')")
        # The first-use hints (a hand over the screen, once per kind) seen, as by a user who has
        # opened these screens before: they would veil what the picture is for.
        c.executemany("INSERT INTO NewbieGuide(NHType) VALUES(?)", [(str(t),) for t in range(NEWBIE_HINT_KINDS)])
    c.close()
    # The stand-in knows the stored session, as after a sign-in in an earlier run: the screens'
    # first requests are answered before the start's own sign-in has come back.
    standin = os.path.join(folder, ".local/share/QMXquillmarsh/QMXquillmarsh/standin")
    os.makedirs(standin, exist_ok=True)
    with open(os.path.join(standin, "accounts.json"), "w", encoding="utf-8") as f:
        json.dump({"users": [], "sessions": {SESSION: DEMO_LOGIN[3]}}, f)
    conf = os.path.join(folder, ".config/QMXquillmarsh/QMXquillmarsh.conf")
    os.makedirs(os.path.dirname(conf), exist_ok=True)
    lines = open(conf, encoding="utf-8").read().splitlines() if os.path.exists(conf) else []
    if "[General]" not in lines:
        lines = ["[General]"] + lines
    lines.insert(lines.index("[General]") + 1, "FriendImpressionFlag=done")
    with open(conf, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    # A start with the stored login signs in as the user's program does, and the sign-in's reply
    # stores the profile (name, face, signature ...): the screens then show what a signed-in user
    # sees, not an empty profile.
    for _ in range(3):
        run(["--standin", "--open", "MyHomeViewController", "--exit-when-shown"], folder, 120)
        c = sqlite3.connect(db)
        with c:
            stored = c.execute("SELECT USERNAME, headurl FROM USER WHERE USERID = ?", (DEMO_LOGIN[3],)).fetchone()
        c.close()
        if stored and stored[0] and stored[1]:
            return
    sys.exit("gallery: the stored login's sign-in did not store the profile")


def shoot(name, query, prepared):
    target = os.path.abspath(os.path.join(out, name + ".png"))
    with tempfile.TemporaryDirectory(prefix="qmx-gallery-") as home:
        shutil.copytree(prepared, home, dirs_exist_ok=True)
        screen = name + ("?" + query if query else "")
        try:
            r = run(["--standin", "--open", screen, "--screenshot", target], home, 60)
        except subprocess.TimeoutExpired:
            return name, "did not end within 60 s"
    if r.returncode != 0 or not os.path.exists(target):
        return name, "ended with status %d: %s" % (r.returncode, r.stderr.strip()[-300:])
    return name, None


def walk(road, prepared):
    """Walks a documented road; answers (the screen it ends on, its picture's path, why it failed)."""
    screen, presses = road
    with tempfile.TemporaryDirectory(prefix="qmx-gallery-") as home:
        shutil.copytree(prepared, home, dirs_exist_ok=True)
        picture = os.path.join(home, "road.png")
        args = ["--standin", "--open", screen] + [a for p in presses for a in ("--press", p)]
        try:
            r = run(args + ["--screenshot", picture], home, 90)
        except subprocess.TimeoutExpired:
            return None, None, "did not end within 90 s"
        shown = re.search(r"^shown: (\S+)$", r.stdout, re.M)
        if r.returncode != 0 or not shown or not os.path.exists(picture):
            return None, None, "ended with status %d: %s" % (r.returncode, r.stderr.strip()[-300:])
        kept = os.path.join(out, ".road-%s.png" % shown.group(1))
        shutil.move(picture, kept)
        return shown.group(1), kept, None


def main():
    global program, out
    program, out, jobs, wanted = os.path.abspath(sys.argv[1]), sys.argv[2], int(sys.argv[3]), sys.argv[4:]
    os.makedirs(out, exist_ok=True)
    listed = run(["--list-screens"], tempfile.mkdtemp(prefix="qmx-gallery-"), 120)
    screens = listed.stdout.split()
    unknown = [n for n in wanted if n not in screens]
    if unknown:
        sys.exit("gallery: no such screen: " + ", ".join(unknown))
    names = wanted or screens
    params = open_commands()
    # Roads are walked when a screen asked for has no command of its own: a road may end on it.
    roads = road_commands() if not wanted or any(n not in params for n in wanted) else []
    with tempfile.TemporaryDirectory(prefix="qmx-gallery-home-") as prepared:
        signed_in_home(prepared)
        with ThreadPoolExecutor(max_workers=jobs) as pool:
            results = list(pool.map(lambda n: shoot(n, params.get(n, ""), prepared), names))
            walked = list(pool.map(lambda road: walk(road, prepared), roads))
    failed = [(n, why) for n, why in results if why]
    # A screen a road ends on, without a command of its own, takes the road's picture.
    for (screen, presses), (shown, picture, why) in zip(roads, walked):
        road = " ".join([screen] + ["--press " + p for p in presses])
        if why:
            failed.append(("road " + road, why))
        elif shown in names and shown not in params:
            shutil.move(picture, os.path.join(out, shown + ".png"))
            params[shown] = "(" + road + ")"
            failed = [(n, w) for n, w in failed if n != shown]
        else:
            os.remove(picture)
    shots = sorted(os.path.basename(p)[:-4] for p in glob.glob(os.path.join(out, "*.png")))
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write("<!doctype html><meta charset=utf-8><title>QMXquillmarsh screens</title>\n"
                "<style>body{font:13px sans-serif;background:#eee}figure{display:inline-block;margin:8px;"
                "vertical-align:top;text-align:center}img{border:1px solid #999;background:#fff}</style>\n")
        for n in shots:
            q = params.get(n)
            caption = html.escape(n) + ("<br><small>" + html.escape(q) + "</small>" if q else "")
            f.write('<figure><a href="%s.png"><img src="%s.png" loading="lazy"></a><figcaption>%s</figcaption>'
                    "</figure>\n" % (html.escape(n), html.escape(n), caption))
    print("gallery: %d of %d screens in %s/ (contact sheet: %s/index.html)"
          % (len(names) - len(failed), len(names), out, out))
    for n, why in failed:
        print("gallery: %s %s" % (n, why), file=sys.stderr)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
