#!/usr/bin/env python3
"""The game's difficulty curve: solves every level of the build list on all nine screen groups with
`quivorn solve --all-levels` (or reads a report it wrote before), then writes

  docs/difficulty.png   difficulty against level number, the worlds marked
  docs/difficulty.md    the table of figures per level
  README.md             the same table and the plot, between the difficulty-curve markers

Run from anywhere:  python3 tools/difficulty_curve.py [--jobs N] [--write] [--report FILE.json] [--keep-report FILE.json]

The difficulty figure of a level is its fewest arrows plus one for every halving of its smallest aim
tolerance below 2 degrees (see difficulty()): a shot twice as fine costs a player about as many tries
as one more step of the puzzle.
"""
import argparse
import json
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
WIDE_AIM = 2.0  # degrees: aim at least this forgiving adds nothing to a level's difficulty
LEAST_AIM = 0.3  # degrees: the re-solve of every level fails below this (a pixel hunt, not a puzzle)
BEGIN = "<!-- difficulty-curve:begin (tools/difficulty_curve.py writes this part) -->"
END = "<!-- difficulty-curve:end -->"


class ReportError(Exception):
    pass


def difficulty(fewest, tolerance):
    """Fewest arrows, plus one for each halving of the smallest tolerance below WIDE_AIM degrees."""
    return fewest + max(0.0, math.log2(WIDE_AIM / tolerance))


def world_of(content, scene):
    """The world a level belongs to, named by the backdrop it wears (levels without one of their own
    wear the first world's)."""
    path = os.path.join(content, "scenes", scene + ".json")
    try:
        with open(path) as f:
            doc = json.load(f)
    except (OSError, ValueError) as e:
        raise ReportError(f"{path}: cannot read the scene ({e})")
    for o in doc.get("objects", []):
        if isinstance(o, dict) and o.get("name") == "LevelBackground":
            for c in o.get("components", []):
                sprite = c.get("fields", {}).get("sprite", "") if isinstance(c, dict) else ""
                stem = os.path.splitext(os.path.basename(sprite))[0]
                if stem.startswith("background_"):
                    return stem[len("background_"):]
    return "meadow"


def summarise(report, content, source="the report"):
    """One row per level of a `solve --all-levels --out` report: its figures over the nine groups."""
    levels = report.get("levels") if isinstance(report, dict) else None
    if not isinstance(levels, list) or not levels:
        raise ReportError(f"{source}: no \"levels\" list (is it the --out of solve --all-levels?)")
    rows = []
    for i, level in enumerate(levels):
        where = f"{source}: /levels/{i}"
        if not isinstance(level, dict) or not isinstance(level.get("scene"), str) or not isinstance(level.get("screens"), list):
            raise ReportError(f"{where}: wants a \"scene\" name and a \"screens\" list")
        scene = level["scene"]
        m = re.fullmatch(r"Level(\d+)", scene)
        if not m:
            raise ReportError(f"{where}/scene: \"{scene}\" is not a level name")
        screens = level["screens"]
        won = [s for s in screens if isinstance(s, dict) and s.get("won")]
        for s in won:
            if not isinstance(s.get("arrows"), int) or not isinstance(s.get("tolerance"), (int, float)) or s["tolerance"] <= 0:
                raise ReportError(f"{where}: group {s.get('group')} is won without its arrows and a tolerance above zero")
        row = {"scene": scene, "number": int(m.group(1)), "world": world_of(content, scene),
               "groups": len(screens), "won": len(won),
               "three_stars": sum(1 for s in won if s.get("three_stars")),
               "one_shot": max((s.get("one_shot_wins", 0) for s in won), default=0)}
        if won:
            row["fewest"] = min(s["arrows"] for s in won)
            row["most"] = max(s["arrows"] for s in won)
            row["tolerance"] = min(s["tolerance"] for s in won)
            row["difficulty"] = difficulty(row["fewest"], row["tolerance"])
        row["fails"] = row["won"] < row["groups"] or row["three_stars"] < row["won"] or row.get("tolerance", 0) < LEAST_AIM
        rows.append(row)
    rows.sort(key=lambda r: r["number"])
    return rows


def worlds(rows):
    """Runs of consecutive levels in the same world: (name, first row index, last row index)."""
    runs = []
    for i, r in enumerate(rows):
        if runs and runs[-1][0] == r["world"]:
            runs[-1][2] = i
        else:
            runs.append([r["world"], i, i])
    return [tuple(w) for w in runs]


def table(rows):
    lines = ["| Level | World | Fewest arrows | Smallest tolerance | One-shot wins | Won groups | Difficulty |",
             "|---:|---|---:|---:|---:|---:|---:|"]
    for r in rows:
        if "fewest" in r:
            arrows = str(r["fewest"]) if r["fewest"] == r["most"] else f"{r['fewest']}–{r['most']}"
            tol = f"{r['tolerance']:.2f}°" + (f" (under {LEAST_AIM}°)" if r["tolerance"] < LEAST_AIM else "")
            diff = f"{r['difficulty']:.1f}"
        else:
            arrows, tol, diff = "–", "–", "not won"
        won = f"{r['won']}/{r['groups']}" + ("" if r["three_stars"] == r["won"] else f" ({r['three_stars']} with 3★)")
        lines.append(f"| {r['number']} | {r['world']} | {arrows} | {tol} | {r['one_shot']} | {won} | {diff} |")
    return "\n".join(lines) + "\n"


# --- drawing: a small raster with a 5x7 pixel font, written as PNG with the standard library only ---

GLYPHS = {
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11110 00001 00001 01110 00001 00001 11110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01110 10001 10000 10000 10000 10001 01110", "D": "11100 10010 10001 10001 10001 10010 11100",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01110 10001 10000 10111 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "01110 00100 00100 00100 00100 00100 01110", "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 10001 11001 10101 10011 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "X": "10001 10001 01010 00100 01010 10001 10001",
    "Y": "10001 10001 01010 00100 00100 00100 00100", "Z": "11111 00001 00010 00100 01000 10000 11111",
    "-": "00000 00000 00000 11111 00000 00000 00000", ".": "00000 00000 00000 00000 00000 01100 01100",
    "(": "00010 00100 01000 01000 01000 00100 00010", ")": "01000 00100 00010 00010 00010 00100 01000",
    "+": "00000 00100 00100 11111 00100 00100 00000", "/": "00001 00010 00010 00100 01000 01000 10000",
    ":": "00000 01100 01100 00000 01100 01100 00000", "=": "00000 00000 11111 00000 11111 00000 00000", " ": "00000 00000 00000 00000 00000 00000 00000",
}


class Canvas:
    def __init__(self, w, h, colour):
        self.w, self.h = w, h
        self.px = bytearray(bytes(colour) * (w * h))

    def rect(self, x0, y0, x1, y1, colour):
        x0, x1 = max(0, int(min(x0, x1))), min(self.w, int(max(x0, x1)) + 1)
        y0, y1 = max(0, int(min(y0, y1))), min(self.h, int(max(y0, y1)) + 1)
        row = bytes(colour) * (x1 - x0)
        for y in range(y0, y1):
            self.px[(y * self.w + x0) * 3:(y * self.w + x1) * 3] = row

    def line(self, x0, y0, x1, y1, colour, width=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        r = width / 2
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            self.rect(x - r + 0.5, y - r + 0.5, x + r - 0.5, y + r - 0.5, colour)

    def disc(self, cx, cy, radius, colour):
        for dy in range(-radius, radius + 1):
            dx = int(math.sqrt(radius * radius - dy * dy))
            self.rect(cx - dx, cy + dy, cx + dx, cy + dy, colour)

    def text(self, x, y, s, colour, scale=2, anchor="left"):
        s = s.upper()
        width = len(s) * 6 * scale - scale
        if anchor == "centre":
            x -= width // 2
        elif anchor == "right":
            x -= width
        for ch in s:
            rows = GLYPHS.get(ch, GLYPHS[" "]).split()
            for gy, bits in enumerate(rows):
                for gx, b in enumerate(bits):
                    if b == "1":
                        self.rect(x + gx * scale, y + gy * scale, x + gx * scale + scale - 1, y + gy * scale + scale - 1, colour)
            x += 6 * scale

    def png(self):
        raw = b"".join(b"\x00" + bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3]) for y in range(self.h))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


BANDS = [(236, 242, 250), (250, 244, 232)]
INK, GRID, LINE, ARROWS, MISSING = (40, 44, 52), (205, 210, 218), (200, 70, 50), (150, 180, 215), (160, 160, 160)
FAILS = (120, 20, 160)  # a level that misses a group, three stars or the least tolerance


def plot(rows):
    """Difficulty against level number: a dot and line per level, the fewest arrows as pale bars under
    it, the worlds as alternating bands named at the top."""
    w, h = 1600, 620
    left, right, top, bottom = 80, 30, 70, 70
    c = Canvas(w, h, (255, 255, 255))
    ymax = max(5, math.ceil(max((r.get("difficulty", 0) for r in rows), default=0)))
    n = len(rows)
    step = (w - left - right) / max(n, 1)

    def xof(i):
        return left + step * (i + 0.5)

    def yof(v):
        return h - bottom - (h - top - bottom) * v / ymax

    for k, (name, a, b) in enumerate(worlds(rows)):
        c.rect(left + step * a, top, left + step * (b + 1) - 1, h - bottom, BANDS[k % 2])
        label = f"{name} {rows[a]['number']}-{rows[b]['number']}"
        if len(label) * 12 > step * (b - a + 1):
            label = name
        c.text(int(left + step * (a + b + 1) / 2), top - 22, label, INK, 2, "centre")
    for v in range(ymax + 1):
        y = int(yof(v))
        c.line(left, y, w - right, y, GRID)
        c.text(left - 12, y - 7, str(v), INK, 2, "right")
    for i, r in enumerate(rows):
        if "fewest" in r:
            c.rect(xof(i) - step * 0.3, yof(r["fewest"]), xof(i) + step * 0.3, yof(0), ARROWS)
    points = [(xof(i), yof(r["difficulty"])) for i, r in enumerate(rows) if "difficulty" in r]
    for p, q in zip(points, points[1:]):
        c.line(p[0], p[1], q[0], q[1], LINE, 2)
    for i, r in enumerate(rows):
        if "difficulty" in r:
            c.disc(int(xof(i)), int(yof(r["difficulty"])), 7 if r["fails"] else 4, FAILS if r["fails"] else LINE)
        else:
            c.text(int(xof(i)), int(yof(0)) - 20, "X", MISSING, 2, "centre")
        if r["number"] % 5 == 0 or i == 0 or i == n - 1:
            c.text(int(xof(i)), h - bottom + 10, str(r["number"]), INK, 2, "centre")
    c.line(left, h - bottom, w - right, h - bottom, INK, 2)
    c.line(left, top, left, h - bottom, INK, 2)
    c.text(w // 2, h - 28, "level", INK, 2, "centre")
    title = "line: difficulty = fewest arrows + 1 per halving of the tolerance below 2 deg.  bars: fewest arrows.  big dot: fails a check"
    c.text(left, 14, title, INK, 2)
    return c.png()


def replace_section(readme, body):
    """The README with the text between the markers replaced by `body`; the markers must be there."""
    start, end = readme.find(BEGIN), readme.find(END)
    if start < 0 or end < start:
        raise ReportError(f"README.md: no difficulty-curve markers ({BEGIN} ... {END}) to write between")
    return readme[:start + len(BEGIN)] + "\n" + body + readme[end:]


def section(rows, timing):
    text = ('<table><tr><td valign="top"><img src="docs/difficulty.png" alt="Difficulty of each level" width="640"></td>'
            '<td valign="top">\n\n' + table(rows) + "\n</td></tr></table>\n")
    if timing:
        text += "\n" + timing + "\n"
    return text


def write_whole(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def solve(quivorn, jobs, out, write):
    cmd = [quivorn, "solve", "--all-levels", "--out", out, "--jobs", str(jobs)] + (["--write"] if write else [])
    print("running " + " ".join(cmd), file=sys.stderr)
    start, before = time.monotonic(), os.times()
    code = subprocess.call(cmd, stdout=subprocess.DEVNULL)
    after = os.times()
    wall = time.monotonic() - start
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    if code not in (0, 1) or not os.path.exists(out):
        raise ReportError(f"{quivorn} solve --all-levels failed (exit {code}) and wrote no report")
    return code, wall, cpu


def main(argv=None):
    p = argparse.ArgumentParser(description="Solve every level and draw the game's difficulty curve.")
    p.add_argument("--quivorn", default=os.path.join(ROOT, "build", "release", "src", "app", "quivorn"),
                   help="the quivorn program to solve with (default: the release build's)")
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="candidate shots played at once")
    p.add_argument("--report", help="draw from this solve --all-levels --out report instead of solving")
    p.add_argument("--keep-report", help="also keep the solver's report in this file")
    p.add_argument("--write", action="store_true", help="also store the solutions found (solve --write), refreshing every level's")
    p.add_argument("--content", default=os.path.join(ROOT, "content"))
    p.add_argument("--docs", default=os.path.join(ROOT, "docs"))
    p.add_argument("--readme", default=os.path.join(ROOT, "README.md"))
    a = p.parse_args(argv)
    try:
        timing, code = "", 0
        if a.report:
            path = a.report
        else:
            if not os.access(a.quivorn, os.X_OK):
                raise ReportError(f"{a.quivorn}: no quivorn program here (cmake --preset release && cmake --build --preset release)")
            fd, path = tempfile.mkstemp(suffix=".json")
            os.close(fd)
            code, wall, cpu = solve(a.quivorn, a.jobs, path, a.write)
            timing = (f"Last regenerated with `--jobs {a.jobs}`: {wall / 60:.1f} minutes of wall time and "
                      f"{cpu / 60:.1f} minutes of CPU time for the whole build list on all nine screen groups.")
        try:
            with open(path) as f:
                report = json.load(f)
        except (OSError, ValueError) as e:
            raise ReportError(f"{path}: cannot read the solver's report ({e})")
        finally:
            if not a.report:
                os.remove(path)
        if a.keep_report and not a.report:
            write_whole(a.keep_report, json.dumps(report, indent=1).encode() + b"\n")
        rows = summarise(report, a.content, path)
        os.makedirs(a.docs, exist_ok=True)
        write_whole(os.path.join(a.docs, "difficulty.png"), plot(rows))
        write_whole(os.path.join(a.docs, "difficulty.md"), ("# Difficulty of each level\n\n" + table(rows)).encode())
        with open(a.readme) as f:
            readme = f.read()
        fresh = timing
        if not timing:
            # Redrawn from an old report: the timing of the last full solve still holds.
            old = re.search(r"^Last regenerated with .*$", readme, re.M)
            timing = old.group(0) if old else ""
        write_whole(a.readme, replace_section(readme, section(rows, timing)).encode())
        bad = [r["scene"] for r in rows if r["fails"]]
        print(f"{len(rows)} levels drawn; {fresh}" if fresh else f"{len(rows)} levels drawn", file=sys.stderr)
        if bad or code:
            print("not won on every group with three stars in reach and at least the least tolerance: " + (" ".join(bad) or "see the solver's table"), file=sys.stderr)
            return 1
        return 0
    except ReportError as e:
        print(f"difficulty_curve: {e}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())
