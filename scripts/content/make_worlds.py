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
    objs.append(mk.obj("Water", children=w.waters))

    sx, sz, syaw = desc["spawn"]
    spawn = (sx, w.ground.height(sx, sz) + 0.05, sz)
    objs.append(mk.obj("Spawn", spawn, rot=[0, syaw, 0], tag="Respawn"))
    for o in ms.hero(scene, parts):
        o["position"] = v3(spawn)
        if o.get("name") == "HeroSpawn":
            o["rotation"] = [0, syaw, 0]
        objs.append(o)

    # The walking route from the spawn to the far end, on the ground (for tests and autopilots).
    objs.append(mk.obj("Route", children=[mk.obj("Point %d" % i, (x, w.ground.height(x, z), z))
                                          for i, (x, z) in enumerate(desc["route"])]))

    first, last, title = desc["missions"]["first"], desc["missions"]["last"], desc["title"]
    roots = []
    for i, n in enumerate(range(first, last + 1)):
        x, z = desc["missions"]["at"][i]
        roots.append(mission_root(mk, n, i, (x, w.ground.height(x, z), z)))
    objs.append(mk.obj("Missions", children=roots))
    objs.append(mk.obj("ukoly", comps=[{"type": "ukoly", "obj": [r["id"] for r in roots]}]))
    banners = [ms.banner(scene, "Banner %d" % n, "%s - MISSION %d" % (title.upper(), n), False)
               for n in range(first, last + 1)]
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
