#!/usr/bin/env python3
"""Writes content/scenes/Level7.json to Level10.json, the levels built around buttons and doors,
portals, branches and the auto-shoot missile. Same frame as tools/make_levels.py: the level
controller, the furniture piece, the walls of the frame, the three heroes on the hero's spot, and
(when content/templates/Layout.json is there) the layout that fits them to the screen. Run it again
after changing a layout, then prove each level again (./quivorn solve --scene LevelN --all-screens --write)."""
import json
import os
from levelkit import CONTENT, wall, frame_walls, grulk, controller, heroes, layout, button, portal, hedge


def level(number, comment, max_enemy, stars, objs):
    doc = {"settings": {"comment": comment, "physics_step": 0.01},
           "objects": [controller(max_enemy, *stars), {"include": "LevelFurniture"}] + frame_walls() + heroes() + objs}
    if os.path.exists(os.path.join(CONTENT, "templates", "Layout.json")):
        doc["objects"].append(layout(number))
    return doc


levels = {
    "Level7": level(7,
        "A door button. The Grulk waits behind a closed door under a wall that reaches the ceiling; the button on the wall's face opens it. "
        "Strike the button, then shoot through the open doorway. Two arrows earn three stars.",
        1, (1, 2, 3), [
            wall("Partition", 3.5, 1.6, 0.4, 6.3),
            {"template": "Door", "name": "Door1", "position": [3.5, -3.05]},
            button("Button1", 3.1, 2.2, 90, "Door1"),
            grulk("Grulk", 6.0, -4.05)]),
    "Level8": level(8,
        "A portal. One Grulk stands in the open; the other is shut in a room behind a wall from floor to ceiling. "
        "An arrow that enters the portal comes out inside the room, aimed down at the floor. Two arrows earn three stars.",
        2, (1, 2, 3), [
            wall("Partition", 2.5, 0.1, 0.4, 9.3),
            *portal("Portal1", -1.5, 2.2, "Exit1", 3.6, 3.4, -72),
            grulk("Grulk", 0.5, -4.05),
            grulk("Grulk2", 5.8, -4.05)]),
    "Level9": level(9,
        "A tree. Arrows fly through its leafy branches (which shake and drop leaves), but not through its trunk. "
        "One Grulk sits on a ledge past the upper branch, one hides on the ground behind the trunk: bank off the ceiling for that one. "
        "Two arrows earn three stars.",
        2, (1, 2, 3), [
            wall("Trunk", 0.8, -2.8, 0.6, 3.5, color="#b07a4a"),
            {"template": "Branch", "name": "Branch", "position": [1.0, -1.1], "rotation": 14},
            {"template": "Branch", "name": "Branch2", "position": [0.6, -1.1], "rotation": -14, "scale": [-1, 1]},
            wall("Ledge", 5.3, 1.4, 1.0, 0.4),
            grulk("Grulk", 5.3, 2.08),
            grulk("Grulk2", 4.4, -4.05)]),
    "Level10": level(10,
        "Auto-shoot is the easy way out. One Grulk stands in the open; the other hides in a thorn hedge that arrows rebound from, "
        "with a gap at the top right. Bank an arrow through the gap, or take the auto-shoot offer (top left), "
        "tap the hidden Grulk, and the homing missile flies through the thorns. Two arrows earn three stars.",
        2, (1, 2, 3), [
            {"template": "AutoShootOffer", "name": "AutoShootOffer"},
            hedge("HedgeLeft", 3.6, -2.85, 0.3, 3.4),
            hedge("HedgeRoof", 4.35, -1.0, 1.8, 0.3),
            hedge("HedgeRight", 7.0, -2.85, 0.3, 3.4),
            grulk("Grulk", -1.0, -4.05),
            grulk("Grulk2", 5.2, -4.05)]),
}

for name, doc in levels.items():
    with open(os.path.join(CONTENT, "scenes", name + ".json"), "w") as f:
        f.write(json.dumps(doc, indent=1) + "\n")
