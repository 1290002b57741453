#!/usr/bin/env python3
"""Writes content/scenes/Level1.json to Level3.json: the level controller (a copy of the LevelController
template with the level's enemy count and star thresholds), the furniture piece, the frame of bouncy walls,
the three heroes on the hero's spot and each level's own walls and Grulks. Run it again after changing a layout,
then check that each level's demo input still wins it (tests/level/ShippedLevelsTest.cpp)."""
import json
import os

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
def wall(name, x, y, w, h, sprite="art/wall.svg", order=-2):
    return {"name": name, "position": [x, y], "components": [
        {"type": "PhysicsBody", "fields": {"kind": "static"}},
        {"type": "BoxShape", "fields": {"size": [w, h], "restitution": 1, "friction": 0}},
        {"type": "SpriteVisual", "fields": {"sprite": sprite, "size": [w, h], "sorting_order": order}}]}
def frame_walls():
    return [wall("Floor", 0, -5.1, 20.4, 1.1, "art/floor.svg"),
            wall("Ceiling", 0, 5.0, 20.4, 0.5),
            wall("LeftWall", -10.0, 0, 0.5, 11.25),
            wall("RightWall", 10.0, 0, 0.5, 11.25)]
def grulk(name, x, y):
    return {"template": "Grulk", "name": name, "position": [x, y]}
def controller(max_enemy, one, two, three):
    return {"template": "LevelController", "name": "GameManager", "overrides": [
        {"path": ".", "component": "GameManager", "fields": {"MaxEnemy": max_enemy}},
        {"path": ".", "component": "Rating", "fields": {"onestar": one, "twostar": two, "threestar": three}}]}
def heroes():
    # All three heroes stand on the same spot; the in-level chooser shows the one the player chose.
    return [{"template": name, "name": name, "position": [-7.6, -4.55]} for name in ("Tarvik", "Pemla", "Dogro")]
def level(comment, max_enemy, stars, objs):
    return {"settings": {"comment": comment, "physics_step": 0.01},
            "objects": [controller(max_enemy, *stars), {"include": "LevelFurniture"}] + frame_walls() + heroes() + objs}
levels = {
 "Level1": level("One Grulk across the field, with a crate stack in the way: shoot over it, or bounce off the ceiling. One clean shot earns three stars.",
   1, (2, 3, 4), [wall("Pillar", 1.5, -3.6, 0.8, 1.9), grulk("Grulk", 6.5, -4.05)]),
 "Level2": level("Two Grulks behind a tall pillar, one on a ledge and one below it: bank the arrow off the ceiling so it passes through both. One arrow for both earns three stars.",
   2, (2, 3, 4), [wall("Pillar", 0.0, -2.35, 0.8, 4.4), wall("Ledge", 2.9, -1.3, 1.4, 0.5),
                  grulk("Grulk", 3.4, -0.55), grulk("Grulk2", 6.5, -4.05)]),
 "Level3": level("Three Grulks: one on a high perch in the open, two past the pillar in a line from the ceiling. Two arrows for all three earn three stars.",
   3, (1, 2, 3), [wall("Perch", 0.0, 1.8, 1.6, 0.5), grulk("Grulk", 0.0, 2.55), wall("Pillar", 1.0, -2.35, 0.8, 4.4),
                  wall("Ledge", 2.9, -1.3, 1.4, 0.5), grulk("Grulk2", 3.4, -0.55), grulk("Grulk3", 6.5, -4.05)]),
}
for name, doc in levels.items():
    open(os.path.join(CONTENT, "scenes", name + ".json"), "w").write(json.dumps(doc, indent=1) + "\n")
