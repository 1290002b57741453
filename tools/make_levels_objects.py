#!/usr/bin/env python3
"""Writes content/scenes/Level4.json to Level6.json, the levels built around barrels, boxes and lifts, in the
manner of make_levels.py: the level controller with the enemy count and star thresholds, the furniture piece (with
the "Map" that the blasts shake), the frame of bouncy walls, the three heroes on the hero's spot, each level's own
objects and the layout that fits them to the screen.
Run it again after changing a layout, then prove each level again (./quivorn solve --scene LevelN --all-screens --write)."""
import json
import os
from levelkit import CONTENT, FLOOR_TOP, wall, frame_walls, grulk, controller, heroes, layout, on_floor, shelf, barrel, box, lift


def level(comment, max_enemy, stars, objs):
    return {"settings": {"comment": comment, "physics_step": 0.01},
            "objects": [controller(max_enemy, *stars), {"include": "LevelFurniture"}] + frame_walls() + heroes() + objs}


levels = {
 "Level4": level("Three Grulks in a closed room behind a tall pillar, beyond the reach of any arrow's line. A barrel stands before the pillar and two more inside, each within the last one's blast: one arrow into the first barrel sets off the chain that reaches all three. One arrow earns three stars.",
   3, (2, 3, 4), [wall("Pillar", -1.0, -1.8, 0.8, 5.5), wall("Roof", 6.2, 1.2, 13.6, 0.5),
                  barrel("Barrel", -2.2), barrel("Barrel2", 1.6), barrel("Barrel3", 5.2),
                  grulk("Grulk", 3.0, on_floor(0.95)), grulk("Grulk2", 6.6, on_floor(0.95)), wall("Ledge", 3.4, -1.6, 1.4, 0.4),
                  grulk("Grulk3", 3.4, -0.92)]),
 "Level5": level("A Grulk on a perch in the open, a box on a shelf in line behind it, and a second Grulk in the pit by the right wall behind a fence. An arrow through the first Grulk knocks the box off its shelf: it flies into the dead wooden backboard by the right wall and drops into the pit. One arrow for both earns three stars.",
   2, (2, 3, 4), [shelf("Perch", -0.5, -0.475, 0.4), grulk("Grulk", -0.5, -0.275 + 0.475), shelf("Shelf", 1.35, 0.5, 0.9),
                  box("Box", 1.2, 0.7 + 0.45),
                  wall("Fence", 4.0, -2.55, 0.5, 4.0), shelf("Backboard", 7.1, 0.1, 0.4, 9.3), grulk("Grulk2", 5.3, on_floor(0.95))]),
 "Level6": level("A Grulk shut in a room behind a door, and a button under a beam high over a lift shaft. A Grulk on a small perch stands in line with a heavy crate on the greased shelf beside the shaft: one arrow through that Grulk nudges the crate onto the lift, which carries it up into the button, and the door slides open. A second arrow through the doorway, timed while the lift is up, reaches the last Grulk. Two arrows for both earn three stars.",
   2, (1, 2, 3), [shelf("Perch", -1.1, 0.345, 0.3, 0.3), grulk("Grulk", -1.1, 0.495 + 0.475),
                  shelf("Shelf", -0.1, 0.8, 0.8, friction=0), box("Crate", -0.2, 1.0 + 0.45, density=10),
                  lift("Lift", 1.4, FLOOR_TOP + 0.15, 1.97, 1.2),
                  wall("Beam", 1.4, 3.55, 1.6, 0.3),
                  {"template": "Button", "name": "Button", "position": [1.4, 3.2], "rotation": 180, "overrides": [
                      {"path": ".", "component": "ButtonDoor", "fields": {
                          "door": "/Door1/Door", "doorcurrentPosition": "/Door1/OpenMark", "doorEndPosition": "/Door1/OpenMark"}}]},
                  wall("Roof", 9.15, -1.3, 8.7, 0.5), {"template": "Door", "name": "Door1", "position": [5.0, -3.05]},
                  grulk("Grulk2", 6.4, on_floor(0.95))]),
}

if __name__ == "__main__":
    for name, doc in levels.items():
        doc["objects"].append(layout(int(name[len("Level"):])))
        open(os.path.join(CONTENT, "scenes", name + ".json"), "w").write(json.dumps(doc, indent=1) + "\n")
