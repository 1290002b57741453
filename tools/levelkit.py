"""Pieces every level generator shares, in the frame all levels use: the walls, the Grulks, the level
controller, the heroes and the screen layout, and the level objects (shelves, barrels, boxes, lifts, door
buttons, portals, thorn hedges) as the generators place them."""
import json
import os

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


def wall(name, x, y, w, h, sprite="art/wall.svg", order=-2, color=None, shape_fields=None):
    visual = {"sprite": sprite, "size": [w, h], "sorting_order": order}
    if color:
        visual["color"] = color
    shape = {"size": [w, h], "restitution": 1, "friction": 0}
    shape.update(shape_fields or {})
    return {"name": name, "position": [x, y], "components": [
        {"type": "PhysicsBody", "fields": {"kind": "static"}},
        {"type": "BoxShape", "fields": shape},
        {"type": "SpriteVisual", "fields": visual}]}


def frame_walls():
    # The side walls stand at a 4:3 screen's edges; the layout moves them out on wider screens,
    # so the floor and ceiling reach past the widest screen's walls.
    return [wall("Floor", 0, -5.1, 26.0, 1.1, "art/floor.svg"),
            wall("Ceiling", 0, 5.0, 26.0, 0.5),
            wall("LeftWall", -7.6, 0, 0.5, 11.25),
            wall("RightWall", 7.6, 0, 0.5, 11.25)]


def grulk(name, x, y):
    return {"template": "Grulk", "name": name, "position": [x, y]}


def controller(max_enemy, one, two, three):
    return {"template": "LevelController", "name": "GameManager", "overrides": [
        {"path": ".", "component": "GameManager", "fields": {"MaxEnemy": max_enemy}},
        {"path": ".", "component": "Rating", "fields": {"onestar": one, "twostar": two, "threestar": three}}]}


def heroes():
    # All three heroes stand on the same spot; the in-level chooser shows the one the player chose.
    # x is the layout's hero spot (-10.86 layout units at half scale): a 4:3 screen keeps it.
    return [{"template": name, "name": name, "position": [-5.43, -4.55]} for name in ("Tarvik", "Pemla", "Dogro")]


def layout(number):
    # Fits the walls, background and hero to the screen's shape; the number picks background heights.
    return {"template": "Layout", "name": "Layout", "overrides": [
        {"path": ".", "component": "Resolutions", "fields": {"levelNumber": number}}]}


FLOOR_TOP = -4.55


def on_floor(height):
    """The centre height of something `height` tall standing on the floor."""
    return FLOOR_TOP + height / 2


def shelf(name, x, y, w, h=0.4, friction=0.8):
    # A wooden shelf: boxes rest on it instead of skating off as they would on a bouncy wall;
    # a greased one (friction 0) lets a nudged box slide to its edge.
    return {"name": name, "position": [x, y], "components": [
        {"type": "PhysicsBody", "fields": {"kind": "static"}},
        {"type": "BoxShape", "fields": {"size": [w, h], "restitution": 0, "friction": friction}},
        {"type": "SpriteVisual", "fields": {"sprite": "art/platform.svg", "size": [w, h], "sorting_order": -1}}]}


def barrel(name, x, y=None):
    return {"template": "Barrel", "name": name, "position": [x, on_floor(1.0) if y is None else y]}


def box(name, x, y, density=None):
    doc = {"template": "Box", "name": name, "position": [x, y]}
    if density is not None:
        # A heavier crate: an arrow only nudges it instead of sending it flying.
        doc["overrides"] = [{"path": ".", "component": "BoxShape", "fields": {"density": density}}]
    return doc


def lift(name, x, bottom, top, speed, start_up=True, dwell=0):
    # The template's deck travels 3 units; this one's top stop is its own marker. A dwell holds the
    # deck that many seconds at the bottom and at the top, so what it carries can be shot off it.
    fields = {"moveSpeed": speed, "points": ["./Bottom", "./Stop"], "pointSelection": 1 if start_up else 0}
    if dwell:
        fields["dwell"] = dwell
    return {"template": "Lift", "name": name, "position": [x, bottom],
            "children": [{"name": "Stop", "position": [0, top - bottom]}],
            "overrides": [{"path": ".", "component": "MovePlatform", "fields": fields}]}


def button(name, x, y, rotation, door):
    """A Button copy that opens the Door copy named `door` to its own open marker."""
    return {"template": "Button", "name": name, "position": [x, y], "rotation": rotation, "overrides": [
        {"path": ".", "component": "ButtonDoor", "fields": {
            "door": "/" + door + "/Door", "doorcurrentPosition": "/" + door + "/OpenMark",
            "doorEndPosition": "/" + door + "/OpenMark"}}]}


def portal(name, x, y, exit_name, ex, ey, exit_rotation):
    return [{"template": "PortalExit", "name": exit_name, "position": [ex, ey], "rotation": exit_rotation},
            {"template": "Portal", "name": name, "position": [x, y], "overrides": [
                {"path": ".", "component": "portalexitdata", "fields": {"exitportal": "/" + exit_name}}]}]


def hedge(name, x, y, w, h):
    # Thorns on collision layer 2 that touch only layer 0: arrows rebound from them, the homing
    # missile (layer 1) flies through.
    return wall(name, x, y, w, h, color="#6fae4c", shape_fields={"layer": 2, "collides_with": [0]})


def slab(name, x, y, length, angle, thick=0.4, sprite="art/wall.svg", greased=False, color=None):
    """A stone slab turned `angle` degrees (counter-clockwise) about its centre: a slope that sends a
    rebounding arrow off at a new angle. A greased one (no friction, no bounce) is a chute that a box
    slides down (arrows still rebound from it: they bring their own bounce)."""
    doc = wall(name, x, y, length, thick, sprite, color=color,
               shape_fields={"restitution": 0, "friction": 0} if greased else None)
    doc["rotation"] = angle
    return doc


def backdrop(sprite):
    # A world's own background, drawn over the furniture's; the layout fits this one (see world_layout).
    return {"name": "LevelBackground", "scale": [2.1, 2.1], "components": [
        {"type": "SpriteVisual", "fields": {"sprite": sprite, "size": [10, 5.625], "sorting_order": -9}}]}


def world_layout(number):
    """The layout of a level that brings its own backdrop()."""
    doc = layout(number)
    doc["overrides"][0]["fields"]["BG"] = "/LevelBackground"
    return doc


def object_kinds(doc):
    """The kinds of level object a scene document uses, for the generators' summary of which levels use
    which objects: the templates it copies (the furniture and heroes aside), thorn hedges and slabs."""
    skip = {"LevelController", "Layout", "Tarvik", "Pemla", "Dogro", "PortalExit"}
    kinds = set()

    def visit(objects):
        for o in objects:
            if o.get("template") and o["template"] not in skip:
                kinds.add(o["template"])
            types = [c["type"] for c in o.get("components", [])]
            # A deck() is a moving platform built in place rather than copied from the template.
            if "MovePlatform" in types and not o.get("template"):
                kinds.add("MovingPlatform")
            shape = next((c["fields"] for c in o.get("components", []) if c["type"] == "BoxShape"), {})
            if shape.get("layer") == 2:
                kinds.add("Hedge")
            elif o.get("rotation") and shape:
                kinds.add("Slab")
            # Riders stand inside their deck.
            visit(o.get("children", []))

    visit(doc["objects"])
    return sorted(kinds)


def print_kinds(levels):
    """Prints, per level, the object kinds it uses, then per kind the levels that use it."""
    by_kind = {}
    for name, doc in levels.items():
        kinds = object_kinds(doc)
        print(f"{name}: {', '.join(kinds)}")
        for k in kinds:
            by_kind.setdefault(k, []).append(name[len("Level"):])
    for k, names in sorted(by_kind.items()):
        print(f"  {k}: {len(names)} levels ({' '.join(names)})")


def back_wall(color):
    # A world's own back wall at a 4:3 screen's right edge, just inside the frame's: rooms stay closed
    # when the layout moves the frame's wall out on wider screens, and an arrow meets one wall, not two.
    return wall("Back", 7.3, -0.5, 0.4, 8.0, color=color)


def star_thresholds(fewest):
    """Rating thresholds (arrows left out of five) for a level whose fewest arrows are `fewest`: three
    stars for those or one more, two for one beyond that, one for two beyond (a threshold below zero is
    never met)."""
    return (2 - fewest, 3 - fewest, 4 - fewest)


def world_level(comment, max_enemy, fewest, background, objs):
    """A level of a world with its own background: the controller with the level's enemy count and the
    star thresholds of its fewest arrows (which the comment states), the furniture, the backdrop, the
    frame, the heroes and the level's own objects."""
    words = ["no", "one", "two", "three", "four", "five"]
    comment += (f" The fewest arrows are {words[fewest]}; {words[fewest + 1]} arrows or fewer earn three stars.")
    return {"settings": {"comment": comment, "physics_step": 0.01},
            "objects": [controller(max_enemy, *star_thresholds(fewest)), {"include": "LevelFurniture"}, backdrop(background)]
                       + frame_walls() + heroes() + objs}


def write_levels(levels):
    """Writes each level of a world generator (name -> scene document) with its numbered layout, then
    prints which levels use which object kinds."""
    for name, doc in levels.items():
        doc["objects"].append(world_layout(int(name[len("Level"):])))
        with open(os.path.join(CONTENT, "scenes", name + ".json"), "w") as f:
            f.write(json.dumps(doc, indent=1) + "\n")
    print_kinds(levels)


def deck(name, x, y, travel, speed, riders=(), width=3.0, start_right=True, vertical=False):
    """A moving deck that slides to and fro: `travel` units either side of (x, y) at `speed` units a
    second, along x (or y when `vertical`). `riders` (Grulks, boxes, ...) are placed in the deck's
    own frame and ride along as its children; anything that lands on it rides too."""
    a, b = ([0, -travel], [0, travel]) if vertical else ([-travel, 0], [travel, 0])
    return {"name": name, "position": [x, y], "components": [
        {"type": "MovePlatform", "fields": {"platform": "./Deck", "moveSpeed": speed, "points": ["./A", "./B"],
                                            "pointSelection": 1 if start_right else 0}}],
        "children": [
            {"name": "Deck", "tag": "MovingPlat", "components": [
                {"type": "PhysicsBody", "fields": {"kind": "kinematic"}},
                {"type": "BoxShape", "fields": {"size": [width, 0.3], "friction": 0.9}},
                {"type": "SpriteVisual", "fields": {"sprite": "art/lift.svg", "size": [width, 0.3], "sorting_order": 5}},
                {"type": "Platform"}], "children": list(riders)},
            {"name": "A", "position": a}, {"name": "B", "position": b}]}


def rider(name, dx):
    """A Grulk standing on a deck, `dx` from its middle."""
    return grulk(name, dx, 0.15 + 0.475)


def boardwalk(name, x0, x1):
    """Dead planks laid on the floor from x0 to x1: the frame's floor is bouncy, so a box that falls on
    it would bound about the level; on these it lands and stays. Arrows still rebound from them."""
    return shelf(name, (x0 + x1) / 2, FLOOR_TOP - 0.15, x1 - x0, 0.4)


def quick_button(name, x, y, rotation, door):
    """A Button copy whose door lifts clear within half a second, so the arrow after the one that
    struck the button finds the doorway open however soon it is loosed."""
    doc = button(name, x, y, rotation, door)
    doc["overrides"][0]["fields"]["moveSpeed"] = 8
    return doc


def world_scene(number, comment, max_enemy, stars, objs, sprite):
    """A level scene of a world with its own backdrop `sprite`, with the star thresholds `stars` given
    (one, two, three: arrows left) and its numbered layout: the controller, the furniture, the backdrop,
    the frame, the heroes, the level's objects and the layout that fits the backdrop."""
    return {"settings": {"comment": comment, "physics_step": 0.01},
            "objects": [controller(max_enemy, *stars), {"include": "LevelFurniture"}, backdrop(sprite)]
            + frame_walls() + heroes() + objs + [world_layout(number)]}


def tree(name, x, top, boughs=(), wood="#b07a4a"):
    """A tree standing on the floor at x: a solid trunk up to `top` (arrows rebound from it like a wall)
    and leafy branches, which arrows and boxes pass through, shaking off leaves. Each bough is
    (side, y, rotation, stub): a branch out to the right (side 1) or left (side -1) of the trunk at
    height y, turned `rotation` degrees; with a stub length, a short solid limb under its base that
    holds what stands on it (a Grulk, a barrel) among the leaves."""
    objs = [wall(name + "Trunk", x, (FLOOR_TOP + top) / 2, 0.5, top - FLOOR_TOP, color=wood, order=1)]
    for i, (side, y, rotation, stub) in enumerate(boughs):
        b = {"template": "Branch", "name": f"{name}Branch{i + 1}", "position": [x + 0.15 * side, y], "rotation": rotation * side}
        if side < 0:
            b["scale"] = [-1, 1]
        objs.append(b)
        if stub:
            objs.append(shelf(f"{name}Stub{i + 1}", x + side * (0.25 + stub / 2), y - 0.2, stub, 0.3))
    return objs


def shutter(name, x, y, travel, speed, length=1.8, vertical=True):
    """A shutter on a moving platform's rails: a deck `length` long that slides `travel` units back and
    forth across (x, y), from its low end first. Arrows rebound from it."""
    return {"template": "MovingPlatform", "name": name, "position": [x, y], "rotation": 90 if vertical else 0,
            "children": [{"name": "PointA", "position": [-travel / 2, 0]}, {"name": "PointB", "position": [travel / 2, 0]}],
            "overrides": [{"path": ".", "component": "MovePlatform", "fields": {"moveSpeed": speed}},
                          {"path": "./Deck", "component": "BoxShape", "fields": {"size": [length, 0.4], "restitution": 1, "friction": 0}},
                          {"path": "./Deck", "component": "SpriteVisual", "fields": {"size": [length, 0.4]}}]}


def cage(name, x, bottom, top, speed, riders=(), width=1.4, dwell=0, start_up=True):
    """A hoist's cage: a carrier deck (a Platform copy) that a shaft's mover runs up and down between
    heights `bottom` and `top` at x, starting at the bottom and heading up first (down when not
    `start_up`), standing `dwell` seconds at each end. `riders` (Grulks, barrels) stand in the cage's
    own frame and ride along as its children. Two objects: the cage, and its shaft (which holds the
    mover and the two stops)."""
    mover = {"platform": "/" + name, "moveSpeed": speed, "points": ["./Low", "./High"], "pointSelection": 1 if start_up else 0}
    if dwell:
        mover["dwell"] = dwell
    return [{"template": "Platform", "name": name, "position": [x, bottom if start_up else top], "children": list(riders), "overrides": [
                {"path": ".", "component": "BoxShape", "fields": {"size": [width, 0.4]}},
                {"path": ".", "component": "SpriteVisual", "fields": {"sprite": "art/lift.svg", "size": [width, 0.4]}}]},
            {"name": name + "Shaft", "position": [x, 0], "components": [{"type": "MovePlatform", "fields": mover}],
             "children": [{"name": "Low", "position": [0, bottom]}, {"name": "High", "position": [0, top]}]}]


def cart(name, x, y, x0, x1, speed, riders=(), width=1.6, start_right=True):
    """An ore cart: a carrier deck (a Platform copy) that a rail's mover runs to and fro between x0 and
    x1 at height y, starting at x and heading for x1 first (x0 when not `start_right`). `riders`
    (Grulks, barrels) stand in the cart's own frame and ride along as its children. Two objects: the
    cart, and its rail (which holds the mover and the two ends)."""
    return [{"template": "Platform", "name": name, "position": [x, y], "children": list(riders), "overrides": [
                {"path": ".", "component": "BoxShape", "fields": {"size": [width, 0.4]}},
                {"path": ".", "component": "SpriteVisual", "fields": {"sprite": "art/lift.svg", "size": [width, 0.4]}}]},
            {"name": name + "Rail", "position": [0, y], "components": [
                {"type": "MovePlatform", "fields": {"platform": "/" + name, "moveSpeed": speed, "points": ["./End0", "./End1"],
                                                    "pointSelection": 1 if start_right else 0}}],
             "children": [{"name": "End0", "position": [x0, 0]}, {"name": "End1", "position": [x1, 0]}]}]


def cart_rider(name, dx, template="Grulk"):
    """A Grulk (or a barrel) standing in an ore cart, `dx` from its middle."""
    return {"template": template, "name": name, "position": [dx, 0.2 + (0.475 if template == "Grulk" else 0.5)]}


if __name__ == "__main__":
    # Which levels of the build list use which object kinds, over every world at once.
    with open(os.path.join(CONTENT, "build.json")) as f:
        names = [n for n in json.load(f)["scenes"] if n.startswith("Level")]
    scenes = {}
    for n in names:
        with open(os.path.join(CONTENT, "scenes", n + ".json")) as f:
            scenes[n] = json.load(f)
    print_kinds(scenes)
