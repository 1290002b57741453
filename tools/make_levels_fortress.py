#!/usr/bin/env python3
"""Writes content/scenes/Level21.json to Level30.json, the fortress: the world of levels 21 to 30. Its two
ideas are the gate (door buttons in order: one door opens the way to the next button, and a button can be
reached only by a bounce) and the portal chain (an arrow handed from portal to portal, or banked into a
portal it cannot see). The first levels show each alone, the middle ones join them to the boards, decks,
barrels and boxes of the worlds before, and Level30 asks for all of it. Each level's comment says its catch
and its discovery. Same frame as the other generators, with the fortress's own backdrop. Run it again after
changing a layout, then prove the levels again (quivorn solve)."""
import json
import os
from levelkit import (CONTENT, print_kinds, tree, wall, frame_walls, grulk, controller, heroes, on_floor, shelf, barrel, box,
                      button, portal, hedge, slab, deck, rider, boardwalk, quick_button, world_scene)

BACKDROP = "art/background_fortress.svg"


def gate(name, x, door_bottom=-4.55):
    """A Door copy standing on the floor (or on `door_bottom`) at x, opening upward."""
    return {"template": "Door", "name": name, "position": [x, door_bottom + 1.5]}


def level(number, comment, max_enemy, stars, objs):
    return world_scene(number, comment, max_enemy, stars, objs, BACKDROP)


levels = {
    "Level21": level(21,
        "Portal to portal. A Grulk sits in a vault walled from floor to ceiling; a portal stands in the open, and its exit "
        "points straight up at a second portal, whose exit is inside the vault. Catch: the first exit points away from the vault. Discovery: "
        "an arrow handed on twice comes out inside, over the Grulk's head. One arrow wins; three stars for up to two.",
        1, (1, 2, 3), [
            wall("VaultWall", 3.0, 0.1, 0.4, 9.3), wall("VaultBack", 7.2, 0.1, 0.4, 9.3),
            *portal("Portal1", 0.0, -3.6, "Exit1", 0.0, -1.9, 90),
            *portal("Portal2", 0.0, 2.9, "Exit2", 4.4, 3.4, -84),
            grulk("Grulk", 5.2, on_floor(0.95))]),
    "Level22": level(22,
        "The gate. The keep's lord waits behind two doors in a row; the outer door's button hangs under a beam in the open, the "
        "inner door's lies on the floor of the passage between them. Catch: the inner button cannot be seen until the outer door "
        "is up, and either door stops the last arrow. Discovery: the order. Strike the beam's button, then the passage's button "
        "with a low arrow under the outer lintel, then send a third along the floor through both doorways. Three arrows win "
        "and earn three stars; four earn two.",
        1, (0, 1, 2), [
            wall("KeepRoof", 4.3, -0.9, 6.2, 0.4), wall("OuterLintel", 1.4, -1.2, 0.4, 0.7), wall("InnerLintel", 4.5, -1.2, 0.4, 0.7),
            wall("KeepBack", 7.2, -2.725, 0.4, 3.65),
            gate("Outer", 1.4), gate("Inner", 4.5),
            wall("Beam", 0.3, 3.35, 1.6, 0.3), button("OuterButton", 0.3, 3.0, 180, "Outer"),
            button("InnerButton", 3.0, -4.35, 0, "Inner"),
            grulk("Grulk", 6.1, on_floor(0.95))]),
    "Level23": level(23,
        "The sealed button. Two Grulks wait behind a door in the lower hall; the door's button lies in a sealed vault above it, "
        "and a portal stands in the open. Catch: nothing the bow can see opens the door. Discovery: the portal's exit is inside the "
        "vault, aimed at the button; once the door is up, one low arrow takes both Grulks. Two arrows win; three stars for two "
        "or three.",
        2, (0, 1, 2), [
            wall("VaultFloor", 5.45, 1.0, 4.3, 0.4), wall("VaultWall", 3.5, 2.9, 0.4, 3.4), wall("VaultBack", 7.2, 2.9, 0.4, 3.4),
            wall("Lintel", 3.5, -0.375, 0.4, 2.35), wall("HallBack", 7.2, -1.775, 0.4, 5.55),
            gate("HallDoor", 3.5),
            *portal("Portal1", -1.0, 1.5, "Exit1", 4.2, 3.8, -62),
            button("Button", 5.5, 1.4, 0, "HallDoor"),
            grulk("Grulk", 5.0, on_floor(0.95)), grulk("Grulk2", 6.4, on_floor(0.95))]),
    "Level24": level(24,
        "The hidden portal. Two Grulks stand in a sealed gallery high on the right; the portal whose exit is inside it stands "
        "on the floor behind a tall pillar. Catch: the pillar hides the portal from the bow. "
        "Discovery: a steep shot off the ceiling comes down behind the pillar into the portal, and the arrow comes out along "
        "the gallery through both Grulks. One arrow wins; three stars for up to two.",
        2, (1, 2, 3), [
            wall("Pillar", -0.5, -2.525, 0.6, 4.05),
            *portal("Portal1", 2.0, -3.6, "Exit1", 3.6, 2.75, 0),
            shelf("GalleryFloor", 5.15, 2.0, 4.5), wall("GalleryRoof", 5.15, 3.7, 4.5, 0.3),
            wall("GalleryWall", 3.0, 2.85, 0.3, 1.4), wall("GalleryBack", 7.25, 2.85, 0.3, 1.4),
            grulk("Grulk", 4.6, 2.2 + 0.475), grulk("Grulk2", 6.1, 2.2 + 0.475)]),
    "Level25": level(25,
        "The powder vault. Three Grulks guard the powder store, sealed from floor to ceiling; a portal stands on a limb of the "
        "courtyard's tree, in its leaves, and sends arrows in. Catch: the leaves look to hide the portal, and its exit points "
        "over the Grulks' heads at the bare floor. Discovery: leaves stop no arrow; the arrow rebounds off the floor into a "
        "barrel, and the blast sets off the other, which reaches the whole store. One arrow wins; three stars for up to two "
        "(the rest after the hidden portal).",
        3, (1, 2, 3), [
            wall("StoreWall", 2.6, 0.1, 0.4, 9.3), wall("StoreBack", 7.2, 0.1, 0.4, 9.3),
            *tree("Tree", -0.3, 1.5, [(-1, 1.6, 14, 0.9), (1, 1.5, 22, 0), (-1, 2.4, 30, 0)]),
            *portal("Portal1", -1.0, 2.4, "Exit1", 3.2, 3.6, -75),
            barrel("Barrel", 4.0), barrel("Barrel2", 5.8, on_floor(1.0)),
            grulk("Grulk", 3.2, on_floor(0.95)), grulk("Grulk2", 4.9, on_floor(0.95)), grulk("Grulk3", 6.6, on_floor(0.95))]),
    "Level26": level(26,
        "The portcullis. Two Grulks wait in a sealed vault; the portal that leads into it stands behind a portcullis, whose "
        "button hangs under a beam. Catch: the portcullis turns every arrow aimed at the portal. Discovery: the button lifts it, "
        "and the portal, open at last, hands the next arrow into the vault, where it zigzags between the vault's walls "
        "through the Grulks on both ledges. Two arrows win; three stars for two or three.",
        2, (0, 1, 2), [
            wall("VaultWall", 3.4, 0.1, 0.4, 9.3), wall("VaultBack", 7.2, 0.1, 0.4, 9.3),
            shelf("PortalStep", 1.6, -2.3, 1.6), *portal("Portal1", 1.8, -1.5, "Exit1", 4.0, 3.6, -30),
            gate("Portcullis", 0.7, -2.1), wall("PortalRoof", 1.9, 0.4, 2.4, 0.3),
            wall("Beam", -1.8, 3.35, 1.6, 0.3), quick_button("Button", -1.8, 3.0, 180, "Portcullis"),
            shelf("Ledge", 5.5, 0.325, 1.0), grulk("Grulk", 5.5, 0.525 + 0.475),
            shelf("Ledge2", 6.6, -2.445, 1.0), grulk("Grulk2", 6.6, -2.245 + 0.475)]),
    "Level27": level(27,
        "The moving exit. Three Grulks stand in a row in a sealed hall; the portal's exit rides a deck along the hall's ceiling "
        "and always points straight down. Catch: the exit never waits over a Grulk. Discovery: each arrow comes down wherever the "
        "deck has carried the exit, so the time of the shot picks the Grulk; the deck's slow sweep gives a moment over each. "
        "Three arrows win and earn three stars; four earn two.",
        3, (0, 1, 2), [
            wall("HallWall", 2.2, 0.1, 0.4, 9.3), wall("HallBack", 7.2, 0.1, 0.4, 9.3),
            {"template": "Portal", "name": "Portal1", "position": [-0.6, 1.2], "overrides": [
                {"path": ".", "component": "portalexitdata", "fields": {"exitportal": "/Runner/Deck/Exit1"}}]},
            deck("Runner", 4.7, 4.3, 1.6, 0.8, [{"template": "PortalExit", "name": "Exit1", "position": [0, -0.7], "rotation": -90}], width=1.2),
            grulk("Grulk", 3.1, on_floor(0.95)), grulk("Grulk2", 4.7, on_floor(0.95)), grulk("Grulk3", 6.3, on_floor(0.95))]),
    "Level28": level(28,
        "The inner keep. The lord waits behind two doors in a row. The outer door's button lies in a sealed vault above the keep, "
        "reached only by a portal; the inner door's button hangs under the keep's roof, over the passage between the doors. "
        "Catch: both buttons are out of the bow's sight, and either door stops the last arrow. Discovery: the portal opens the "
        "outer door; a shot rising under the outer lintel strikes the inner button; a third along the floor passes both "
        "doorways. Three arrows win and earn three stars; four earn two.",
        1, (0, 1, 2), [
            wall("KeepRoof", 4.3, -0.9, 6.2, 0.4), wall("OuterLintel", 1.4, -1.2, 0.4, 0.7), wall("InnerLintel", 4.5, -1.2, 0.4, 0.7),
            wall("KeepBack", 7.2, 0.1, 0.4, 9.3), gate("Outer", 1.4), gate("Inner", 4.5),
            quick_button("InnerButton", 3.0, -1.3, 180, "Inner"),
            wall("VaultFloor", 5.0, 1.2, 4.0, 0.4), wall("VaultWall", 3.2, 2.95, 0.4, 3.1),
            *portal("Portal1", -1.2, 1.6, "Exit1", 3.9, 3.8, -60),
            quick_button("OuterButton", 5.4, 1.6, 0, "Outer"),
            grulk("Grulk", 6.1, on_floor(0.95))]),
    "Level29": level(29,
        "Auto-shoot is the easy way out, in the cloister. One Grulk sits in a cage of thorns with a portal's exit inside it; "
        "another stands behind a thorn screen that reaches the ceiling but for a gap at its foot. Catch: thorns rebound arrows. "
        "Discovery: the portal in the open hands an arrow into the cage; a low arrow skips under the screen's gap; or the "
        "auto-shoot offer (top left) sends a homing missile through the thorns. Two arrows win; three stars for two or three.",
        2, (0, 1, 2), [
            {"template": "AutoShootOffer", "name": "AutoShootOffer"},
            hedge("CageLeft", 2.0, 1.7, 0.3, 2.2), hedge("CageRoof", 3.4, 2.95, 3.1, 0.3), hedge("CageRight", 4.8, 1.7, 0.3, 2.2),
            hedge("CageFloor", 3.4, 0.45, 3.1, 0.3), grulk("Grulk", 3.8, 0.6 + 0.475),
            *portal("Portal1", -1.2, 2.0, "Exit1", 2.6, 1.1, 0),
            hedge("Screen", 5.6, 0.9, 0.3, 7.4), grulk("Grulk2", 6.6, on_floor(0.95))]),
    "Level30": level(30,
        "The fortress's last stand, in order. Two Grulks and a barrel wait in the hall behind a door; the door's button lies in a "
        "sealed vault above, reached only through a portal; the portal stands behind a portcullis, whose button hangs under a "
        "beam. Catch: every way in is shut, and each key lies behind the last. Discovery: the beam's button lifts the portcullis, "
        "the portal's arrow strikes the vault's button and the door lifts, and a low arrow through the doorway sets off the "
        "barrel. Three arrows win and earn three stars; four earn two.",
        2, (0, 1, 2), [
            wall("VaultFloor", 5.45, 1.0, 4.3, 0.4), wall("VaultWall", 3.5, 2.9, 0.4, 3.4), wall("VaultBack", 7.2, 2.9, 0.4, 3.4),
            wall("Lintel", 3.5, -0.375, 0.4, 2.35), wall("HallBack", 7.2, -1.775, 0.4, 5.55), gate("HallDoor", 3.5),
            quick_button("VaultButton", 5.5, 1.4, 0, "HallDoor"),
            shelf("PortalStep", 1.7, -2.3, 1.6), *portal("Portal1", 1.9, -1.5, "Exit1", 4.2, 3.8, -62),
            gate("Portcullis", 0.8, -2.1), wall("PortalRoof", 2.1, 1.1, 2.6, 0.3),
            wall("Beam", -1.8, 3.35, 1.6, 0.3), quick_button("GateButton", -1.8, 3.0, 180, "Portcullis"),
            barrel("Barrel", 4.3), grulk("Grulk", 5.4, on_floor(0.95)), grulk("Grulk2", 6.5, on_floor(0.95))]),
}

if __name__ == "__main__":
    for name, doc in levels.items():
        with open(os.path.join(CONTENT, "scenes", name + ".json"), "w") as f:
            f.write(json.dumps(doc, indent=1) + "\n")
    print_kinds(levels)
