"""Pieces every level generator shares: the walls, the Grulks, the level controller, the
heroes and the screen layout, in the frame all levels use."""
import os

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


def wall(name, x, y, w, h, sprite="art/wall.svg", order=-2, color=None, shape_fields=None):
    visual = {"sprite": sprite, "size": [w, h], "sorting_order": order}
    if color:
        visual["color"] = color
    shape = {"size": [w, h], "restitution": 1, "friction": 0}
    shape.update(shape_fields or {})
    return {"name": name, "position": [x, y], "components": [
        {"type": "PhysicsBody", "fields": {"kind": "static"}},
        {"type": "BoxShape", "fields": shape},
        {"type": "SpriteVisual", "fields": visual}]}


def frame_walls():
    # The side walls stand at a 4:3 screen's edges; the layout moves them out on wider screens,
    # so the floor and ceiling reach past the widest screen's walls.
    return [wall("Floor", 0, -5.1, 26.0, 1.1, "art/floor.svg"),
            wall("Ceiling", 0, 5.0, 26.0, 0.5),
            wall("LeftWall", -7.6, 0, 0.5, 11.25),
            wall("RightWall", 7.6, 0, 0.5, 11.25)]


def grulk(name, x, y):
    return {"template": "Grulk", "name": name, "position": [x, y]}


def controller(max_enemy, one, two, three):
    return {"template": "LevelController", "name": "GameManager", "overrides": [
        {"path": ".", "component": "GameManager", "fields": {"MaxEnemy": max_enemy}},
        {"path": ".", "component": "Rating", "fields": {"onestar": one, "twostar": two, "threestar": three}}]}


def heroes():
    # All three heroes stand on the same spot; the in-level chooser shows the one the player chose.
    # x is the layout's hero spot (-10.86 layout units at half scale): a 4:3 screen keeps it.
    return [{"template": name, "name": name, "position": [-5.43, -4.55]} for name in ("Tarvik", "Pemla", "Dogro")]


def layout(number):
    # Fits the walls, background and hero to the screen's shape; the number picks background heights.
    return {"template": "Layout", "name": "Layout", "overrides": [
        {"path": ".", "component": "Resolutions", "fields": {"levelNumber": number}}]}
