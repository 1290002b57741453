#!/usr/bin/env python3
"""Writes content/scenes/Level51.json to Level60.json: the glacier, pale blue ice cliffs, a frozen fall and
icicles under a winter sky (art/background_glacier.svg), walls tinted ice. Its own idea is the ice itself:
greased ledges and chutes on which a crate, once nudged, slides the whole way, past whatever stands on
its path. It opens with a rest, then puts the ice with every idea of the worlds before: banks off
several walls, barrel chains that shove crates onto buttons, lifts and doors timed together, portals
reached by banks, branches and thorns that shape the way, auto-shoot as the easy way out.
Each level's comment says what it asks of the player: the catch (what looks in the way of the obvious
shot) and the discovery that gets round it, and how many arrows earn three stars.
Run it again after changing a layout; `quivorn solve --scene LevelN --all-screens` proves a level."""
import math

from levelkit import (wall, grulk, on_floor, shelf, barrel, box, button, portal, hedge, slab,
                      lift, shutter, tree, world_level, write_levels)

BACKGROUND = "art/background_glacier.svg"
ICE = "#a9d9fb"  # the glacier's ice tint on the steel wall picture
GLARE = {"restitution": 0, "friction": 0}
GLARE_ICE = "#dff4ff"  # paler: the ledges and chutes a crate slides on


def rock(name, x, y, w, h):
    # The glacier's walls are ice too: a crate thrown against one drops instead of bouncing back
    # across the level (arrows still rebound, they bring their own bounce).
    return wall(name, x, y, w, h, color=ICE, shape_fields=GLARE)


def ice(name, x, y, w, h=0.4):
    # Glare ice, paler than the walls so the player reads it as the thing a crate slides on: nudged,
    # a crate keeps going until it runs out of ledge.
    return wall(name, x, y, w, h, color=GLARE_ICE, shape_fields=GLARE)


def ice_slab(name, x, y, length, angle):
    return slab(name, x, y, length, angle, greased=True, color=GLARE_ICE)


def rock_slab(name, x, y, length, angle):
    return slab(name, x, y, length, angle, greased=True, color=ICE)


def on_slope(x0, y0, angle, t, lift):
    """The point `t` along a slab's top face from (x0, y0) at `angle` degrees, `lift` off the face."""
    a = math.radians(angle)
    return (round(x0 + t * math.cos(a) - lift * math.sin(a), 3), round(y0 + t * math.sin(a) + lift * math.cos(a), 3))


def glacier_wall():
    # The back wall at a 4:3 screen's edge (see levelkit.back_wall), ice like the rest: a crate flung
    # into it drops at its foot.
    return rock("Back", 7.3, -0.5, 0.4, 8.0)


def thorns(name, x, y, length, angle):
    doc = hedge(name, x, y, length, 0.3)
    doc["rotation"] = angle
    return doc


def ferry(name, x, y, stop_x, button_name, bx, by, rotation, rider):
    """An ice floe (a carrier deck: whatever stands on it rides along) at (x, y) with `rider` on it, and
    the button that sends it to (stop_x, y): the button's door is the floe itself."""
    return [{"template": "Platform", "name": name, "position": [x, y]},
            {"name": name + "Stop", "position": [stop_x, y]}, rider,
            {"template": "Button", "name": button_name, "position": [bx, by], "rotation": rotation, "overrides": [
                {"path": ".", "component": "ButtonDoor", "fields": {
                    "door": "/" + name, "doorcurrentPosition": "/" + name + "Stop", "doorEndPosition": "/" + name + "Stop"}}]}]


def raised_lift(name, x, bottom, top, button_name, bx, by):
    """A lift that stays at the foot of its shaft until its button, facing down at (bx, by), sends its deck
    (and whatever rides it) up to the top stop once."""
    doc = lift(name, x, bottom, top, 0)
    return [doc, {"template": "Button", "name": button_name, "position": [bx, by], "rotation": 180, "overrides": [
        {"path": ".", "component": "ButtonDoor", "fields": {
            "door": "/" + name + "/Deck", "doorcurrentPosition": "/" + name + "/Stop", "doorEndPosition": "/" + name + "/Stop"}}]}]


def level(comment, max_enemy, fewest, objs):
    return world_level(comment, max_enemy, fewest, BACKGROUND, objs)


levels = {
 "Level51": level(
     "A rest, and the glacier's ice. One Grulk stands in the open; the other waits at the foot of the back wall "
     "under the end of a long ledge of ice, walled off on the bow's side, where no arrow can dive steeply "
     "enough to reach it. The catch: no line from the bow, and no bank off the ceiling, gets under the ledge. "
     "The discovery: the ledge is glare ice; one arrow into the crate at its near end sends it skating the "
     "whole length and over the end onto the Grulk below.", 2, 2, [
         grulk("Grulk", -1.2, on_floor(0.95)),
         rock("Fence", 3.3, -1.775, 0.4, 5.55), ice("Ledge", 3.6, 1.2, 4.6), glacier_wall(),
         box("Crate", 1.5, 1.85, density=3),
         grulk("Grulk2", 6.5, on_floor(0.95))]),
 "Level52": level(
     "The long slide. Three Grulks stand in a tunnel of ice that runs down the middle of the level, roofed "
     "against every arrow and open only at its ends; a crate waits on a ledge at its top. A fourth Grulk sits "
     "in a tree. The catch: no arrow gets into the tunnel, and the tree's crown looks to hide its Grulk. "
     "The discovery: nudge the crate off its ledge and the chute carries it the whole way down the tunnel "
     "through all three; arrows fly through leaves, so the fourth takes a plain shot.", 4, 2, [
         *tree("Tree", -0.6, -1.25, [(1, -1.2, 24, 1.0), (-1, -1.2, 20, 0)]), grulk("Grulk", 0.15, -0.775),
         ice("Top", -1.55, 2.57, 1.3), box("Crate", -1.95, 3.22, density=4),
         ice_slab("Chute", 2.0, 0.6, 7.2, -33.69), rock_slab("TunnelRoof", 3.69, 1.51, 5.4, -33.69),
         grulk("Grulk2", *on_slope(-1.0, 2.6, -33.69, 3.0, 0.72)), grulk("Grulk3", *on_slope(-1.0, 2.6, -33.69, 4.5, 0.72)),
         grulk("Grulk4", *on_slope(-1.0, 2.6, -33.69, 6.0, 0.72)), glacier_wall()]),
 "Level53": level(
     "A barrel chain frees a crate onto a button. The Grulk stands on a step behind a door; the door's button "
     "lies on the ground behind a drift, under the low end of a sloping ice ledge; at the ledge's high end a crate "
     "stands on the level ice beside a powder barrel in an alcove, and a second barrel stands on the alcove's roof. The catch: no arrow "
     "reaches the button or the alcove. The discovery: the roof's barrel sets off the one inside, whose blast "
     "nudges the crate over the brink: it slides down the ice, off the end and onto the button; then a low arrow over the drift "
     "and through the doorway.", 1, 2, [
         ice("Shelf", -0.2, 0.25, 1.6), ice_slab("Slope", 2.3, 0.011, 3.43, -8),
         rock("AlcoveBack", -1.2, 1.05, 0.4, 1.9), rock("AlcoveRoof", -0.1, 1.9, 2.6, 0.4),
         barrel("Barrel", 0.0, 2.6), barrel("Barrel2", -0.6, 0.95), box("Crate", 0.3, 0.9),
         rock("Drift", 3.4, -3.925, 0.4, 1.25), button("Button1", 4.65, -4.35, 0, "Door1"),
         rock("Wall", 5.5, 2.1, 0.4, 5.3), {"template": "Door", "name": "Door1", "position": [5.5, -2.05]},
         rock("Sill", 5.5, -4.05, 0.4, 1.0), glacier_wall(), shelf("Step", 6.4, -3.0, 1.0, 0.3), grulk("Grulk", 6.4, -2.325)]),
 "Level54": level(
     "A portal reached off the ceiling, into a thorn den; auto-shoot is the easy way out. A Grulk is shut in a den "
     "of thorns on the right; a portal stands high on an ice sill behind a screen, and its exit is inside the den. "
     "Another Grulk stands in the open by the den. The catch: the sill and the screen hide the portal "
     "from every straight line, and thorns turn away every arrow. The "
     "discovery: an arrow banked off the ceiling just over the screen drops onto the portal, whose exit sends it "
     "down on the den's Grulk; the Grulk in the open takes a plain shot. Or take the auto-shoot offer and the homing missile "
     "flies through the thorns.", 2, 2, [
         {"template": "AutoShootOffer", "name": "AutoShootOffer"},
         grulk("Grulk", 2.0, on_floor(0.95)),
         rock("Screen", -0.1, 2.225, 0.4, 1.95), ice("Sill", 0.6, 1.4, 1.2), *portal("Portal1", 0.6, 2.3, "Exit1", 4.6, -1.0, -70),
         hedge("DenLeft", 3.6, -2.05, 0.3, 5.0), hedge("DenRoof", 5.35, 0.45, 3.8, 0.3), glacier_wall(),
         grulk("Grulk2", 5.8, on_floor(0.95))]),
 "Level55": level(
     "A lift and a door timed together. The Grulk waits at the foot of the back wall in a shaft behind a door, "
     "where a lift runs up and down; the door's button is at the far end of a low tunnel along the ground, and a "
     "crate stands in the tunnel's mouth. The catch: the crate stops up the tunnel, and with the door open, every "
     "arrow through the doorway still flies over the Grulk. The discovery: the ground is glare ice, so a flat "
     "arrow into the crate sends it skating down the tunnel into the button; then shoot up through the doorway "
     "under the lift, whose deck turns the arrow down onto the Grulk: its height when the arrow arrives picks "
     "the aim.", 1, 2, [
         box("Crate", -0.1, on_floor(0.9), density=2), rock("TunnelRoof", 2.1, -3.35, 3.8, 0.4),
         button("Button1", 3.8, -4.1, 90, "Door1"),
         rock("WallLow", 4.2, -3.775, 0.4, 1.55), {"template": "Door", "name": "Door1", "position": [4.2, -1.5]},
         rock("WallHigh", 4.2, 2.375, 0.4, 4.75), glacier_wall(),
         lift("Hoist", 5.4, -2.6, 0.6, 0.6),
         grulk("Grulk", 6.78, on_floor(0.95))]),
 "Level56": level(
     "Thorns that shape the path; auto-shoot is the easy way out. A Grulk waits at the foot of a long thorn "
     "corridor that slants down from the middle of the level to the back wall; a tree's branches hang over the "
     "corridor's mouth and an ice floe slides to and fro across it. The catch: thorns turn away every arrow "
     "that meets them, and the branches and the floe look to close the way. The discovery: an arrow banked "
     "off the ceiling comes down the corridor's slant; arrows fly through leaves, and the floe leaves the mouth "
     "open most of the time. The Grulk in the open takes the other arrow. Or take the auto-shoot offer and the "
     "homing missile flies through the thorns.", 2, 2, [
         {"template": "AutoShootOffer", "name": "AutoShootOffer"},
         grulk("Grulk", -0.5, on_floor(0.95)),
         *tree("Tree", 1.2, 1.0, [(1, 1.0, 32, 0), (-1, 1.0, 18, 0)]),
         shutter("Floe", 2.3, 2.3, 3.0, 1.0, length=1.2, vertical=False),
         thorns("CorridorLow", 3.76, -1.56, 5.3, -55.4), thorns("CorridorHigh", 5.24, -0.54, 5.3, -55.4),
         hedge("Foot", 5.15, -4.0, 0.3, 1.1), glacier_wall(),
         grulk("Grulk2", 6.3, on_floor(0.95))]),
 "Level57": level(
     "An ice floe ferries a crate into a barrel. Two Grulks are shut in a vault high on the right; a powder "
     "barrel stands at the end of a roofed ice channel outside it, and a heavy crate waits on a floe at the "
     "channel's other end. The floe's button hangs under the channel behind a curtain of ice. The catch: no "
     "arrow reaches the barrel, and the crate is too heavy to shove that far. The discovery: bounce an arrow off "
     "the floor up under the curtain onto the button, and the floe carries the crate down the channel into the barrel, whose "
     "blast takes both Grulks. The Grulk on the ground takes the other arrow.", 3, 2, [
         rock("ChannelFloor", 1.6, 1.0, 7.2, 0.4), rock("ChannelRoof", 2.25, 3.2, 6.3, 0.4),
         *ferry("Floe", -1.0, 1.4, 3.3, "Button1", 3.0, 0.6, 180, box("Crate", -0.4, 2.05, density=4)),
         rock("Curtain", 1.0, -0.025, 0.4, 1.65),
         rock("Bracket", 4.6, 1.71, 0.8, 0.2), barrel("Barrel", 4.6, 2.31),
         rock("VaultWall", 5.4, 2.3, 0.4, 4.9), rock("VaultFloor", 6.25, 0.0, 1.7, 0.4), glacier_wall(),
         grulk("Grulk", 5.95, 0.675), grulk("Grulk2", 6.65, 0.675),
         grulk("Grulk3", 3.0, on_floor(0.95))]),
 "Level58": level(
     "A rest: a slab into a portal. A Grulk is shut in a cave of ice on the right; the portal that leads into it "
     "lies on the ground in a nook, walled on the bow's side and roofed, open only by a slot beside the cave. A "
     "slab hangs under the ceiling. The catch: no straight line or ceiling bank reaches into the nook. The "
     "discovery: the slab turns a rising arrow steeply down through the slot, and the portal's exit drops it on "
     "the cave's Grulk. The Grulk in the open takes the other arrow.", 2, 2, [
         grulk("Grulk", -1.5, on_floor(0.95)),
         rock_slab("Mirror", 2.6, 3.5, 1.6, -19),
         rock("NookWall", 1.8, -3.425, 0.4, 2.25), rock("NookRoof", 2.3, -2.15, 1.4, 0.3),
         *portal("Portal1", 2.6, -3.85, "Exit1", 5.2, 1.0, -80),
         rock("CaveWall", 4.0, 0.1, 0.4, 9.3), glacier_wall(),
         grulk("Grulk2", 6.0, on_floor(0.95))]),
 "Level59": level(
     "The long slide, with a lift to start it. A crate waits on a lift at the foot of a shaft on the left; a button "
     "under a beam sends the lift up, level with an ice ledge that runs into a roofed chute, where two Grulks stand, "
     "and on along an ice run to a door button at its end. That button opens the hatch of a pit where a third Grulk "
     "hides. The catch: nothing reaches the Grulks in the chute, the run's button or the pit, and the crate sits far "
     "below the ledge. The discovery: strike the beam's button and the lift carries the crate up; shove it onto the "
     "ledge and it slides the whole way, through both Grulks and into the run's button; then dive an arrow off the "
     "ceiling through the open hatch. A sharp eye saves the lift: a bank off the ceiling that drops exactly into the "
     "chute's mouth runs down it like the crate.", 3, 2, [
         *raised_lift("Hoist", -2.2, -1.7, 1.6, "LiftButton", 1.5, 3.6), box("Crate", -2.2, -1.1, density=4),
         rock("Beam", 1.5, 3.95, 1.2, 0.3),
         ice("Ledge", -0.55, 1.55, 1.1), ice_slab("Chute", 2.0, 0.225, 4.8, -33.5),
         rock_slab("ChuteRoof", 2.94, 1.65, 3.6, -33.5),
         grulk("Grulk", *on_slope(0.0, 1.55, -33.5, 1.8, 0.72)), grulk("Grulk2", *on_slope(0.0, 1.55, -33.5, 3.4, 0.72)),
         ice("Run", 4.9, -1.3, 1.8), rock("RunRoof", 5.2, 0.3, 2.4, 0.3), button("Button1", 6.0, -0.7, 90, "Hatch"),
         rock("RunEnd", 6.35, -0.7, 0.3, 1.6),
         rock("PitLeft", 0.35, -3.925, 0.3, 1.25), rock("PitRight", 3.15, -3.925, 0.3, 1.25),
         {"template": "Door", "name": "Hatch", "position": [1.75, -3.15], "rotation": -90},
         grulk("Grulk3", 1.75, on_floor(0.95)), glacier_wall()]),
 "Level60": level(
     "The glacier's hardest: a shutter, a portal, a gate, a floe and a barrel, in order. Two Grulks are shut in a "
     "vault under an ice channel where a heavy crate waits on a floe; a barrel stands at the channel's far end. "
     "The floe's button is behind a gate; the gate's button is in a sealed room high on the right, where a "
     "portal's exit points; the portal hangs behind a sliding shutter. The catch: nothing reaches the vault, the "
     "barrel or either button. The discovery: loose as the shutter clears the portal (or bank into it off the "
     "room's wall), so its exit strikes the gate's button; then shoot through the open gate (straight, or off "
     "the floor) onto the floe's button, and the floe carries the crate into the barrel, whose blast takes the vault.", 2, 2, [
         shutter("Shutter", -1.6, 2.6, 3.0, 0.45, length=1.0), *portal("Portal1", -0.6, 2.6, "Exit1", 3.5, 2.5, 0),
         rock("RoomWall", 2.8, 2.875, 0.4, 3.75), rock("RoomFloor", 4.95, 0.9, 4.3, 0.3),
         button("Button1", 6.9, 2.5, 90, "Gate"),
         {"template": "Door", "name": "Gate", "position": [0.0, -1.5]},
         rock("ChannelFloor", 3.5, -1.6, 5.0, 0.4), rock("ChannelRoof", 2.9, 0.4, 6.2, 0.4),
         rock("ChannelEnd", 0.9, -0.6, 0.3, 2.0),
         *ferry("Floe", 2.6, -1.2, 4.4, "Button2", 0.55, -0.9, 90, box("Crate", 3.2, -0.55, density=4)),
         rock("Bracket", 5.6, -0.9, 0.8, 0.2), barrel("Barrel", 5.6, -0.3),
         rock("VaultWall", 3.8, -3.175, 0.4, 2.75), glacier_wall(),
         grulk("Grulk", 5.0, on_floor(0.95)), grulk("Grulk2", 6.2, on_floor(0.95))]),
}

if __name__ == "__main__":
    write_levels(levels)
