#!/usr/bin/env python3
"""Writes content/art/background_glacier.svg, the backdrop of levels 51 to 60: a glacier under a pale winter
sky, blue ice cliffs with a frozen fall between them, icicles hanging from their lips and snow drifts in
front. Drawn as the other worlds' backdrops are (tools/make_backdrops.py): pale far layers with soft
outlines, nearer layers stronger, light from the top left, so the puzzle's dark-outlined pieces stand out."""
import os
import random

from make_backdrops import ART, cloud, glow, gradient, ridge, sky, svg


def icicles(x0, x1, y, rnd, fill, stroke):
    # A fringe of icicles under a cliff's lip, long and short in turn so it never reads as a saw.
    out, x = [], x0
    while x < x1:
        w = rnd.randint(14, 26)
        h = rnd.randint(30, 90) if rnd.random() < 0.6 else rnd.randint(12, 28)
        out.append(f'<path d="M{x},{y} L{x + w / 2:.0f},{y + h} L{x + w},{y} Z" fill="{fill}" stroke="{stroke}" '
                   f'stroke-width="3" stroke-linejoin="round"/>')
        out.append(f'<path d="M{x + 4},{y + 4} L{x + w / 2 - 1:.0f},{y + h * 0.6:.0f}" stroke="#ffffff" stroke-width="3" '
                   f'stroke-linecap="round" opacity="0.8"/>')
        x += w + rnd.randint(2, 14)
    return out


def cliff(x, top, w, base, rnd):
    """An ice cliff: a flat snow-capped top over sheer blue faces with cracks, icicles under its lip."""
    left, right = x - w / 2, x + w / 2
    out = [f'<path d="M{left - 40},{base} L{left},{top + 40} L{left + 20},{top} L{right - 20},{top} L{right},{top + 40} '
           f'L{right + 40},{base} Z" fill="url(#cliff)" stroke="#4f7fa6" stroke-width="5" stroke-linejoin="round"/>']
    for i in range(4):
        cx = left + w * (0.15 + 0.22 * i) + rnd.randint(-10, 10)
        out.append(f'<path d="M{cx},{top + 60} L{cx + rnd.randint(-20, 20)},{top + 160} L{cx + rnd.randint(-15, 15)},{top + 260}" '
                   f'fill="none" stroke="#6d9bc0" stroke-width="4" stroke-linecap="round" opacity="0.7"/>')
    out.append(f'<path d="M{left + 12},{top + 60} V{base - 40}" stroke="#e6f5ff" stroke-width="10" stroke-linecap="round" opacity="0.7"/>')
    # The snow cap overhangs a little: its lip is where the icicles hang.
    out.append(f'<path d="M{left - 10},{top + 18} Q{left - 10},{top - 22} {left + 40},{top - 22} L{right - 40},{top - 22} '
               f'Q{right + 10},{top - 22} {right + 10},{top + 18} Z" fill="#fbfdff" stroke="#8fb3cf" stroke-width="4"/>')
    out += icicles(left, right - 10, top + 18, rnd, "#cdeafc", "#6c9cc2")
    return out


def frozen_fall(x, top, w, base):
    # A waterfall stopped in ice: pale ribbed columns from a notch between two cliffs to a frozen pool.
    out = [f'<path d="M{x - w / 2},{top} Q{x},{top + 30} {x + w / 2},{top} L{x + w / 2 + 30},{base} L{x - w / 2 - 30},{base} Z" '
           f'fill="url(#fall)" stroke="#5f92bb" stroke-width="5" stroke-linejoin="round"/>']
    for i in range(7):
        fx = x - w / 2 + w * (i + 0.5) / 7
        out.append(f'<path d="M{fx:.0f},{top + 20} Q{fx + (i % 2) * 14 - 7:.0f},{(top + base) / 2:.0f} {fx:.0f},{base - 10}" '
                   f'fill="none" stroke="#ffffff" stroke-width="{6 if i % 2 else 3}" stroke-linecap="round" opacity="0.75"/>')
    out.append(f'<ellipse cx="{x}" cy="{base}" rx="{w / 2 + 80}" ry="28" fill="#d9f0ff" stroke="#6c9cc2" stroke-width="4"/>')
    return out


def glacier():
    rnd = random.Random(51)
    defs = [gradient("sky", "#a9d2f0", "#eef8ff"), gradient("far", "#cfe3f3", "#e3eff8"),
            gradient("cliff", "#9cc9ea", "#7fb2da"), gradient("fall", "#e8f7ff", "#b6dcf5"),
            gradient("snow", "#ffffff", "#e4f0f9"), glow("sun", "#ffffff", "#fff8df", 0.55)]
    body = sky("sun", 1560, 200, 240, "#fffdf2")
    for x, y, r in ((360, 170, 60), (940, 110, 48), (1880, 300, 52)):
        body += cloud(x, y, r, "#ffffff", 0.85)
    # Far snowy peaks.
    body.append(ridge([(0, 560), (140, 430), (260, 500), (420, 360), (600, 480), (760, 410), (980, 520), (1180, 380),
                       (1380, 470), (1560, 350), (1760, 460), (1920, 400), (2060, 470)], "url(#far)", "#b3cde2"))
    for px, py in ((420, 360), (1180, 380), (1560, 350)):
        body.append(f'<path d="M{px - 60},{py + 50} L{px},{py} L{px + 60},{py + 50} L{px + 30},{py + 40} L{px},{py + 58} L{px - 30},{py + 40} Z" '
                    f'fill="#ffffff" opacity="0.9"/>')
    body += cliff(330, 560, 420, 930, rnd)
    body += frozen_fall(820, 600, 200, 900)
    body += cliff(1250, 520, 520, 930, rnd)
    body += cliff(1830, 600, 340, 930, rnd)
    # Snow drifts in front, and a few flakes in the air.
    body.append(ridge([(0, 900), (220, 870), (480, 895), (760, 860), (1040, 890), (1320, 865), (1600, 885), (1860, 860), (2060, 880)],
                      "url(#snow)", "#9fbfd8", 5))
    for _ in range(16):
        x, y = rnd.randint(40, 1960), rnd.randint(930, 1100)
        body.append(f'<ellipse cx="{x}" cy="{y}" rx="{rnd.randint(20, 46)}" ry="{rnd.randint(5, 10)}" fill="#cfe2f1" opacity="0.7"/>')
    for _ in range(36):
        body.append(f'<circle cx="{rnd.randint(0, 2000)}" cy="{rnd.randint(0, 820)}" r="{rnd.choice((3, 4, 5))}" fill="#ffffff" opacity="0.85"/>')
    return svg(defs, body)


if __name__ == "__main__":
    with open(os.path.join(ART, "background_glacier.svg"), "w") as f:
        f.write(glacier())
