#!/usr/bin/env python3
"""Writes the five world scenes of content/scenes/ and the prop templates they place.

Each world is described in scripts/content/worlds/<scene>.json (ground, light, sound, route,
features, scatter rules); worldkit/ turns the description into objects. Run after changing a
description or the kit:  python3 scripts/content/make_worlds.py [--out DIR]
The hero, its camera rig, the mission display and the on-screen controls come from the gym
scene, as in the other mission scenes (make_scenes.py).
"""
import json
import os
import sys

import make_scenes as ms
from worldkit import props
from worldkit.build import World
from worldkit.parts import Maker, dumps, look, model, v3

HERE = os.path.dirname(os.path.abspath(__file__))
DESCRIPTIONS = os.path.join(HERE, "worlds")
BEACON = ["#ff6b5b", "#ffb347", "#ffe066", "#7bd88f", "#5bc0eb", "#9b7bff", "#ff7bd5"]


def mission_root(mk, n, index, pos):
    """The root of mission n's objects (switched on by `ukoly`), with a beacon over its spot."""
    colour = BEACON[index % len(BEACON)]
    beacon = mk.obj("Marker", (0, 4, 0), comps=[
        model("Cylinder", look(None, colour, emission=colour), size=(0.6, 8, 0.6), shadows=False)], children=[
        mk.obj("Orb", (0, 4.8, 0), comps=[
            model("Sphere", look(None, colour, emission=colour), size=(1.6, 1.6, 1.6), shadows=False),
            {"type": "Light", "kind": "Point", "color": colour, "intensity": 2, "range": 12}, dict(ms.FLICKER)])])
    return mk.obj("Mission %d" % n, pos, active=False, children=[beacon], ident=True)


# A mission's level objects by the key that lists them in its description, and the height of a
# pickup over the ground.
PICKUPS = {"gold": "Gold", "food": "Food", "quivers": "Quiver", "red_quivers": "RedQuiver",
           "shurikens": "ShurikenPack", "stars": "Star"}
PICKUP_HEIGHT = 0.9
NAV_MARGIN = 24
ENEMY_TEMPLATES = ("Barbarian", "Archer", "Elf", "King")


def route_point(i, p, g, mk):
    """A point of the autopilot's route: [x, z] to walk to, or {"at": [x, z, lift], "do": action}
    for a point where it does something beyond walking (its name says what: "Point 3 climb")."""
    if isinstance(p, dict):
        x, z = p["at"][:2]
        lift = p["at"][2] if len(p["at"]) > 2 else 0
        name = "Point %d %s" % (i, p["do"]) if p.get("do") else "Point %d" % i
        return mk.obj(name, (x, g(x, z) + lift, z))
    x, z = p
    return mk.obj("Point %d" % i, (x, g(x, z), z))


def route_xz(p):
    return p["at"][:2] if isinstance(p, dict) else p


def mission_content(mk, w, m, n, index, moved):
    """Mission n's root with everything its description places, in world coordinates: the start
    (it moves the hero spawner there), the goal gate with the beacon over it, the route the
    autopilot follows, stars on the path and on poles, pickups, enemies with their patrol
    points, level objects, and the navigation mesh of the mission's part of the world."""
    g = w.ground.height
    root = mission_root(mk, n, index, (0, 0, 0))
    beacon = root["children"][0]
    gx, gz = m["goal"][:2]
    gyaw = m["goal"][2] if len(m["goal"]) > 2 else 0
    glift = m["goal"][3] if len(m["goal"]) > 3 else 0  # [x, z, yaw, lift]: on a rampart or a roof
    beacon["position"] = [gx, g(gx, gz) + glift + 4, gz]
    kids = [beacon]
    sx, sz, syaw = m["start"]
    kids.append(mk.obj("Start", (sx, g(sx, sz) + 0.05, sz), rot=[0, syaw, 0],
                       comps=[{"type": "MissionStart", "moved": moved}]))
    if not m.get("boss"):
        kids.append(mk.obj("EndGame", (gx, g(gx, gz) + glift, gz), rot=[0, gyaw, 0], template="EndGame"))
    kids.append(mk.obj("MissionRoute", children=[route_point(i, p, g, mk) for i, p in enumerate(m["route"])]))
    for key, template in PICKUPS.items():
        for p in m.get(key, []):
            # [x, z], or [x, z, lift] for one on a roof or a tower top
            x, z = p[:2]
            lift = p[2] if len(p) > 2 else 0
            kids.append(mk.obj(template, (x, g(x, z) + lift + PICKUP_HEIGHT, z), template=template))
    for x, z in m.get("targets", []):
        kids.append(mk.obj("StarTarget", (x, g(x, z), z), template="StarTarget"))
    patrols, enemies = [], []
    for i, e in enumerate(m.get("enemies", [])):
        ex, ez = e["at"]
        pts = e.get("patrol") or [e["at"]]
        group = mk.obj("Patrol %d" % i, ident=True, children=[
            mk.obj("Point%d" % k, (x, g(x, z), z)) for k, (x, z) in enumerate(pts)])
        patrols.append(group)
        o = mk.obj(e["kind"], (ex, g(ex, ez), ez), rot=[0, e.get("yaw", 0), 0], template=e["kind"])
        o["components"] = [{"type": "SetPatrolPoints", "patrolPoints": group["id"]}]
        enemies.append(o)
    if patrols:
        kids.append(mk.obj("PatrolPoints", children=patrols))
        kids.append(mk.obj("Enemies", children=enemies))
    for i, p in enumerate(m.get("objects", [])):
        x, z = p["at"][:2]
        y = g(x, z) + (p["at"][2] if len(p["at"]) > 2 else 0)
        o = mk.obj(p["template"], (x, y, z), rot=[0, p.get("yaw", 0), 0], template=p["template"])
        if "text" in p:
            o["components"] = [{"type": "SkriptNaText", "texxt": p["text"]}]
        if "opens" in p:  # a lever names the door (or anything with an animator) it opens
            o["components"] = [{"type": "LeverLogic",
                                "StatueAnimatorToEnable": "Missions/Mission %d/%s/DoorHinge" % (n, p["opens"])}]
        if "name" in p:
            o["keep_name"] = p["name"]
        kids.append(o)
    xs = [sx, gx] + [route_xz(p)[0] for p in m["route"]] + [e["at"][0] for e in m.get("enemies", [])]
    zs = [sz, gz] + [route_xz(p)[1] for p in m["route"]] + [e["at"][1] for e in m.get("enemies", [])]
    cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
    kids.append(mk.obj("Navigation", (cx, 0, cz), comps=[
        {"type": "NavigationMesh", "agent_radius": 0.45, "cell_size": 0.35,
         "area": [max(xs) - min(xs) + 2 * NAV_MARGIN, 0, max(zs) - min(zs) + 2 * NAV_MARGIN]}]))
    for k in kids:
        if "keep_name" in k:
            k["name"] = k.pop("keep_name")
        elif "template" in k and k["template"] not in ENEMY_TEMPLATES:
            del k["name"] # the hero knows level objects by their template's own names
    root["children"] = kids
    return root


def mission_banner(scene, n, title, m):
    """The mission's name and its goal at the top of the screen."""
    b = ms.banner(scene, "Banner %d" % n, "%s - MISSION %d" % (title.upper(), n), False)
    b["children"].append(scene.obj("Goal", [ms.rect((0.5, 0), (0, -6), (640, 28), (0.5, 1)),
                                            ms.deco(ms.picture("#0d1018a0", radius=10)),
                                            ms.label(m["title"] + ": " + m["intro"], 17, ms.CREAM)]))
    return b


def sound_objects(mk, desc):
    snd = desc["sound"]
    out = [mk.obj("Music", comps=[{"type": "AudioSource", "loop": True, "is_music": True, "volume": 0.4,
                                   "play_on_start": False},
                                  {"type": "music", "klipy": snd["music"]}]),
           mk.obj("Ambience", comps=[{"type": "AudioSource", "loop": True, "volume": snd.get("ambience_volume", 0.5),
                                      "play_on_start": False},
                                     {"type": "nahodnejZvuk", "Klipy": snd["ambience"]}])]
    return out


def world_scene(desc, parts):
    scene = ms.Scene(desc["scene"], ms.GYM_ID_LIMIT)
    w = World(desc, scene)
    mk = w.mk
    w.shape_ground()
    w.build_features()
    scattered = w.scatter()

    objs = scene.objects
    objs.append(mk.obj("Environment", comps=[dict(desc["environment"], type="Environment")]))
    sun = desc["sun"]
    objs.append(mk.obj("Sun", rot=sun["rotation"], comps=[{"type": "Light", "kind": "Directional", "color": sun["color"],
                                                           "intensity": sun["intensity"], "shadows": True}]))
    origin, comps = w.ground.components(desc["ground"]["look"])
    objs.append(mk.obj("Terrain", origin, comps=comps))
    objs.append(mk.obj("World", comps=[{"type": "StaticBatching"}], children=w.static + scattered))
    if w.loose:
        objs.append(mk.obj("Loose", children=w.loose))
    objs += w.tops
    objs.append(mk.obj("Water", children=w.waters))

    # The objective roots come before the hero spawner: the chosen mission's start moves the
    # spawner before it creates the hero.
    sx, sz, syaw = desc["spawn"]
    spawn = (sx, w.ground.height(sx, sz) + 0.05, sz)
    spawn_point = mk.obj("Spawn", spawn, rot=[0, syaw, 0], tag="Respawn", ident=True)
    heroes = ms.hero(scene, parts)
    for o in heroes:
        o["position"] = v3(spawn)
        if o.get("name") == "HeroSpawn":
            o["rotation"] = [0, syaw, 0]
            o["id"] = scene.ids.take()
    moved = [spawn_point["id"]] + [o["id"] for o in heroes if o.get("name") == "HeroSpawn"]

    ms_desc = desc["missions"]
    first, last, title = ms_desc["first"], ms_desc["last"], desc["title"]
    listed = {m["n"]: m for m in ms_desc.get("list", [])}
    roots, banners = [], []
    for i, n in enumerate(range(first, last + 1)):
        if n in listed:
            roots.append(mission_content(mk, w, listed[n], n, i, moved))
            banners.append(mission_banner(scene, n, title, listed[n]))
        else:
            x, z = ms_desc["at"][i]
            roots.append(mission_root(mk, n, i, (x, w.ground.height(x, z), z)))
            banners.append(ms.banner(scene, "Banner %d" % n, "%s - MISSION %d" % (title.upper(), n), False))
    objs.append(mk.obj("Missions", children=roots))
    objs.append(mk.obj("ukoly", comps=[{"type": "ukoly", "obj": [r["id"] for r in roots]}]))
    objs.append(spawn_point)
    objs += heroes

    # The walking route from the spawn to the far end, on the ground (for tests and autopilots).
    objs.append(mk.obj("Route", children=[mk.obj("Point %d" % i, (x, w.ground.height(x, z), z))
                                          for i, (x, z) in enumerate(desc["route"])]))
    objs.append(ms.mission_banners(scene, banners))
    objs.append(mk.obj("BannerSwitch", comps=[{"type": "ukoly", "obj": [b["id"] for b in banners]}]))
    objs.append(mk.obj("DevKeys", comps=[{"type": "ReloadLvl"}]))
    objs += sound_objects(mk, desc)
    objs.append(mk.obj("Sounds", children=w.sounds))
    objs.append(ms.gui_display())
    if "VirtualControls" in parts:
        controls = json.loads(json.dumps(parts["VirtualControls"]))
        # The operate button shows only where there is something to operate (the hero shows it).
        for c in controls.get("children", []):
            if c.get("name") == "PushButton":
                c["active"] = False
        objs.append(controls)
    # The terrain detail follows the quality level; made after the terrain it finds.
    objs.append(mk.obj("Quality", comps=[{"type": "QualityScript"}]))
    path = ms.out_path("scenes", scene.name + ".json")
    with open(path, "w") as f:
        f.write(dumps({"name": scene.name, "kill_height": ms.kill_height_below(scene.objects),
                     "objects": scene.objects}) + "\n")
    print("wrote", path)
    return w.templates_used


def write_templates(kinds):
    mk = Maker(ms.Scene("templates"))
    for name, t in sorted(props.make_templates(mk, sorted(kinds)).items()):
        path = ms.out_path("templates", name + ".json")
        with open(path, "w") as f:
            f.write(dumps(t) + "\n")
        print("wrote", path)


def main():
    parts = ms.gym_parts()
    kinds = set()
    for name in sorted(os.listdir(DESCRIPTIONS)):
        if not name.endswith(".json"):
            continue
        with open(os.path.join(DESCRIPTIONS, name)) as f:
            desc = json.load(f)
        kinds |= world_scene(desc, parts)
    write_templates(kinds)
    return 0


if __name__ == "__main__":
    sys.exit(main())
