#!/usr/bin/env python3
"""Writes the classic campaign of the legacy hero: "1_Hradek" and the thirteen scenes of the
older mission list ("1_Home" .. "13_Docks"), the legacy hero's template "HeroLegacy", his clip
library (content/controllers/HeroAnimClips.json), his display "ClassicDisplay" and his effect
resources ("FX_Splash", "FX_WaterSurf", "FX_Dust", "FX_Dust 1").

Each scene is a small level built from the worlds' kit (worldkit/): rolling ground, a few
buildings and props, and a course along the path from the spawn to the goal ("EndGame"):
arrows and shurikens to pick up, barbarians standing in the way, a stone wall across the path
with a star on its top (climbed at its top edge), in some a pool across the path with a star
over the water, and in some an archer behind the wall. Run:
    python3 scripts/content/make_classic.py [--out DIR]
"""
import copy
import json
import os
import sys

import make_scenes as ms
from worldkit.build import World
from worldkit.parts import dumps, look, model, v3

# Clips of the legacy hero and the pose each plays ("classic_" + pose).
CLIPS = {
    "idle": "idle", "turn": "turn_R", "turn_L": "turn_L", "turn_R": "turn_R", "walk": "walk", "jogging": "jogging",
    "run2": "run2", "stop": "stop", "shuffle": "shuffle", "sneak": "sneak", "sneak_idle": "sneak_idle",
    "sneak_turn_L": "turn_L", "sneak_turn_R": "turn_R",
    "balance_idle": "balance_idle", "balance_walk": "balance_walk", "balance_jogging": "balance_walk",
    "balance_turn_L": "balance_idle", "balance_turn_R": "balance_idle",
    "jump": "jump", "jump2": "jump2", "fall": "fall", "cliff_jump": "cliff_jump", "land": "land",
    "roll": "roll", "roll_back": "roll_back", "roll_impact": "roll_impact", "roll_side_L": "roll_side_L",
    "roll_side_R": "roll_side_R", "stand_up": "stand_up", "stand_up_back": "stand_up_back",
    "climb_hang": "climb_hang", "climb_hangShort": "climb_hangShort", "climb_edge": "climb_edge",
    "climb_edgeShort": "climb_edge", "climb_corner": "climb_edge", "climb_hangL": "climb_hangSide",
    "climb_hangR": "climb_hangSide", "climb_idle": "climb_idle", "climb_wallclimb": "climb_wallclimb",
    "climb_walljump": "climb_walljump", "climb_catch": "climb_catch", "climb_lift": "climb_up",
    "climb_1": "climb_up", "climb_2": "climb_up", "climb_3": "climb_up",
    "climb_preOh": "climb_prepare", "climb_prepare": "climb_prepare", "climb_prepare2": "climb_prepare",
    "climb_prepare3": "climb_prepare", "climb_preShort": "climb_prepare", "climb_preShort2": "climb_prepare",
    "climb_preShort3": "climb_prepare", "climb_ledge": "climb_ledge", "climb_ledge2": "climb_ledge",
    "climb_ledge3": "climb_ledge", "climb_overhang": "climb_overhang", "climb_overhang2": "climb_overhang",
    "climb_overhang3": "climb_overhang", "climb_short": "climb_up", "climb_short2": "climb_up",
    "climb_short3": "climb_up",
    "swim": "swim", "swim_forwards": "swim", "swim_backwards": "swim_idle", "swim_left": "swim_idle",
    "swim_right": "swim_idle",
    "sword_idle": "sword_idle", "sword_walk": "sword_walk", "sword_jogging": "sword_jogging", "sword_turn": "sword_turn",
    "sword_turn_L": "sword_turn", "sword_turn_R": "sword_turn", "sword_stop": "sword_stop",
    "sword_draw": "sword_draw", "sword_holster": "sword_draw", "sword_slash1": "sword_slash1",
    "sword_slash2": "sword_slash2", "sword_slash2.5": "sword_slash2.5", "sword_slash3": "sword_slash3",
    "sword_slash4": "sword_slash4", "sword_slash5": "sword_slash5",
    "unarmed_kick1": "unarmed_kick1", "unarmed_kick2": "unarmed_kick2", "unarmed_punch1": "unarmed_punch1",
    "unarmed_punch2": "unarmed_punch2", "throw_shuriken": "throw_shuriken",
    "bow_draw": "bow_holster", "bow_holster": "bow_holster", "bow_idle": "bow_idle", "bow_jogging": "bow_jogging",
    "bow_shoot": "bow_shoot", "bow_turn_L": "turn_L", "bow_turn_R": "turn_R", "bow_walk": "bow_walk",
    "dance_1": "dance_1", "dance_2": "dance_2", "dance_3": "dance_3", "pull_lever": "pull_lever",
    "push_button": "push_button",
    "rifle_draw": "bow_holster", "rifle_holster": "bow_holster", "rifle_idle2": "pistol", "rifle_jogging": "jogging",
    "rifle_reload": "pull_lever", "rifle_shoot": "push_button", "rifle_turn_L": "turn_L", "rifle_turn_R": "turn_R",
    "rifle_walk": "walk", "pistol_draw": "bow_holster", "pistol_holster": "bow_holster", "pistol_idle1": "pistol",
    "pistol_jogging": "jogging", "pistol_reload": "pull_lever", "pistol_shoot": "push_button",
    "pistol_turn_L": "turn_L", "pistol_turn_R": "turn_R", "pistol_walk": "walk",
}

# The campaign: scene, title, ground colour, seed, length of the walk, and what stands in it:
# "enemies" barbarians across the path before the wall, "archer" one archer beside the path
# behind the wall, "water" a pool across the path after the wall, "tall" a wall climbed in two
# reaches (a ledge halfway up).
LEVELS = [
    ("1_Hradek", "The Keep", "#8aa05a", 101, 40, {"water": False, "enemies": 1}),
    ("1_Home", "Home", "#7fa256", 102, 40, {"water": False, "enemies": 1}),
    ("2_Bridge", "The Bridge", "#7a9a5c", 103, 48, {"water": True, "enemies": 1}),
    ("3_Village", "The Village", "#8c9c58", 104, 46, {"water": False, "enemies": 2}),
    ("4_Basement", "The Basement", "#8a8470", 105, 40, {"water": False, "enemies": 2}),
    ("5_Forest", "The Forest", "#5f8a48", 106, 50, {"water": True, "enemies": 1}),
    ("6_Cave", "The Cave", "#8a8678", 107, 48, {"water": True, "enemies": 2}),
    ("7_Fortress", "The Fortress", "#8e9470", 108, 48, {"water": False, "enemies": 2, "archer": True}),
    ("8_Walls", "The Walls", "#9a9a80", 109, 46, {"water": False, "enemies": 2, "archer": True, "tall": True}),
    ("9_Castle", "The Castle", "#8aa060", 110, 50, {"water": True, "enemies": 2}),
    ("10_Cave", "The Deep Cave", "#7c7a70", 111, 48, {"water": True, "enemies": 2, "archer": True}),
    ("11_2Towers", "Two Towers", "#90a062", 112, 50, {"water": False, "enemies": 3, "archer": True, "tall": True}),
    ("12_Escape", "The Escape", "#809858", 113, 56, {"water": True, "enemies": 3, "tall": True}),
    ("13_Docks", "The Docks", "#88a070", 114, 52, {"water": True, "enemies": 3, "archer": True, "tall": True}),
]

# Where the course's pieces lie, in metres from the spawn along the path.
PICKUPS_AT = 3.0
ENEMIES_AT = 12.0
WALL_AT = 20.0
WALL_HEIGHT = 3.0
TALL_WALL_HEIGHT = 5.0
WALL_DEPTH = 3.0
POOL_AT = 35.0
POOL_RADIUS = 5.0

HERO = "HeroLegacy"
HERO_LAYER = 8
CLIMB_LAYER = 9


def clip_library():
    clips = [{"name": name, "pose": "classic_" + pose} for name, pose in sorted(CLIPS.items())]
    # The sword's swings name themselves to the weapon trail while the blade moves.
    for c in clips:
        if c["name"].startswith("sword_slash"):
            c["events"] = [{"at": 0.1, "call": "DoAtkState", "arg": "Slash"},
                           {"at": 0.85, "call": "DoAtkState", "arg": "None"}]
    path = ms.out_path("controllers", "HeroAnimClips.json")
    with open(path, "w") as f:
        f.write(dumps({"clips": clips}) + "\n")
    print("wrote", path)


def hit_volume(mk, name, pos, size, damage):
    return mk.obj(name, pos, active=False, layer=HERO_LAYER, comps=[
        {"type": "RigidBody", "kinematic_mode": True, "gravity_enabled": False},
        {"type": "CollisionBox", "trigger": True, "size": list(size)},
        {"type": "ClassicHitVolume", "damage": damage}], ident=True)


def weapon(mk, name, kind):
    """The weapons as they sit on the rig's anchors: the blade held out of the right fist, the
    sheathed blade along the back (the anchor leans it across the spine), the bow in the left
    hand and hanging at the hip."""
    steel, grip = look(None, "#c8ccd4"), look(None, "#3a2a1e")
    wood = look(None, "#7a5230")
    if kind == "sword_hand":
        tip = mk.obj("Tip", (0, 0, 0.85), ident=True)
        trail = [{"type": "Model", "shape": "Mesh", "color": "#ffffff66", "emission": "#8090a0", "cast_shadows": False},
                 {"type": "TrailFX", "endPoint": tip["id"]}]
        return mk.obj(name, ident=True, comps=trail, children=[
            mk.obj("Blade", (0, 0, 0.45), comps=[model("Box", steel, size=(0.03, 0.05, 0.8))]),
            mk.obj("Guard", (0, 0, 0.05), comps=[model("Box", grip, size=(0.16, 0.03, 0.03))]), tip])
    if kind == "sword_back":
        return mk.obj(name, ident=True, children=[
            mk.obj("Sheath", (0, -0.05, 0), comps=[model("Box", grip, size=(0.05, 0.8, 0.06))]),
            mk.obj("Hilt", (0, 0.42, 0), comps=[model("Box", steel, size=(0.03, 0.12, 0.03))])])
    if kind == "bow_hand":
        return mk.obj(name, (0, 0, 0), rot=[90, 0, 0], ident=True,
                      comps=[model("Box", wood, size=(0.05, 0.9, 0.05))])
    return mk.obj(name, (0, -0.05, 0.04), ident=True, comps=[model("Box", wood, size=(0.05, 0.9, 0.05))])


def hero_object(mk, hud):
    """The legacy hero: rig, clip player, body and his five components. `hud` maps the
    display's roles to object paths (None in the template)."""
    weapon_hit = hit_volume(mk, "WeaponHit", (0, 1.1, 0.9), (1.4, 1.2, 1.4), 40)
    punch_hit = hit_volume(mk, "PunchHit", (0, 1.2, 0.7), (0.8, 0.8, 0.9), 15)
    kick_hit = hit_volume(mk, "KickHit", (0, 0.8, 0.8), (0.9, 0.9, 1.0), 25)
    sword_hand = weapon(mk, "sword_Hand", "sword_hand")
    sword_back = weapon(mk, "sword_Holster", "sword_back")
    bow_hand = weapon(mk, "bow_Hand", "bow_hand")
    bow_back = weapon(mk, "bow_Holster", "bow_back")
    spawn = mk.obj("ArrowSpawn", (0.3, 1.5, 0.6), ident=True)
    h = hud or {}
    objekty2 = [h.get("death"), h.get("complete"), h.get("star1"), h.get("star2"), h.get("star3"),
                weapon_hit["id"], None, None, None, h.get("jump"), punch_hit["id"], kick_hit["id"]]
    anim = {"type": "HeroAnim", "sword_Hand": sword_hand["id"], "sword_Holster": sword_back["id"],
            "bow_Hand": bow_hand["id"], "bow_Holster": bow_back["id"], "objekty2": objekty2,
            "zvuk": ["star", "hint", "swing", "swing", "draw", "death"], "klipy": ["pickup", "hint", "bow_stretch"],
            "sip": ["Arrow", "ArrowRed"], "ShurikenObj": "Shuriken", "bodVznikuSipu": spawn["id"]}
    if h.get("takeGold"):
        anim["TakeText"] = [h["takeGold"], h["takeGold"]]
    return mk.obj(HERO, tag="Player", layer=HERO_LAYER, comps=[
        {"type": "HumanoidRig", "look": "ninja"},
        {"type": "ClipPlayer", "library": "HeroAnimClips", "default_clip": "idle"},
        {"type": "RigidBody", "mass": 3, "freeze_rotation_x": True, "freeze_rotation_y": True,
         "freeze_rotation_z": True},
        {"type": "CollisionCapsule", "radius": 0.35, "height": 1.9, "center": [0, 0.95, 0]},
        {"type": "AudioSource", "play_on_start": False, "spatial_blend": 0},
        anim,
        {"type": "HeroMotor"},
        {"type": "HeroPhysic"},
        {"type": "HeroSwim", "AudioClips": ["splash"]},
        {"type": "HeroClimb"},
        {"type": "ClassicCamera"}],
        children=[weapon_hit, punch_hit, kick_hit, sword_hand, sword_back, bow_hand, bow_back, spawn])


def hero_template():
    s = ms.Scene("templates")
    from worldkit.parts import Maker
    o = hero_object(Maker(s), None)
    path = ms.out_path("templates", HERO + ".json")
    with open(path, "w") as f:
        f.write(dumps(o) + "\n")
    print("wrote", path)


def find(o, name):
    if o.get("name") == name:
        return o
    for c in o.get("children", []):
        r = find(c, name)
        if r:
            return r
    return None


def classic_display():
    """The mission display with the older controller in place of guiskript (no map, no shop)."""
    with open(os.path.join(ms.TEMPLATES, "MissionDisplay.json")) as f:
        t = json.load(f)
    t = copy.deepcopy(t)
    t["children"] = [c for c in t["children"] if c.get("name") != "Map"]
    hud = find(t, "Hud")
    hud["children"] = [c for c in hud["children"] if c.get("name") != "shopButton"]
    comps = []
    for c in t["components"]:
        if c["type"] == "guiskript":
            keep = {k: v for k, v in c.items() if k not in ("type", "shopButton", "shopObj", "mapaObj", "coinLabel",
                                                              "nazevLevelu", "xpLevel", "levelUpText")}
            keep["type"] = "guiskriptZaloha"
            keep["sprity"] = ["#2b3245", "#c23b2e"]
            comps.append(keep)
        else:
            comps.append(c)
    t["components"] = comps
    path = ms.out_path("templates", "ClassicDisplay.json")
    with open(path, "w") as f:
        f.write(dumps(t) + "\n")
    print("wrote", path)


def describe(scene, seed, colour, length, water):
    half = length / 2 + 12
    z0 = -length / 2
    features = [
        {"kind": "hut", "name": "Hut", "at": [-14, -half + 18], "yaw": 90, "width": 5, "depth": 4, "height": 3},
        {"kind": "crate", "name": "Crate", "at": [-6, -half + 26]},
        {"kind": "banner", "name": "Banner Left", "at": [-4, half - 12], "height": 6, "colour": "#a03030"},
        {"kind": "banner", "name": "Banner Right", "at": [4, half - 12], "height": 6, "colour": "#3050a0"},
    ]
    if water:
        features.append({"kind": "pool", "name": "Pool", "at": [0, z0 + POOL_AT], "radius": POOL_RADIUS, "depth": 3,
                         "level_below": 0.4})
    return {
        "scene": scene, "seed": seed,
        "ground": {"size": [60, int(half * 2 + 10)], "cell": 2, "base": 0, "noise": [[0.3, 30]],
                   "look": {"rock_slope": 40, "rock_blend": 12, "bank_height": 1.5, "bank_blend": 0.8,
                            "dirt_patches": 0.1, "grass_color": colour, "dirt_color": "#c8b89a",
                            "rock_color": "#a8a090", "texture_scale": 0.25}},
        "features": features,
        "paths": [{"points": [[0, -half], [0, half]], "width": 3}],
        "scatter": [{"template": "Pine", "count": 40, "spacing": 6, "clear": 3, "cluster": 30, "scale": [0.8, 1.2],
                     "solid": 1.5},
                    {"template": "Bush", "count": 30, "spacing": 4, "clear": 2, "cluster": 20, "scale": [0.8, 1.2]}],
        "route": [[0, -length / 2], [0, length / 2]],
    }


def climb_wall(mk, x, z, ground_y, height=WALL_HEIGHT, width=10, depth=WALL_DEPTH):
    """A stone wall across the path whose near face looks toward -z: its top edge is climbable
    from the front, and a step behind it leads back down."""
    stone = look("Blocks", "#b8b0a0")
    block = mk.obj("Wall", (0, height / 2, depth / 2), comps=[
        model("Box", stone, size=(width, height, depth)), {"type": "CollisionBox", "size": [width, height, depth]}])
    step = mk.obj("Step", (0, height / 4, depth + 1), comps=[
        model("Box", stone, size=(width, height / 2, 2)), {"type": "CollisionBox", "size": [width, height / 2, 2]}])
    edge = mk.obj("climbObjectTop", (0, height, 0.12), layer=CLIMB_LAYER, comps=[
        {"type": "CollisionBox", "size": [width - 0.4, 0.2, 0.24]}])
    parts = [block, step, edge]
    if height > WALL_HEIGHT + 1:
        # Too high to reach the top at once: a ledge halfway to hang from first.
        mid = height - 2.1
        parts.append(mk.obj("Ledge", (0, mid - 0.1, -0.12), comps=[
            model("Box", stone, size=(width, 0.2, 0.24)), {"type": "CollisionBox", "size": [width, 0.2, 0.24]}]))
        parts.append(mk.obj("climbObject", (0, mid, 0.12), layer=CLIMB_LAYER, comps=[
            {"type": "CollisionBox", "size": [width - 0.4, 0.2, 0.24]}]))
    return mk.obj("ClimbWall", (x, ground_y, z), children=parts)


def star(mk, i, pos):
    gold = look(None, "#f2c14e", emission="#f2c14e")
    return mk.obj("HVEZDA", pos, layer=0, comps=[
        {"type": "CollisionSphere", "trigger": True, "radius": 0.7},
        {"type": "ClipPlayer", "clips": [{"name": "spin", "wrap": "loop", "length": 2, "track": {"spin": [0, 180, 0]}}],
         "default_clip": "spin"}],
        children=[mk.obj("Shape", comps=[model("Cone", gold, size=(0.6, 0.7, 0.6), shadows=False)])])


def goal(mk, pos):
    colour = "#7bd88f"
    return mk.obj("EndGame", pos, comps=[{"type": "CollisionBox", "trigger": True, "size": [4, 3, 2]}], children=[
        mk.obj("Marker", (0, 3, 0), comps=[model("Cylinder", look(None, colour, emission=colour), size=(0.5, 6, 0.5),
                                                  shadows=False)]),
        mk.obj("Light", (0, 4, 0), comps=[{"type": "Light", "kind": "Point", "color": colour, "intensity": 2,
                                            "range": 10}])])


def level(scene_name, title, colour, seed, length, extra, parts):
    desc = describe(scene_name, seed, colour, length, extra["water"])
    desc.update({"environment": {"ambient_sky": "#93a9bd", "ambient_ground": "#4e4a34", "ambient_intensity": 0.9,
                                 "fog": "Linear", "fog_color": "#b4c4c0", "fog_start": 40, "fog_end": 160,
                                 "sky_top": "#3d6cb5", "sky_horizon": "#bfd3da", "sky_ground": "#4a4a3a",
                                 "cloud_cover": 0.4, "exposure": 1.0},
                 "sun": {"rotation": [45, -30, 0], "color": "#ffe4b8", "intensity": 1.3}})
    scene = ms.Scene(scene_name, ms.GYM_ID_LIMIT)
    w = World(desc, scene)
    mk = w.mk
    w.shape_ground()
    w.build_features()
    scattered = w.scatter()
    G = w.ground
    objs = scene.objects
    objs.append(mk.obj("Environment", comps=[dict(desc["environment"], type="Environment")]))
    objs.append(mk.obj("Sun", rot=desc["sun"]["rotation"], comps=[
        {"type": "Light", "kind": "Directional", "color": desc["sun"]["color"], "intensity": desc["sun"]["intensity"],
         "shadows": True}]))
    origin, comps = G.components(desc["ground"]["look"])
    objs.append(mk.obj("Terrain", origin, comps=comps))
    objs.append(mk.obj("World", comps=[{"type": "StaticBatching"}], children=w.static + scattered))
    objs.append(mk.obj("Water", children=w.waters))

    z0, z1 = -length / 2, length / 2
    spawn = (0, G.height(0, z0) + 0.05, z0)
    objs.append(mk.obj("Spawn", spawn, tag="Respawn"))
    # The course: ammunition, the enemies across the path, the wall to climb (a star on top),
    # the pool to swim (a star over the water), the goal at the end.
    def placed(template, name, z):
        return {"name": name, "template": template, "position": v3((0, G.height(0, z) + 0.6, z))}

    objs.append(mk.obj("Pickups", children=[
        placed("Quiver", "Toulec", z0 + PICKUPS_AT), placed("RedQuiver", "Redtoulec", z0 + PICKUPS_AT + 1.5),
        placed("ShurikenPack", "Shurikens", z0 + PICKUPS_AT + 3)]))
    wall_z = z0 + WALL_AT
    wall_y = G.height(0, wall_z)
    wall_h = TALL_WALL_HEIGHT if extra.get("tall") else WALL_HEIGHT
    stars = [(0, G.height(0, z0 + 7) + 1.0, z0 + 7), (0, wall_y + wall_h + 1.0, wall_z + WALL_DEPTH / 2)]
    if extra["water"]:
        pool = next(f for f in desc["features"] if f["kind"] == "pool")
        stars.append((0, pool["level"] + 0.2, z0 + POOL_AT))
    else:
        stars.append((0, G.height(0, z1 - 6) + 1.0, z1 - 6))
    objs.append(mk.obj("Stars", children=[star(mk, i, p) for i, p in enumerate(stars)]))
    objs.append(goal(mk, (0, G.height(0, z1) + 1.5, z1)))
    foes = [{"name": "Barbarian %d" % (i + 1), "template": "Barbarian",
             "position": v3((x, G.height(x, z0 + ENEMIES_AT + 1.5 * i), z0 + ENEMIES_AT + 1.5 * i)),
             "rotation": [0, 180, 0]}
            for i, x in enumerate([0, 1.6, -1.6][:extra.get("enemies", 1)])]
    if extra.get("archer"):
        az = z0 + WALL_AT + WALL_DEPTH + 6
        foes.append({"name": "Archer", "template": "Archer", "position": v3((0, G.height(0, az), az)),
                     "rotation": [0, 180, 0]})
    objs.append(mk.obj("Enemies", children=foes))
    objs.append(climb_wall(mk, 0, wall_z, wall_y, height=wall_h))

    display_paths = {"death": "gui/DeathPanel", "complete": "gui/MissionComplete",
                     "star1": "gui/MissionComplete/Window/Star1", "star2": "gui/MissionComplete/Window/Star2",
                     "star3": "gui/MissionComplete/Window/Star3", "jump": "gui/JumpHint"}
    hero = hero_object(mk, display_paths)
    hero["position"] = v3(spawn)
    objs.append(hero)
    if "CameraRig" in parts:
        rig = json.loads(json.dumps(parts["CameraRig"]))
        rig["position"] = v3((spawn[0], spawn[1] + 2, spawn[2] - 5))
        objs.append(rig)
    objs.append({"name": "gui", "template": "ClassicDisplay"})
    if "VirtualControls" in parts:
        controls = json.loads(json.dumps(parts["VirtualControls"]))
        for c in controls.get("children", []):
            if c.get("name") == "PushButton":
                c["active"] = False
        objs.append(controls)
    objs.append(mk.obj("Route", children=[mk.obj("Point %d" % i, (0, G.height(0, z), z))
                                          for i, z in enumerate((z0, z1))]))
    objs.append(mk.obj("Title", comps=[{"type": "Label", "text": title}]))
    path = ms.out_path("scenes", scene_name + ".json")
    with open(path, "w") as f:
        f.write(dumps({"name": scene_name, "kill_height": ms.kill_height_below(scene.objects),
                       "objects": scene.objects}) + "\n")
    print("wrote", path)


def fx_templates():
    """The legacy hero's effect resources, built on the splash and dust emitters: "FX_Splash"
    (jumping into water, thrown up), "FX_WaterSurf" (the ripples round a swimmer, left behind
    as a wake), "FX_Dust" (a hard landing, along the ground's normal) and "FX_Dust 1" (the
    puff round the body as it settles)."""
    def load(name):
        with open(os.path.join(ms.TEMPLATES, name + ".json")) as f:
            return json.load(f)

    def upward(name, emitters, once=True):
        # Spawned unrotated, so the emitters (which throw along +z) are turned to throw up. A
        # played-once effect keeps an empty emitter on its root that removes it when the
        # others have died out.
        t = {"name": name, "children": [{"name": e.get("name", name), "rotation": [-90, 0, 0],
                                         "components": e["components"]} for e in emitters]}
        if once:
            t["components"] = [{"type": "ParticleEmitter", "capacity": 1, "burst": 0, "duration": 0.1,
                                "play_on_start": True, "destroy_when_done": True}]
        return t

    splash = load("Splash")
    parts = [{"name": "Spray", "components": copy.deepcopy(splash["components"])}] + \
        [{"name": c["name"], "components": copy.deepcopy(c["components"])} for c in splash.get("children", [])]
    yield upward("FX_Splash", parts)

    ripple = copy.deepcopy(splash["children"][0]["components"][0]) if splash.get("children") else \
        copy.deepcopy(splash["components"][0])
    ripple.update({"capacity": 48, "burst": 0, "looping": True, "duration": 1, "rate": 14, "lifetime": [1.0, 1.6],
                   "speed": [0.3, 0.7], "spread": 88, "radius": 0.45, "size": [0.2, 0.7], "size_jitter": 0.3,
                   "color_start": "#ffffff48", "color_end": "#d8f0ff00", "gravity": 0, "drag": 1.2,
                   "play_on_start": True, "destroy_when_done": False})
    yield upward("FX_WaterSurf", [{"name": "Ripples", "components": [ripple]}], once=False)

    dust = load("Dust")
    d = copy.deepcopy(dust)
    d["name"] = "FX_Dust"
    d["components"][0].update({"burst": 22, "speed": [0.6, 2.2]})
    yield d
    puff = copy.deepcopy(dust)
    puff["name"] = "FX_Dust 1"
    puff["components"][0].update({"burst": 10, "speed": [0.2, 0.8], "spread": 180, "radius": 0.35,
                                  "size": [0.35, 0.9]})
    yield puff


def write_fx():
    for t in fx_templates():
        path = ms.out_path("templates", t["name"] + ".json")
        with open(path, "w") as f:
            f.write(dumps(t) + "\n")
        print("wrote", path)


def main():
    clip_library()
    write_fx()
    hero_template()
    classic_display()
    parts = ms.gym_parts()
    for lv in LEVELS:
        level(*lv, parts)
    return 0


if __name__ == "__main__":
    sys.exit(main())
