#!/usr/bin/env python3
"""Writes content/scenes/Level71.json to Level82.json: the stronghold, the Grulks' fortress of black basalt on a
smoking volcano (art/background_stronghold.svg). The last world brings no new object: it combines everything
the earlier worlds taught — banks off several walls, barrels whose blast moves boxes, buttons and doors, lifts
and sliding shutters whose moment matters, portals reached by banks and slabs, branches and thorn hedges that
shape the arrow's way, auto-shoot as the easy way out on some — in chains that grow longer towards the end.
Each level's comment says what it asks of the player: the catch (what looks in the way of the obvious shot),
the discovery that gets round it, and how many arrows earn three stars.
Run it again after changing a layout; `quivorn solve --scene LevelN --all-screens` proves a level."""
from levelkit import (FLOOR_TOP, lift, box, wall, grulk, on_floor, shelf, barrel, button, quick_button, portal,
                      hedge, slab, back_wall, world_level, write_levels)

BACKGROUND = "art/background_stronghold.svg"
BASALT = "#a89ba4"  # the stronghold's basalt tint on the steel wall picture
BARK = "#8a5a3a"    # the scorched trees that still grow on the volcano's flank


def rock(name, x, y, w, h, dead=False):
    # A dead one (no bounce of its own) lets a falling box settle instead of bounding about a narrow
    # well; arrows still rebound from it, as they bring their own bounce.
    return wall(name, x, y, w, h, color=BASALT, shape_fields={"restitution": 0} if dead else None)


def rock_span(name, x, bottom, top, w=0.4, dead=False):
    """A basalt pillar standing from `bottom` to `top` at x."""
    return rock(name, x, (bottom + top) / 2, w, top - bottom, dead)


def rock_slab(name, x, y, length, angle, greased=False):
    return slab(name, x, y, length, angle, greased=greased, color=BASALT)


def deck(name, x, y, w=3.0, greased=False):
    # The carrier deck: a box resting on it stays put until something shoves it; off a greased one
    # (no friction) a nudged box slides to the end and drops.
    shape = {"size": [w, 0.4]}
    if greased:
        shape["friction"] = 0
    return {"template": "Platform", "name": name, "position": [x, y], "overrides": [
        {"path": ".", "component": "BoxShape", "fields": shape},
        {"path": ".", "component": "SpriteVisual", "fields": {"size": [w, 0.4]}}]}


def shutter(name, x, y, travel, speed, length=1.8, vertical=True):
    """A shutter on a moving platform's rails: a deck `length` long that slides `travel` units back and forth
    across (x, y), from its low (or left) end first. Arrows rebound from it."""
    return {"template": "MovingPlatform", "name": name, "position": [x, y], "rotation": 90 if vertical else 0,
            "children": [{"name": "PointA", "position": [-travel / 2, 0]}, {"name": "PointB", "position": [travel / 2, 0]}],
            "overrides": [{"path": ".", "component": "MovePlatform", "fields": {"moveSpeed": speed}},
                          {"path": "./Deck", "component": "BoxShape", "fields": {"size": [length, 0.4], "restitution": 1, "friction": 0}},
                          {"path": "./Deck", "component": "SpriteVisual", "fields": {"size": [length, 0.4]}}]}


def tree(name, x, top, base=FLOOR_TOP):
    """A scorched tree: a trunk from `base` (the floor) to `top` that stops arrows, and a crown of two branches
    that arrows fly through."""
    return [wall(name + "Trunk", x, (base + top) / 2, 0.6, top - base, color=BARK),
            {"template": "Branch", "name": name + "Branch", "position": [x + 0.2, top], "rotation": 16},
            {"template": "Branch", "name": name + "Branch2", "position": [x - 0.2, top], "rotation": -16, "scale": [-1, 1]}]


def door(name, x, y, rotation=0):
    return {"template": "Door", "name": name, "position": [x, y], "rotation": rotation}


AUTO_SHOOT = {"template": "AutoShootOffer", "name": "AutoShootOffer"}
GRULK_H = 0.95


def level(comment, max_enemy, fewest, objs):
    return world_level(comment, max_enemy, fewest, BACKGROUND, objs)


levels = {
 "Level71": level(
     "A rest at the stronghold's gate. One Grulk stands in the open; two more guard a powder barrel inside the "
     "gatehouse, whose wall hides them from every straight line and whose roof turns away every high shot. The catch: "
     "the window between wall and roof only lets a flat arrow through, and a flat arrow flies over the barrel. The "
     "discovery: bank off the sky-high ceiling in front of the gatehouse, and the arrow drops through the window onto "
     "the barrel, whose blast takes both guards.", 3, 2, [
         grulk("Grulk", -1.4, on_floor(GRULK_H)),
         rock_span("GateWall", 3.0, FLOOR_TOP, 0.8), rock("GateRoof", 5.15, 2.7, 4.5, 0.4), back_wall(BASALT),
         rock("BarrelLedge", 5.2, -1.6, 1.2, 0.4), barrel("Barrel", 5.2, -0.9),
         grulk("Grulk2", 4.2, on_floor(GRULK_H)), grulk("Grulk3", 6.3, on_floor(GRULK_H))]),
 "Level72": level(
     "A door behind a scorched tree. The Grulk waits behind a door in a wall that reaches the ceiling; the door's "
     "button is on the wall's face, half hidden by the tree's crown, and the trunk stands in the way of every low shot. "
     "The catch: the crown looks like a wall of wood. The discovery: arrows fly through leaves, so a shot through the "
     "crown strikes the button; then bank off the ceiling, steeply, to drop under the raised door onto the Grulk.", 1, 2, [
         *tree("Tree", -1.0, -2.4),
         rock_span("VaultWall", 3.4, -1.55, 4.75), door("Door1", 3.4, -3.05), back_wall(BASALT),
         button("Button1", 3.15, -0.6, 90, "Door1"),
         grulk("Grulk", 4.6, on_floor(GRULK_H))]),
 "Level73": level(
     "A box for a fuse. Two Grulks sit beside a powder barrel in a pit walled from the bow and roofed against the "
     "sky; a box rests on a greased wooden deck that runs out over the pit's wall. The catch: no arrow reaches the pit. "
     "The discovery: an arrow into the box's side sends it sliding along the deck and off its end into the pit, and a box striking a barrel sets it off. The Grulk "
     "in the open takes the other arrow.", 3, 2, [
         grulk("Grulk", -2.3, on_floor(GRULK_H)),
         deck("Deck", 1.4, 0.6, 2.4, greased=True), box("Box", 0.75, 0.8 + 0.45),
         rock_span("PitWall", 2.4, FLOOR_TOP, 0.3), rock("PitRoof", 4.85, 2.3, 4.9, 0.4), back_wall(BASALT),
         barrel("Barrel", 3.2),
         grulk("Grulk2", 4.6, on_floor(GRULK_H)), grulk("Grulk3", 5.6, on_floor(GRULK_H))]),
 "Level74": level(
     "A portal in a thorn cup, under a roof. The portal stands on the ground between two thorn hedges; a basalt roof "
     "with a curtain wall hangs over the cup, so every arrow banked off the ceiling or the roof comes down beside it; the portal's exit is "
     "in a sealed gallery where two Grulks stand in a row. The catch: thorns turn away every low arrow and the roof "
     "every high one. The discovery: the slab hanging at the roof's end turns a rising arrow back down into the cup, "
     "and the portal's exit runs it along the gallery through both Grulks. The Grulk on the perch takes the other "
     "arrow.", 3, 2, [
         rock("HallRoof", 0.0, 1.5, 2.4, 0.4), rock_span("Curtain", -1.0, -0.2, 1.3), rock_slab("Turn", 2.1, 0.9, 1.6, -41),
         hedge("HedgeLeft", -0.6, -3.3, 0.3, 2.5), hedge("HedgeRight", 1.4, -3.3, 0.3, 2.5),
         *portal("Portal1", 0.4, -3.85, "Exit1", 4.3, -0.8, 0),
         rock("GalleryFloor", 5.2, -1.6, 3.8, 0.3), rock("GalleryRoof", 5.2, 0.1, 3.8, 0.3),
         rock_span("GalleryWall", 3.45, -1.75, 0.25, 0.3), back_wall(BASALT),
         grulk("Grulk2", 5.2, -1.45 + GRULK_H / 2), grulk("Grulk3", 6.4, -1.45 + GRULK_H / 2),
         rock("Perch", -2.6, 0.6, 1.0, 0.3), grulk("Grulk", -2.6, 0.75 + GRULK_H / 2)]),
 "Level75": level(
     "A rest with a moving shutter. Two Grulks guard a powder barrel in a hall whose wall has one window, and a basalt "
     "shutter slides up and down in front of the window on its rails. The catch: an arrow loosed while the shutter is "
     "across the window rebounds. The discovery: watch the shutter and loose as it clears the window; the arrow climbs "
     "through onto the barrel on its ledge, whose blast takes both guards. The Grulk on the perch takes the other "
     "arrow.", 3, 2, [
         rock("Perch", -2.5, 0.9, 1.0, 0.3), grulk("Grulk", -2.5, 1.05 + GRULK_H / 2),
         rock_span("HallWall", 3.0, FLOOR_TOP, -2.0), rock_span("HallWallTop", 3.0, -0.2, 4.75), back_wall(BASALT),
         shutter("Shutter", 2.55, -1.1, 3.2, 1.0),
         rock("BarrelLedge", 5.2, -1.05, 1.0, 0.3), barrel("Barrel", 5.2, -0.4),
         grulk("Grulk2", 4.5, on_floor(GRULK_H)), grulk("Grulk3", 6.0, on_floor(GRULK_H))]),
 "Level76": level(
     "Thorns under a tree; auto-shoot is the easy way out. A Grulk is shut in a thorn cage whose roof has a gap at its "
     "left end, right under a scorched tree's crown, and the trunk stands in the way of every low shot. The catch: "
     "thorns turn away arrows, and the crown looks to close the gap. The discovery: arrows fly through leaves, so an "
     "arrow banked off the ceiling drops through the crown and the gap onto the Grulk. Or take the auto-shoot offer, "
     "and the homing missile flies through the thorns. The Grulk in the open takes the other arrow.", 2, 2, [
         AUTO_SHOOT,
         grulk("Grulk", -1.6, on_floor(GRULK_H)),
         *tree("Tree", 2.2, -0.9),
         hedge("CageLeft", 3.4, -2.725, 0.3, 3.65), hedge("CageRoof", 5.6, -0.9, 2.6, 0.3), hedge("CageRight", 6.9, -2.725, 0.3, 3.65),
         back_wall(BASALT),
         grulk("Grulk2", 5.8, on_floor(GRULK_H))]),
 "Level77": level(
     "A barrel that moves a box onto a button. A Grulk stands in a vault behind a raised door; the door's button lies "
     "at the bottom of a narrow well between a fence and the vault, under the end of a greased rail where a box stands "
     "in a roofed cubby; a powder barrel behind a thorn hedge stands at the rail's other end, too far from the vault "
     "to harm the Grulk. The catch: no arrow reaches the button or the box, and the thorns turn away every straight "
     "shot at the barrel. The discovery: bank off the ceiling over the thorns onto the barrel: its blast shoves the box "
     "along the rail and off its end onto the button, the door lifts, and a rising arrow over the fence flies through "
     "the doorway.", 1, 2, [
         rock("BarrelLedge", 0.9, 1.5, 1.0, 0.3), barrel("Barrel", 0.9, 2.15), hedge("Thorns", 0.25, 2.0, 0.3, 1.4),
         shelf("Rail", 2.65, 1.5, 2.4, friction=0), box("Box", 3.45, 1.65 + 0.45), rock("CubbyRoof", 2.8, 2.85, 1.9, 0.3),
         rock_span("Fence", 3.6, FLOOR_TOP, -1.5, 0.3, dead=True), button("Button1", 4.5, FLOOR_TOP + 0.2, 0, "Door1"),
         rock_span("VaultWall", 5.45, FLOOR_TOP, -1.2, dead=True), door("Door1", 5.45, 0.3), rock_span("VaultWallTop", 5.45, 1.8, 4.75),
         back_wall(BASALT),
         rock("Step", 6.55, -0.95, 1.1, 0.3), grulk("Grulk", 6.55, -0.8 + GRULK_H / 2)]),
 "Level78": level(
     "A hoist and a gate timed together. A Grulk stands on a greased ledge high in a hall that no arrow reaches; a hoist "
     "in the shaft beside it carries a crate up and down, past a window shut by a gate. The catch: the gate, and then "
     "the crate's moment. The discovery: strike the gate's button low on the shaft wall; then, as the hoist brings the "
     "crate level with the ledge, send an arrow through the open window to shove the crate along the ledge into the "
     "Grulk.", 1, 2, [
         rock_span("ShaftWall", 0.9, FLOOR_TOP, 0.2), door("Gate", 0.9, 1.7), rock_span("Lintel", 0.9, 3.2, 4.75),
         quick_button("Button1", 0.6, -2.0, 90, "Gate"),
         rock("Roof", 4.0, 2.9, 6.6, 0.4),
         lift("Hoist", 1.7, FLOOR_TOP + 0.15, 1.3, 0.9), box("Crate", 1.7, FLOOR_TOP + 0.3 + 0.45, density=2),
         shelf("Ledge", 4.9, 1.25, 4.4, friction=0), back_wall(BASALT),
         grulk("Grulk", 5.8, 1.45 + GRULK_H / 2)]),
 "Level79": level(
     "A periscope into a portal. Three Grulks stand in a row in a sealed vault; the portal that leads into it waits at "
     "the far end of a stone tube high on the right, open only at its left end, where a slab leans over the opening; "
     "a second slab leans on the ground below. The catch: every line from the bow into the tube meets its floor or "
     "its roof first, and nothing reaches the vault. The discovery: a flat shot along the ground climbs the two slabs, "
     "runs along the tube into the portal, and the exit sends it along the vault's floor through all three. The Grulk "
     "on the perch takes the other arrow.", 4, 2, [
         rock("Perch", -2.0, 0.8, 1.0, 0.3), grulk("Grulk", -2.0, 0.95 + GRULK_H / 2),
         rock_slab("LowSlab", 1.0, -3.0, 1.4, 45), rock_slab("HighSlab", 1.0, 2.35, 1.3, 45),
         rock("Tube", 4.45, 1.6, 5.3, 0.4), rock("TubeRoof", 3.65, 3.65, 6.9, 0.4), back_wall(BASALT),
         *portal("Portal1", 6.4, 2.6, "Exit1", 3.4, -3.95, 0),
         rock_span("VaultWall", 2.9, FLOOR_TOP, 1.4),
         grulk("Grulk2", 4.6, on_floor(GRULK_H)), grulk("Grulk3", 5.5, on_floor(GRULK_H)), grulk("Grulk4", 6.4, on_floor(GRULK_H))]),
 "Level80": level(
     "A gate, a crown, a portal and thorns; auto-shoot is the easy way out. A Grulk is shut in a thorn cage high on the "
     "right; the portal whose exit is inside the cage stands in an alcove behind a gate; the gate's button is on a "
     "pillar behind the crown of a tree that grows on the alcove's roof. The catch: the gate, the trunk in front of "
     "the button, and thorns round the Grulk. The discovery: shoot through the crown over the trunk onto the button, "
     "then send a low arrow through the Grulk in the open and the open gate into the portal, whose exit runs it "
     "through the caged Grulk. Or take the auto-shoot offer for the caged one.", 2, 2, [
         AUTO_SHOOT,
         grulk("Grulk", -1.5, on_floor(GRULK_H)),
         door("Gate", 1.3, -3.05), *portal("Portal1", 2.4, -3.85, "Exit1", 4.7, 1.2, 0),
         rock("AlcoveRoof", 2.45, -1.4, 2.7, 0.3), rock_span("AlcoveWall", 3.6, FLOOR_TOP, -1.25),
         *tree("Tree", 1.9, 0.0, base=-1.25),
         rock_span("Pillar", 3.6, -1.25, 3.0), button("Button1", 3.35, 1.5, 90, "Gate"),
         hedge("CageFloor", 5.6, 0.5, 3.0, 0.3), hedge("CageLeft", 4.25, 2.0, 0.3, 2.7), hedge("CageRoof", 5.6, 3.5, 3.0, 0.3),
         back_wall(BASALT),
         grulk("Grulk2", 6.2, 0.65 + GRULK_H / 2)]),
 "Level81": level(
     "One of the two hardest: the powder works. A Grulk waits in a vault behind a raised door and a shutter that slides "
     "up and down inside it; the door's button lies at the bottom of a well under the end of a greased deck, where a "
     "box stands in a roofed cubby; a powder barrel behind thorns stands at the deck's other end. The catch: no arrow "
     "reaches the button, the box or the vault, and the thorns turn away every straight shot at the barrel. The "
     "discovery, in order: bank off the ceiling onto the barrel, whose blast slides the box off the deck onto the "
     "button; then, as the shutter clears the doorway, send an arrow up off the deck's underside through it.", 1, 2, [
         rock("BarrelLedge", 0.9, 1.5, 1.0, 0.3), barrel("Barrel", 0.9, 2.15), hedge("Thorns", 0.25, 2.0, 0.3, 1.4),
         deck("Deck", 2.65, 1.5, 2.4, greased=True), box("Box", 3.45, 1.7 + 0.45), rock("CubbyRoof", 2.8, 2.9, 1.9, 0.3),
         rock_span("CubbyWall", 1.55, 1.7, 2.75, 0.2),
         rock_span("Fence", 3.6, FLOOR_TOP, -1.5, 0.3, dead=True), button("Button1", 4.5, FLOOR_TOP + 0.2, 0, "Door1"),
         rock_span("VaultWall", 5.45, FLOOR_TOP, -1.2, dead=True), door("Door1", 5.45, 0.3), rock_span("VaultWallTop", 5.45, 1.8, 4.75),
         shutter("Shutter", 5.95, 0.3, 2.6, 1.0, length=1.4), back_wall(BASALT),
         rock("Step", 6.65, -0.95, 0.9, 0.3), grulk("Grulk", 6.65, -0.8 + GRULK_H / 2)]),
 "Level82": level(
     "The last and hardest: the Grulk chief's hall. The chief stands on a greased ledge high in the hall, under its "
     "roof; his guard waits in a sealed vault, reached only by the portal in an alcove shut by a gate; the gate's "
     "button lies at the bottom of a well between a fence and the vault, past the ledge's end; a hoist carries a "
     "crate up and down its shaft, past a window, to the ledge. The catch: nothing reaches the vault, the gate is "
     "shut, and the crate is level with the ledge only for a moment. The discovery, in order: as the hoist brings "
     "the crate level with the ledge, shoot it through the window, so it slides along the ledge through the chief "
     "and drops down the well onto the button; then send a low arrow through the open gate into the portal, whose "
     "exit runs it through the guard.", 2, 2, [
         door("Gate", -1.8, -3.05), rock("AlcoveRoof", -0.45, -1.4, 2.9, 0.3), rock_slab("Brow", -1.75, -0.95, 0.9, 45),
         *portal("Portal1", -0.4, -3.85, "Exit1", 6.2, -3.95, 0),
         rock_span("ShaftWall", 0.9, FLOOR_TOP, 0.2), rock_span("Lintel", 0.9, 3.2, 4.75),
         lift("Hoist", 1.7, FLOOR_TOP + 0.15, 1.3, 0.9), box("Crate", 1.7, FLOOR_TOP + 0.3 + 0.45, density=2),
         shelf("Ledge", 3.5, 1.25, 1.6, friction=0), rock("Roof", 2.6, 2.9, 3.4, 0.4),
         grulk("Grulk2", 3.7, 1.4 + GRULK_H / 2),
         rock_span("Fence", 4.0, FLOOR_TOP, -1.0, 0.3, dead=True), button("Button1", 4.9, FLOOR_TOP + 0.2, 0, "Gate"),
         rock_span("VaultWall", 5.8, FLOOR_TOP, 4.75, dead=True), back_wall(BASALT),
         grulk("Grulk", 6.75, on_floor(GRULK_H))]),
}

if __name__ == "__main__":
    write_levels(levels)
