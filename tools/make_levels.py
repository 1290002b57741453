#!/usr/bin/env python3
"""Writes content/scenes/Level1.json to Level3.json: the level controller (a copy of the LevelController
template with the level's enemy count and star thresholds), the furniture piece, the frame of bouncy walls,
the three heroes on the hero's spot and each level's own walls and Grulks. Run it again after changing a layout,
then prove each level again: ./quivorn solve --scene LevelN --all-screens --write."""
import json
import os
from levelkit import CONTENT, wall, frame_walls, grulk, controller, heroes, layout

def ui(name, anchor, pivot, size, position, comps, children=(), active=True):
    o = {"name": name, "position": list(position), "components": [
        {"type": "UiFrame", "fields": {"anchor_min": list(anchor), "anchor_max": list(anchor), "pivot": list(pivot), "size": list(size)}}] + comps}
    if children: o["children"] = list(children)
    if not active: o["active"] = False
    return o
def label(name, text, size, font, position=(0, 0), color="#2b2340"):
    return ui(name, (0.5, 0.5), (0.5, 0.5), size, position,
              [{"type": "TextLabel", "fields": {"text": text, "font_size": font, "color": color, "bold": True}}])
def tutorial_call(method, arg=None):
    call = {"target": "/TutorialManger", "component": "tutorialmanager", "method": method}
    if arg is not None: call["arg"] = arg
    return call
def tutorial_panel(name, text, children=(), comps=(), keyboard=None, gamepad=None):
    # Hidden in the file: the tutorial shows the current step's panel, and none once it is complete.
    # A step that names its controls says them in the words of the keys or the pad when those are
    # what the player holds.
    text_label = label("Text", text, (880, 150), 42, (0, 10))
    if keyboard or gamepad:
        text_label["components"].append({"type": "DevicePrompt", "fields": {"pointer": text, "keyboard": keyboard or text, "gamepad": gamepad or text}})
    return ui(name, (0.5, 1), (0.5, 1), (1000, 200), (0, -120),
              [{"type": "UiPicture", "fields": {"sprite": "art/ui/panel_small.svg", "catches_pointer": False}}] + list(comps),
              [text_label] + list(children), active=False)
def pointing_hand(target):
    # The fingertip hangs a little above the target; the pulse about that point makes it bob.
    return ui("Hand", (0.5, 0.5), (0.41, -0.45), (100, 124), (0, 0), [
        {"type": "UiPicture", "fields": {"sprite": "art/ui/hand_down.svg", "catches_pointer": False}},
        {"type": "Tutorialtargetposition", "fields": {"target": target}},
        {"type": "MotionPlayer", "fields": {"motion": {"initial": "point", "states": {"point": {"loop": True, "tracks": [
            {"target": ".", "property": "scale", "keys": [[0, [1, 1]], [0.45, [1.12, 1.12]], [0.9, [1, 1]]]}]}}}}}])
def tutorial(name, steps):
    """The tutorial of a level: its canvas of step panels and the manager (object "TutorialManger").
    `steps`: (type, targets, panel) in order; a panel's own handover closes the panel of the step before."""
    return [{"name": "TutorialCanvas", "components": [{"type": "UiLayer", "fields": {"reference_size": [1920, 1080], "match": 0.5, "order": 2}}],
             "children": [panel for _, _, panel in steps]},
            {"name": "TutorialManger", "components": [{"type": "tutorialmanager", "fields": {"tutorialname": name, "tutorial": [
                {"type": kind, "taget": targets, "tutorilalGameobjecets": ["/TutorialCanvas/" + panel["name"]]} for kind, targets, panel in steps]}}]}]
def first_lesson():
    # Level1 teaches a practice aim (an "Aim" step without targets passes on release, with no
    # arrow spent), then a real shot at the Grulk, whose death closes its panel and ends the lesson.
    ok = ui("OK", (0.5, 0), (0.5, 0.5), (200, 76), (330, 20), [
        {"type": "UiPicture", "fields": {"sprite": "art/ui/button_green.svg"}},
        {"type": "PushButton", "fields": {"on_click": [tutorial_call("FinishStep", 0)], "focus_priority": 1}}],
        [label("Text", "OK", (200, 76), 44, color="#ffffff")])
    welcome = tutorial_panel("Welcome", "The Grulks stole our laddoos! Stop them with your bow.", [ok])
    welcome["components"][0]["fields"]["size"] = [1000, 240]
    welcome["children"][0]["position"] = [0, 40]
    practice = tutorial_panel("Practice", "Practice: press and hold anywhere to aim. Then let go.",
                              keyboard="Practice: hold an arrow key to aim. Then press Space.",
                              gamepad="Practice: push the left stick to aim. Then press A.")
    shoot = tutorial_panel("Shoot", "Now the Grulk! Hold to aim at it, let go to shoot.", [pointing_hand("/Grulk")],
                           [{"type": "TutorialPanelHandover", "fields": {"hides": ["/TutorialCanvas/Practice"]}}],
                           keyboard="Now the Grulk! Aim at it with the arrow keys, then press Space to shoot.",
                           gamepad="Now the Grulk! Aim at it with the left stick, then press A to shoot.")
    barrel = tutorial_panel("Barrel", "Barrels explode! Shoot the barrel to blast the Grulk behind the wall.", [pointing_hand("/Barrel")])
    return tutorial("Tutorial", [("Info", [], welcome), ("Aim", [], practice), ("Aim", ["/Grulk"], shoot), ("Aim", ["/Barrel"], barrel)])
def tutorial_barrel(name, x, y, step):
    # The lesson's barrel: struck by an arrow in its step, it closes its panel and ends the lesson.
    return {"template": "Barrel", "name": name, "position": [x, y], "overrides": [{"path": ".", "component": "ExplosionForce", "fields": {
        "TutorialTargetEvent": [tutorial_call("FinishStep", step)]}}]}
def sheltered_grulk(name, x, y):
    # The Grulk the barrel is for. However and whenever it dies (the barrel shot before the Grulk in
    # the open, an arrow banked over the wall), its death closes the panel on show and completes
    # the lesson, so a level won another way never leaves the tutorial unfinished or a panel up.
    return {"template": "Grulk", "name": name, "position": [x, y], "overrides": [{"path": ".", "component": "Alien", "fields": {
        "TutorialTargetEvent": [tutorial_call("CloseTutorialPanel"), tutorial_call("TutorialComleted")]}}]}
def tutorial_grulk(name, x, y, step):
    # A Grulk the lesson waits for: its death closes its step's panel and moves the tutorial on,
    # once, although a dying Grulk that an arrow crosses again raises its event again.
    return {"template": "Grulk", "name": name, "position": [x, y], "overrides": [{"path": ".", "component": "Alien", "fields": {
        "TutorialTargetEvent": [tutorial_call("FinishStep", step)]}}]}
def level(comment, max_enemy, stars, objs):
    return {"settings": {"comment": comment, "physics_step": 0.01},
            "objects": [controller(max_enemy, *stars), {"include": "LevelFurniture"}] + frame_walls() + heroes() + objs}
levels = {
 "Level1": level("The tutorial: a welcome, a practice aim without a shot, one Grulk in the open to shoot, then a barrel to blow up beside a Grulk sheltered on a shelf. Two arrows for both earn three stars.",
   2, (1, 2, 3), [tutorial_grulk("Grulk", 6.5, -4.05, 2), wall("Shelf", 3.0, -1.6, 4.0, 0.4), wall("Shield", 2.5, -0.7, 0.3, 1.4),
                  tutorial_barrel("Barrel", 1.6, -0.925, 3), sheltered_grulk("Grulk2", 3.6, -0.925)] + first_lesson()),
 "Level2": level("Two Grulks behind a tall pillar, one on a ledge and one below it: bank the arrow off the ceiling so it passes through both. One arrow for both earns three stars.",
   2, (2, 3, 4), [wall("Pillar", 0.0, -2.35, 0.8, 4.4), wall("Ledge", 2.9, -1.3, 1.4, 0.5),
                  grulk("Grulk", 3.4, -0.55), grulk("Grulk2", 6.5, -4.05)]),
 "Level3": level("Three Grulks: one on a high perch in the open, two past the pillar in a line from the ceiling. Two arrows for all three earn three stars.",
   3, (1, 2, 3), [wall("Perch", 0.0, 1.8, 1.6, 0.5), grulk("Grulk", 0.0, 2.55), wall("Pillar", 1.0, -2.35, 0.8, 4.4),
                  wall("Ledge", 2.9, -1.3, 1.4, 0.5), grulk("Grulk2", 3.4, -0.55), grulk("Grulk3", 6.5, -4.05)]),
}
for name, doc in levels.items():
    doc["objects"].append(layout(int(name[len("Level"):])))
    open(os.path.join(CONTENT, "scenes", name + ".json"), "w").write(json.dumps(doc, indent=1) + "\n")
