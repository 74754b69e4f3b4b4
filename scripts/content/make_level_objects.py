#!/usr/bin/env python3
"""Writes the level objects a level designer places in a mission (content/templates/): the
pickups (food, gold, arrow quivers, red quivers, shuriken packs, stars), the star target to
shoot down, the map point, a shop volume for each armoury category, the cliff-jump and
soft-landing volumes, the deadly volume, the jump-down hint, the sign, the switch and the
goal, with the burst a pickup leaves; the hazards and scripted pieces (hanging trap, barrel,
doors, lever, switch gate, cutscene, spike passage); and MissionLoopCorner, the gym's corner
with one of each pickup and volume.

The hero knows each by its name or tag (the names below are the ones he reacts to). A sign
gets its text where it is placed:
  {"template": "Sign", "components": [{"type": "SkriptNaText", "texxt": "..."}]}

    python3 scripts/content/make_level_objects.py [--out DIR]
"""
import json
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def output_root():
    args = sys.argv[1:]
    if "--out" in args and args.index("--out") + 1 < len(args):
        return os.path.abspath(args[args.index("--out") + 1])
    return os.path.join(ROOT, "content")


OUT = output_root()

GOLD = "#f2c230"
WOOD = "#7a5434"
WOOD_DARK = "#4e3422"
STONE = "#8a8c90"
RED = "#c8312b"
CREAM = "#efe3c2"
STEEL = "#c9d0d8"


def write(name, obj):
    path = os.path.join(OUT, "templates", name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")
    print("wrote", path)


def piece(name, shape, pos, size, color, emission=None, rot=None, texture=None, shadows=None):
    m = {"type": "Model", "shape": shape, "size": size, "color": color}
    if emission:
        m["emission"] = emission
    if texture:
        m["texture"] = texture
    if shadows is not None:
        m["cast_shadows"] = shadows
    o = {"name": name, "position": pos, "components": [m]}
    if rot:
        o["rotation"] = rot
    return o


def spin(seconds=2.5, target=None):
    track = {"spin": [0, 360, 0]}
    if target:
        track["target"] = target
    return {"type": "ClipPlayer", "clips": [{"name": "spin", "wrap": "loop", "length": seconds, "track": track}],
            "default_clip": "spin"}


def glow(color, intensity=1.5, rng=4, pos=(0, 0.4, 0)):
    return {"name": "Glow", "position": list(pos),
            "components": [{"type": "Light", "kind": "Point", "color": color, "intensity": intensity, "range": rng}]}


def trigger_sphere(r):
    return {"type": "CollisionSphere", "trigger": True, "radius": r}


def trigger_box(size, center=(0, 0, 0)):
    return {"type": "CollisionBox", "trigger": True, "size": list(size), "center": list(center)}


def look(children, turning=True):
    """The visible part of a pickup, turning on the spot under its trigger."""
    return {"name": "Look", "components": [spin(2.8)] if turning else [], "children": children}


def pickup(name, tag, radius, children, sound=None, burst="PickupBurst", extra=None):
    comps = [trigger_sphere(radius)]
    comps += extra or []
    if sound:
        comps.append({"type": "AudioSource", "clip": sound, "play_on_start": False, "spatial_blend": 0.6})
    comps.append({"type": "PickupFx", "effect": burst})
    o = {"name": name, "components": comps, "children": children}
    if tag:
        o["tag"] = tag
    return o


# --- pickups ------------------------------------------------------------------------------------

def burst(name, start, end):
    return {"name": name, "components": [{
        "type": "ParticleEmitter", "capacity": 40, "burst": 32, "lifetime": [0.35, 0.8], "speed": [1.5, 4],
        "spread": 180, "radius": 0.25, "size": [0.12, 0.02], "color_start": start, "color_end": end,
        "intensity": 3, "gravity": -0.15, "drag": 2, "blend": "Additive", "play_on_start": True,
        "destroy_when_done": True, "duration": 0.1}]}


def food():
    apple = [
        piece("Apple", "Sphere", [0, 0, 0], [0.42, 0.4, 0.42], "#d2322a"),
        piece("Stem", "Cylinder", [0, 0.24, 0], [0.04, 0.14, 0.04], WOOD_DARK),
        piece("Leaf", "Cone", [0.07, 0.26, 0], [0.12, 0.16, 0.04], "#4e9a3a", rot=[0, 0, -60]),
        piece("Bun", "Sphere", [0.32, -0.06, 0.05], [0.3, 0.24, 0.3], "#f4ecd8"),
        piece("Mark", "Sphere", [0.32, 0.05, 0.05], [0.08, 0.04, 0.08], RED),
    ]
    o = pickup("Food", "Takes", 0.7, [look(apple), glow("#ff9d7a", 1.0, 3)], "pickup_food", "FoodBurst",
               [{"type": "Takes", "Type": "Food", "food": {"Energie": 25}}])
    write("Food", o)


def gold():
    coins = [piece("Coin", "Cylinder", [0, 0, 0], [0.5, 0.07, 0.5], GOLD, emission="#7a5a10", rot=[90, 0, 0]),
             piece("Hole", "Box", [0, 0, 0.04], [0.12, 0.12, 0.02], "#5a3e0a", rot=[0, 0, 0])]
    o = pickup("Gold", "Takes", 0.7, [look(coins), glow(GOLD, 1.2, 3)], "pickup_gold", "GoldBurst",
               [{"type": "Takes", "Type": "Gold", "gold": {"Zlato": 15}}])
    write("Gold", o)


def quiver(name, template, shaft, fletch, emission=None):
    parts = [piece("Quiver", "Cylinder", [0, 0, 0], [0.26, 0.6, 0.26], "#6b3f22", rot=[0, 0, 12]),
             piece("Band", "Cylinder", [0.02, 0.12, 0], [0.28, 0.06, 0.28], GOLD, rot=[0, 0, 12])]
    for i, (dx, dz) in enumerate([(-0.05, 0.04), (0.05, -0.03), (0.0, 0.06), (0.06, 0.05)]):
        parts.append(piece("Shaft%d" % i, "Cylinder", [dx - 0.05, 0.38, dz], [0.03, 0.5, 0.03], shaft,
                           emission=emission, rot=[0, 0, 12]))
        parts.append(piece("Fletch%d" % i, "Cone", [dx - 0.1, 0.62, dz], [0.08, 0.12, 0.02], fletch,
                           rot=[180, i * 45, 12]))
    o = pickup(name, "sipy", 0.7, [look(parts), glow(fletch if emission else "#ffe8a0", 0.9, 3)],
               burst="ArrowBurst" if not emission else "RedArrowBurst")
    write(template, o)


def shurikens():
    stars = []
    for i, y in enumerate([-0.08, 0.0, 0.08]):
        stars.append(piece("Blade%da" % i, "Box", [0, y, 0], [0.5, 0.03, 0.1], STEEL, rot=[0, 45 + i * 20, 0]))
        stars.append(piece("Blade%db" % i, "Box", [0, y, 0], [0.5, 0.03, 0.1], STEEL, rot=[0, -45 + i * 20, 0]))
    stars.append(piece("Ring", "Cylinder", [0, 0.0, 0], [0.12, 0.2, 0.12], "#34383e"))
    o = pickup("Shurikens", "shuriken", 0.7, [{"name": "Look", "rotation": [20, 0, 0], "children": [
        {"name": "Spin", "components": [spin(1.6)], "children": stars}]}, glow("#cfe6ff", 0.8, 3)],
        burst="ShurikenBurst")
    write("ShurikenPack", o)


def star_look():
    points = []
    for i in range(5):
        points.append({"name": "Point%d" % i, "rotation": [0, 0, 72 * i], "components": [{
            "type": "Model", "shape": "Cone", "size": [0.2, 0.42, 0.09], "center": [0, 0.21, 0],
            "color": "#ffd23a", "emission": "#c08a10"}]})
    points.append(piece("Heart", "Sphere", [0, 0, 0], [0.2, 0.2, 0.1], "#ffe680", emission="#c08a10"))
    return points


def star():
    o = pickup("HVEZDA", None, 0.65, [look(star_look()), glow("#ffd23a", 2, 5, (0, 0, 0))], "pickup_star",
               "StarBurst")
    write("Star", o)
    # The same star up on a pole, only to be shot down (arrows and shurikens hit "HVEZDA...").
    target = {"name": "StarTarget", "children": [
        piece("Pole", "Cylinder", [0, 1.6, 0], [0.12, 3.2, 0.12], WOOD, texture="Bark"),
        piece("Perch", "Box", [0, 3.25, 0], [0.5, 0.08, 0.5], WOOD_DARK),
        {"name": "HVEZDA_target", "position": [0, 3.9, 0], "components": [trigger_sphere(0.45), spin(2.5)],
         "children": star_look() + [glow("#ffd23a", 2, 5, (0, 0, 0))]},
    ]}
    write("StarTarget", target)


# --- volumes ------------------------------------------------------------------------------------

def map_point():
    stand = [
        piece("Leg", "Box", [0, 0.5, 0], [0.16, 1.0, 0.16], WOOD, texture="Wood"),
        piece("Desk", "Box", [0, 1.05, 0], [1.0, 0.08, 0.7], WOOD_DARK, rot=[-20, 0, 0]),
        piece("Map", "Box", [0, 1.1, 0.0], [0.9, 0.02, 0.6], "#e8d7a8", rot=[-20, 0, 0]),
        piece("RouteLine", "Box", [0.05, 1.12, 0.02], [0.5, 0.01, 0.04], RED, rot=[-20, 25, 0]),
        piece("RollL", "Cylinder", [-0.47, 1.11, 0], [0.08, 0.64, 0.08], "#d8c48e", rot=[70, 0, 0]),
        piece("RollR", "Cylinder", [0.47, 1.11, 0], [0.08, 0.64, 0.08], "#d8c48e", rot=[70, 0, 0]),
        glow("#fff0c0", 1.2, 4, (0, 1.6, 0)),
    ]
    write("MapPoint", {"name": "MAPA", "components": [trigger_box((3.2, 2.4, 3.2), (0, 1.2, 0))], "children": stand})


SHOPS = [
    # template, name ending, emblem pieces
    ("ShopBow", "bow", lambda: [
        piece("Limb", "Cylinder", [0, 0, 0], [0.07, 1.2, 0.07], WOOD_DARK, rot=[0, 0, 0]),
        piece("String", "Cylinder", [0.22, 0, 0], [0.015, 1.1, 0.015], CREAM)]),
    ("ShopAxe", "axe", lambda: [
        piece("Haft", "Cylinder", [0, 0, 0], [0.07, 1.1, 0.07], WOOD),
        piece("Head", "Box", [0.18, 0.38, 0], [0.34, 0.26, 0.05], STEEL)]),
    ("ShopSword", "sword", lambda: [
        piece("Blade", "Box", [0, 0.15, 0], [0.08, 1.0, 0.03], STEEL),
        piece("Guard", "Box", [0, -0.36, 0], [0.3, 0.05, 0.06], GOLD),
        piece("Grip", "Cylinder", [0, -0.52, 0], [0.05, 0.26, 0.05], "#2a2a2a")]),
    ("ShopHammer", "hammer", lambda: [
        piece("Haft", "Cylinder", [0, 0, 0], [0.07, 1.1, 0.07], WOOD),
        piece("Head", "Box", [0, 0.45, 0], [0.4, 0.22, 0.22], "#5d6168")]),
    ("ShopArrows", "arrow", lambda: [
        piece("Shaft", "Cylinder", [0, 0, 0], [0.04, 1.1, 0.04], WOOD),
        piece("Tip", "Cone", [0, 0.6, 0], [0.12, 0.2, 0.12], STEEL),
        piece("Fletch", "Cone", [0, -0.5, 0], [0.14, 0.2, 0.04], RED, rot=[180, 0, 0])]),
]


def shops():
    for template, ending, emblem in SHOPS:
        stall = [
            piece("Rug", "Box", [0, 0.02, 0], [2.6, 0.04, 2.6], "#7b2a2a", texture="Cloth"),
            piece("RugEdge", "Box", [0, 0.015, 0], [2.8, 0.03, 2.8], GOLD),
            piece("PostL", "Cylinder", [-1.1, 1.2, -1.1], [0.12, 2.4, 0.12], WOOD, texture="Wood"),
            piece("PostR", "Cylinder", [1.1, 1.2, -1.1], [0.12, 2.4, 0.12], WOOD, texture="Wood"),
            piece("Bar", "Box", [0, 2.35, -1.1], [2.4, 0.12, 0.12], WOOD_DARK),
            piece("Awning", "Box", [0, 2.5, -0.7], [2.6, 0.06, 1.0], RED, rot=[15, 0, 0]),
            {"name": "Emblem", "position": [0, 1.45, -1.1], "components": [spin(4.0)], "children": emblem()},
            glow("#ffd890", 1.2, 5, (0, 2.0, 0)),
        ]
        write(template, {"name": "SHOP TRIGGER " + ending, "components": [trigger_box((2.6, 2.4, 2.6), (0, 1.2, 0))],
                         "children": stall})


def cliff_jump():
    # A painted arrow on the ground at a ledge: the hero leaps the way it points.
    arrow = [piece("Shaft", "Box", [0, 0.03, -0.3], [0.35, 0.02, 1.0], "#ffd23a", emission="#604800"),
             piece("Head", "Cone", [0, 0.03, 0.35], [0.8, 0.02, 0.6], "#ffd23a", emission="#604800", rot=[90, 0, 0])]
    write("CliffJump", {"name": "CliffJump", "tag": "sipka",
                        "components": [trigger_box((2.0, 1.6, 1.2), (0, 0.8, 0)),
                                       {"type": "AudioSource", "play_on_start": False}],
                        "children": arrow})


def soft_landing():
    hay = [piece("Bale%d" % i, "Box", [x, 0.3, z], [1.3, 0.6, 0.9], "#d9b44a", texture="Straw", rot=[0, r, 0])
           for i, (x, z, r) in enumerate([(-0.7, 0, 8), (0.7, 0.1, -6), (0, 0.9, 3), (0, -0.9, -4)])]
    hay.append(piece("Top", "Box", [0, 0.75, 0], [1.4, 0.3, 1.2], "#e3c25c", texture="Straw", rot=[0, 20, 0]))
    write("SoftLanding", {"name": "SoftLanding", "tag": "dontdie",
                          "components": [trigger_box((3.2, 3.0, 3.2), (0, 1.5, 0))], "children": hay})


def deadly():
    spikes = [piece("Pit", "Box", [0, -0.02, 0], [4.0, 0.06, 4.0], "#1c1414"),
              piece("Rim", "Box", [0, 0.0, 0], [4.3, 0.04, 4.3], "#5a1010")]
    i = 0
    for x in (-1.5, -0.5, 0.5, 1.5):
        for z in (-1.5, -0.5, 0.5, 1.5):
            spikes.append(piece("Spike%d" % i, "Cone", [x + (0.15 if (i % 2) else -0.1), 0.35, z],
                                [0.32, 0.7, 0.32], "#9aa0a6", emission="#2a0000"))
            i += 1
    spikes.append(glow("#ff2a1a", 2.0, 5, (0, 0.6, 0)))
    write("DeadlyVolume", {"name": "DEAD TRIGGER", "components": [trigger_box((3.8, 1.2, 3.8), (0, 0.6, 0))],
                           "children": spikes})


def jump_down_hint():
    marks = [piece("Mark%d" % i, "Box", [0, 0.02, z], [1.6 - i * 0.4, 0.02, 0.16], "#fff4c8", emission="#403a20")
             for i, z in enumerate([-0.5, 0.0, 0.5])]
    write("JumpDownHint", {"name": "JUMP DOWN TRIGGER", "components": [trigger_box((2.4, 2.0, 1.6), (0, 1.0, 0))],
                           "children": marks})


def sign():
    board = [
        piece("Post", "Box", [0, 0.8, 0], [0.16, 1.6, 0.16], WOOD, texture="Wood"),
        piece("Board", "Box", [0, 1.6, 0], [1.3, 0.7, 0.08], WOOD_DARK, texture="Wood"),
        piece("Face", "Box", [0, 1.6, 0.045], [1.15, 0.56, 0.02], CREAM),
        piece("Line1", "Box", [0, 1.72, 0.06], [0.8, 0.05, 0.01], "#3a2a1a"),
        piece("Line2", "Box", [-0.1, 1.6, 0.06], [0.6, 0.05, 0.01], "#3a2a1a"),
        piece("Line3", "Box", [0.05, 1.48, 0.06], [0.7, 0.05, 0.01], "#3a2a1a"),
    ]
    write("Sign", {"name": "Text", "components": [trigger_box((2.2, 2.2, 2.2), (0, 1.1, 0))], "children": board})


def switch():
    lever = {"name": "Lever", "position": [0, 0.45, 0], "rotation": [35, 0, 0], "children": [
        piece("Handle", "Cylinder", [0, 0.45, 0], [0.08, 0.9, 0.08], WOOD_DARK),
        piece("Knob", "Sphere", [0, 0.92, 0], [0.2, 0.2, 0.2], RED, emission="#400808"),
    ]}
    base = [piece("Base", "Box", [0, 0.22, 0], [0.8, 0.44, 0.6], STONE, texture="Stone"),
            piece("Slot", "Box", [0, 0.45, 0], [0.14, 0.02, 0.46], "#2a2a2a"), lever]
    clip = {"name": "pull", "wrap": "hold", "length": 0.6,
            "track": {"target": "Lever", "keys": [{"t": 0, "rotation": [35, 0, 0]}, {"t": 1, "rotation": [-35, 0, 0]}]}}
    write("Switch", {"name": "Switch", "components": [
        trigger_box((1.8, 2.0, 1.8), (0, 1.0, 0)),
        {"type": "ClipPlayer", "clips": [clip], "play_on_start": False},
        {"type": "AudioSource", "clip": "switch_click", "play_on_start": False}], "children": base})


def goal():
    gate = [
        piece("PillarL", "Cylinder", [-1.8, 1.8, 0], [0.34, 3.6, 0.34], RED),
        piece("PillarR", "Cylinder", [1.8, 1.8, 0], [0.34, 3.6, 0.34], RED),
        piece("Beam", "Box", [0, 3.45, 0], [4.6, 0.26, 0.4], RED),
        piece("Top", "Box", [0, 3.85, 0], [5.2, 0.22, 0.5], "#1e1a1a"),
        piece("Plaque", "Box", [0, 3.0, 0.05], [0.8, 0.5, 0.06], GOLD, emission="#5a4000"),
        piece("Glow", "Cylinder", [0, 0.03, 0], [3.2, 0.04, 3.2], "#ffe9a0", emission="#c09020"),
        glow("#ffd890", 2.5, 8, (0, 1.8, 0)),
    ]
    write("EndGame", {"name": "EndGame", "components": [trigger_box((3.4, 3.0, 3.0), (0, 1.5, 0))],
                      "children": gate})


# --- hazards and level scripting ------------------------------------------------------------------
# Each is whole in itself: the ids below resolve inside the template, so any number of copies
# can stand in one scene. A lever names its door where it is placed (see `lever`).

def solid(name, pos, size, color, texture=None, shape="Box"):
    o = piece(name, shape, pos, size, color, texture=texture)
    o["components"].append({"type": "CollisionBox", "size": size})
    return o


def still_clip(name, length, keys, target=None):
    track = {"keys": keys}
    if target:
        track["target"] = target
    return {"type": "ClipPlayer", "play_on_start": False, "default_clip": name,
            "clips": [{"name": name, "wrap": "hold", "length": length, "track": track}]}


def hanging_trap():
    """Two posts and a beam; the weight hangs from the beam on its rope (tag "past") until a
    hero arrow cuts it down onto whoever walks below. 3 m between the posts."""
    trap = {"name": "Trap", "tag": "past", "position": [0, 3.4, 0], "components": [
        {"type": "RigidBody", "mass": 40, "gravity_enabled": False},
        {"type": "CollisionBox", "size": [1.0, 0.9, 1.0]},
        # the weight and its rope: an arrow into either cuts it
        trigger_box((1.2, 1.9, 1.2), (0, 0.4, 0)),
        {"type": "AudioSource", "clip": "trap_release", "play_on_start": False, "spatial_blend": 1},
        {"type": "past", "Dmg": 100}], "children": [
        piece("Weight", "Box", [0, 0, 0], [1.0, 0.9, 1.0], "#8c8a84", texture="Stone"),
        piece("Spikes", "Cone", [0, -0.55, 0], [0.5, 0.3, 0.5], "#b8bcc4", rot=[180, 0, 0]),
        piece("Rope", "Cylinder", [0, 0.85, 0], [0.05, 0.8, 0.05], "#c8b080")]}
    write("HangingTrap", {"name": "HangingTrap", "children": [
        solid("PostL", [-1.5, 2.3, 0], [0.3, 4.6, 0.3], WOOD),
        solid("PostR", [1.5, 2.3, 0], [0.3, 4.6, 0.3], WOOD),
        piece("Beam", "Box", [0, 4.6, 0], [3.2, 0.3, 0.3], WOOD), trap]})


def barrel():
    """The red barrel (tag "sud") that a hero arrow blows up."""
    write("Barrel", {"name": "Barrel", "tag": "sud", "components": [
        {"type": "Model", "shape": "Cylinder", "size": [0.8, 1.1, 0.8], "color": "#a02818", "center": [0, 0.55, 0]},
        {"type": "CollisionCapsule", "radius": 0.42, "height": 1.2, "center": [0, 0.6, 0]},
        trigger_box((0.9, 1.2, 0.9), (0, 0.6, 0)),
        {"type": "vybusnySud", "Partikly": "BarrelExplosion"}], "children": [
        piece("HoopTop", "Cylinder", [0, 0.95, 0], [0.84, 0.06, 0.84], "#3a3a3a"),
        piece("HoopLow", "Cylinder", [0, 0.2, 0], [0.84, 0.06, 0.84], "#3a3a3a")]})


def door_walls():
    # light stone, so that the walls do not read as a hole in sunlit rock
    return [solid("DoorWallL", [-3.5, 1.5, 0], [5, 3, 0.4], "#d2c8b8", texture="Stone"),
            solid("DoorWallR", [3.5, 1.5, 0], [5, 3, 0.4], "#d2c8b8", texture="Stone")]


def door_panel():
    return solid("DoorPanel", [-1, 1.25, 0], [2, 2.5, 0.15], WOOD, texture="Wood")


DOOR_SWING = {
    "name": "DoorSwing", "parameters": {"ActivateStatue": "trigger"},
    "layers": [{"name": "Base", "default": "Shut", "states": [
        {"name": "Shut", "length": 1, "track": {"keys": [{"t": 0, "rotation": [0, 0, 0]}]}},
        {"name": "Open", "length": 1.5, "loop": False, "track": {"keys": [
            {"t": 0, "rotation": [0, 0, 0]}, {"t": 1, "rotation": [0, -100, 0]}]}}],
        "transitions": [{"from": "Shut", "to": "Open", "when": "ActivateStatue", "duration": 0}]}]}


def doors():
    """A 2 m door between two stone walls (12 m across), hinged on its right jamb. `Door` swings
    open while the hero stands near; `LeverDoor` stays shut until the lever that names it is
    pulled (the lever fires its hinge's "ActivateStatue")."""
    hinge = {"name": "DoorHinge", "position": [1, 0, 0], "components": [
        {"type": "OpenDoor", "doorOpenAngle": 90, "smooth": 2},
        trigger_box((6, 3, 8), (-1, 1.5, 0))], "children": [door_panel()]}
    write("Door", {"name": "Door", "children": door_walls() + [hinge]})
    locked = {"name": "DoorHinge", "position": [1, 0, 0], "components": [
        {"type": "Animator", "controller": "DoorSwing", "apply_root_motion": False}], "children": [door_panel()]}
    write("LeverDoor", {"name": "LeverDoor", "children": door_walls() + [locked]})
    path = os.path.join(OUT, "controllers", "DoorSwing.json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(DOOR_SWING, f, indent=1)
        f.write("\n")
    print("wrote", path)


def canvas(ident, name, children, active=True):
    o = {"id": ident, "name": name, "components": [
        {"type": "Canvas"},
        {"type": "ScreenScaler", "mode": "ScaleWithScreen", "reference_resolution": [1280, 720], "match": 0.5}],
        "children": children}
    if not active:
        o["active"] = False
    return o


def rect(amin, amax, pos, size, pivot):
    return {"type": "WidgetRect", "anchor_min": list(amin), "anchor_max": list(amax), "position": list(pos),
            "size": list(size), "pivot": list(pivot)}


def text_label(text, size):
    return {"name": "Label", "components": [rect((0, 0), (1, 1), (0, 0), (0, 0), (0.5, 0.5)), {
        "type": "Label", "text": text, "font_size": size, "color": "#f6efe0", "alignment": "MiddleCenter", "bold": True}]}


def lever():
    """A lever on a stone block with its own "use" prompt. Placed with the animator it moves:
      {"template": "Lever", "components": [{"type": "LeverLogic",
                                            "StatueAnimatorToEnable": "Missions/Mission 21/GateDoor/DoorHinge"}]}
    (a world source says it shorter: {"template": "Lever", "at": [...], "opens": "GateDoor"} beside
    {"template": "LeverDoor", "at": [...], "name": "GateDoor"})."""
    handle = {"id": 1, "name": "Handle", "position": [0, 0.5, 0], "components": [
        {"type": "Animator", "controller": "LeverPull", "apply_root_motion": False}], "children": [
        piece("Stick", "Cylinder", [0, 0.45, 0], [0.08, 0.9, 0.08], "#5a4630"),
        piece("Knob", "Sphere", [0, 0.92, 0], [0.16, 0.16, 0.16], "#c03020")]}
    prompt = canvas(2, "UsePrompt", [{"name": "Panel", "components": [
        rect((0.5, 0), (0.5, 0), (0, 170), (170, 54), (0.5, 0)),
        {"type": "Picture", "color": "#0d1018c8", "corner_radius": 12, "blocks_pointer": False}],
        "children": [text_label("use", 28)]}])
    write("Lever", {"name": "Lever", "components": [
        {"type": "Model", "shape": "Box", "size": [0.6, 0.5, 0.6], "color": "#8c8a84", "texture": "Stone",
         "center": [0, 0.25, 0]},
        trigger_box((4, 3, 4), (0, 1.5, 0)),
        {"type": "AudioSource", "clip": "lever", "play_on_start": False, "spatial_blend": 1},
        {"type": "LeverLogic", "LeverAnimator": 1, "PopUp": 2, "Distance": 3}], "children": [handle, prompt]})


def switch_gate():
    """Bars between two posts that rise once both switches on the posts are shot (each projectile
    into a "Switch" counts once), and a light comes on over them."""
    def target(x):
        return {"name": "Switch", "position": [x, 2.2, 0.3], "components": [
            {"type": "CollisionBox", "size": [0.5, 0.5, 0.3], "trigger": True},
            {"type": "AudioSource", "clip": "switch_click", "play_on_start": False, "spatial_blend": 1},
            still_clip("flip", 0.3, [{"t": 0, "rotation": [0, 0, 0]}, {"t": 1, "rotation": [0, 0, 90]}]),
            {"type": "Model", "shape": "Box", "size": [0.5, 0.5, 0.1], "color": "#d0b040", "emission": "#604010"}]}
    bars = solid("GateBars", [0, 1.3, 0], [2.8, 2.6, 0.15], "#3a3a3e")
    bars["id"] = 1
    bars["components"].append(still_clip("rise", 2, [{"t": 0, "position": [0, 0, 0]}, {"t": 1, "position": [0, 2.6, 0]}]))
    light = {"id": 2, "name": "GateLight", "active": False, "position": [0, 3.2, 0], "components": [
        {"type": "Light", "kind": "Point", "color": "#ffd080", "intensity": 2, "range": 6}]}
    write("SwitchGate", {"name": "SwitchGate", "components": [
        {"type": "skriptNaPaky", "anim": 1, "pocetPakMax": 2, "prodleva": 1, "objNaAktivaci": 2},
        {"type": "AudioSource", "clip": "stone_gate", "play_on_start": False, "spatial_blend": 1}], "children": [
        solid("GatePostL", [-1.7, 1.5, 0], [0.6, 3, 0.6], "#8c8a84", texture="Stone"),
        solid("GatePostR", [1.7, 1.5, 0], [0.6, 3, 0.6], "#8c8a84", texture="Stone"),
        bars, light, target(-1.7), target(1.7)]})


def cutscene():
    """A volume across the way (6 m wide) that, when the hero walks in, hands the view to a
    camera gliding over what lies ahead (+z) for 4 s, with black bars and a skip button."""
    cam = {"id": 3, "name": "CutsceneCamera", "active": False, "position": [0, 6, -9], "rotation": [25, 0, 0],
           "components": [{"type": "Camera", "field_of_view": 55, "far_clip": 300},
                          still_clip("glide", 4, [{"t": 0, "position": [0, 0, 0]}, {"t": 1, "position": [0, -2.5, 5]}])]}
    rig = {"name": "CutsceneRig", "position": [0, 0, 4], "components": [
        still_clip("orbit", 4, [{"t": 0, "rotation": [0, -30, 0]}, {"t": 1, "rotation": [0, 30, 0]}])], "children": [cam]}
    start = {"id": 1, "name": "CutsceneStart", "position": [0, 1, 0], "components": [
        {"type": "CollisionBox", "size": [6, 2, 2], "trigger": True},
        {"type": "CinematicCameraScript", "Cinematic": 3, "TimeCinematic": 4, "PlayerEnter": True,
         "GUI": [None, None, 2]}], "children": [rig]}
    bar = lambda name, y: {"name": name, "components": [
        rect((0, y), (1, y), (0, 0), (0, 70), (0.5, y)), {"type": "Picture", "color": "#000000e0", "blocks_pointer": False}]}
    skip = {"name": "SkipButton", "components": [
        rect((1, 0), (1, 0), (-24, 14), (150, 44), (1, 0)),
        {"type": "Picture", "color": "#0d1018c8", "corner_radius": 12},
        {"type": "Button", "on_click": [{"target": 2, "method": "BaseCameraEventButton"}],
         "normal_tint": "#ffffff", "pressed_tint": "#c8c8c8"}], "children": [text_label("Skip", 24)]}
    bars = canvas(2, "CutsceneCanvas", [bar("BarTop", 1), bar("BarBottom", 0), skip])
    bars["components"].append({"type": "CinematicCameraScript", "CinematicCanvas": True, "CinematicAction": [1],
                               "GUI": [None, None, 2]})
    write("Cutscene", {"name": "Cutscene", "children": [start, bars]})


def spike_passage():
    """A roofed passage (3 m square) whose spiked plate drops once when the hero walks in."""
    cones = [{"shape": "Cone", "position": [x, -0.25, z], "rotation": [180, 0, 0], "size": [0.16, 0.4, 0.16],
              "color": "#c0c4cc"} for x in (-1.0, -0.5, 0.0, 0.5, 1.0) for z in (-1.0, -0.5, 0.0, 0.5, 1.0)]
    plate = {"id": 1, "name": "SpikePlate", "position": [0, 3.0, 0], "components": [
        {"type": "Animator", "controller": "SpikesStrike", "apply_root_motion": False},
        {"type": "Model", "shape": "Compound", "parts": [
            {"shape": "Box", "position": [0, 0, 0], "size": [2.4, 0.1, 2.4], "color": "#4a4a4a"}] + cones}]}
    posts = [solid("Post" + n, [x, 1.6, z], [0.2, 3.2, 0.2], WOOD)
             for n, x, z in (("A", -1.4, -1.4), ("B", 1.4, -1.4), ("C", -1.4, 1.4), ("D", 1.4, 1.4))]
    write("SpikePassage", {"name": "SpikePassage", "components": [
        trigger_box((2, 2, 2), (0, 1, 0)),
        {"type": "SpikesCeiling", "SpikesCeilingAnimator": 1, "On": True},
        {"type": "AudioSource", "clip": "trap_release", "play_on_start": False, "spatial_blend": 1}], "children": [
        piece("Roof", "Box", [0, 3.3, 0], [3, 0.3, 3], WOOD, texture="Wood")] + posts + [plate]})


# --- the gym's corner -----------------------------------------------------------------------------

def corner():
    """One of each level object on a slab west of the gym (32 wide: two navigation tiles, so
    the gym's tiles keep their places). The run lane (z = -18 of the gym)
    holds the pickups, a star and the goal; the shops and the map stand north of it, the
    sign, the switch, the cliff and its soft landing farther north, the spikes south."""
    # Names stay the templates' own: the hero knows several of these objects by name.
    at = lambda template, pos, **kw: dict({"template": template, "position": pos}, **kw)
    lane = -18
    objects = [
        {"name": "CornerGround", "position": [0, -1.5, 0], "scale": [32, 3, 60], "components": [
            {"type": "Model", "shape": "Box", "color": [0.5, 0.56, 0.36, 1], "texture": "Ground", "texture_scale": 0.5},
            {"type": "CollisionBox"}]},
        {"name": "CornerFence", "position": [-15.8, 0.5, 0], "components": [
            {"type": "Model", "shape": "Box", "size": [0.3, 1.0, 60], "color": WOOD, "texture": "Planks"},
            {"type": "CollisionBox", "size": [0.3, 1.0, 60]}]},
        {"name": "LanePath", "position": [3, 0.01, lane], "components": [
            {"type": "Model", "shape": "Box", "size": [26, 0.02, 2.4], "color": "#b59a6a", "texture": "Dirt"}]},
        at("Gold", [15, 0.9, lane]),
        at("Star", [12, 0.9, lane]),
        at("Food", [8, 0.9, lane]),
        at("Quiver", [4, 0.9, lane]),
        at("RedQuiver", [0, 0.9, lane]),
        at("ShurikenPack", [-4, 0.9, lane]),
        at("EndGame", [-9, 0, lane], rotation=[0, 90, 0]),
        at("DeadlyVolume", [10, 0, -26.5]),
        at("StarTarget", [4, 0, -24]),
    ]
    for i, (template, ending, _) in enumerate(SHOPS):
        objects.append(at(template, [14 - i * 4.5, 0, -7]))
    objects += [
        at("MapPoint", [0, 0, 4]),
        {"template": "Sign", "position": [14, 0, 4], "rotation": [0, 180, 0], "components": [
            {"type": "SkriptNaText", "texxt": "Mission trail: take what lies on the path, shoot the star off its pole, "
                                              "and walk through the red gate to finish."}]},
        at("Switch", [8, 0, 4]),
        # a ledge with the cliff-jump arrow at its edge and hay to land in below
        {"name": "Ledge", "position": [-4, 1.5, 14], "components": [
            {"type": "Model", "shape": "Box", "size": [8, 3, 8], "color": "#8d8378", "texture": "Stone"},
            {"type": "CollisionBox", "size": [8, 3, 8]}], "children": [
            {"template": "CliffJump", "position": [0, 1.5, -3.2], "rotation": [0, 180, 0]},
            {"template": "JumpDownHint", "position": [0, 1.5, -1.4]}]},
        {"name": "LedgeRamp", "position": [-4, 1.5, 21.9], "rotation": [22, 0, 0], "components": [
            {"type": "Model", "shape": "Box", "size": [3, 0.3, 8.4], "color": "#8d8378", "texture": "Stone"},
            {"type": "CollisionBox", "size": [3, 0.3, 8.4]}]},
        at("SoftLanding", [-4, 0, 6.5]),
    ]
    write("MissionLoopCorner", {"name": "MissionLoopCorner", "children": objects})


def bursts():
    write("PickupBurst", burst("PickupBurst", "#fff6c0", "#ffb040"))
    write("GoldBurst", burst("GoldBurst", "#fff2a0", "#e0a010"))
    write("FoodBurst", burst("FoodBurst", "#ffd0c0", "#ff5030"))
    write("ArrowBurst", burst("ArrowBurst", "#fffbe0", "#ffe050"))
    write("RedArrowBurst", burst("RedArrowBurst", "#ffc0d8", "#ff0066"))
    write("ShurikenBurst", burst("ShurikenBurst", "#e8f4ff", "#80b0ff"))
    write("StarBurst", burst("StarBurst", "#ffffff", "#ffd23a"))


def main():
    bursts()
    food()
    gold()
    quiver("Toulec", "Quiver", WOOD, "#f4f4f4")
    quiver("Redtoulec", "RedQuiver", "#b01830", "#ff2a6a", emission="#700020")
    shurikens()
    star()
    map_point()
    shops()
    cliff_jump()
    soft_landing()
    deadly()
    jump_down_hint()
    sign()
    switch()
    goal()
    hanging_trap()
    barrel()
    doors()
    lever()
    switch_gate()
    cutscene()
    spike_passage()
    corner()


if __name__ == "__main__":
    main()
