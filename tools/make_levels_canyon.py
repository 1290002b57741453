#!/usr/bin/env python3
"""Writes content/scenes/Level12.json to Level20.json, the canyon: the world of levels 11 to 20. Its two
ideas are the slanted board (an arrow glances off it at the angle it came in, so a board hung over a pit
or a wall turns a plain shot into one that drops behind cover) and the moving deck (a platform that
slides to and fro, shielding a Grulk or carrying a box over one). Levels 12 and 13 show each alone,
the middle levels join them to the ceiling bank, boxes, barrels and branches of the first world, and
Level20 needs all of them. Each level's comment says its catch (what looks in the way of the obvious
shot) and its discovery (what gets round it). Same frame as the other generators, with the canyon's own
backdrop. Run it again after changing a layout, then prove the levels again (quivorn solve)."""
import json
import os
from levelkit import (CONTENT, print_kinds, wall, frame_walls, grulk, controller, heroes, on_floor, shelf, barrel, box,
                      lift, button, portal, hedge, slab, boardwalk, deck, rider, quick_button, world_scene)

BACKDROP = "art/background_canyon.svg"


def slope(name, x, y, length, angle):
    # The canyon's slanted board: a thin steel-capped plank, so it reads as something to bank off.
    return slab(name, x, y, length, angle, thick=0.3, sprite="art/plank.svg")


def level(number, comment, max_enemy, stars, objs):
    return world_scene(number, comment, max_enemy, stars, objs, BACKDROP)


levels = {
    "Level12": level(12,
        "The slanted board. A Grulk stands in a pit behind a wall taller than the bow, so no straight line reaches it and the ceiling "
        "bounces it back over. Catch: the wall. Discovery: the board hung over the pit turns an arrow that strikes its underside "
        "straight down into it. One arrow wins; three stars for up to two.",
        1, (1, 2, 3), [
            wall("PitWall", 2.6, -2.025, 0.5, 5.05),
            slope("Board", 4.5, 2.6, 2.4, -30),
            grulk("Grulk", 4.6, on_floor(0.95))]),
    "Level13": level(13,
        "The moving deck. Two Grulks ride a steel deck that slides to and fro across the canyon, above the bow: every arrow "
        "aimed straight at them strikes the deck from below. Catch: the deck shields its riders. Discovery: an arrow banked "
        "off the ceiling comes down onto the deck from above, and caught where both riders stand in its line it takes them both. "
        "Two arrows win; one arrow is the three-star shot, two still earn three stars.",
        2, (1, 2, 3), [
            deck("Ride", 1.5, 0.9, 2.0, 1.2, [rider("Grulk", -1.0), rider("Grulk2", 1.0)], width=3.0)]),
    "Level14": level(14,
        "A box on a high shelf, a Grulk below its left edge. Catch: an arrow from the bow strikes the box from the left and pushes "
        "it off to the right, away from the Grulk. Discovery: the slanted board beyond the shelf turns an arrow back, so it strikes "
        "the box from the right and pushes it off the left edge onto the Grulk. A second Grulk stands in the open to warm up on. "
        "Two arrows win; three stars for two or three.",
        2, (0, 1, 2), [
            shelf("HighShelf", 2.4, 2.2, 2.2, friction=0), box("Box", 2.0, 2.4 + 0.46, density=10),
            boardwalk("Planks", -2.4, 7.4),
            slope("Board", 6.4, 2.2, 2.2, 99),
            wall("Guard", -1.9, -3.275, 0.4, 2.55), grulk("Grulk", -0.9, on_floor(0.95)),
            grulk("Grulk2", 5.6, on_floor(0.95))]),
    "Level15": level(15,
        "The chimney. Two Grulks shelter in a stone bunker whose roof has one narrow chimney, with a barrel standing under it. "
        "Catch: the roof and the bunker's walls turn every straight arrow and every bounce off the ceiling. Discovery: the board "
        "above the chimney drops an arrow straight down it onto the barrel, and the blast takes the whole bunker. One arrow wins; "
        "three stars for up to two.",
        2, (1, 2, 3), [
            wall("BunkerWall", 1.9, -2.775, 0.4, 3.55), wall("RoofLeft", 2.4, -0.8, 1.4, 0.4), wall("RoofRight", 5.6, -0.8, 3.6, 0.4),
            wall("BunkerBack", 7.2, -2.775, 0.4, 3.55),
            barrel("Barrel", 3.45), grulk("Grulk", 5.0, on_floor(0.95)), grulk("Grulk2", 6.3, on_floor(0.95)),
            slope("Board", 3.5, 2.6, 2.4, -30)]),
    "Level16": level(16,
        "The shaft. A Grulk rides a deck up and down a deep shaft, and another keeps watch on top of the shaft's far wall. Catch: the "
        "rider shows in the shaft's mouth only now and then, and an arrow timed for it is gone before it knows. Discovery: "
        "the board over the shaft sends an arrow straight down it, which finds the rider wherever the deck has carried it; "
        "the watcher is in the open. Two arrows win and earn three stars; a line through the watcher that glances off the "
        "board and down the shaft takes both at once, but it is under a degree wide.",
        2, (1, 2, 3), [
            wall("ShaftLeft", 3.0, -1.775, 0.4, 5.55), wall("ShaftRight", 4.6, -1.775, 0.4, 5.55),
            deck("Ride", 3.8, -1.6, 1.8, 1.0, [rider("Grulk", 0.0)], width=1.1, vertical=True),
            slope("Board", 3.9, 3.3, 2.4, -30),
            grulk("Grulk2", 4.6, 1.0 + 0.475)]),
    "Level17": level(17,
        "The ferry. Two Grulks hide behind a wall on a high ledge; a deck ferries a barrel to and fro below them. Catch: no "
        "arrow reaches round the wall, and the ceiling bounces land short. Discovery: the barrel is never out of blast reach of "
        "the ledge, so one arrow into it as it rides past takes both. One arrow wins; three stars for up to two.",
        2, (1, 2, 3), [
            shelf("Ledge", 4.6, 1.4, 3.0), wall("LedgeWall", 3.3, 2.45, 0.4, 1.7),
            grulk("Grulk", 4.3, 1.6 + 0.475), grulk("Grulk2", 5.5, 1.6 + 0.475),
            deck("Ferry", 3.0, -1.6, 1.8, 1.0, [barrel("Barrel", 0.0, 0.15 + 0.5)], width=1.4)]),
    "Level18": level(18,
        "The gallery. Two Grulks ride a deck along a gallery walled in on the left and roofed from end to end, and a third keeps "
        "watch on the roof. Catch: no straight arrow gets into the gallery, and the roof turns every bounce off the ceiling. "
        "Discovery: the board at the gallery's open end, reached by an arrow that passes under the deck, turns it back along the "
        "deck's top through both riders. Two arrows win; three stars for two or three.",
        3, (0, 1, 2), [
            wall("GalleryRoof", 2.4, 2.6, 7.2, 0.4), wall("GalleryWall", -1.0, 1.6, 0.4, 2.4),
            grulk("Grulk3", 1.0, 2.8 + 0.475),
            deck("Ride", 2.6, 0.3, 1.2, 0.8, [rider("Grulk", -0.9), rider("Grulk2", 0.9)], width=2.8),
            slope("Board", 6.6, 0.9, 2.0, 95)]),
    "Level19": level(19,
        "Auto-shoot is the easy way out. A Grulk rides a deck in the open; another sits in a thorn hut whose roof has one gap, "
        "at the far end. Catch: thorns rebound arrows, and the hut's Grulk stands where no bounce off the ceiling comes down. "
        "Discovery: the board over the gap drops an arrow through it, or the auto-shoot offer (top left) sends a homing "
        "missile that flies through the thorns. Two arrows win; three stars for two or three.",
        2, (0, 1, 2), [
            {"template": "AutoShootOffer", "name": "AutoShootOffer"},
            deck("Ride", 1.0, 1.2, 1.8, 1.0, [rider("Grulk", 0.0)], width=1.6),
            hedge("HedgeLeft", 3.6, -2.85, 0.3, 3.4), hedge("HedgeRoof", 4.6, -1.0, 2.3, 0.3), hedge("HedgeRight", 6.9, -2.85, 0.3, 3.4),
            grulk("Grulk2", 6.25, on_floor(0.95)),
            slope("Board", 6.25, 2.6, 2.4, -30)]),
    "Level20": level(20,
        "The canyon's last stand, in order. Two Grulks wait in a stone store behind a shut door, beside a barrel; the door's "
        "button is on the store's roof between two parapets, guarded by a third Grulk, under a slanted board. Catch: the door turns every arrow aimed "
        "into the store, the store's back wall every bounce from beyond, its roof every drop off the ceiling, and the parapets every arrow at the guard but one from above. Discovery: a shot "
        "glanced down off the board takes the guard and strikes the button, and the door lifts; then a low arrow through the "
        "doorway sets off the barrel. Two arrows win; three stars for two or three.",
        3, (0, 1, 2), [
            wall("StoreRoof", 5.5, -0.9, 3.8, 0.4), wall("Lintel", 3.6, -1.2, 0.4, 0.7), wall("StoreBack", 7.2, -2.725, 0.4, 3.65),
            {"template": "Door", "name": "Door1", "position": [3.6, -3.05]},
            quick_button("Button", 5.6, -0.5, 0, "Door1"), grulk("Grulk3", 5.6, -0.3 + 0.475),
            wall("ParapetLeft", 4.5, 0.1, 0.3, 1.6), wall("ParapetRight", 6.7, 0.1, 0.3, 1.6),
            barrel("Barrel", 4.6), grulk("Grulk", 5.8, on_floor(0.95)), grulk("Grulk2", 6.8, on_floor(0.95)),
            slope("Board", 5.6, 2.9, 2.2, -30)]),
}

if __name__ == "__main__":
    for name, doc in levels.items():
        with open(os.path.join(CONTENT, "scenes", name + ".json"), "w") as f:
            f.write(json.dumps(doc, indent=1) + "\n")
    print_kinds(levels)
