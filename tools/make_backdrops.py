#!/usr/bin/env python3
"""Writes the backdrops of the worlds after the first: content/art/background_canyon.svg (levels 11 to 20,
a red-rock canyon at sunset), content/art/background_fortress.svg (levels 21 to 30, the courtyard of an old
fortress at dusk) and content/art/background_mine.svg (levels 61 to 70, a timbered gallery deep in a mine, lit by
lamps). Drawn as the first world's background is: 2000 by 1125, pale far layers with soft outlines,
nearer layers stronger, light from the top left, so the puzzle's dark-outlined pieces stand out in front."""
import os
import random

ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "art")


def svg(defs, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="2000" height="1125" viewBox="0 0 2000 1125">\n<defs>\n'
            + "\n".join(defs) + "\n</defs>\n" + "\n".join(body) + "\n</svg>\n")


def gradient(name, top, bottom):
    return f'<linearGradient id="{name}" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>'


def glow(name, core, halo, halo_opacity):
    # The soft light round the sun or the moon: opaque at its heart, fading out.
    return (f'<radialGradient id="{name}" cx="50%" cy="50%" r="50%"><stop offset="0" stop-color="{core}" stop-opacity="1"/>'
            f'<stop offset="0.4" stop-color="{halo}" stop-opacity="{halo_opacity}"/><stop offset="1" stop-color="{halo}" stop-opacity="0"/></radialGradient>')


def sky(light, x, y, r, disc):
    return ['<rect x="0" y="0" width="2000" height="1125" fill="url(#sky)"/>',
            f'<circle cx="{x}" cy="{y}" r="{r}" fill="url(#{light})"/>', f'<circle cx="{x}" cy="{y}" r="{r * 0.3:.0f}" fill="{disc}"/>']


def cloud(x, y, r, color, opacity=1.0):
    parts = [(0, 0, 1), (-0.9, 0.2, 0.7), (0.9, 0.25, 0.75), (-0.4, -0.45, 0.65), (0.45, -0.4, 0.7)]
    out = [f'<circle cx="{x + dx * r:.1f}" cy="{y + dy * r:.1f}" r="{s * r:.1f}" fill="{color}" opacity="{opacity}"/>' for dx, dy, s in parts]
    out.append(f'<rect x="{x - 1.3 * r:.1f}" y="{y + 0.1 * r:.1f}" width="{2.6 * r:.1f}" height="{0.6 * r:.1f}" rx="{0.3 * r:.1f}" fill="{color}" opacity="{opacity}"/>')
    return out


def ridge(points, fill, stroke, width=4):
    d = "M-60,1125 " + " ".join(f"L{x},{y}" for x, y in points) + " L2060,1125 Z"
    return f'<path d="{d}" fill="{fill}" stroke="{stroke}" stroke-width="{width}" stroke-linejoin="round"/>'


def mesa(x, top, w, base, fill, stroke, light):
    # A flat-topped butte: sloped sides, a lit band along its top-left edge.
    return [f'<path d="M{x - w / 2 - 60},{base} L{x - w / 2},{top + 30} Q{x - w / 2},{top} {x - w / 2 + 30},{top} '
            f'L{x + w / 2 - 30},{top} Q{x + w / 2},{top} {x + w / 2},{top + 30} L{x + w / 2 + 60},{base} Z" '
            f'fill="{fill}" stroke="{stroke}" stroke-width="5" stroke-linejoin="round"/>',
            f'<path d="M{x - w / 2 + 8},{top + 34} Q{x - w / 2 + 8},{top + 10} {x - w / 2 + 34},{top + 10} L{x + w / 4},{top + 10}" '
            f'fill="none" stroke="{light}" stroke-width="8" stroke-linecap="round" opacity="0.8"/>',
            f'<path d="M{x - w / 2 + 10},{top + 90} H{x + w / 2 - 20} M{x - w / 2 - 10},{top + 170} H{x + w / 2 + 10}" '
            f'stroke="{stroke}" stroke-width="3" opacity="0.45"/>']


def cactus(x, base, h, fill, stroke):
    arm = h * 0.35
    return [f'<path d="M{x - 14},{base} V{base - h + 14} Q{x - 14},{base - h} {x},{base - h} Q{x + 14},{base - h} {x + 14},{base - h + 14} V{base} Z" '
            f'fill="{fill}" stroke="{stroke}" stroke-width="4"/>',
            f'<path d="M{x - 14},{base - h * 0.45} H{x - 34} Q{x - 44},{base - h * 0.45} {x - 44},{base - h * 0.45 - 10} V{base - h * 0.45 - arm}" '
            f'fill="none" stroke="{stroke}" stroke-width="22" stroke-linecap="round"/>',
            f'<path d="M{x - 14},{base - h * 0.45} H{x - 34} Q{x - 44},{base - h * 0.45} {x - 44},{base - h * 0.45 - 10} V{base - h * 0.45 - arm}" '
            f'fill="none" stroke="{fill}" stroke-width="14" stroke-linecap="round"/>',
            f'<path d="M{x - 5},{base - h + 22} V{base - 16}" stroke="#d8ecb0" stroke-width="4" stroke-linecap="round" opacity="0.8"/>']


def canyon():
    rnd = random.Random(12)
    defs = [gradient("sky", "#f7b38a", "#fde8c4"), gradient("far", "#e9b9a8", "#f1cdbb"),
            gradient("mid", "#e0916e", "#eaaa86"), gradient("near", "#d77a55", "#e59a70"), glow("sun", "#fff6dc", "#ffe2a8", 0.7)]
    body = sky("sun", 1500, 420, 300, "#fff1cf")
    for x, y, r in ((420, 200, 70), (980, 140, 55), (1780, 230, 60), (240, 470, 38)):
        body += cloud(x, y, r, "#fff4ea", 0.9)
    body.append(ridge([(0, 640), (160, 560), (300, 600), (520, 520), (700, 590), (930, 540), (1150, 600), (1380, 530),
                       (1600, 580), (1820, 520), (2060, 580)], "url(#far)", "#dcaa9a"))
    for x, top, w in ((260, 520, 300), (980, 470, 240), (1700, 500, 360)):
        body += mesa(x, top, w, 900, "url(#mid)", "#c07a5e", "#f6c7a6")
    body.append(ridge([(0, 800), (240, 760), (500, 790), (760, 750), (1040, 780), (1320, 740), (1600, 770), (1860, 745), (2060, 770)],
                      "url(#near)", "#b3603f", 5))
    for x in (140, 610, 1180, 1530, 1900):
        body += cactus(x, 790 + rnd.randint(-12, 8), rnd.randint(90, 130), "#8fbf6a", "#4f7a3e")
    for i in range(14):
        x, y = rnd.randint(40, 1960), rnd.randint(830, 1100)
        body.append(f'<ellipse cx="{x}" cy="{y}" rx="{rnd.randint(18, 40)}" ry="{rnd.randint(6, 12)}" fill="#c9704c" opacity="0.6"/>')
    return svg(defs, body)


def fortress():
    rnd = random.Random(21)
    defs = [gradient("sky", "#6f6aa8", "#d9b7c9"), gradient("far", "#9b95bf", "#b3aacb"),
            gradient("stone", "#a9a2bd", "#8d86a6"), gradient("near", "#6f6987", "#7c7596"), glow("moon", "#fffbe8", "#f4ecd0", 0.6)]
    body = sky("moon", 380, 230, 220, "#fdf7e2") + ['<circle cx="355" cy="210" r="14" fill="#ece2c2"/><circle cx="404" cy="252" r="10" fill="#ece2c2"/>']
    for _ in range(40):
        body.append(f'<circle cx="{rnd.randint(0, 2000)}" cy="{rnd.randint(0, 420)}" r="{rnd.choice((2, 3, 3, 4))}" fill="#fff8e0" opacity="0.8"/>')
    for x, y, r in ((1000, 180, 50), (1600, 120, 60)):
        body += cloud(x, y, r, "#b9b0d6", 0.8)
    body.append(ridge([(0, 700), (300, 640), (620, 690), (900, 630), (1250, 680), (1600, 620), (2060, 670)], "url(#far)", "#8f89b2"))
    # Far towers with pointed roofs and lit windows.
    for x, top, w in ((220, 380, 150), (760, 320, 130), (1340, 360, 170), (1820, 400, 140)):
        body.append(f'<rect x="{x - w / 2}" y="{top}" width="{w}" height="{900 - top}" fill="url(#stone)" stroke="#5a5475" stroke-width="5"/>')
        body.append(f'<polygon points="{x - w / 2 - 18},{top} {x},{top - 150} {x + w / 2 + 18},{top}" fill="#7d5a8c" stroke="#4a3a5e" stroke-width="5" stroke-linejoin="round"/>')
        body.append(f'<polygon points="{x - w / 2 + 4},{top - 6} {x - 6},{top - 132} {x - w / 4},{top - 6}" fill="#a07db0" opacity="0.7"/>')
        body.append(f'<path d="M{x - w / 2 + 10},{top + 12} V{900}" stroke="#c9c3dc" stroke-width="6" opacity="0.6"/>')
        for wy in (top + 70, top + 200):
            body.append(f'<rect x="{x - 14}" y="{wy}" width="28" height="44" rx="14" fill="#ffd98a" stroke="#5a5475" stroke-width="4"/>')
    # The curtain wall with its battlements.
    wall_top = 730
    body.append(f'<rect x="-20" y="{wall_top}" width="2040" height="420" fill="url(#near)" stroke="#3f3a55" stroke-width="5"/>')
    for x in range(-20, 2040, 120):
        body.append(f'<rect x="{x}" y="{wall_top - 50}" width="70" height="54" fill="url(#near)" stroke="#3f3a55" stroke-width="5"/>')
        body.append(f'<path d="M{x + 8},{wall_top - 40} H{x + 50}" stroke="#9c96b6" stroke-width="5" stroke-linecap="round"/>')
    for row, y in enumerate(range(wall_top + 60, 1125, 70)):
        for x in range(-40 + (row % 2) * 80, 2040, 160):
            body.append(f'<rect x="{x}" y="{y}" width="150" height="60" rx="8" fill="none" stroke="#5d5776" stroke-width="3" opacity="0.6"/>')
    for x in (300, 1000, 1700):
        body.append(f'<path d="M{x},{wall_top + 20} V{wall_top + 230} Q{x + 40},{wall_top + 260} {x + 80},{wall_top + 230} V{wall_top + 20} Z" '
                    f'fill="#6d4e8a" stroke="#3f3a55" stroke-width="5"/>')
        body.append(f'<path d="M{x + 40},{wall_top + 20} V{wall_top + 240}" stroke="#e8c65a" stroke-width="6"/>')
    return svg(defs, body)


def lamp(x, y):
    # A hanging miner's lamp with its pool of warm light.
    return [f'<circle cx="{x}" cy="{y + 40}" r="150" fill="url(#lamp)"/>',
            f'<path d="M{x},{y - 60} V{y}" stroke="#3a2a1c" stroke-width="4"/>',
            f'<path d="M{x - 16},{y} H{x + 16} L{x + 12},{y + 34} Q{x},{y + 44} {x - 12},{y + 34} Z" fill="#ffd978" stroke="#3a2a1c" stroke-width="5" stroke-linejoin="round"/>',
            f'<path d="M{x - 20},{y} H{x + 20}" stroke="#3a2a1c" stroke-width="7" stroke-linecap="round"/>',
            f'<circle cx="{x - 5}" cy="{y + 14}" r="5" fill="#fff6d8"/>']


def timber_set(x, top, base, span, fill, stroke, light):
    # Two props and a cap beam: the frame that holds a gallery's roof up.
    out = []
    for px in (x, x + span):
        out.append(f'<rect x="{px - 18}" y="{top}" width="36" height="{base - top}" rx="6" fill="{fill}" stroke="{stroke}" stroke-width="5"/>')
        out.append(f'<path d="M{px - 8},{top + 16} V{base - 12}" stroke="{light}" stroke-width="5" stroke-linecap="round" opacity="0.7"/>')
    out.append(f'<rect x="{x - 40}" y="{top - 30}" width="{span + 80}" height="40" rx="8" fill="{fill}" stroke="{stroke}" stroke-width="5"/>')
    out.append(f'<path d="M{x - 26},{top - 19} H{x + span + 10}" stroke="{light}" stroke-width="5" stroke-linecap="round" opacity="0.7"/>')
    return out


def mine():
    rnd = random.Random(61)
    defs = [gradient("sky", "#5d4a3e", "#8a7160"), gradient("far", "#74604f", "#836d5b"),
            gradient("near", "#4d3d31", "#5b493b"), glow("lamp", "#fff1c4", "#ffcf73", 0.35)]
    body = ['<rect x="0" y="0" width="2000" height="1125" fill="url(#sky)"/>']
    # The far rock face, cracked, with ore seams running through it.
    body.append(ridge([(0, 260), (240, 300), (520, 250), (800, 320), (1100, 270), (1400, 330), (1700, 280), (2060, 310)], "url(#far)", "#5a4638"))
    for y0, color in ((420, "#d9a441"), (610, "#6fb6c9"), (760, "#c9783f")):
        pts = " ".join(f"L{x},{y0 + rnd.randint(-30, 30)}" for x in range(0, 2100, 150))
        body.append(f'<path d="M-20,{y0} {pts}" fill="none" stroke="{color}" stroke-width="9" stroke-linecap="round" stroke-linejoin="round" opacity="0.55"/>')
        for _ in range(9):
            cx, cy = rnd.randint(40, 1960), y0 + rnd.randint(-35, 35)
            body.append(f'<polygon points="{cx},{cy - 14} {cx + 12},{cy} {cx},{cy + 14} {cx - 12},{cy}" fill="{color}" stroke="#3a2a1c" stroke-width="3" opacity="0.85"/>')
    for _ in range(12):
        x, y = rnd.randint(0, 2000), rnd.randint(300, 900)
        body.append(f'<path d="M{x},{y} l{rnd.randint(20, 50)},{rnd.randint(20, 60)} l{rnd.randint(-30, 10)},{rnd.randint(30, 60)}" fill="none" stroke="#5a4638" stroke-width="4" stroke-linecap="round" opacity="0.7"/>')
    # The gallery's timber sets, far and pale, and the lamps hung from their caps.
    for x in (120, 620, 1120, 1620):
        body += timber_set(x, 300, 900, 300, "#9a7350", "#5a3f28", "#c9a07a")
    for x in (270, 770, 1270, 1770):
        body += lamp(x, 330)
    # The floor of the gallery: ballast, sleepers and two rails running its length.
    body.append(ridge([(0, 900), (500, 890), (1000, 905), (1500, 888), (2060, 900)], "url(#near)", "#2e241c", 5))
    for x in range(-20, 2040, 90):
        body.append(f'<rect x="{x}" y="935" width="60" height="22" rx="4" fill="#7a5a3c" stroke="#2e241c" stroke-width="4"/>')
    for y in (935, 957):
        body.append(f'<path d="M-20,{y} H2040" stroke="#b9b2a8" stroke-width="7"/>')
        body.append(f'<path d="M-20,{y - 3} H2040" stroke="#e8e4dc" stroke-width="2" opacity="0.8"/>')
    for _ in range(16):
        x, y = rnd.randint(40, 1960), rnd.randint(990, 1110)
        body.append(f'<ellipse cx="{x}" cy="{y}" rx="{rnd.randint(18, 40)}" ry="{rnd.randint(6, 12)}" fill="#3e3128" opacity="0.7"/>')
    return svg(defs, body)


if __name__ == "__main__":
    for name, text in (("background_canyon.svg", canyon()), ("background_fortress.svg", fortress()),
                       ("background_mine.svg", mine())):
        with open(os.path.join(ART, name), "w") as f:
            f.write(text)
