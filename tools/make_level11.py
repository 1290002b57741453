#!/usr/bin/env python3
"""Writes content/scenes/Level11.json: the level of the sprite-drawn hero, who aims his arm (rotateArm,
between -10 and 33 degrees) and lets an arrow go on every release (Fire, ready again once the arrow's flight
is over). The frame of walls, the furniture and the screen layout are those of the other levels. Run it again
after changing the layout, then prove it again: ./quivorn solve --scene Level11 --all-screens --write."""
import json
import os
from levelkit import CONTENT, wall, frame_walls, grulk, controller

def sprite_hero():
    # The body stands on the floor (its picture is 2.2 units tall); the arm turns about its shoulder,
    # at (64, 92) px on the body's picture, and carries the spawn point at the nocked arrow's tip
    # and the flame that burns there while an arrow is ready.
    # The body is a picture of its own beside the arm, so his breathing between shots (a loop that
    # lifts his chest a little, standing on his feet) never moves the arm, the bow or the aim.
    return {"name": "Hero", "position": [-5.43, -3.45], "components": [
        {"type": "Speaker", "fields": {"volume": 0.8}},
        {"type": "MotionPlayer", "fields": {"reducible": True, "motion": {"initial": "breathe", "states": {"breathe": {
            "length": 3.6, "loop": True, "tracks": [
                {"target": "Body", "property": "scale", "keys": [[0, [1, 1]], [1.6, [1.012, 1.022]], [3.6, [1, 1]]]}]}}}}},
        {"type": "Fire", "fields": {"Prefabullet": "Arrow", "vise": "./ArmRotat/vise", "bras": "./ArmRotat", "shoot": "release",
                                    "arrowReleased": ["art/hero_sprite/arm.svg", "art/hero_sprite/arm_ready.svg"],
                                    "flames": "./ArmRotat/Flames", "rearm_after_flight": True}},
        # The aim line this bow lacks, the arc its arm can reach, and the aim guide when it is on.
        {"type": "AimGuide", "fields": {"from": "./ArmRotat/vise", "arm": "./ArmRotat", "aim_line": "./AimLine",
                                        "guide_line": "./GuideLine", "arc_line": "./Arc", "aim_length": 3.0}}],
        "children": [
            {"name": "Body", "position": [0, -1.1], "components": [
                {"type": "SpriteVisual", "fields": {"sprite": "art/hero_sprite/body.svg", "pivot": [0.5, 0], "sorting_order": 10}}]},
            aim_line("AimLine", 0.08, [1, 1, 1, 0.95], [1, 1, 1, 0.25], 15),
            aim_line("GuideLine", 0.05, [1, 0.86, 0.3, 0.9], [1, 0.86, 0.3, 0.35], 14),
            aim_line("Arc", 0.04, [1, 1, 1, 0.5], [1, 1, 1, 0.5], 9),
            {"name": "ArmRotat", "position": [0.04, 0.18], "components": [
                {"type": "SpriteVisual", "fields": {"sprite": "art/hero_sprite/arm_ready.svg", "pivot": [0, 0.5], "sorting_order": 11}},
                {"type": "rotateArm", "fields": {"my": "/Hero/Body", "bras": ".", "vise": "./vise"}}],
             "children": [
                {"name": "vise", "position": [1.0, 0]},
                {"name": "Flames", "position": [0.92, 0], "components": [
                    {"type": "SpriteVisual", "fields": {"sprite": "art/flame.svg", "size": [0.3, 0], "sorting_order": 12}}]}]}]}
def aim_line(name, width, color, end_color, order):
    return {"name": name, "components": [{"type": "LineVisual", "fields": {
        "width": width, "color": color, "end_color": end_color, "world_space": True, "sorting_order": order,
        "outline_width": width * 0.45, "outline_color": [0.17, 0.14, 0.25, 0.7]}}]}


def backdrop():
    # The level's own background, drawn over the furniture's: a 4:3 screen leaves the background of
    # levels 11 to 20 as the level has it, so this one is made at the size a 4:3 screen needs.
    return {"name": "LevelBackground", "scale": [2.1, 2.1], "components": [
        {"type": "SpriteVisual", "fields": {"sprite": "art/background_canyon.svg", "size": [10, 5.625], "sorting_order": -9}}]}
def layout(number):
    # The layout places the sprite hero and fits the level's own background; the level has no
    # skeletal heroes for the chooser to show.
    return {"template": "Layout", "name": "Layout", "overrides": [
        {"path": ".", "component": "Resolutions", "fields": {"levelNumber": number, "Tarvik": "/Hero", "heroes_beside": [],
                                                             "BG": "/LevelBackground"}}]}
doc = {"settings": {"comment": "The bowman's arm turns no higher than 33 degrees and no lower than -10, and every Grulk has its angle: a shallow shot rebounds up onto the shelf, a steep one comes down off the ceiling behind the low wall, one between them reaches the Grulk at the back. Three arrows for three Grulks earn three stars.",
                    "physics_step": 0.01},
       "objects": [controller(3, 0, 1, 2), {"include": "LevelFurniture"}] + [backdrop()] + frame_walls() + [sprite_hero()] + [
           wall("Shelf", 3.2, 1.2, 3.0, 0.4), grulk("Grulk", 3.6, 1.9),
           wall("LowWall", 0.6, -4.05, 0.5, 1.0), grulk("Grulk2", 2.2, -4.05),
           grulk("Grulk3", 6.5, -4.05)] + [layout(11)]}
open(os.path.join(CONTENT, "scenes", "Level11.json"), "w").write(json.dumps(doc, indent=1) + "\n")
