#!/usr/bin/env python3
"""Writes the three hero portraits content/art/ui/portrait_<hero>.svg: the hero's head from
content/art/hero/head.svg over shoulders in the hero's tint, on a round badge. Run it again
after changing the head or a tint; the results are committed."""
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent
# name: (tunic, badge, hair top, hair bottom); the tunic is the tint of the hero's template
# (content/templates/<Hero>.json), so the portrait and the shop card match the hero in a level.
HEROES = {
    "tarvik": ("#3f7fbf", "#c8daf4", "#b07444", "#7c4a28"),
    "pemla": ("#c0476b", "#f6d0e2", "#e0b040", "#a87a18"),
    "dogro": ("#d08a2e", "#f6e2c0", "#3a3040", "#1e1824"),
}


def main():
    head = (ROOT / "content/art/hero/head.svg").read_text()
    body = re.search(r"<svg[^>]*>(.*)</svg>", head, re.S).group(1)
    for name, (tunic, badge, hair_top, hair_bottom) in HEROES.items():
        inner = body.replace("#b07444", hair_top).replace("#7c4a28", hair_bottom)
        inner = inner.replace('id="face"', f'id="face_{name}"').replace("url(#face)", f"url(#face_{name})")
        inner = inner.replace('id="hair"', f'id="hair_{name}"').replace("url(#hair)", f"url(#hair_{name})")
        svg = f"""<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="0 0 200 200">
<circle cx="100" cy="100" r="94" fill="{badge}" stroke="#2b2340" stroke-width="6"/>
<path d="M38,176 Q44,128 100,124 Q156,128 162,176 Q132,196 100,196 Q68,196 38,176 Z" fill="{tunic}" stroke="#2b2340" stroke-width="5" stroke-linejoin="round"/>
<path d="M84,126 L100,150 L116,126" fill="none" stroke="#2b2340" stroke-width="4" stroke-linejoin="round"/>
<g transform="translate(40,14) scale(1.45)">{inner}</g>
</svg>
"""
        (ROOT / f"content/art/ui/portrait_{name}.svg").write_text(svg)


if __name__ == "__main__":
    main()
