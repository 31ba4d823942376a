#!/usr/bin/env python3
"""A randomized campaign of `set` lines: writes seeded scripts that set random fields of the
world (the Main fields, pool records, scene scripts, list elements) to random values while the
bot plays, runs each with a build (best the asan preset's) and counts the runs that end in a
sanitizer report or a signal. Runs refused as a bad line (exit 2) are counted apart.

    python3 bench/scripts/set_campaign.py build/asan/rushfield --runs 600 --out /tmp/setc

The fields and their kinds are learnt from the build itself (a dump of every record and a probe
of every field), so a new field takes part without touching this file. A run that hits a report
leaves its script and stderr in the output folder.
"""
import argparse
import json
import os
import random
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
FIELDS_CPP = os.path.join(HERE, "..", "..", "app", "fields.cpp")

POOLS = {  # pool name: (record type, size)
    "plane": ("class8_plane", 200), "sprite": ("class8_sprite", 60), "unit": ("class8_unit", 100),
    "card": ("class8_card", 50), "boton_skill": ("class8_boton_skill", 20),
    "item_plus": ("class8_item_plus", 10), "tree": ("class8_tree", 20),
    "coin_play": ("class8_coin_play", 50), "fire": ("class8_fire", 50),
    "motion": ("class8_motion", 20),
}
SCRIPTS = {"ads_cs": "ads_cs", "sound_cs": "sound_cs", "function_cs": "function_cs"}

NUMBERS = [-2147483648, -1000000000, -100, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 12, 13, 19, 20,
           33, 49, 50, 55, 59, 60, 99, 100, 101, 199, 200, 201, 1000, 65535, 1000000000,
           2147483647]
REALS = [-1e300, -0.5, 0.5, 1.5, 3.7, 99.9, 1e12, 1e300, -1e12]
TEXTS = ["", "on", "off", "on..", "ini", "text", "basic", "menu", "logo", "home", "item", "play",
         "free gold", "buy item 2", "unit warrior", "unit archer", "drawpoint", "bar", "coin",
         "window", "window lft", "archer", "poring", "warrior", "cavarly", "troop", "jump",
         "arrow1", "bomb", "bomb explote", "ray", "arrow effect", "population", "menu home 1",
         "x" * 40, "é" * 30, "\\n"]


def rows():
    """The field names of every record type, from the reflection tables."""
    text = open(FIELDS_CPP, encoding="utf-8").read()
    out = {}
    for record, member in re.findall(r"RF_(?:FIELD|INDEX)\((\w+),\s*(\w+)[,)]", text):
        out.setdefault(record, []).append(member)
    return out


def run(game, script_text, path, extra=(), timeout=120):
    with open(path, "w", encoding="utf-8") as f:
        f.write(script_text)
    try:
        p = subprocess.run([game, "--headless", "--script", path, *extra],
                           capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, b"", b"timeout"
    return p.returncode, p.stdout, p.stderr


def learn(game, tmp):
    """Every settable path with its kind: 'int', 'real', 'bool', 'text', 'list' (with its length
    and element kind) or None for what cannot be set."""
    names = rows()
    bases = [("main", "")] + [(r, p + "[1].") for p, (r, _) in POOLS.items()] + \
            [(r, s + ".") for s, r in SCRIPTS.items()]
    paths = []
    for record, prefix in bases:
        for f in names.get(record if record != "main" else "Main", []):
            paths.append(prefix + f)
    # One dump of every path gives the JSON shape; a probe with a fraction tells ints apart.
    kinds = {}
    for p in paths:
        rc, out, err = run(game, "1 dump %s\n" % p, os.path.join(tmp, "learn.txt"))
        if rc != 0:
            continue
        v = json.loads(out.decode().splitlines()[0])[p]
        if isinstance(v, bool):
            kinds[p] = ("bool",)
        elif isinstance(v, str):
            kinds[p] = ("text",)
        elif isinstance(v, (int, float)):
            rc2, _, _ = run(game, "1 set %s 0.5\n" % p, os.path.join(tmp, "learn.txt"))
            kinds[p] = ("int",) if rc2 == 2 else ("real",)
        elif isinstance(v, list):
            if v and isinstance(v[0], dict):
                continue  # sprite frames: read-only
            elem = "text" if (v and isinstance(v[0], str)) else "num"
            if elem == "num":
                rc2, _, _ = run(game, "1 set %s[0] 0.5\n" % p, os.path.join(tmp, "learn.txt"))
                elem = "int" if rc2 == 2 else "real"
            kinds[p] = ("list", len(v), elem)
    return kinds


def value(rng, kind):
    if kind == "bool":
        return rng.choice(["true", "false"])
    if kind == "text":
        t = rng.choice(TEXTS)
        return '"%s"' % t
    n = rng.choice(NUMBERS)
    if kind == "real" and rng.random() < 0.3:
        n = rng.choice(REALS)
    return repr(n) if isinstance(n, float) else str(n)


def line(rng, kinds):
    p = rng.choice(sorted(kinds))
    k = kinds[p]
    if "[1]." in p:
        pool = p.split("[")[0]
        size = POOLS[pool][1]
        p = p.replace("[1].", "[%d]." % rng.choice([0, 1, 2, 3, rng.randrange(size), size - 1]), 1)
    if k[0] == "list":
        n, elem = k[1], k[2]
        if elem == "text" or rng.random() < 0.2:
            items = [value(rng, "text" if elem == "text" else elem) for _ in range(rng.randrange(4))]
            if elem != "text":
                items = [value(rng, elem) for _ in range(n)]
            return "%s [%s]" % (p, ",".join(items))
        return "%s[%d] %s" % (p, rng.randrange(max(n, 1)), value(rng, elem))
    return "%s %s" % (p, value(rng, k[0]))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("game")
    ap.add_argument("--runs", type=int, default=600)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--steps", type=int, default=600)
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--out", default="/tmp/set_campaign")
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    kinds = learn(a.game, a.out)
    print("fields that take a value: %d" % len(kinds))

    def one(i):
        rng = random.Random(a.seed * 100003 + i)
        lines = sorted((rng.randrange(1, a.steps), line(rng, kinds))
                       for _ in range(rng.randrange(1, 6)))
        text = "".join("%d set %s\n" % (s, l) for s, l in lines)
        path = os.path.join(a.out, "s%04d.txt" % i)
        rc, _, err = run(a.game, text, path,
                         ["--bot", str(i), "--steps", str(a.steps)], timeout=300)
        report = rc is None or rc < 0 or rc >= 128 or b"Sanitizer" in err or \
            b"runtime error:" in err
        if report:
            with open(path + ".err", "wb") as f:
                f.write(err)
        else:
            os.remove(path)
        return i, rc, report, err

    reports = refused = 0
    with ThreadPoolExecutor(a.jobs) as pool:
        for i, rc, report, err in pool.map(one, range(a.runs)):
            if report:
                reports += 1
                first = next((l for l in err.decode(errors="replace").splitlines()
                              if "ERROR" in l or "runtime error" in l), "exit %s" % rc)
                print("s%04d.txt: %s" % (i, first.strip()[:160]))
            elif rc == 2:
                refused += 1
    print("runs %d, sanitizer reports or signals %d, refused as a bad line %d"
          % (a.runs, reports, refused))
    return 1 if reports else 0


if __name__ == "__main__":
    sys.exit(main())
