#!/usr/bin/env python3
"""Writes content/scenes/Level41.json to Level50.json: the keep, a moonlit castle of slate walls
(art/background_keep.svg). Its new ideas are the moving shutter (a deck sliding on rails across an
arrow's way, so the moment of the shot matters) and portals chained with banks, doors and other portals;
they come alone in the open first, then with the barrels, thorns and door buttons of the worlds before.
Each level's comment says what it asks of the player: the catch (what looks in the way of the obvious shot)
and the discovery that gets round it, and how many arrows earn three stars.
Run it again after changing a layout; `quivorn solve --scene LevelN --all-screens` proves a level."""
from levelkit import (FLOOR_TOP, lift, box, wall, grulk, on_floor, shelf, barrel, button, portal,
                      hedge, tree, back_wall, shutter, cage, world_level, write_levels)

BACKGROUND = "art/background_keep.svg"
SLATE = "#cfd2ee"  # the keep's slate tint on the steel wall picture
WINDOW_LOW, WINDOW_HIGH = -0.2, 1.3  # Level48's window in its tower wall
LOFT = 2.4  # and the floor of the loft its cage rises into


def stone(name, x, y, w, h):
    return wall(name, x, y, w, h, color=SLATE)


def level(comment, max_enemy, fewest, objs):
    return world_level(comment, max_enemy, fewest, BACKGROUND, objs)


levels = {
 "Level41": level(
     "A rest, and the keep's first portal chained with a bank. One Grulk stands in the open; the other is shut in a tower with no way in. The catch: no arrow reaches the tower. The discovery: the portal on its sill hands any arrow that touches it to the exit inside the tower, which sends it up off the tower's roof and the back wall down onto the Grulk.", 2, 2, [
     grulk("Grulk", 1.9, on_floor(0.95)),
     *portal("Portal1", 0.8, 2.4, "Exit1", 3.6, -0.5, 45), stone("Sill", 0.8, 1.5, 1.4, 0.3),
     stone("TowerWall", 3.0, -1.675, 0.4, 5.75), stone("TowerRoof", 5.15, 1.2, 4.7, 0.4), back_wall(SLATE),
     grulk("Grulk2", 4.2, on_floor(0.95))]),
 "Level42": level(
     "The keep's second idea, a moving shutter. A Grulk stands in a niche high in a tower, in plain sight of the bow, but a shutter slides up and down on its rails in front of the niche. The catch: an arrow loosed while the shutter is across the niche rebounds. The discovery: watch the shutter and loose as it clears the niche. The Grulk in the open takes the other arrow.", 2, 2, [
     grulk("Grulk", -1.0, on_floor(0.95)),
     stone("Tower", 5.2, -1.0, 4.2, 2.0), stone("NicheFloor", 4.5, 0.6, 1.4, 0.3),
     stone("NicheRoof", 4.5, 2.4, 1.4, 0.3), stone("TowerTop", 5.2, 3.0, 4.2, 1.0),
     stone("NicheBack", 5.45, 1.5, 0.5, 1.5), back_wall(SLATE),
     shutter("Shutter", 2.85, 1.5, 3.8, 1.2),
     grulk("Grulk2", 4.6, 1.225)]),
 "Level43": level(
     "A door in the portal's way. A Grulk is sealed in a vault; the portal on the ground sends arrows into the vault's top, but a steel hatch inside lies across their path. The catch: an arrow through the portal rebounds from the hatch. The discovery: the hatch's button is on the vault's outer face under an awning, which turns away every straight line: bank off the ceiling onto it, and the hatch slides aside for the portal's arrow. The Grulk in the open takes a third arrow, or an arrow bounced off the floor takes it on its way into the portal.", 2, 2, [
     grulk("Grulk", -2.0, on_floor(0.95)),
     *portal("Portal1", 0.4, -3.85, "Exit1", 3.3, 2.5, -70),
     stone("VaultWall", 2.6, 0.1, 0.4, 9.3), back_wall(SLATE),
     stone("Awning", 1.7, 2.75, 1.4, 0.3), button("Button1", 2.2, 3.5, 90, "Hatch"),
     {"template": "Door", "name": "Hatch", "position": [4.6, -0.8], "rotation": -90},
     stone("HatchRestLeft", 2.95, -0.8, 0.3, 0.4), stone("HatchRestRight", 6.6, -0.8, 1.0, 0.4),
     grulk("Grulk2", 5.7, on_floor(0.95))]),
 "Level44": level(
     "A portal into a powder room. Two Grulks wait in a sealed room beside another that holds a barrel; the portal stands on the ground between two thorn hedges. The catch: thorns turn away every low arrow, and no arrow reaches either room. The discovery: an arrow dropped between the hedges off the ceiling or the room's wall enters the portal, whose exit points at the barrel; its blast reaches through the wall to both Grulks. The Grulk on the roof takes the other arrow.", 3, 2, [
     grulk("Grulk", 6.2, 2.075),
     *portal("Portal1", 0.2, -3.85, "Exit1", 3.3, 0.6, -84),
     hedge("HedgeLeft", -0.75, -3.3, 0.3, 2.5), hedge("HedgeRight", 1.15, -3.3, 0.3, 2.5),
     stone("RoomWall", 2.8, -1.475, 0.4, 6.15), stone("Roof", 4.95, 1.4, 4.7, 0.4), stone("Inner", 5.0, -1.475, 0.4, 6.15), back_wall(SLATE),
     barrel("Barrel", 3.9),
     grulk("Grulk2", 6.2, on_floor(0.95)), shelf("Shelf", 6.2, -1.8, 1.2), grulk("Grulk3", 6.2, -1.125)]),
 "Level45": level(
     "A rest with the shutter laid flat. A Grulk sits in a low pit whose lid slides to and fro across its mouth, leaving a gap that moves; another perches on a limb in a tree's crown. The catch: an arrow that meets the lid rebounds, and the leaves look to hide the perch. The discovery: bank off the ceiling and time the dive to the open side; leaves stop no arrow, so the Grulk in the tree takes a straight one.", 2, 2, [
     *tree("Tree", -1.2, -1.15, [(-1, -1.1, 15, 1.0), (1, -0.95, 25, 0)], wood="#a8784e"),
     grulk("Grulk", -1.95, -1.3 + 0.15 + 0.475),
     stone("PitLeft", 2.5, -3.925, 0.4, 1.25), stone("PitRight", 6.0, -3.925, 0.4, 1.25),
     shutter("Lid", 4.25, -3.1, 2.6, 0.8, length=1.6, vertical=False),
     grulk("Grulk2", 4.25, on_floor(0.95))]),
 "Level46": level(
     "Thorns and a portal; auto-shoot is the easy way out. A Grulk is shut in a thorn cage; a portal stands high on a ledge under a hood, screened from the bow, and its exit is inside the cage. The catch: arrows rebound from thorns, and the screen hides the portal from every straight line. The discovery: come at the portal from the right, off the ceiling and the back wall, and its exit drops the arrow on the caged Grulk. Or take the auto-shoot offer and the homing missile flies through the thorns.", 2, 2, [
     {"template": "AutoShootOffer", "name": "AutoShootOffer"},
     grulk("Grulk", -1.0, on_floor(0.95)),
     hedge("CageLeft", 3.6, -2.8, 0.3, 3.5), hedge("CageRoof", 5.25, -0.9, 3.6, 0.3), hedge("CageRight", 6.9, -2.8, 0.3, 3.5),
     *portal("Portal1", 5.2, 2.8, "Exit1", 4.1, -1.5, -60), stone("Hood", 5.2, 3.75, 1.6, 0.3), stone("Ledge", 5.2, 1.9, 1.6, 0.3),
     stone("Screen", 3.4, 2.5, 0.3, 2.0),
     grulk("Grulk2", 5.6, on_floor(0.95))]),
 "Level47": level(
     "Two portals in a chain, and a one-shot trick meant as one. Three Grulks stand in a row in a sealed gallery; a portal in the open hides behind a sliding shutter. The catch: nothing reaches the gallery, and the shutter is often across the portal. The discovery: the first portal's exit sends the arrow into a second portal behind the fence, whose exit runs the arrow along the gallery through all three. Loose it as the shutter clears the portal.", 3, 1, [
     shutter("Shutter", -0.9, 2.4, 3.8, 1.2),
     *portal("PortalA", 0.2, 2.4, "ExitA", 4.3, -1.6, -45),
     stone("GalleryFloor", 4.75, 0.6, 4.7, 0.3), stone("GalleryRoof", 4.75, 3.8, 4.7, 0.3), stone("GalleryWall", 2.4, 2.2, 0.3, 3.5),
     stone("Fence", 3.6, -2.8, 0.4, 3.5), back_wall(SLATE),
     *portal("PortalB", 6.0, -3.85, "ExitB", 2.95, 1.3, 0),
     grulk("Grulk", 3.8, 1.225), grulk("Grulk2", 5.0, 1.225), grulk("Grulk3", 6.2, 1.225)]),
 "Level48": level(
     "A Grulk on a hoist. A Grulk rides a cage up and down a sealed tower, standing a moment at the top and at the "
     "foot, where the tower's wall hides it; the wall has one window half way up. The catch: the Grulk is out of "
     "sight at both stops, and an arrow through the window while it is away only rattles round the empty tower. The "
     "discovery: the cage carries it past the window on its way up and again on its way down; watch it go by once "
     "(it rides up during the countdown) and loose as it comes down into the window. The Grulk in the open takes "
     "the other arrow, while the cage is at the top.", 2, 2, [
     grulk("Grulk", 1.0, on_floor(0.95)),
     stone("TowerLow", 5.2, (FLOOR_TOP + WINDOW_LOW) / 2, 0.4, WINDOW_LOW - FLOOR_TOP),
     stone("TowerHigh", 5.2, (WINDOW_HIGH + 4.8) / 2, 0.4, 4.8 - WINDOW_HIGH), back_wall(SLATE),
     # The loft over the shaft: the cage's deck fills its hatch at the top stop, so the Grulk stands there out of
     # reach of every arrow that gets into the tower below.
     stone("LoftNear", 5.5, LOFT, 0.2, 0.4), stone("LoftFar", 7.0, LOFT, 0.2, 0.4),
     *cage("Cage", 6.25, FLOOR_TOP + 0.25, LOFT, 1.2, dwell=1.5, width=1.2, riders=[grulk("Grulk2", 0, 0.675)])]),
 "Level49": level(
     "A door that opens the way for a later arrow. The Grulk waits behind a door in a vault wall; that door's button is high in the vault's top room, out of every arrow's reach; a portal whose exit faces that button is shut in a closet by a gate, whose own button is on the closet's face. The catch: three things in the way, in a set order. The discovery: strike the gate's button; send an arrow low through the open gate into the portal, whose exit strikes the vault's button; then shoot low through the gate, over the portal and through the open door at the Grulk on its step.", 1, 3, [
     stone("VaultWall", 2.6, 1.6, 0.4, 6.3), back_wall(SLATE),
     *portal("Portal1", 0.8, -3.85, "Exit1", 3.2, 1.0, 0),
     {"template": "Door", "name": "Gate", "position": [-0.1, -3.05]}, stone("GateTop", -0.1, 0.2, 0.4, 3.5),
     stone("PortalRoof", 1.1, -1.45, 2.6, 0.3),
     button("Button1", -0.5, 1.7, 90, "Gate"),
     button("Button2", 6.9, 1.0, 90, "Door2"),
     stone("RoomRoof", 4.85, -0.6, 4.1, 0.3),
     {"template": "Door", "name": "Door2", "position": [2.6, -3.05]},
     shelf("Step", 5.5, -3.4, 1.0, 0.3), grulk("Grulk", 5.5, -2.775)]),
 "Level50": level(
     "The keep's hardest: the shutter, the portal, a door and a barrel, in order. Two Grulks and a barrel on a shelf are sealed in a vault; the vault's door button is in its top room, where the portal's exit points; the portal hides behind a sliding shutter; a third Grulk crouches behind a thorn hedge, out of the blast's reach. The discovery: loose as the shutter clears the portal, so its exit strikes the button; shoot through the open door at the barrel, whose blast takes both Grulks; bank off the ceiling over the hedge for the last, or take the auto-shoot offer (top left), whose homing missile flies through the thorns: the easy way out of the keep's hardest.", 3, 3, [
     {"template": "AutoShootOffer", "name": "AutoShootOffer"},
     shutter("Shutter", -0.9, 2.0, 3.8, 0.8, length=1.0),
     *portal("PortalA", 0.2, 2.0, "ExitA", 3.2, 2.0, 0),
     stone("VaultWall", 2.6, 1.6, 0.4, 6.3), {"template": "Door", "name": "Door1", "position": [2.6, -3.05]}, back_wall(SLATE),
     stone("Floor2", 4.95, 0.4, 4.3, 0.3), button("Button1", 6.9, 2.0, 90, "Door1"),
     stone("BarrelShelf", 4.4, -2.3, 1.2, 0.3), barrel("Barrel", 4.4, -1.65),
     grulk("Grulk2", 5.7, on_floor(0.95)), grulk("Grulk3", 6.5, on_floor(0.95)),
     hedge("Hedge", -3.7, -3.6, 0.3, 1.9), grulk("Grulk", -2.9, on_floor(0.95))]),
}

if __name__ == "__main__":
    write_levels(levels)
