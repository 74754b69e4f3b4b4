#!/usr/bin/env python3
"""Writes the training ground, content/scenes/0_Combat tutorial.json.

One corridor from the start yard to the way out, a station for each thing to learn, in order:
looking and moving (the guided tutorial), jumping, vaulting, climbing (tip zones), swimming,
the sword (training dummies), the bow (star targets), the shuriken (the shooting lesson with
its slow-motion throw and the straw warrior) and the gate back to the menu. Run after changing
the layout:  python3 scripts/content/make_tutorial.py [--out DIR]
The hero, its camera rig, the mission display and the on-screen controls come from the gym
scene, as in the other mission scenes (make_scenes.py).
"""
import copy
import json
import math
import os
import sys

import make_scenes as ms
from make_scenes import (CREAM, GOLD, INK, MUTED, PANEL, PANEL_EDGE, RED, SLATE, button, call, deco, fill, label,
                         model, picture, rect)

SCENE = "0_Combat tutorial"
HALF = 6.0          # half width of the corridor
STONE = [0.6, 0.6, 0.62, 1]
WOOD = "#8b6a45"
HOLD = [0.9, 0.75, 0.3, 1]
GROUND = "#6b7a4a"
POOL = (-HALF, HALF, 62.0, 80.0)   # x0, x1, z0, z1 of the swimming pool
POOL_FLOOR = -2.4
WATER_TOP = -0.4


class Builder:
    def __init__(self):
        self.s = ms.Scene(SCENE, ms.GYM_ID_LIMIT, kill_height=True)

    def obj(self, name, comps=None, kids=None, **kw):
        return self.s.obj(name, comps, kids, **kw)

    def block(self, name, pos, size, color=STONE, texture="Stone", layer=None, tscale=0.5):
        o = self.obj(name, [{"type": "Model", "shape": "Box", "color": color, "texture": texture,
                             "texture_scale": tscale}, {"type": "CollisionBox"}],
                     position=list(pos), scale=list(size), layer=layer)
        return o

    def trigger(self, name, pos, size, comps, active=None, layer=None):
        return self.obj(name, [{"type": "CollisionBox", "trigger": True}] + comps, position=list(pos),
                        scale=list(size), active=active, layer=layer)

    def hold(self, name, pos, width, box, center):
        """A climbable hold (layer 9) `width` wide: a thin box, painted gold."""
        return self.obj(name, [{"type": "CollisionBox", "size": box, "center": center}], [
            self.obj("Look", [{"type": "Model", "shape": "Box", "color": HOLD}], position=center, scale=box)],
            layer=9, position=list(pos), scale=[width, 1, 1])


# --- the course ----------------------------------------------------------------------------

def ground(b):
    x0, x1, z0, z1 = POOL
    edge = 200.0
    pieces = [("GroundSouth", (0, -2, (z0 - edge) / 2), (2 * edge, 4, z0 + edge)),
              ("GroundNorth", (0, -2, (z1 + edge) / 2), (2 * edge, 4, edge - z1)),
              ("GroundWest", ((x0 - edge) / 2, -2, (z0 + z1) / 2), (x0 + edge, 4, z1 - z0)),
              ("GroundEast", ((x1 + edge) / 2, -2, (z0 + z1) / 2), (edge - x1, 4, z1 - z0))]
    kids = [b.block(n, p, sz, GROUND, "Ground", tscale=0.2) for n, p, sz in pieces]
    kids.append(b.block("PoolFloor", ((x0 + x1) / 2, POOL_FLOOR - 0.5, (z0 + z1) / 2), (x1 - x0, 1, z1 - z0)))
    # ramps down into the pool and up out of it, with the deep water between them
    run = (z1 - z0 - 3) / 2
    slope = math.degrees(math.atan2(-POOL_FLOOR, run))
    length = math.hypot(run, POOL_FLOOR) + 0.4
    n = (math.cos(math.radians(slope)), math.sin(math.radians(slope)))  # (up, along z) of the face normal
    for name, z_mid, sign in (("RampIn", z0 + run / 2, 1), ("RampOut", z1 - run / 2, -1)):
        ramp = b.block(name, (0, POOL_FLOOR / 2 - 0.5 * n[0], z_mid - sign * 0.5 * n[1]), (x1 - x0, 1, length))
        ramp["rotation"] = [sign * slope, 0, 0]
        kids.append(ramp)
    return b.obj("Ground", None, kids)


def corridor(b, z0, z1):
    """Walls on both sides of the path, and the wall behind the start."""
    length = z1 - z0
    kids = [b.block("WallWest", (-HALF - 0.5, 1.5, (z0 + z1) / 2), (1, 3, length), "#7d6b55", "Wood", tscale=0.3),
            b.block("WallEast", (HALF + 0.5, 1.5, (z0 + z1) / 2), (1, 3, length), "#7d6b55", "Wood", tscale=0.3),
            b.block("WallSouth", (0, 1.5, z0 - 0.5), (2 * HALF + 2, 3, 1), "#7d6b55", "Wood", tscale=0.3)]
    return b.obj("Corridor", None, kids)


def jump_station(b):
    # a ramp up to a deck, a gap, a second deck and a ramp down
    kids = [b.block("JumpRamp", (0, 0.45, 19.2), (2 * HALF, 0.3, 3.4), "#9a7b52", "Wood", tscale=0.4),
            b.block("JumpDeck1", (0, 0.5, 22.5), (2 * HALF, 1, 3), "#9a7b52", "Wood", tscale=0.4),
            b.block("JumpDeck2", (0, 0.5, 27.5), (2 * HALF, 1, 3), "#9a7b52", "Wood", tscale=0.4),
            b.block("JumpRampDown", (0, 0.45, 30.8), (2 * HALF, 0.3, 3.4), "#9a7b52", "Wood", tscale=0.4)]
    kids[0]["rotation"] = [-17, 0, 0]
    kids[3]["rotation"] = [17, 0, 0]
    return b.obj("JumpStation", None, kids)


def vault_station(b):
    return b.obj("VaultStation", None, [b.block("LowWall", (0, 0.4, 37), (2 * HALF, 0.8, 0.4))])


def climb_station(b):
    """A tower across the path: a ledge along its south face to hang from and shimmy along, the
    top edge above its right end, and stairs down its north side."""
    z_face = 46.0
    # the ledge high enough that the hanging hero is above where he stood
    kids = [b.block("ClimbTower", (0, 2.5, z_face + 2), (2 * HALF, 5, 4)),
            b.hold("climbObject", (0, 3.0, z_face - 0.15), 2 * HALF - 0.6, [1, 0.12, 0.3], [0, 0, 0]),
            # the top edge only on the right: the way up is a shimmy along the ledge first
            b.hold("climbObjectTop", (3.6, 4.94, z_face - 0.15), 4, [1, 0.12, 0.3], [0, 0, 0])]
    for i in range(12):
        kids.append(b.block("Stair%d" % i, (0, 4.8 - i * 0.4, z_face + 4.4 + i * 0.5), (2 * HALF, 0.4, 0.5)))
    return b.obj("ClimbStation", None, kids)


def swim_station(b):
    x0, x1, z0, z1 = POOL
    mid = ((x0 + x1) / 2, (z0 + z1) / 2)
    depth = WATER_TOP - POOL_FLOOR
    return b.obj("SwimStation", None, [
        b.obj("WaterTrigger", [{"type": "CollisionBox", "trigger": True}], layer=4,
              position=[mid[0], POOL_FLOOR + depth / 2, mid[1]], scale=[x1 - x0, depth, z1 - z0]),
        b.obj("WaterSurface", [{"type": "WaterSurface"}], layer=4, position=[mid[0], WATER_TOP, mid[1]],
              scale=[x1 - x0, 1, z1 - z0])])


def star(b, name, pos, proto):
    o = copy.deepcopy(proto)
    o["name"] = name
    o["position"] = list(pos)

    def renumber(x):
        x["id"] = b.s.ids.take()
        for k in x.get("children", []):
            renumber(k)
    renumber(o)
    return o


def star_proto():
    gym = ms.gym_scene() or {}
    for o in gym.get("objects", []):
        for k in o.get("children", []):
            if k.get("name", "").startswith("HVEZDA"):
                return k
    return {"name": "HVEZDA", "components": [{"type": "CollisionSphere", "trigger": True, "radius": 0.35},
                                             {"type": "Model", "shape": "Sphere", "size": [0.5, 0.5, 0.5],
                                              "color": "#ffd23a", "emission": "#c08a10"}]}


def post(b, name, pos, height):
    return b.obj(name, [{"type": "Model", "shape": "Cylinder", "size": [0.18, height, 0.18], "color": WOOD,
                         "texture": "Wood"}, {"type": "CollisionCapsule", "radius": 0.09, "height": height}],
                 position=[pos[0], height / 2, pos[2]])


def sword_station(b):
    kids = [b.obj("Dummy%d" % i, None, template="TrainingDummy", position=[x, 0, 89]) for i, x in enumerate((-2.5, 2.5))]
    kids.append(b.obj("DummyMat", [model("Box", (9, 0.02, 4), "#b08a5a", texture="Wood")], position=[0, 0.01, 89]))
    return b.obj("SwordStation", None, kids)


def bow_station(b, proto):
    kids = []
    for i, (x, y) in enumerate([(-3.5, 2.2), (0, 3.2), (3.5, 2.6)]):
        kids.append(post(b, "StarPost%d" % i, (x, 0, 109.5), y - 0.4))
        kids.append(star(b, "HVEZDA_Bow%d" % i, (x, y, 109.5), proto))
    return b.obj("BowStation", None, kids)


# --- the interface of the training ground ---------------------------------------------------

def canvas(b, name, sort, kids):
    return b.obj(name, [{"type": "Canvas", "sort_order": sort},
                        {"type": "ScreenScaler", "mode": "ScaleWithScreen", "reference_resolution": [1280, 720],
                         "match": 0.5}], kids)


def lesson_panel(b, name, title, text, controls, active=False):
    hint = {"type": "ControlHint", "text": text, "controls": controls}
    return b.obj(name, [rect((0.5, 0), (0, 22), (480, 112), (0.5, 0)), deco(picture("#0d1018d0", radius=18))], [
        b.obj("Title", [rect((0.5, 1), (0, -8), (440, 30), (0.5, 1)), deco(label(title, 22, GOLD, bold=True))]),
        b.obj("Text", [rect((0.5, 0), (0, 10), (450, 64), (0.5, 0)), deco(label(text, 17, CREAM)), hint]),
    ], active=active)


def dialog(b, name, title, body, buttons):
    """A dimmed screen with a window of two answers; buttons: (name, text, calls, colour)."""
    row = []
    for i, (bname, text, calls, color) in enumerate(buttons):
        row.append(b.obj(bname, [rect((0.5, 0), (-122 + 244 * i, 30), (220, 58), (0.5, 0)),
                                 picture(color, radius=14), button(calls)],
                         [b.obj("Text", [fill(), label(text, 22, CREAM, bold=True)])]))
    window = b.obj("Window", [rect((0.5, 0.5), (0, 0), (600, 280)), picture(PANEL_EDGE, radius=22)], [
        b.obj("Inner", [fill(3), picture(PANEL, radius=20)]),
        b.obj("Title", [rect((0.5, 1), (0, -24), (540, 44), (0.5, 1)), label(title, 30, GOLD, bold=True)]),
        b.obj("Body", [rect((0.5, 1), (0, -78), (540, 90), (0.5, 1)), label(body, 20, CREAM, "TopCenter")]),
    ] + row)
    return b.obj(name, [fill(), picture("#05070cc0", "Rect")], [window], active=False)


def marker(b, name, anchor, pos):
    return b.obj(name, [rect(anchor, pos, (10, 10))])


# Where the finger points, in the 1280 x 720 canvas: the mission display's pause button,
# options button and sliders, and the on-screen controls (laid out at 960 x 540, scaled).
def control_marker(b, name, at):
    return marker(b, name, (1, 0), (at[0] * 4 / 3, at[1] * 4 / 3))


def tutorial_ui(b, tut_id, edge_id):
    ui = {}
    # the backdrop is on the label's own object, so it goes with the label
    ui["text"] = b.obj("TutText", [rect((0.5, 1), (0, -74), (700, 116), (0.5, 1)), deco(picture("#0d1018b8", radius=20)),
                                   deco(label("", 22, CREAM, bold=True, shadow=True))])
    ui["pad"] = b.obj("TouchpadFlash", [rect((0.35, 0), (0, -30), (-20, -80), (0.5, 0.5), anchor_max=(1, 1)),
                                        dict(deco(picture("#f2c14e33", radius=30)), enabled=False)])
    ui["skip"] = b.obj("SkipButton", [rect((0, 1), (20, -214), (190, 44), (0, 1)), picture(SLATE, radius=14),
                                      button([call(tut_id, "SkipTutorial", bool=False)])],
                       [b.obj("Text", [fill(), label("SKIP TUTORIAL", 18, CREAM, bold=True)])], active=False)
    ui["window"] = dialog(b, "SkipWindow", "SKIP THE TUTORIAL?",
                          "You can learn the controls here step by step.\nSkip it for good?",
                          [("SkipNo", "NO, GO ON", [call(tut_id, "SkipTutorial", bool=False)], SLATE),
                           ("SkipYes", "SKIP", [call(tut_id, "SkipTutorial", bool=True)], RED)])
    ui["edge_window"] = dialog(b, "LeaveWindow", "LEAVE THE TUTORIAL?",
                               "You have not finished the tutorial for beginners.\nSkip it for good?",
                               [("LeaveNo", "GO BACK", [call(edge_id, "SkipTutorial", bool=False)], SLATE),
                                ("LeaveYes", "SKIP", [call(edge_id, "SkipTutorial", bool=True)], RED)])
    finger = b.obj("ruka", [rect((0.5, 0.5), (0, 0), (10, 10)), {"type": "Animator", "controller": "Finger",
                                                                  "apply_root_motion": False},
                            {"type": "FingerPointer", "blocks_pointer": False, "size": 80}])
    ui["finger"] = finger
    ui["finger_root"] = b.obj("FingerRoot", [rect((0.5, 0.5), (0, 0), (10, 10))], [finger])
    ui["markers"] = {
        "FingerMoveUp": marker(b, "FingerMoveUp", (0.62, 0.42), (0, 0)),
        "FingerMoveLeft": marker(b, "FingerMoveLeft", (0.76, 0.64), (0, 0)),
        "FingerClicked_pause": marker(b, "FingerClicked_pause", (1, 1), (-46, -41)),
        "FingerClicked_options": marker(b, "FingerClicked_options", (0.5, 0.5), (0, 13)),
        "FingerSliderHor": marker(b, "FingerSliderHor", (0.5, 0.5), (-200, 159)),
        "FingerSliderVertical": marker(b, "FingerSliderVertical", (0.5, 0.5), (-200, 67)),
        "FingerClickedSword": control_marker(b, "FingerClickedSword", (-330, 50)),
        "FingerClickedShuriken": control_marker(b, "FingerClickedShuriken", (-222, 178)),
        "FingerClickedBow": control_marker(b, "FingerClickedBow", (-330, 125)),
        "FingerClickedAttack": control_marker(b, "FingerClickedAttack", (-105, 100)),
        "FingerClickedClimbUp": control_marker(b, "FingerClickedClimbUp", (-175, 292)),
    }
    return ui


def highlight(b, name, size, rnd, active=False, by_animator=False, color=None):
    c = {"type": "FlashRing", "round": rnd}
    if by_animator:
        c["by_animator"] = True
    if color:
        c["color"] = color
    return b.obj(name, [rect((0.5, 0.5), (0, 0), size), c], active=active)


def find(o, name):
    if o.get("name") == name:
        return o
    for k in o.get("children", []):
        f = find(k, name)
        if f:
            return f
    return None


def training_controls(b, parts):
    """The on-screen controls of the missions (the lessons show and hide them by their
    visibility), and a canvas laid out like them with the highlights the tutorial flashes."""
    controls = json.loads(json.dumps(parts["VirtualControls"]))
    controls["id"] = controls.get("id") or b.s.ids.take()
    for c in controls.get("children", []):
        if c.get("name") == "PushButton":
            c["active"] = False
        if c.get("name") in ("Next", "weaponShuriken", "weaponShurikenTutorial"):
            c["id"] = c.get("id") or b.s.ids.take()
    with open(os.path.join(ms.CONTROLS, "phone.json")) as f:
        layout = json.load(f)
    spec = {c["name"]: c for c in layout["controls"]}
    ring = spec["MovementRing"]
    edges = {c["name"]: c for c in ring["children"]}
    hl = {}
    ring_kids = []
    for edge in ("Up", "Down", "Left", "Right"):
        e = edges[edge]
        h = b.obj("Pulse_" + edge, [ms.widget_rect(dict(e, size=e.get("size", 56) + 8)), {"type": "FlashRing", "round": False}],
                  active=False)
        hl["Pulse_" + edge] = h
        ring_kids.append(h)
    hl["PulseMiddle"] = b.obj("PulseMiddle", [ms.widget_rect(dict(edges["Joystick"], size=150)),
                                              {"type": "FlashRing", "round": True}], active=False)
    ring_kids.append(hl["PulseMiddle"])
    climb = spec["Climb"]
    hl["ClimbGui"] = b.obj("ClimbGui", [ms.widget_rect(dict(climb, size=climb["size"] + 16)),
                                        {"type": "FlashRing", "round": True, "color": [1, 0.85, 0.3, 1]}], active=False)
    hl["ClimbButt"] = b.obj("ClimbFlash", [ms.widget_rect(dict(climb, size=climb["size"] + 4)),
                                           {"type": "Animator", "controller": "Blink", "apply_root_motion": False,
                                            "enabled": False},
                                           {"type": "FlashRing", "by_animator": True, "color": [0.6, 0.9, 1, 1]}])
    res = layout.get("reference_resolution", [960, 540])
    highlights = b.obj("ControlHighlights", [
        {"type": "Canvas", "sort_order": layout.get("sort_order", 0) + 1},
        {"type": "ScreenScaler", "mode": "ScaleWithScreen", "reference_resolution": list(res), "match": 1,
         "scale_factor": 1}], [
        b.obj("MovementRing", [ms.widget_rect(ring)], ring_kids), hl["ClimbGui"], hl["ClimbButt"]])
    return controls, hl, highlights


def tip_zone(b, name, pos, size, **fields):
    comp = {"type": "tutorial"}
    comp.update(fields)
    return b.trigger(name, pos, size, [comp])


def lesson_trigger(b, name, z, show, hide, extra=None):
    objs = [o["id"] for o in show] + [o["id"] for o in hide]
    volba = [1] * len(show) + [0] * len(hide)
    return b.trigger(name, (0, 1.5, z), (2 * HALF, 3, 1), [{"type": "TutorialTriggers", "objekty": objs,
                                                            "volba": volba}] + (extra or []))


def next_control(b):
    """A Next button of a lesson page (a Next control of its own, so Next works from every device
    while the page shows)."""
    return b.obj("Next", [ms.widget_rect({"anchor": [1, 0], "at": [-44, 40], "size": 58}),
                          ms.touch_control({"name": "Next", "icon": "Next"}, "button")])


def page(b, name, title, text, controls, next_button=True):
    kids = [b.obj("Title", [rect((0.5, 1), (0, -14), (600, 34), (0.5, 1)), label(title, 26, GOLD, bold=True)]),
            b.obj("Text", [rect((0.5, 1), (0, -56), (600, 80), (0.5, 1)), label(text, 19, CREAM, "TopCenter"),
                           {"type": "ControlHint", "text": text, "controls": controls}])]
    if next_button:
        kids.append(next_control(b))
    return b.obj(name, [fill()], kids, active=False)


def shooting_lesson(b, proto, controls, main_camera_id, lessons):
    """tutorialShoot with its pages, the slow-motion throw and six star targets; then the gate
    to the straw warrior opens."""
    shuriken_tut = find(controls, "weaponShurikenTutorial")
    shuriken = find(controls, "weaponShuriken")
    pages = [page(b, "Page1", "THE SHURIKEN RANGE",
                  "Shurikens fly straight and fast. Six star targets hang over the range.", []),
             page(b, "Page2", "THE SHURIKEN RANGE", "Shurikens fly where you look: face a star, look up a little "
                  "and throw with the shuriken button.", ["weaponShuriken"]),
             page(b, "Page4", "WATCH A THROW", "Press Next or the flashing shuriken button to watch a throw in slow "
                  "motion.", ["weaponShurikenTutorial"])]
    panel = b.obj("ShootTips", [rect((0.5, 1), (0, -210), (660, 170), (0.5, 1)), picture("#0d1018e0", radius=20)],
                  pages, active=False)
    page5 = b.obj("YourTurn", [rect((0.5, 1), (0, -210), (660, 170), (0.5, 1)), picture("#0d1018e0", radius=20)], [
        b.obj("Title", [rect((0.5, 1), (0, -14), (600, 34), (0.5, 1)), label("YOUR TURN", 26, GOLD, bold=True)]),
        b.obj("Text", [rect((0.5, 1), (0, -56), (600, 80), (0.5, 1)),
                       label("Knock down all six stars with shurikens. Look a little up to throw higher.", 19, CREAM,
                             "TopCenter"),
                       {"type": "ControlHint", "text": "Knock down all six stars with shurikens. Look a little up to "
                        "throw higher.",
                        "controls": ["weaponShuriken"]}]),
        next_control(b)], active=False)
    slow_banner = b.obj("SlowMotion", [rect((0.5, 1), (0, -90), (420, 50), (0.5, 1)), deco(picture("#0d1018c0",
                                                                                                   radius=16))],
                        [b.obj("Text", [fill(), deco(label("SLOW MOTION", 26, GOLD, bold=True, shadow=True))])])
    cleared = b.obj("RangeCleared", [rect((0.5, 1), (0, -210), (560, 60), (0.5, 1)), deco(picture("#0d1018d0",
                                                                                                  radius=18))],
                    [b.obj("Text", [fill(), deco(label("All six stars are down! The gate is open.", 20, GOLD,
                                                       bold=True))])], active=False)
    lessons += [panel, page5, cleared]

    targets = []
    kids = []
    spots = [(-4, 1.6, 124.5), (-2.4, 2.3, 125.5), (-0.8, 1.5, 125), (0.8, 2.2, 126), (2.4, 1.7, 124.5), (4, 2.5, 125.5)]
    for i, (x, y, z) in enumerate(spots):
        kids.append(post(b, "TargetPost%d" % i, (x, 0, z), y - 0.4))
        t = star(b, "HVEZDA_Range%d" % i, (x, y, z), proto)
        for c in t.get("components", []):
            if c.get("type") == "CollisionSphere":
                c["radius"] = 0.6  # a beginner's target
        targets.append(t)
        kids.append(t)
    throw_line = b.obj("ThrowLine", [model("Box", (2 * HALF - 1, 0.02, 0.3), "#ffd23a", emission="#c08a10")],
                       position=[0, 0.02, 119])
    demo = b.obj("DemoThrow", None, [
        # behind the throwing hand, looking down the range at the middle targets
        b.obj("LessonCamera", [{"type": "Camera", "field_of_view": 48, "far_clip": 200}],
              position=[1.6, 1.9, 116.2], rotation=[2, -9, 0]),
        b.obj("DemoShuriken", [{"type": "DemoThrow", "velocity": [-1.27, 0.27, 7.27], "spin": 1080, "duration": 1.1}], [
            # the star faces the camera and spins about the line of flight
            b.obj("Blade%d" % i, [{"type": "Model", "shape": "Cone", "size": [0.16, 0.4, 0.03], "center": [0, 0.2, 0],
                                   "color": "#c9d2dc", "emission": "#56687a"}], rotation=[0, 0, 90 * i])
            for i in range(4)] + [b.obj("Hub", [model("Cylinder", (0.14, 0.04, 0.14), "#3a4048")], rotation=[90, 0, 0])],
              position=[0.6, 1.5, 118.5]),
        canvas(b, "SlowMotionCanvas", 25, [slow_banner])], active=False)
    gate = b.block("RangeGate", (0, 1.5, 132), (2 * HALF, 3, 0.6), "#7d3a2a", "Wood", tscale=0.3)
    kids += [throw_line, demo, gate]
    controls_obj_id = controls["id"]
    lesson = b.obj("ShootLesson", [{"type": "tutorialShoot",
                                    "Akce": [cleared["id"], shuriken_tut["id"], shuriken["id"]],
                                    "Akce2": [demo["id"], main_camera_id, demo["id"], controls_obj_id, shuriken_tut["id"]],
                                    "Akce3": [page5["id"], throw_line["id"], gate["id"]],
                                    "hlida": [t["id"] for t in targets],
                                    # no third page on this range
                                    "Tips": [panel["id"], pages[0]["id"], pages[1]["id"], None, pages[2]["id"],
                                             page5["id"]]}])
    kids.append(lesson)
    rack = b.trigger("ShurikenRack", (0, 1.5, 114), (2 * HALF, 3, 1), [{"type": "TrainingRack", "arrows": 10,
                                                                        "shurikens": 20}])
    kids.append(rack)
    starts = [lesson_trigger(b, "RangeStart", 113, [panel, pages[0]], []),
              lesson_trigger(b, "RangeThrow", 118, [panel, pages[2], shuriken_tut], [shuriken, pages[0], pages[1]])]
    kids += starts
    return b.obj("ShurikenStation", None, kids), cleared


def straw_warrior(b, controls, lessons, hero_after):
    """The dummy of the last lesson: a shuriken wakes it, it walks its yard, and when it falls the
    way out opens and the hero draws the bow."""
    yard_z = 144.0
    body = b.obj("Body", None, [
        b.obj("Pelvis", [model("Box", (0.5, 0.35, 0.3), "#c9a86a", texture="Wood")], position=[0, 0.95, 0]),
        b.obj("Torso", [model("Box", (0.6, 0.7, 0.32), "#d8c49a")], position=[0, 1.45, 0]),
        b.obj("Head", [model("Sphere", (0.42, 0.42, 0.42), "#e0cf9f")], position=[0, 2.05, 0]),
        b.obj("LegL", [model("Cylinder", (0.16, 0.9, 0.16), "#8b6a45", texture="Wood")], position=[-0.14, 0.45, 0]),
        b.obj("LegR", [model("Cylinder", (0.16, 0.9, 0.16), "#8b6a45", texture="Wood")], position=[0.14, 0.45, 0]),
        b.obj("Arms", [model("Box", (1.3, 0.14, 0.14), "#8b6a45", texture="Wood")], position=[0, 1.6, 0]),
    ])
    pelvis = body["children"][0]
    points = b.obj("PatrolPoints", None, [b.obj("P%d" % i, None, position=list(p)) for i, p in
                                          enumerate([(-3.5, 0, yard_z + 4), (3.5, 0, yard_z + 4),
                                                     (3.5, 0, yard_z + 8), (-3.5, 0, yard_z + 8)])])
    exit_gate = b.obj("ExitGate", [{"type": "CollisionBox", "trigger": True, "size": [4, 3, 1], "center": [0, 1.5, 0]},
                                   {"type": "TrainingExit", "GUIskript": "gui"}], [
        b.obj("PostL", [model("Cylinder", (0.4, 4, 0.4), "#b5332a")], position=[-2.2, 2, 0]),
        b.obj("PostR", [model("Cylinder", (0.4, 4, 0.4), "#b5332a")], position=[2.2, 2, 0]),
        b.obj("Beam", [model("Box", (5.6, 0.35, 0.5), "#b5332a")], position=[0, 4.1, 0]),
        b.obj("Glow", [{"type": "Light", "kind": "Point", "color": "#ffd27a", "intensity": 2, "range": 8}],
              position=[0, 2, 0])], position=[0, 0, 160], active=False)
    barrier = b.block("ExitBarrier", (0, 1.5, 156), (2 * HALF, 3, 0.6), "#7d3a2a", "Wood", tscale=0.3)
    done = lesson_panel(b, "LessonDone", "TRAINING COMPLETE",
                        "Well done! Your bow is drawn for the road ahead. Walk through the gate to the menu.", [])
    lessons.append(done)
    dummy = b.obj("StrawWarrior", [
        {"type": "CharacterStateMachine", "initial_state": "Idle", "health": 400, "max_health": 400,
         "target_tags": ["Player"], "speed_parameter": ""},
        {"type": "IdleState", "state_name": "Idle"},
        {"type": "PatrolState", "state_name": "Patrol", "waypoint_group": points["id"], "wait_time": 0.6},
        {"type": "NavigationAgent", "speed": 1.4, "radius": 0.4, "height": 2},
        {"type": "CollisionCapsule", "radius": 0.45, "height": 2.2, "center": [0, 1.1, 0]},
        {"type": "CollisionCapsule", "radius": 0.6, "height": 2.4, "center": [0, 1.2, 0], "trigger": True},
        {"type": "tutorialmumie", "Pelvis": pelvis["id"], "Unhide": [exit_gate["id"], done["id"]],
         "Hide": barrier["id"]}], [body], tag="barb", position=[0, 0, yard_z + 6])
    yard = b.obj("WarriorYard", [{"type": "NavigationMesh", "layers": 1 << 20, "cell_size": 0.2}], [
        b.obj("YardFloor", [{"type": "CollisionBox"}], layer=20, position=[0, -0.05, yard_z + 6],
              scale=[2 * HALF, 0.1, 12])])
    panel = lesson_panel(b, "LessonWarrior", "THE STRAW WARRIOR",
                         "Wake the straw warrior with a shuriken, then bring him down with any weapon.",
                         ["weaponShuriken", "Attack"])
    lessons.append(panel)
    return b.obj("WarriorStation", None, [yard, points, dummy, barrier, exit_gate]), panel, done


def training_ground():
    parts = ms.gym_parts()
    b = Builder()
    s = b.s
    objs = s.objects
    objs.append(b.obj("Environment", [{"type": "Environment", "fog": "Linear", "fog_start": 60, "fog_end": 260}]))
    objs.append(b.obj("Sun", [{"type": "Light", "kind": "Directional", "color": "#fff1d8", "intensity": 1.2,
                               "shadows": True}], rotation=[45, -30, 0]))
    objs.append(ground(b))
    objs.append(corridor(b, -8, 166))
    objs.append(b.obj("Spawn", None, tag="Respawn"))
    objs += ms.hero(s, parts)
    main_camera = None
    for o in objs:
        main_camera = main_camera or ms.main_camera_of(o)
    proto = star_proto()
    controls, hl, highlights = training_controls(b, parts)
    lessons = []

    tut_id, edge_id = s.ids.take(), s.ids.take()
    ui = tutorial_ui(b, tut_id, edge_id)
    start_position = b.obj("StartPosition", None, position=[0, 0.05, 4])
    markers = ui["markers"]
    guided = {"id": tut_id, "name": "Tutorial", "components": [
        {"type": "AudioSource", "play_on_start": False, "volume": 0.5},
        {"type": "TutorialProNooby", "sound": "type_click", "touchpad": ui["pad"]["id"], "ruka": ui["finger"]["id"],
         "Cam": "CameraRig", "enable": [0] * 10, "GUI": ["gui/PausePanel", "gui/PausePanel/OptionsWindow"],
         "GUISkript": "gui", "PulseMiddle": hl["PulseMiddle"]["id"],
         "NextButton": find(controls, "Next")["id"], "SkipButton": ui["skip"]["id"],
         "SkipButtonWindow": ui["window"]["id"], "tutText": ui["text"]["id"],
         "startPosition": start_position["id"], **{k: v["id"] for k, v in markers.items()}}]}
    edge = {"id": edge_id, "name": "TutorialEdge", "position": [0, 1.5, 14], "scale": [2 * HALF, 3, 1],
            "components": [{"type": "CollisionBox", "trigger": True},
                           {"type": "TutorialProNooby", "CancelTrigger": True,
                            "SkipButtonWindow": ui["edge_window"]["id"], "startPosition": start_position["id"]}]}
    objs += [guided, edge, start_position]
    objs.append(b.obj("Highlights", [{"type": "HudHighlights", **{k: hl[k]["id"] for k in (
        "ClimbButt", "ClimbGui", "Pulse_Up", "Pulse_Down", "Pulse_Left", "Pulse_Right")}}]))

    # the stations, each opened by a lesson panel as the hero walks in
    jump = lesson_panel(b, "LessonJump", "JUMPING", "Run up the ramp and jump over the gap.", ["Jump"])
    vault = lesson_panel(b, "LessonVault", "VAULTING", "Run at the low wall: the hero vaults over it.", ["Up"])
    swim = lesson_panel(b, "LessonSwim", "SWIMMING", "Walk into the water and swim across the pool.", ["Up"])
    sword = lesson_panel(b, "LessonSword", "THE SWORD", "Draw your sword, then strike the dummies.",
                         ["Weapon", "Attack"])
    bow = lesson_panel(b, "LessonBow", "THE BOW", "Draw the bow, hold attack to aim and let go to shoot the stars.",
                       ["WeaponLuk", "Attack"])
    lessons += [jump, vault, swim, sword, bow]
    course = [jump_station(b), vault_station(b), climb_station(b), swim_station(b), sword_station(b),
              bow_station(b, proto)]
    shoot, cleared = shooting_lesson(b, proto, controls, main_camera["id"], lessons)
    warrior, warrior_panel, done = straw_warrior(b, controls, lessons, None)
    course += [shoot, warrior]

    zones = [
        lesson_trigger(b, "ToJump", 16, [jump], []),
        lesson_trigger(b, "ToVault", 33, [vault], [jump]),
        lesson_trigger(b, "ToClimb", 40, [], [vault]),
        # the climbing tips, by zone name
        tip_zone(b, "Typ0", (0, 1.5, 42), (2 * HALF, 3, 1.5), Button=hl["ClimbGui"]["id"], Button2=hl["ClimbButt"]["id"]),
        tip_zone(b, "Vylest0", (0, 0.3, 44.6), (2 * HALF, 0.6, 0.6)),
        # hanging from the ledge (the hero's feet near the ground), then from the top edge
        tip_zone(b, "Doprava", (-1.5, 2.3, 45.6), (6, 0.6, 0.6)),
        tip_zone(b, "Splhani", (3.6, 2.3, 45.6), (4, 0.6, 0.6)),
        tip_zone(b, "Vylest1", (3.6, 4.0, 45.6), (4, 0.6, 0.6)),
        tip_zone(b, "ClimbDone", (0, 6, 48), (2 * HALF, 2, 2), vypnout=True, Button2=hl["ClimbButt"]["id"]),
        # on top: the climb control has done its part, so the zones that flash it stop
        b.trigger("ClimbOver", (0, 6, 48.5), (2 * HALF, 2, 1), [
            {"type": "TutorialTriggers", "objekty": [hl["ClimbGui"]["id"]], "volba": [0]}]),
        lesson_trigger(b, "ToSwim", 58, [swim], []),
        lesson_trigger(b, "ToSword", 83, [sword], [swim]),
        b.trigger("SwordRack", (0, 1.5, 84), (2 * HALF, 3, 1), [{"type": "TrainingRack", "arrows": 10,
                                                                 "shurikens": 10}]),
        tip_zone(b, "Enemy", (0, 1.5, 96), (2 * HALF, 3, 1), pozadi=None),
        lesson_trigger(b, "ToBow", 100, [bow], [sword]),
        lesson_trigger(b, "ToRange", 111, [], [bow]),
        tip_zone(b, "RangeTipsOff", (0, 1.5, 112), (2 * HALF, 3, 1), vypnout=True),
        lesson_trigger(b, "ToWarrior", 136, [warrior_panel], [cleared]),
    ]
    for z in zones:
        for c in z["components"]:
            if c.get("type") == "tutorial" and "pozadi" in c and c["pozadi"] is None:
                del c["pozadi"]
    # HideTrigger: the floor arrows of the climb station go when the hero reaches them, or
    # from the start with tips off
    arrows = [b.trigger("ClimbArrow%d" % i, (x, 0.03, 43.5), (0.6, 0.05, 1.2), [
        {"type": "HideTrigger"}, {"type": "Model", "shape": "Box", "color": "#ffd23a", "emission": "#c08a10"}])
        for i, x in enumerate((-3, 3))]
    objs.append(b.obj("Course", None, course + zones + arrows))

    objs.append(b.obj("DevKeys", [{"type": "ReloadLvl"}]))
    objs.append(b.obj("Music", [{"type": "AudioSource", "clip": "music_level_2", "loop": True, "is_music": True,
                                 "volume": 0.4}]))
    objs.append(ms.mission_banners(s, []))
    objs.append(ms.gui_display())
    objs.append(controls)
    objs.append(highlights)
    objs.append(canvas(b, "Lessons", 5, lessons))
    objs.append(canvas(b, "TutorialCanvas", 20, [ui["pad"], ui["text"], ui["skip"]] +
                       list(markers.values()) + [ui["finger_root"], ui["window"], ui["edge_window"]]))
    s.write()


def main():
    training_ground()
    return 0


if __name__ == "__main__":
    sys.exit(main())
