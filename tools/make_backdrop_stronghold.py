#!/usr/bin/env python3
"""Writes content/art/background_stronghold.svg, the backdrop of levels 71 to 82: the Grulks' stronghold
of black basalt on the flank of a smoking volcano at night, lava glowing in its cracks and banners on its
towers. Drawn with the other worlds' pieces (tools/make_backdrops.py): far layers pale and soft, near ones
darker with strong outlines, and the brightest glow kept low and behind, so the puzzle's pieces stand out."""
import os
import random

from make_backdrops import ART, cloud, glow, gradient, ridge, svg


def volcano(rnd):
    # The cone with its crater's glow and the lava runs down its flank.
    body = ['<circle cx="1260" cy="250" r="330" fill="url(#crater)"/>',
            '<path d="M640,900 L1110,300 Q1140,270 1180,275 L1340,280 Q1380,278 1405,305 L1900,900 Z" '
            'fill="url(#cone)" stroke="#3b2a33" stroke-width="6" stroke-linejoin="round"/>',
            '<path d="M1118,318 Q1150,286 1190,292 L1250,296" fill="none" stroke="#a8788a" stroke-width="9" stroke-linecap="round" opacity="0.7"/>',
            '<path d="M1160,282 Q1260,318 1380,286" fill="#ffb347" stroke="#7a2a1e" stroke-width="5"/>']
    for d in ("M1215,300 Q1190,420 1230,520 Q1260,610 1210,720 Q1185,790 1220,900",
              "M1320,298 Q1360,410 1420,500 Q1470,590 1520,700 Q1560,800 1600,900",
              "M1180,300 Q1120,390 1060,470 Q990,560 980,660"):
        body.append(f'<path d="{d}" fill="none" stroke="#c2401f" stroke-width="22" stroke-linecap="round"/>')
        body.append(f'<path d="{d}" fill="none" stroke="#ffa040" stroke-width="9" stroke-linecap="round"/>')
    # Smoke rolling up from the crater and leaning with the wind.
    for i in range(9):
        x = 1260 - i * 70 + rnd.randint(-20, 20)
        y = 210 - i * 26 + rnd.randint(-10, 10)
        body += cloud(x, y, 60 + i * 9, "#8c7683" if i % 2 else "#9d8692", 0.55 - i * 0.03)
    return body


def tower(x, top, w, base, banner):
    # A basalt tower: battlements, a lit slit window, a glowing crack, a banner hanging from its pole.
    out = [f'<rect x="{x - w / 2}" y="{top}" width="{w}" height="{base - top}" fill="url(#basalt)" stroke="#1f1a22" stroke-width="6"/>',
           f'<path d="M{x - w / 2 + 10},{top + 14} V{base - 10}" stroke="#6c6474" stroke-width="7" opacity="0.7"/>']
    for bx in range(int(x - w / 2), int(x + w / 2) - 20, 44):
        out.append(f'<rect x="{bx}" y="{top - 30}" width="28" height="34" fill="url(#basalt)" stroke="#1f1a22" stroke-width="5"/>')
    out.append(f'<rect x="{x - 9}" y="{top + 60}" width="18" height="52" rx="9" fill="#ffb64d" stroke="#1f1a22" stroke-width="4"/>')
    out.append(f'<path d="M{x + w / 4},{base} l-10,-60 l14,-40 l-8,-50" fill="none" stroke="#ff7a2e" stroke-width="5" stroke-linecap="round" opacity="0.85"/>')
    pole = top - 30
    out.append(f'<path d="M{x},{pole} V{pole - 90}" stroke="#2a2228" stroke-width="7" stroke-linecap="round"/>')
    out.append(f'<path d="M{x + 3},{pole - 104} h70 l-18,26 l18,26 h-70 Z" fill="{banner}" stroke="#2a1618" stroke-width="5" stroke-linejoin="round"/>')
    out.append(f'<path d="M{x + 12},{pole - 94} h44" stroke="#f4d27a" stroke-width="5" stroke-linecap="round"/>')
    return out


def stronghold():
    rnd = random.Random(71)
    defs = [gradient("sky", "#4a2f4a", "#d8826a"), gradient("far", "#8e6b7e", "#a8808c"),
            gradient("cone", "#6e5661", "#4e3c47"), gradient("basalt", "#5a5360", "#3f3945"),
            gradient("near", "#3c3540", "#2c262f"), glow("crater", "#ffd27a", "#ff7a3a", 0.55),
            glow("ember", "#ffcf6a", "#ff6a2a", 0.5)]
    body = ['<rect x="0" y="0" width="2000" height="1125" fill="url(#sky)"/>']
    for _ in range(26):
        body.append(f'<circle cx="{rnd.randint(0, 2000)}" cy="{rnd.randint(0, 380)}" r="{rnd.choice((2, 2, 3))}" fill="#ffe9c8" opacity="0.7"/>')
    body.append(ridge([(0, 720), (260, 660), (520, 700), (760, 640), (1000, 690), (1500, 660), (1760, 700), (2060, 650)],
                      "url(#far)", "#7a5a6b"))
    body += volcano(rnd)
    # Embers drifting up.
    for _ in range(22):
        body.append(f'<circle cx="{rnd.randint(700, 1800)}" cy="{rnd.randint(120, 700)}" r="{rnd.choice((3, 4, 5))}" fill="#ffb24a" opacity="0.8"/>')
    # The stronghold's towers and curtain wall in front of the cone.
    for x, top, w, banner in ((200, 540, 160, "#b8342c"), (700, 480, 140, "#d08a2a"), (1700, 520, 170, "#b8342c")):
        body += tower(x, top, w, 900, banner)
    wall_top = 740
    body.append(f'<rect x="-20" y="{wall_top}" width="2040" height="420" fill="url(#near)" stroke="#16121a" stroke-width="6"/>')
    for x in range(-20, 2040, 130):
        body.append(f'<rect x="{x}" y="{wall_top - 48}" width="76" height="52" fill="url(#near)" stroke="#16121a" stroke-width="5"/>')
        body.append(f'<path d="M{x + 8},{wall_top - 38} H{x + 56}" stroke="#6a6270" stroke-width="5" stroke-linecap="round"/>')
    # Basalt columns in the wall's face, lava glowing in the joints.
    for row, y in enumerate(range(wall_top + 50, 1125, 76)):
        for x in range(-60 + (row % 2) * 70, 2040, 140):
            body.append(f'<path d="M{x},{y} l20,-14 h90 l20,14 l-20,14 h-90 Z" fill="none" stroke="#58505e" stroke-width="3" opacity="0.7"/>')
    for d in ("M360,1125 l18,-80 l-12,-60 l22,-70", "M980,1125 l-14,-90 l20,-50", "M1520,1125 l16,-70 l-18,-60 l10,-80"):
        body.append(f'<path d="{d}" fill="none" stroke="#ff6a2a" stroke-width="7" stroke-linecap="round" opacity="0.8"/>')
    # A lava moat's glow along the foot of the wall.
    body.append('<ellipse cx="1000" cy="1125" rx="1200" ry="90" fill="url(#ember)" opacity="0.6"/>')
    return svg(defs, body)


if __name__ == "__main__":
    with open(os.path.join(ART, "background_stronghold.svg"), "w") as f:
        f.write(stronghold())
