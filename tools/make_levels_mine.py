#!/usr/bin/env python3
"""Writes content/scenes/Level61.json to Level70.json: the mine, timbered galleries and ore seams deep under
the hills, lit by hanging lamps (art/background_mine.svg). Its new idea is machinery: ore carts that run to and
fro on rails carrying barrels and Grulks, lifts that carry crates up the shafts, and cage gates that slide
across the galleries, timed with the doors and buttons, portals, slabs and thorns of the worlds before.
Each level's comment says what it asks of the player: the catch (what looks in the way of the obvious shot)
and the discovery that gets round it, and how many arrows earn three stars.
Run it again after changing a layout; `quivorn solve --scene LevelN --all-screens` proves a level."""
from levelkit import (FLOOR_TOP, wall, grulk, on_floor, shelf, barrel, box, lift, button, portal, hedge, slab,
                      back_wall, shutter, cart, cart_rider, boardwalk, world_level, write_levels)

BACKGROUND = "art/background_mine.svg"
ROCK = "#8f8478"  # the mine's dark rock tint on the steel wall picture
FLOOR = "#a08c78"


def rock(name, x, y, w, h):
    return wall(name, x, y, w, h, color=ROCK)


def rock_slab(name, x, y, length, angle, greased=False):
    return slab(name, x, y, length, angle, greased=greased, color=ROCK)


def level(comment, max_enemy, fewest, objs):
    doc = world_level(comment, max_enemy, fewest, BACKGROUND, objs)
    # No grass grows down here: the frame's floor is tinted to the gallery's trodden rock.
    floor = next(o for o in doc["objects"] if o.get("name") == "Floor")
    floor["components"][2]["fields"]["color"] = FLOOR
    return doc


levels = {
 "Level61": level(
     "A rest, and the mine's first machine: an ore cart. A cart carries a powder barrel to and fro along a high "
     "trestle; two Grulks sit on a ledge in a drift sealed by rock, and one stands in the open by the bow. The catch: "
     "the barrel is in plain sight all the time, but its blast reaches the drift only from the trestle's right half. "
     "The discovery: watch the cart and shoot the barrel as it nears the drift; the open Grulk takes the other arrow.",
     3, 2, [
         grulk("Grulk", -2.0, on_floor(0.95)),
         shelf("Trestle", 1.1, 2.05, 6.0, 0.3),
         *cart("Cart", 1.0, 2.4, -1.0, 3.2, 0.8, riders=[cart_rider("Barrel", 0.0, "Barrel")]),
         rock("DriftWall", 4.5, 0.1, 0.4, 9.3), back_wall(ROCK),
         shelf("DriftLedge", 6.0, 0.55, 2.4), grulk("Grulk2", 5.5, 1.225), grulk("Grulk3", 6.5, 1.225)]),
 "Level62": level(
     "A cage gate before a button. Two Grulks are shut in a low stope behind a door; the door's button is high on the "
     "far wall, and a cage gate slides up and down across the way to it. The catch: the door turns away every arrow, "
     "and an arrow loosed while the gate is across the button's line rebounds. The discovery: loose as the gate clears "
     "the line, the button lifts the door, and a low shot takes both Grulks.", 2, 2, [
         rock("StopeWall", 2.2, -0.925, 0.4, 1.25), {"template": "Door", "name": "Door1", "position": [2.2, -3.05]},
         rock("StopeRoof", 4.75, -0.45, 5.1, 0.3), back_wall(ROCK),
         button("Button1", 6.9, 3.4, 90, "Door1"),
         shutter("Gate", 4.5, 1.9, 2.8, 0.8, length=1.6),
         grulk("Grulk", 4.5, on_floor(0.95)), grulk("Grulk2", 6.2, on_floor(0.95))]),
 "Level63": level(
     "An ore slab turns the arrow down into a portal; auto-shoot is the easy way out. Two Grulks are shut in a stope "
     "walled with thorns; the portal that leads into it stands in a niche below, behind a rock wall, under the stope's "
     "thorny floor. The catch: every straight line to the portal meets the rock, and thorns turn away every other "
     "arrow. The discovery: an arrow through the window above the rock strikes the slab in the niche's corner and drops "
     "into the portal, whose exit runs along the stope through both Grulks. Or take the auto-shoot offer: the homing "
     "missile flies through thorns. The Grulk in the open takes the other arrow.", 3, 2, [
         {"template": "AutoShootOffer", "name": "AutoShootOffer"},
         grulk("Grulk", 0.0, on_floor(0.95)),
         hedge("StopeFloor", 4.9, 0.6, 4.8, 0.3), hedge("StopeRoof", 4.9, 3.4, 4.8, 0.3), hedge("StopeWall", 2.65, 2.0, 0.3, 2.5),
         *portal("Portal1", 6.55, -3.85, "Exit1", 3.3, 1.3, 0),
         rock("NicheWall", 4.2, -3.025, 0.4, 3.05), rock_slab("Seam", 6.55, -0.3, 1.6, -35), back_wall(ROCK),
         grulk("Grulk2", 4.4, 1.225), grulk("Grulk3", 5.8, 1.225)]),
 "Level64": level(
     "A rest among the roots. A Grulk crouches at the bottom of a winze, a narrow shaft that no arrow can dive into; "
     "a crate stands on a greased lip at the winze's mouth, half hidden by roots hanging from a beam. The catch: the "
     "roots look to shield the crate, and no line reaches the bottom of the winze. The discovery: arrows fly through "
     "roots, and the crate they knock off the lip drops down the winze onto the Grulk. The Grulk in the open takes "
     "the other arrow.", 2, 2, [
         grulk("Grulk", 0.0, on_floor(0.95)),
         # Timbered, so a crate that strikes the lining drops instead of bouncing back out.
         shelf("WinzeLeft", 2.2, -2.275, 0.4, 4.55), shelf("WinzeRight", 4.2, -1.775, 0.4, 5.55),
         shelf("Lip", 1.1, -0.2, 1.8, 0.4, friction=0), box("Crate", 1.45, 0.45, density=4),
         shelf("Beam", 1.2, 3.7, 2.6, 0.3),
         {"template": "Branch", "name": "Roots", "position": [0.4, 3.55], "rotation": -70},
         {"template": "Branch", "name": "Roots2", "position": [2.0, 3.55], "rotation": -110},
         grulk("Grulk2", 3.2, on_floor(0.95))]),
 "Level65": level(
     "A skip lift onto a button. Two Grulks wait in a chamber behind a door; the door's button lies at the bottom of a "
     "pit under a roofed gallery, where no arrow can turn down to it; a lift carries a crate up and down its shaft "
     "beside the gallery, past a window. The catch: an arrow through the window finds the crate too low, or the empty "
     "shaft, most of the time. The discovery: as the lift brings the crate above the gallery's floor, an arrow "
     "through the window shoves it along the greased gallery into the pit onto the button; the door lifts, and an "
     "arrow through the window and the doorway takes both Grulks.", 2, 2, [
         rock("ShaftLow", 0.4, -3.0, 0.4, 3.1), rock("ShaftHigh", 0.4, 2.575, 0.4, 4.35),
         lift("Lift", 1.6, FLOOR_TOP + 0.15, -0.95, 0.6), box("Crate", 1.6, FLOOR_TOP + 0.3 + 0.45, density=2),
         rock("Bench", 3.9, -3.225, 2.6, 2.65), shelf("Gallery", 3.9, -1.7, 2.6, 0.4, friction=0),
         rock("PitWall", 5.0, -3.025, 0.4, 3.05), boardwalk("PitFloor", 5.2, 7.1),
         button("Button1", 6.7, FLOOR_TOP + 0.25, 0, "Door1"),
         rock("GalleryRoof", 4.85, 0.55, 4.5, 0.3), back_wall(ROCK),
         {"template": "Door", "name": "Door1", "position": [3.0, 2.2]}, rock("ChamberWall", 3.0, 4.225, 0.4, 1.05),
         shelf("Shelf", 5.3, 1.8, 2.4), grulk("Grulk", 4.6, 2.475), grulk("Grulk2", 5.8, 2.475)]),
 "Level66": level(
     "A powder chain moves the crate. Two Grulks are shut in a store behind a door by the bow; the door's button lies "
     "at the bottom of a slot by the far wall, out of every arrow's reach; a crate waits on a greased rail at the slot's "
     "mouth beside a barrel, both under a hood. The catch: nothing reaches the barrel under the hood, and the door "
     "turns away every arrow. The discovery: the barrel on the open ledge sets off the hooded one, whose blast shoves "
     "the crate into the slot onto the button; then a low arrow through the doorway takes both Grulks.", 2, 2, [
         {"template": "Door", "name": "Door1", "position": [-1.9, -3.05]}, rock("StoreWall", -1.9, -1.225, 0.4, 0.65),
         rock("StoreRoof", -0.25, -0.75, 3.7, 0.3), rock("StoreRight", 1.4, -2.725, 0.4, 3.65),
         grulk("Grulk", -0.8, on_floor(0.95)), grulk("Grulk2", 0.5, on_floor(0.95)),
         shelf("Ledge", 2.0, 1.85, 1.2), barrel("Barrel", 2.0, 2.55),
         rock("Pillar", 4.85, -2.575, 2.5, 3.95), shelf("Rail", 4.85, -0.4, 2.5, 0.4, friction=0),
         rock("NicheWall", 3.5, 0.525, 0.3, 1.55), rock("Hood", 4.85, 1.3, 2.9, 0.3), back_wall(ROCK),
         barrel("Barrel2", 4.4, 0.3), box("Crate", 5.4, 0.25),
         boardwalk("SlotFloor", 6.1, 7.1), button("Button1", 6.6, FLOOR_TOP + 0.25, 0, "Door1")]),
 "Level67": level(
     "A portal over the haulage way. Two Grulks ride an ore cart to and fro in a sealed haulage way; a portal stands "
     "on the floor in a pocket behind a curb, and its exit hangs under the haulage way's roof, pointing straight "
     "down. The catch: no arrow reaches the haulage way, and a straight shot at the portal meets the curb. The "
     "discovery: bank off the ceiling into the portal, and loose as a rider nears the drop: the arrow falls on it. "
     "Each rider takes its own timed arrow.", 2, 2, [
         rock("Curb", 1.2, -3.3, 0.4, 2.5), *portal("Portal1", 2.5, -3.85, "Exit1", 4.5, 2.5, -90),
         rock("HaulFloor", 4.35, 0.5, 5.5, 0.3), rock("HaulRoof", 4.35, 3.0, 5.5, 0.3), rock("HaulEnd", 1.75, 1.75, 0.3, 2.8),
         back_wall(ROCK),
         *cart("Cart", 4.5, 0.85, 3.2, 5.8, 0.9, width=2.4, riders=[cart_rider("Grulk", -0.7), cart_rider("Grulk2", 0.7)])]),
 "Level68": level(
     "Roots and thorns; auto-shoot is the easy way out. A Grulk stands on a ledge behind a curtain of roots; two more "
     "are shut in a thorn cage on the floor, whose roof has a gap at its left end, and an ore slab juts from the rock "
     "high above the cage. The catch: the roots look to stop every arrow at the ledge, and thorns turn away every "
     "arrow at the cage. The discovery: arrows fly through roots, and an arrow into the slab's underside is turned "
     "steeply down through the gap onto both caged Grulks. Or take the auto-shoot offer: the homing missile flies "
     "through thorns.", 3, 2, [
         {"template": "AutoShootOffer", "name": "AutoShootOffer"},
         shelf("Beam", 1.0, 3.7, 2.4, 0.3),
         {"template": "Branch", "name": "Roots", "position": [0.0, 3.55], "rotation": -80},
         {"template": "Branch", "name": "Roots2", "position": [1.0, 3.55], "rotation": -95},
         {"template": "Branch", "name": "Roots3", "position": [2.0, 3.55], "rotation": -105},
         shelf("Ledge", 2.6, 0.3, 0.9), grulk("Grulk", 2.6, 0.975),
         hedge("CageLeft", 3.6, -2.725, 0.3, 3.65), hedge("CageRoof", 5.85, -0.9, 2.5, 0.3),
         rock_slab("Seam", 5.6, 2.7, 1.8, -42), back_wall(ROCK),
         grulk("Grulk2", 4.6, on_floor(0.95)), grulk("Grulk3", 6.0, on_floor(0.95))]),
 "Level69": level(
     "A lift called to a button. Two Grulks are shut in a stope behind a door; the door's button hangs face down at "
     "the top of a lift shaft, which no arrow can climb; a crate stands on a greased bench at the shaft's side "
     "opening. The catch: shoved while the lift's deck is above the bench, the crate falls under it down the well. "
     "The discovery: wait until the deck is low, below the bench, and shove the crate onto it; the lift carries it up against the "
     "button, the door lifts, and a low arrow takes both Grulks.", 2, 2, [
         {"template": "Door", "name": "Door1", "position": [1.8, -3.05]}, rock("StopeWall", 1.8, -1.325, 0.4, 0.45),
         rock("StopeRoof", 3.05, -1.25, 2.9, 0.3),
         grulk("Grulk", 2.8, on_floor(0.95)), grulk("Grulk2", 3.9, on_floor(0.95)),
         shelf("Bench", 3.4, -0.9, 1.6, 0.4, friction=0), box("Crate", 3.2, -0.25, density=4),
         rock("ShaftLeftLow", 4.3, -2.9, 0.4, 3.3), rock("ShaftLeftHigh", 4.3, 2.575, 0.4, 4.35),
         rock("ShaftCap", 5.7, 3.2, 2.4, 0.4), back_wall(ROCK),
         lift("Lift", 5.5, -2.0, 1.75, 0.7), button("Button1", 5.5, 2.8, 180, "Door1")]),
 "Level70": level(
     "The mine's hardest: a sliding lid, a door, a barrel and thorns, in order. The door of a powder magazine has its "
     "button at the bottom of a pit, under a lid that slides to and fro; two Grulks crouch behind a thorn hedge in "
     "the magazine, out of every arrow's way; a third stands on a ledge in the open. The discovery: dive off the "
     "ceiling into the pit as the lid clears the button, and the door lifts; a low arrow through the doorway sets "
     "off the barrel, whose blast reaches over the thorns to both Grulks; the ledge's Grulk takes the last arrow.",
     3, 3, [
         rock("PitLeft", -1.4, -3.875, 0.4, 1.35), rock("PitRight", 0.6, -3.875, 0.4, 1.35),
         button("Button1", -0.4, FLOOR_TOP + 0.2, 0, "Door1"),
         shutter("Lid", -0.4, -3.0, 3.2, 0.8, length=1.4, vertical=False),
         rock("MagazineWall", 2.4, 1.6, 0.4, 6.3), {"template": "Door", "name": "Door1", "position": [2.4, -3.05]}, back_wall(ROCK),
         barrel("Barrel", 3.6), hedge("Hedge", 5.0, -2.025, 0.3, 5.05),
         grulk("Grulk2", 5.9, on_floor(0.95)), grulk("Grulk3", 6.7, on_floor(0.95)),
         shelf("Ledge", 1.0, 0.925, 1.2), grulk("Grulk", 1.0, 1.6)]),
}

if __name__ == "__main__":
    write_levels(levels)
