#!/usr/bin/env python3
"""Writes content/scenes/Level31.json to Level40.json: the quarry, a world of stone slabs and blasting
powder under a dusty evening sky (art/background_quarry.svg). Its new idea is the slab: a slope turned
at an angle, which sends an arrow off in a new direction (and, greased, lets a box slide). The quarry's
levels open with a slab alone in the open, then put it with boxes, hedges, barrels and door buttons.
Each level's comment says what it asks of the player: the catch (what looks in the way of the obvious
shot) and the discovery that gets round it, and how many arrows earn three stars.
Run it again after changing a layout; `quivorn solve --scene LevelN --all-screens` proves a level."""
from levelkit import (FLOOR_TOP, lift, wall, grulk, on_floor, shelf, barrel, box,
                      button, hedge, slab, tree, back_wall, world_level, write_levels)

BACKGROUND = "art/background_quarry.svg"
STONE = "#ecd2b2"  # the quarry's sandstone tint on the steel wall picture
DENSITY = 3  # Level38's crate: heavy, so an arrow slides it off the hoist's deck instead of flinging it over the chute
DECK_FRICTION = 0  # and the hoist's deck is greased like the chute
HOIST_TOP = 1.85  # Level38's hoist deck at its top stop: its top is level with the chute's head


def rock(name, x, y, w, h):
    return wall(name, x, y, w, h, color=STONE)


def stone_slab(name, x, y, length, angle, greased=False):
    return slab(name, x, y, length, angle, greased=greased, color=STONE)


def hoist(name, x, bottom, top, speed, dwell):
    # A hoist that waits at the foot of its shaft first, with a greased deck: a crate shoved at the top
    # stop slides off it onto the chute wherever the arrow strikes it, rather than tumbling in place.
    # Its deck is narrower than the crate, so no end of it sticks out to catch an arrow meant for the crate.
    doc = lift(name, x, bottom, top, speed, start_up=False, dwell=dwell)
    doc["overrides"] += [{"path": "./Deck", "component": "BoxShape", "fields": {"friction": DECK_FRICTION, "size": [0.8, 0.3]}},
                         {"path": "./Deck", "component": "SpriteVisual", "fields": {"size": [0.8, 0.3]}}]
    return doc


def level(comment, max_enemy, fewest, objs):
    return world_level(comment, max_enemy, fewest, BACKGROUND, objs)


levels = {
 "Level31": level(
     "A rest, and the quarry's first slab. One Grulk stands behind a tree's trunk, out of every straight line, under a "
     "crate the tree holds on a limb among its leaves; the other is in a room whose wall hides it from every straight "
     "line and whose roof turns away every bank off the ceiling. The catch: the trunk, and the room's way in is the slot "
     "under the roof, which a flat shot passes straight through. The discovery: leaves stop no arrow, and one into the "
     "crate tips it off the limb onto the first Grulk; the slab hanging in the room's far corner turns an arrow through "
     "the slot down onto the other.",
     2, 2, [
         *tree("Tree", 0.8, -2.3, [(1, -2.25, 16, 0.6), (-1, -2.1, 24, 0)]),
         box("Crate", 1.5, -1.85, density=4), grulk("Grulk", 2.15, on_floor(0.95)),
         rock("RoomWall", 3.6, -2.275, 0.5, 4.55), rock("RoomRoof", 5.5, 2.6, 4.3, 0.4), back_wall(STONE),
         stone_slab("Slope", 6.1, 1.7, 1.8, -32), grulk("Grulk2", 5.9, on_floor(0.95))]),
 "Level32": level(
     "A greased chute. A Grulk hides in a pit behind a fence, roofed against arrows; above it a stone chute runs down from a "
     "high shelf where a heavy crate stands. The catch: no arrow reaches the pit. The discovery: an arrow into the crate "
     "nudges it onto the chute, it slides down and drops into the pit. The Grulk in the open takes the other arrow.",
     2, 2, [
         grulk("Grulk", 0.8, on_floor(0.95)),
         shelf("Ledge", -0.6, 2.2, 1.4), box("Box", -0.6, 2.85, density=4),
         stone_slab("Chute", 2.0, 0.75, 3.9, -36, greased=True),
         rock("Fence", 3.3, -2.6, 0.5, 3.9), rock("Roof", 5.6, 1.6, 4.0, 0.4), back_wall(STONE),
         grulk("Grulk2", 4.9, on_floor(0.95))]),
 "Level33": level(
     "A periscope. A Grulk stands in a long stone tube high on the right, open only at its left end, where a slab leans over "
     "the opening; a second slab leans on the ground below it. The catch: every line from the bow into the tube hits its "
     "floor or its roof first. The discovery: a flat shot along the ground strikes the low slab, climbs to the high one and "
     "is turned along the tube. The Grulk on the perch takes the other arrow.",
     2, 2, [
         shelf("Perch", -2.0, 0.8, 1.0), grulk("Grulk", -2.0, 1.475),
         stone_slab("LowSlab", 1.0, -3.0, 1.4, 45), stone_slab("HighSlab", 1.0, 2.35, 1.3, 45),
         shelf("Nook", 4.45, 1.6, 5.3), rock("NookRoof", 3.65, 3.65, 6.9, 0.4), back_wall(STONE),
         grulk("Grulk2", 5.6, 2.275)]),
 "Level34": level(
     "A hatch. A Grulk sits in a low pit under a steel lid; a door button hangs face down under a beam above it, and a "
     "second Grulk stands on the beam. The catch: arrows bounce off the lid. The discovery: the button slides the lid "
     "aside, and an arrow banked off the ceiling dives into the pit; the Grulk on the beam wants a bank of its own, unless "
     "the diving arrow is banked to pass it first.",
     2, 2, [
         rock("Beam", 4.5, 2.6, 2.0, 0.4), button("Button1", 4.5, 2.2, 180, "Hatch"), grulk("Grulk", 4.9, 3.275),
         rock("PitLeft", 2.5, -3.925, 0.4, 1.25), rock("PitRight", 6.0, -3.925, 0.4, 1.25),
         {"template": "Door", "name": "Hatch", "position": [4.25, -3.1], "rotation": -90},
         grulk("Grulk2", 4.25, on_floor(0.95))]),
 "Level35": level(
     "A rest among the branches. Two Grulks are shut in a room with a powder barrel; a second barrel stands on a ledge "
     "outside, close enough to set the first one off, behind a tree. The catch: the tree's crown looks to hide the ledge. "
     "The discovery: arrows fly through leaves, and one into the ledge's barrel blows up both. The Grulk in the open takes "
     "the other arrow.",
     3, 2, [
         wall("Trunk", 1.0, -2.54, 0.6, 4.02, color="#b07a4a"),
         {"template": "Branch", "name": "Branch", "position": [1.2, -0.6], "rotation": 22},
         {"template": "Branch", "name": "Branch2", "position": [0.8, -0.6], "rotation": -14, "scale": [-1, 1]},
         grulk("Grulk", -2.2, on_floor(0.95)),
         shelf("Ledge", 3.3, 0.2, 1.2), barrel("Barrel", 3.3, 0.9),
         rock("Wall", 4.4, 0.0, 0.4, 9.1), rock("Roof", 5.85, -1.4, 2.9, 0.4),
         barrel("Barrel2", 5.0, on_floor(1.0)),
         grulk("Grulk2", 6.0, on_floor(0.95)), grulk("Grulk3", 6.7, on_floor(0.95))]),
 "Level36": level(
     "Thorns under a slab; auto-shoot is the easy way out. A Grulk stands in a thorn cage whose roof has a gap near its "
     "left end; a slab hangs above the cage's right side. The catch: arrows rebound from thorns, and the gap is out of every "
     "straight line and every ceiling bank. The discovery: an arrow into the slab is turned steeply down through the gap. "
     "Or take the auto-shoot offer and the homing missile flies through the thorns.",
     2, 2, [
         {"template": "AutoShootOffer", "name": "AutoShootOffer"},
         shelf("Perch", -1.5, 1.0, 1.0), grulk("Grulk", -1.5, 1.675),
         hedge("HedgeLeft", 2.6, -2.9, 0.3, 3.3), hedge("HedgeRoofLeft", 2.9, -1.4, 0.9, 0.3),
         hedge("HedgeRoofRight", 5.675, -1.4, 2.55, 0.3), hedge("HedgeRight", 6.8, -2.9, 0.3, 3.3),
         stone_slab("Slope", 5.2, 0.9, 1.6, -45),
         grulk("Grulk2", 3.4, on_floor(0.95))]),
 "Level37": level(
     "Two doors, in order. The Grulk waits behind a door in a wall that reaches the ceiling; that door's button is in an "
     "alcove in the wall, itself shut by a second door; the second door's button lies on the ground behind a curb. The "
     "catch: the curb hides the ground button from every straight line, and the alcove's button is shut away. The "
     "discovery: bank off the ceiling onto the ground button, shoot the alcove's button through its open door, then send a "
     "low arrow over the curb through the last doorway.",
     1, 3, [
         rock("Partition", 4.4, 1.6, 0.4, 6.3), {"template": "Door", "name": "DoorB", "position": [4.4, -3.05]},
         rock("AlcoveRoof", 3.35, 2.6, 2.5, 0.3), rock("AlcoveFloor", 3.35, -0.75, 2.5, 0.3),
         {"template": "Door", "name": "DoorA", "position": [2.25, 0.925]},
         button("ButtonB", 4.0, 0.9, 90, "DoorB"),
         rock("Curb", 1.3, -4.15, 0.3, 0.8), button("ButtonA", 2.7, -4.35, 0, "DoorA"),
         back_wall(STONE),
         grulk("Grulk", 5.9, on_floor(0.95))]),
 "Level38": level(
     "A quarry hoist. A crate rides a hoist up a walled shaft in the middle and stands a while at the top, level with "
     "the head of a greased chute that runs down into a fenced, roofed pit with a Grulk. The catch: no arrow reaches "
     "the pit, and while the crate rides the shaft its walls hide it. The discovery: the hoist brings the crate above "
     "the shaft's wall and waits there three seconds (the first time just as the countdown ends); an arrow into it "
     "then slides the heavy crate off the greased deck onto the chute, and it slides down into the pit. Miss the moment and the hoist takes it down and "
     "brings it back. The Grulk in the open takes the other arrow.",
     2, 2, [
         grulk("Grulk", -2.5, on_floor(0.95)),
         hoist("Hoist", 0.65, FLOOR_TOP + 0.15, HOIST_TOP, 2.0, dwell=3.0),
         box("Crate", 0.65, FLOOR_TOP + 0.3 + 0.45, density=DENSITY),
         rock("ShaftNear", -0.2, (FLOOR_TOP + HOIST_TOP - 0.55) / 2, 0.3, HOIST_TOP - 0.55 - FLOOR_TOP),
         rock("ShaftFar", 1.4, (FLOOR_TOP + HOIST_TOP + 0.1) / 2, 0.3, HOIST_TOP + 0.1 - FLOOR_TOP),
         stone_slab("Chute", 2.9, 0.75, 3.6, -36, greased=True),
         rock("Fence", 4.2, -2.6, 0.5, 3.9), rock("Roof", 5.9, 1.6, 3.4, 0.4), back_wall(STONE),
         grulk("Grulk2", 5.4, on_floor(0.95))]),
 "Level39": level(
     "A rest, and a one-shot trick meant as one: three Grulks stand on the limbs of three trees that step up in a line, "
     "and a slab lies on the ground before the first. Shot one at a time they take three arrows. The discovery: a flat "
     "arrow along the ground strikes the slab and climbs the line through all three, and through the leaves, which stop "
     "nothing; the trunks stand clear of the line, under the limbs.",
     3, 1, [
         stone_slab("Kicker", 1.3, -3.2, 1.2, 30),
         *tree("Tree", 3.3, -1.85, [(-1, -1.85, 18, 0.6)]), grulk("Grulk", 2.45, -1.45),
         *tree("Tree2", 4.1, -0.45, [(-1, -0.45, 18, 0.6)]), grulk("Grulk2", 3.25, -0.05),
         *tree("Tree3", 4.9, 0.95, [(-1, 0.95, 18, 0.6), (1, 1.05, 26, 0)]), grulk("Grulk3", 4.05, 1.35)]),
 "Level40": level(
     "The quarry's hardest: three steps in order. Two Grulks and a powder barrel are shut in a vault behind a wall "
     "from floor to ceiling; its door's button is at the end of a high stone tube, which every line from the bow and "
     "every bank off the ceiling meets wall first; a slab leans on the ground and another over the tube's mouth, as in "
     "the periscope. The discovery: a flat arrow climbs the two slabs and runs along the tube into the button; then a "
     "low arrow through the doorway strikes the barrel on the vault's shelf, whose blast takes both Grulks; the Grulk on "
     "the perch needs an arrow of its own, unless a long bank takes it on the way.",
     3, 2, [
         shelf("Perch", -1.8, 0.6, 1.0), grulk("Grulk", -1.8, 1.275),
         stone_slab("LowSlab", 1.0, -3.0, 1.4, 45), stone_slab("HighSlab", 1.0, 2.35, 1.3, 45),
         shelf("Tube", 2.425, 1.6, 1.95), rock("TubeRoof", 1.9, 3.65, 3.4, 0.4),
         rock("Partition", 3.6, 1.6, 0.4, 6.3), {"template": "Door", "name": "Door1", "position": [3.6, -3.05]},
         button("Button1", 3.2, 2.4, 90, "Door1"),
         rock("VaultShelf", 5.0, -2.3, 1.2, 0.3), barrel("Barrel", 5.0, -1.65), back_wall(STONE),
         grulk("Grulk2", 5.8, on_floor(0.95)), grulk("Grulk3", 6.6, on_floor(0.95))]),
}

if __name__ == "__main__":
    write_levels(levels)
