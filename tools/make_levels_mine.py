#!/usr/bin/env python3
"""Writes content/scenes/Level61.json to Level70.json: the mine, timbered galleries and ore seams deep under
the hills, lit by hanging lamps (art/background_mine.svg). Its new idea is machinery: ore carts that run to and
fro on rails carrying a barrel or Grulks, lift cages that ride up and down before a niche or a button, and a
cage gate and a sliding lid, timed with the doors and buttons, portals, slabs, thorns, roots, crates and barrels
of the worlds before. Moving parts carry nothing that a later arrow must find where it was: the solver counts
a moved Grulk, button or crate as a change of the level on every shot and cannot search such a level.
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


def cage(name, x, bottom, top, speed, height=2.4):
    """A lift cage seen side on: the lift's deck stood up as a tall barred side `height` high, which rides up
    and down between `bottom` and `top` (its middle), so whatever stands behind it shows only as it passes."""
    doc = lift(name, x, bottom, top, speed)
    side = {"size": [0.4, height], "restitution": 1, "friction": 0}
    doc["overrides"] += [{"path": "./Deck", "component": "BoxShape", "fields": side},
                         {"path": "./Deck", "component": "SpriteVisual", "fields": {"size": [0.4, height]}}]
    return doc


def level(comment, max_enemy, fewest, objs):
    doc = world_level(comment, max_enemy, fewest, BACKGROUND, objs)
    # No grass grows down here: the frame's floor is tinted to the gallery's trodden rock.
    floor = next(o for o in doc["objects"] if o.get("name") == "Floor")
    floor["components"][2]["fields"]["color"] = FLOOR
    return doc


levels = {
 "Level61": level(
     "A rest, and the mine's first machine: an ore cart. A cart hung from a rail carries a powder barrel to and fro "
     "high over the gallery; two Grulks sit on a ledge in a drift sealed by rock, and one stands in the open by the bow. The catch: "
     "the barrel is in plain sight all the time, but its blast reaches the drift only from the right half of the cart's run. "
     "The discovery: watch the cart and shoot the barrel as it nears the drift; the open Grulk takes the other arrow.",
     3, 2, [
         grulk("Grulk", -2.0, on_floor(0.95)),
         # The cart hangs from an overhead rail: a trestle under it would turn away every arrow from the bow.
         shelf("Rail", 1.1, 4.3, 6.0, 0.3),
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
     "A lift cage before a niche. A Grulk sits in a niche high on the far wall; a lift cage rides up and down in front "
     "of it; a second Grulk crouches behind a curb in the open. The catch: an arrow loosed while the cage is across "
     "the niche rebounds, and every rising line passes over the Grulk behind the curb. The discovery: loose as the cage rises clear of the "
     "niche, and bank off the ceiling to drop an arrow behind the curb.", 2, 2, [
         rock("Curb", -0.5, -4.05, 0.4, 1.0), grulk("Grulk", 0.4, on_floor(0.95)),
         # Stops the arrow that drops behind the curb from bouncing on up into the niche.
         rock("Buttress", 2.2, -2.5, 0.8, 2.0),
         rock("NicheFloor", 5.9, 0.4, 2.4, 0.3), rock("NicheRoof", 5.9, 2.7, 2.4, 0.3), back_wall(ROCK),
         cage("Cage", 4.3, -1.0, 3.6, 0.8), grulk("Grulk2", 5.3, 1.025)]),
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
         *cart("Cart", 4.5, 0.85, 3.2, 5.8, 0.5, width=2.4, riders=[cart_rider("Grulk", -0.75), cart_rider("Grulk2", 0.75)])]),
 "Level68": level(
     "Roots and thorns; auto-shoot is the easy way out. A Grulk stands on a ledge behind a curtain of roots; another "
     "is shut in a thorn cage under the ledge, whose only opening is a window in its side, and an ore slab juts "
     "from the cage's far corner. The catch: the roots look to stop every arrow at the ledge, and thorns turn away every arrow at "
     "the cage. The discovery: arrows fly through roots, and an arrow through the window strikes the slab and drops "
     "straight onto the caged Grulk. Or take the auto-shoot offer: the homing missile flies through thorns.", 2, 2, [
         {"template": "AutoShootOffer", "name": "AutoShootOffer"},
         shelf("Beam", 1.0, 3.7, 2.4, 0.3),
         {"template": "Branch", "name": "Roots", "position": [0.0, 3.55], "rotation": -80},
         {"template": "Branch", "name": "Roots2", "position": [1.0, 3.55], "rotation": -95},
         {"template": "Branch", "name": "Roots3", "position": [2.0, 3.55], "rotation": -105},
         # The ledge runs on as the cage's roof, so no bank off the ceiling dives into the window.
         shelf("Ledge", 3.1, 0.6, 2.4, 0.3), grulk("Grulk", 2.7, 1.225),
         hedge("CageLeft", 4.2, -3.025, 0.3, 3.05), hedge("CageRoof", 5.8, 0.6, 2.6, 0.3),
         rock_slab("Seam", 6.55, -0.3, 1.6, -35), back_wall(ROCK),
         grulk("Grulk2", 6.55, on_floor(0.95))]),
 "Level69": level(
     "A lift cage before a button. Two Grulks sit in a room over a powder magazine shut by a door; the door's button "
     "is on the magazine's wall, and a lift cage rides slowly up and down before it. The catch: an arrow loosed at "
     "once rebounds from the cage, nothing reaches the Grulks' room, and the door turns away every arrow at the "
     "barrel. The discovery: wait for the cage to rise clear, or bank off the ceiling over it, "
     "and strike the button; the door lifts, and a low arrow "
     "under the cage sets off the barrel, whose blast reaches up through the floor to both Grulks.", 2, 2, [
         cage("Cage", 1.6, -1.8, 2.4, 0.4),
         {"template": "Door", "name": "Door1", "position": [4.0, -3.05]}, rock("MagazineWall", 4.0, 1.6, 0.4, 6.3),
         button("Button1", 3.6, 1.0, 90, "Door1"),
         rock("MagazineRoof", 5.65, -0.85, 3.1, 0.3), back_wall(ROCK),
         barrel("Barrel", 5.2), grulk("Grulk", 5.0, -0.225), grulk("Grulk2", 6.3, -0.225)]),
 "Level70": level(
     "The mine's hardest: a sliding lid, a door, a barrel and thorns, in order. The door of a powder magazine has its "
     "button at the bottom of a pit, under a lid that slides to and fro; two Grulks crouch behind a thorn hedge in "
     "the magazine, out of every arrow's way; a third stands on a ledge in the open. The discovery: dive off the "
     "ceiling into the pit as the lid clears the button, and the door lifts; an arrow over the pit through the "
     "doorway sets off the barrel on its shelf, whose blast reaches over the thorns to both Grulks; the ledge's Grulk takes the last arrow, or the dive "
     "passes through it on its way down.",
     3, 2, [
         rock("PitLeft", 0.8, -3.875, 0.4, 1.35), rock("PitRight", 3.2, -3.875, 0.4, 1.35),
         button("Button1", 2.0, FLOOR_TOP + 0.2, 0, "Door1"),
         shutter("Lid", 1.5, -3.0, 3.8, 0.6, length=1.2, vertical=False),
         rock("MagazineWall", 4.2, 1.6, 0.4, 6.3), {"template": "Door", "name": "Door1", "position": [4.2, -3.05]}, back_wall(ROCK),
         shelf("BarrelShelf", 4.9, -2.9, 0.9, 0.4), barrel("Barrel", 4.9, -2.2), hedge("Hedge", 5.5, -2.025, 0.3, 5.05),
         grulk("Grulk2", 6.05, on_floor(0.95)), grulk("Grulk3", 6.7, on_floor(0.95)),
         shelf("Ledge", -1.6, 0.925, 1.2), grulk("Grulk", -1.6, 1.6)]),
}

# The layout leaves Level62's backdrop where the scene puts it on every screen but 4:3, so its own
# backdrop is drawn large enough to fill the widest screen.
next(o for o in levels["Level62"]["objects"] if o.get("name") == "LevelBackground")["scale"] = [2.6, 2.6]

if __name__ == "__main__":
    write_levels(levels)
