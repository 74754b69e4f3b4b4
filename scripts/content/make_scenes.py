#!/usr/bin/env python3
"""Writes the menu and loading scenes of content/scenes/ (the five world scenes are
make_worlds.py's, the training ground make_tutorial.py's).

The board of 30 missions is regular enough to be generated; run this after changing the
layout:  python3 scripts/content/make_scenes.py [--out DIR]
Templates made elsewhere ("_Ninja", the display and camera-rig objects) are used by name when
their files exist in content/templates/, otherwise simple stand-ins are written in their place.
The on-screen controls of the hero's scenes (gym and the worlds) are built from the layout in
content/controls/phone.json; the rest of gym.json is laid out by hand and kept as it is.
"""
import json
import math
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCENES = os.path.join(ROOT, "content", "scenes")
TEMPLATES = os.path.join(ROOT, "content", "templates")
CONTROLS = os.path.join(ROOT, "content", "controls")


def output_root():
    """content/ of the checkout, or the folder after --out (the drift test writes there)."""
    args = sys.argv[1:]
    if "--out" in args and args.index("--out") + 1 < len(args):
        return os.path.abspath(args[args.index("--out") + 1])
    return os.path.join(ROOT, "content")


OUT = output_root()


def out_path(*parts):
    path = os.path.join(OUT, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path

WORLDS = [
    # first, last, scene, title, board colour
    (1, 7, "1_les", "Forest", "#2f7a46"),
    (8, 14, "2_stroghold", "Stronghold", "#55627a"),
    (15, 20, "3_farma", "Farm", "#a86f24"),
    (21, 25, "4_skaly", "Rocks", "#94502f"),
    (26, 30, "5_zimni hrad", "Winter Castle", "#3e7aa6"),
]


def has_template(name):
    return os.path.isfile(os.path.join(TEMPLATES, name + ".json"))


class Ids:
    def __init__(self, first=1):
        self.next = first

    def take(self):
        i = self.next
        self.next += 1
        return i


def kill_height_below(objects, margin=25):
    """A height this far under the lowest collider of the scene: bodies below it have left the
    level. Parents' rotations are left out; the margin covers them."""
    lowest = [0.0]

    def walk(o, y):
        y += (o.get("position") or [0, 0, 0])[1]
        if any(c.get("type", "").startswith("Collision") for c in o.get("components", [])):
            lowest[0] = min(lowest[0], y - abs((o.get("scale") or [1, 1, 1])[1]) / 2)
        for c in o.get("children", []):
            walk(c, y)

    for o in objects:
        walk(o, 0.0)
    return math.floor(lowest[0]) - margin


class Scene:
    """Builds objects with scene-local ids."""

    def __init__(self, name, first_id=1, kill_height=False):
        self.name = name
        self.ids = Ids(first_id)
        self.objects = []
        self.kill_height = kill_height  # write one under the scene's colliders

    def obj(self, name, components=None, children=None, **kw):
        o = {"id": self.ids.take(), "name": name}
        for k in ("tag", "layer", "active", "position", "rotation", "scale", "template"):
            if k in kw and kw[k] is not None:
                o[k] = kw[k]
        if components:
            o["components"] = components
        if children:
            o["children"] = children
        return o

    def write(self):
        path = out_path("scenes", self.name + ".json")
        scene = {"name": self.name}
        if self.kill_height:
            scene["kill_height"] = kill_height_below(self.objects)
        scene["objects"] = self.objects
        with open(path, "w") as f:
            json.dump(scene, f, indent=1)
            f.write("\n")
        print("wrote", path)


# --- widget helpers -------------------------------------------------------------------------

def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    r = {"type": "WidgetRect", "anchor_min": list(anchor), "anchor_max": list(anchor_max or anchor),
         "position": list(pos), "size": list(size)}
    r["pivot"] = list(pivot if pivot is not None else anchor)
    return r


def fill(margin=0):
    return {"type": "WidgetRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "pivot": [0.5, 0.5],
            "position": [0, 0], "size": [-2 * margin, -2 * margin]}


def picture(color, shape="RoundedRect", radius=12, thickness=4, rotation=0):
    p = {"type": "Picture", "color": color, "shape": shape, "corner_radius": radius}
    if shape in ("Ring", "Check", "Cross", "Arrow") or thickness != 4:
        p["thickness"] = thickness
    if rotation:
        p["rotation"] = rotation
    return p


def label(text, size=20, color="#ffffff", align="MiddleCenter", bold=False, shadow=False):
    l = {"type": "Label", "text": text, "font_size": size, "color": color, "alignment": align}
    if bold:
        l["bold"] = True
    if shadow:
        l["shadow"] = True
    return l


def call(target, method, **arg):
    c = {"target": target, "method": method}
    c.update(arg)
    return c


def button(calls, normal="#ffffff", pressed="#c8c8c8", disabled=None):
    b = {"type": "Button", "on_click": calls, "normal_tint": normal, "pressed_tint": pressed}
    if disabled:
        b["disabled_tint"] = disabled
    return b


# --- palette --------------------------------------------------------------------------------

INK = "#10131c"
PANEL = "#161b28"
PANEL_EDGE = "#e9c46a"
RED = "#c23b2e"
RED_DARK = "#8f2a21"
GOLD = "#f2c14e"
CREAM = "#f6efe0"
MUTED = "#aab2c5"
SLATE = "#2b3245"


def big_button(s, name, text, calls, y, color=SLATE, width=330, height=58, font=24, icon=None):
    kids = [s.obj("Text", [fill(), label(text, font, CREAM, "MiddleCenter", bold=True)])]
    if icon:
        kids.insert(0, s.obj("Icon", [rect((0, 0.5), (18, 0), (30, 30), (0, 0.5)), picture(CREAM, icon)]))
    return s.obj(name, [rect((0, 1), (0, y), (width, height), (0, 1)), picture(color, radius=14),
                        button(calls)], kids)


def dialog(s, name, title, body, buttons, size=(620, 300), active=False):
    """A dimmed screen with a centred window; `buttons` is a list of (object name, text, calls, colour)."""
    w, h = size
    row = []
    n = len(buttons)
    bw, gap = 220, 24
    total = n * bw + (n - 1) * gap
    for i, (bname, text, calls, color) in enumerate(buttons):
        x = -total / 2 + bw / 2 + i * (bw + gap)
        row.append(s.obj(bname, [rect((0.5, 0), (x, 34), (bw, 58), (0.5, 0)), picture(color, radius=14),
                                 button(calls)],
                         [s.obj("Text", [fill(), label(text, 22, CREAM, bold=True)])]))
    window = s.obj("Window", [rect((0.5, 0.5), (0, 0), (w, h)), picture(PANEL_EDGE, radius=22)], [
        s.obj("Inner", [fill(3), picture(PANEL, radius=20)]),
        s.obj("Title", [rect((0.5, 1), (0, -26), (w - 60, 44), (0.5, 1)), label(title, 32, GOLD, bold=True)]),
        s.obj("Body", [rect((0.5, 1), (0, -84), (w - 80, h - 190), (0.5, 1)), label(body, 20, CREAM, "TopCenter")]),
    ] + row)
    return s.obj(name, [fill(), picture("#05070cb0", "Rect")], [window], active=active)


# --- the 3D backdrop of the menu -------------------------------------------------------------

def model(shape, size, color, emission=None, texture=None, texture_scale=None, smooth=None, shadows=None):
    m = {"type": "Model", "shape": shape, "size": list(size), "color": color}
    if emission:
        m["emission"] = emission
    if texture:
        m["texture"] = texture
    if texture_scale:
        m["texture_scale"] = texture_scale
    if smooth is not None:
        m["smoothness"] = smooth
    if shadows is not None:
        m["cast_shadows"] = shadows
    return m


def cherry_tree(s, name, pos, scale=1.0):
    trunk = s.obj("Trunk", [model("Cylinder", (0.35 * scale, 2.6 * scale, 0.35 * scale), "#5a3a2a", texture="Wood")],
                  position=[0, 1.3 * scale, 0])
    crowns = []
    for i, (dx, dy, dz, r) in enumerate([(0, 3.1, 0, 2.3), (0.9, 2.7, 0.3, 1.6), (-0.9, 2.8, -0.2, 1.7),
                                         (0.2, 3.7, -0.4, 1.5)]):
        crowns.append(s.obj("Blossom%d" % i, [model("Sphere", (r * scale, r * 0.8 * scale, r * scale),
                                                      "#f3a6c0", smooth=0.1)],
                            position=[dx * scale, dy * scale, dz * scale]))
    return s.obj(name, None, [trunk] + crowns, position=list(pos))


# A flame's light wavers a little (game/level LightTilt).
FLICKER = {"type": "LightTilt", "Tempo": 4, "Fluctuation": 0.25, "RandomIntensity": 0.15, "EnableMovement": True,
           "MovFluct": 0.03, "PositionRandom": 0.02, "RangeFluct": 0.5}


def lantern(s, name, pos):
    return s.obj(name, None, [
        s.obj("Post", [model("Box", (0.25, 1.2, 0.25), "#8d8a84", texture="Stone")], position=[0, 0.6, 0]),
        s.obj("Light", [model("Box", (0.5, 0.45, 0.5), "#ffd79a", emission="#ffb347"),
                        {"type": "Light", "kind": "Point", "color": "#ffb060", "intensity": 1.6, "range": 6},
                        FLICKER],
              position=[0, 1.42, 0]),
        s.obj("Roof", [model("Cone", (0.9, 0.4, 0.9), "#3b3b40")], position=[0, 1.85, 0]),
    ], position=list(pos))


def torii(s, pos, scale=1.0):
    red = "#b3322a"
    parts = [
        s.obj("PillarL", [model("Cylinder", (0.4, 4.2, 0.4), red)], position=[-1.8, 2.1, 0]),
        s.obj("PillarR", [model("Cylinder", (0.4, 4.2, 0.4), red)], position=[1.8, 2.1, 0]),
        s.obj("Beam", [model("Box", (5.4, 0.35, 0.5), "#1d1d22")], position=[0, 4.35, 0]),
        s.obj("Tie", [model("Box", (4.4, 0.28, 0.35), red)], position=[0, 3.6, 0]),
    ]
    return s.obj("Torii", None, parts, position=list(pos), scale=[scale] * 3)


def pagoda(s, pos):
    floors = []
    for i in range(4):
        w = 5.0 - i * 0.9
        y = 1.0 + i * 1.9
        floors.append(s.obj("Floor%d" % i, [model("Box", (w * 0.7, 1.4, w * 0.7), "#e8dcc8")], position=[0, y, 0]))
        floors.append(s.obj("Roof%d" % i, [model("Cone", (w * 1.25, 0.9, w * 1.25), "#2a2f3a")],
                            position=[0, y + 1.05, 0]))
    floors.append(s.obj("Spire", [model("Cylinder", (0.15, 1.6, 0.15), GOLD, emission="#604000")],
                        position=[0, 9.0, 0]))
    return s.obj("Pagoda", None, floors, position=list(pos), rotation=[0, 20, 0])


def character(s, name, look, pos, yaw, clip="idle", active=True):
    comps = [{"type": "HumanoidRig", "look": look, "props": True},
             {"type": "ClipPlayer", "clips": [{"name": clip, "wrap": "loop", "length": 2.4}], "default_clip": clip}]
    return s.obj(name, comps, position=list(pos), rotation=[0, yaw, 0], active=active)


def menu_backdrop(s):
    objs = []
    objs.append(s.obj("Environment", [{
        "type": "Environment", "ambient_sky": "#8a86b8", "ambient_ground": "#4a3a3a", "ambient_intensity": 0.9,
        "fog": "Linear", "fog_color": "#e9a98a", "fog_start": 30, "fog_end": 140,
        "sky_top": "#2b2f6b", "sky_horizon": "#f0a070", "sky_ground": "#3a2d33", "cloud_cover": 0.35,
        "exposure": 1.05}]))
    objs.append(s.obj("Sun", [{"type": "Light", "kind": "Directional", "color": "#ffc89a", "intensity": 1.25,
                               "shadows": True}], rotation=[28, -35, 0]))
    objs.append(s.obj("Main Camera", [
        {"type": "Camera", "field_of_view": 50, "near_clip": 0.2, "far_clip": 400, "clear": "Sky"},
        {"type": "BloomEffect", "threshold": 0.9, "intensity": 0.7},
        {"type": "AudioListener"},
    ], tag="MainCamera", position=[0, 1.9, -7.5], rotation=[6, 0, 0]))
    objs.append(s.obj("Music", [{"type": "AudioSource", "clip": "music_menu", "loop": True, "is_music": True,
                                 "volume": 0.4}]))
    scenery = [
        s.obj("Ground", [model("Plane", (220, 1, 220), "#4e6b3b", texture="Ground", texture_scale=0.25)]),
        s.obj("Courtyard", [model("Box", (9, 0.2, 7), "#9b958a", texture="Stone", texture_scale=0.6)],
              position=[1.5, 0.1, 1.0]),
        s.obj("Steps", [model("Box", (4, 0.4, 1.2), "#8a857b", texture="Stone")], position=[1.5, 0.2, 5.0]),
        torii(s, (1.5, 0, 9)),
        pagoda(s, (-9, 0, 26)),
        cherry_tree(s, "CherryL", (-6.5, 0, 6), 1.1),
        cherry_tree(s, "CherryR", (7.5, 0, 10), 1.3),
        cherry_tree(s, "CherryFar", (14, 0, 30), 1.6),
        lantern(s, "LanternL", (-1.2, 0.2, 3.6)),
        lantern(s, "LanternR", (4.4, 0.2, 3.6)),
    ]
    for i, (x, z, h, r) in enumerate([(-70, 150, 26, 60), (-25, 170, 36, 70), (30, 160, 30, 64), (85, 150, 22, 55),
                                      (0, 190, 44, 90)]):
        scenery.append(s.obj("Mountain%d" % i, [model("Cone", (r, h, r), "#5d5a7a")], position=[x, h / 2 - 1, z]))
        scenery.append(s.obj("Snowcap%d" % i, [model("Cone", (r * 0.32, h * 0.32, r * 0.32), "#f2eef5")],
                             position=[x, h - 1 - h * 0.16 + 0.5, z]))
    objs.append(s.obj("Backdrop", None, scenery))
    return objs


# --- the main menu ------------------------------------------------------------------------

def board_entry(s, n, world_colour, menu_id, x, y, w, h, refused_sound):
    stars_bg, stars = [], []
    for i in range(3):
        sx = (i - 1) * 30
        stars_bg.append(s.obj("Slot%d" % (i + 1), [rect((0.5, 0), (sx, 10), (26, 26), (0.5, 0)),
                                                   picture("#00000066", "Star")]))
    star_ids = []
    for i in range(3):
        sx = (i - 1) * 30
        o = s.obj("hvezda%d" % (i + 1), [rect((0.5, 0), (sx, 10), (26, 26), (0.5, 0)), picture(GOLD, "Star")],
                  active=False)
        stars.append(o)
        star_ids.append(o["id"])
    number = s.obj("cislovka", [rect((0, 1), (12, -6), (70, 44), (0, 1)),
                                label(str(n), 32, CREAM, "MiddleLeft", bold=True, shadow=True)])
    lock = s.obj("zamek", [rect((0.5, 1), (0, -10), (30, 36), (0.5, 1)), picture("#e6e1d6", "Lock")],
                 active=False)
    time_label = s.obj("cas", [rect((1, 1), (-10, -10), (70, 22), (1, 1)), label("0:00", 15, "#f6efe0d0", "MiddleRight")])
    face = s.obj("Shine", [rect((0, 1), (0, 0), (0, h * 0.45), (0.5, 1), anchor_max=(1, 1)),
                           picture("#ffffff14", radius=12)])
    entry_id = s.ids.take()
    # A tap on a locked entry shakes it and knocks.
    press = button([call(menu_id, "a%d" % n)], disabled="#7d8088e8")
    press["on_refused"] = [call(entry_id, "play", component="WidgetShake"),
                           call(refused_sound, "play", component="AudioSource")]
    comps = [
        rect((0, 1), (x, y), (w, h), (0, 1)),
        picture(world_colour, radius=14),
        press,
        {"type": "WidgetEffect", "enabled": False, "kind": "Highlight", "period": 0.9, "strength": 0.12},
        {"type": "WidgetShake", "duration": 0.35, "amplitude": 9, "shakes": 3},
        {"type": "setStars", "level": n, "hvezdy": star_ids, "text": time_label["id"], "cislovka": number["id"],
         "zamek": lock["id"]},
    ]
    entry = s.obj(str(n), comps, [face, number, lock, time_label] + stars_bg + stars)
    entry["id"] = entry_id
    return entry


def mission_board(s, menu_id, target_method="a", with_back=True):
    refused = s.obj("RefusedSound", [{"type": "AudioSource", "clip": "ui_denied", "play_on_start": False,
                                      "volume": 0.8}])
    rows = [refused]
    w, h, gap = 128, 92, 12
    left = 190
    top = -116
    for r, (first, last, _scene, title, colour) in enumerate(WORLDS):
        y = top - r * (h + 16)
        rows.append(s.obj("World%d" % (r + 1), [rect((0, 1), (24, y), (left - 36, h), (0, 1)),
                                                 label(title, 20, GOLD, "MiddleRight", bold=True, shadow=True)]))
        for i, n in enumerate(range(first, last + 1)):
            rows.append(board_entry(s, n, colour, menu_id, left + i * (w + gap), y, w, h, refused["id"]))
    return rows


def main_menu():
    s = Scene("mainMenu")
    s.objects += menu_backdrop(s)

    menu_id = s.ids.take()  # the controller, filled in below
    canvas_kids = []

    # 1: main panel
    gold_text = s.obj("goldLabel", [rect((0, 0.5), (54, 0), (170, 40), (0, 0.5)),
                                    label("Gold: 0", 22, CREAM, "MiddleLeft", bold=True)])
    reward_marker = s.obj("GoldMarker", [rect((0, 0.5), (30, 0), (10, 10))])
    gold = s.obj("Gold", [rect((1, 1), (-28, -24), (240, 52), (1, 1)), picture("#0d1018c0", radius=26)], [
        s.obj("Coin", [rect((0, 0.5), (12, 0), (34, 34), (0, 0.5)), picture(GOLD, "Circle")], [
            s.obj("Inner", [fill(7), picture("#d9a633", "Circle")])]),
        gold_text, reward_marker,
    ])
    tutorial_prompt_id = s.ids.take()
    y0 = -230
    col = [
        big_button(s, "play", "PLAY", [call(menu_id, "play")], y0, RED, 360, 76, 32, "Sword"),
        big_button(s, "vyberPostavu", "HERO", [call(menu_id, "vyberPostavu")], y0 - 92, SLATE, 360, 58, 24, "Fist"),
        big_button(s, "shop", "ARMOURY", [call(menu_id, "shop")], y0 - 162, SLATE, 360, 58, 24, "Bow"),
        big_button(s, "tutorialTlacitko", "TRAINING", [call(tutorial_prompt_id, "show")], y0 - 232, SLATE, 360, 58,
                   24, "Kick"),
        big_button(s, "EnableOptions", "OPTIONS", [], y0 - 302, SLATE, 360, 58, 24, "Look"),
    ]
    # Options passes the pressing object itself.
    col[-1]["components"][2]["on_click"] = [call(menu_id, "Options", object=col[-1]["id"])]
    col[3]["components"].append({"type": "PanelSwitch", "target": tutorial_prompt_id})
    # The prompt switch lives on the button; its target is the prompt.
    col[3]["components"][2]["on_click"] = [call(col[3]["id"], "show")]
    small = [
        s.obj("reset", [rect((0, 0), (60, 34), (170, 44), (0, 0)), picture("#00000080", radius=12),
                        button([call(menu_id, "reset")])],
              [s.obj("Text", [fill(), label("RESET", 18, MUTED, bold=True)])]),
        s.obj("exitgame", [rect((0, 0), (250, 34), (170, 44), (0, 0)), picture("#00000080", radius=12),
                           button([call(menu_id, "exitgame")])],
              [s.obj("Text", [fill(), label("QUIT", 18, MUTED, bold=True)])]),
    ]
    # The classic campaign of the legacy hero (game/legacy).
    classic_id = 9001  # kept apart from the numbered ids, so the rest of the menu keeps its own
    small.append({"id": classic_id, "name": "classic", "components": [
        rect((0, 0), (440, 34), (170, 44), (0, 0)), picture("#00000080", radius=12),
        button([call(classic_id, "kampan")]), {"type": "ClassicCampaign"}],
        "children": [s.obj("Text", [fill(), label("CLASSIC", 18, MUTED, bold=True)])]})
    column = s.obj("Buttons", [rect((0, 1), (60, 0), (360, 720), (0, 1), anchor_max=(0, 1))], col)
    title = s.obj("Title", [rect((0, 1), (56, -40), (700, 96), (0, 1)),
                            label("NINJA TRAIL", 76, CREAM, "MiddleLeft", bold=True, shadow=True)])
    tagline = s.obj("Tagline", [rect((0, 1), (62, -132), (700, 30), (0, 1)),
                                label("Thirty missions. Five worlds. One blade.", 21, GOLD, "MiddleLeft", shadow=True)])
    stripe = s.obj("Stripe", [rect((0, 1), (62, -172), (240, 5), (0, 1)), picture(RED, "Rect")])
    side = s.obj("Shade", [rect((0, 0), (0, 0), (520, 0), (0, 0), anchor_max=(0, 1)),
                           picture("#0a0d1670", "Rect")])
    # The chosen hero of the backdrop stands with the main panel and leaves with it; by "postava":
    # 0 the ninja, 1 the elder.
    ninja_3d = character(s, "MenuNinja", "ninja", (2.0, 0.2, -2.4), 205, "sword_idle")
    elder_3d = character(s, "MenuElder", "ninja_elder", (2.0, 0.2, -2.4), 200, "idle", active=False)
    main_panel = s.obj("MainPanel", [{"type": "ChosenHero", "shown": [ninja_3d["id"], elder_3d["id"]]}],
                       [side, title, tagline, stripe, column] + small + [gold, ninja_3d, elder_3d])
    canvas_kids.append(main_panel)

    # 0: mission select
    board = s.obj("Board", [rect((0.5, 1), (0, 0), (1180, 640), (0.5, 1))], mission_board(s, menu_id))
    select = s.obj("MissionSelect", [fill(), picture("#070a12c8", "Rect")], [
        s.obj("Heading", [rect((0.5, 1), (0, -22), (700, 56), (0.5, 1)),
                          label("SELECT MISSION", 40, CREAM, bold=True, shadow=True)]),
        s.obj("Hint", [rect((0.5, 1), (0, -70), (700, 26), (0.5, 1)),
                       label("Finish a mission to open the next one", 18, MUTED)]),
        s.obj("back", [rect((0, 1), (24, -24), (150, 54), (0, 1)), picture(SLATE, radius=14),
                       button([call(menu_id, "back")])], [
            s.obj("Icon", [rect((0, 0.5), (14, 0), (26, 26), (0, 0.5)), picture(CREAM, "Arrow", thickness=4,
                                                                                 rotation=180)]),
            s.obj("Text", [rect((0, 0), (22, 0), (0, 0), (0, 0), anchor_max=(1, 1)), label("BACK", 22, CREAM, bold=True)])]),
        board,
    ], active=False)

    # 2: reset confirmation
    confirm = dialog(s, "ResetConfirm", "RESET PROGRESS?",
                     "Every mission, star, best time, weapon and setting goes back to a fresh start.",
                     [("cancel", "KEEP", [call(menu_id, "cancel")], SLATE),
                      ("reset", "RESET", [call(menu_id, "reset")], RED)])

    # 3: hero choice; the card of the hero in force wears a gold frame and a "CHOSEN" badge
    def chosen_mark(name, x):
        return s.obj(name, [rect((0.5, 0), (x, 32), (308, 100), (0.5, 0)), picture(GOLD, radius=21)], [
            s.obj("Badge", [rect((0.5, 1), (0, 30), (150, 32), (0.5, 1)), picture(GOLD, radius=16)], [
                s.obj("Check", [rect((0, 0.5), (14, 0), (18, 18), (0, 0.5)), picture(INK, "Check", thickness=3)]),
                s.obj("Text", [rect((0, 0), (16, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                               label("CHOSEN", 17, INK, bold=True)])])], active=False)

    elder_mark = chosen_mark("ElderChosen", -250)
    ninja_mark = chosen_mark("NinjaChosen", 250)
    hero_choice = s.obj("HeroChoice", [{"type": "ChosenHero", "shown": [ninja_mark["id"], elder_mark["id"]]}], [
        s.obj("Top", [rect((0, 1), (0, 0), (0, 130), (0.5, 1), anchor_max=(1, 1)), picture("#070a12b0", "Rect")]),
        s.obj("Heading", [rect((0.5, 1), (0, -30), (800, 56), (0.5, 1)),
                          label("CHOOSE YOUR HERO", 40, CREAM, bold=True, shadow=True)]),
        s.obj("Hint", [rect((0.5, 1), (0, -80), (800, 26), (0.5, 1)), label("Both fight with every weapon", 18, MUTED)]),
        elder_mark, ninja_mark,
        s.obj("postava0", [rect((0.5, 0), (-250, 36), (300, 92), (0.5, 0)), picture("#161b28e0", radius=18),
                           button([call(menu_id, "postava0")])], [
            s.obj("Name", [rect((0.5, 1), (0, -10), (280, 40), (0.5, 1)), label("THE ELDER", 28, GOLD, bold=True)]),
            s.obj("Text", [rect((0.5, 0), (0, 10), (280, 30), (0.5, 0)), label("Calm, grey and patient", 17, CREAM)])]),
        s.obj("postava1", [rect((0.5, 0), (250, 36), (300, 92), (0.5, 0)), picture("#161b28e0", radius=18),
                           button([call(menu_id, "postava1")])], [
            s.obj("Name", [rect((0.5, 1), (0, -10), (280, 40), (0.5, 1)), label("THE NINJA", 28, GOLD, bold=True)]),
            s.obj("Text", [rect((0.5, 0), (0, 10), (280, 30), (0.5, 0)), label("Young, quick and silent", 17, CREAM)])]),
        s.obj("backPostavy", [rect((0, 1), (24, -24), (150, 54), (0, 1)), picture(SLATE, radius=14),
                              button([call(menu_id, "backPostavy")])], [
            s.obj("Text", [fill(), label("BACK", 22, CREAM, bold=True)])]),
    ], active=False)

    # 4: rating prompt; 5: the reward that flies to 6, the gold marker
    coin = s.obj("Reward", [rect((0.5, 1), (0, -150), (56, 56), (0.5, 1)), picture(GOLD, "Circle")],
                 [s.obj("Text", [fill(), label("+500", 16, INK, bold=True)])])
    rate_id = s.ids.take()
    rate = dialog(s, "RatePrompt", "ENJOYING THE TRAIL?",
                  "Rate Ninja Trail and get 500 gold for the armoury.",
                  [("oknoRateNo", "LATER", [call(menu_id, "oknoRate", bool=False), call(rate_id, "hide")], SLATE),
                   ("oknoRate", "RATE", [call(menu_id, "oknoRate", bool=True)], RED)], size=(620, 320))
    # The prompt carries the switch that its decline button calls.
    rate["components"].append({"type": "PanelSwitch"})
    rate["id"] = rate_id
    rate["children"][0]["children"].append(coin)

    # the options window: 0 the window, 1 the settings list shown with it
    def slider_row(name, text, y, comps):
        return s.obj(name + "Row", [rect((0.5, 1), (0, y), (520, 56), (0.5, 1))], [
            s.obj("Name", [rect((0, 0.5), (0, 0), (150, 40), (0, 0.5)), label(text, 22, CREAM, "MiddleLeft", bold=True)]),
            s.obj(name, [rect((0, 0.5), (170, 0), (330, 20), (0, 0.5))] + comps),
        ])

    music = slider_row("MusicSlider", "Music", -10, [{"type": "Slider", "value": 0.4, "fill_color": GOLD,
                                                      "on_change": [call(menu_id, "MusicVolume")]}])
    sound = slider_row("SoundSlider", "Sound", -76, [{"type": "Slider", "value": 1, "fill_color": GOLD,
                                                      "on_change": [call(menu_id, "SoundVolume")]}])
    diff = slider_row("DifficultySlider", "Difficulty", -142, [{
        "type": "Slider", "min_value": 0, "max_value": 2, "whole_numbers": True, "value": 1, "fill_color": RED,
        "on_change": [call(menu_id, "obtiznost")]}])
    marks = s.obj("Marks", [rect((0.5, 1), (85, -192), (350, 24), (0.5, 1))], [
        s.obj("Easy", [rect((0, 0.5), (-10, 0), (80, 24), (0, 0.5)), label("EASY", 15, MUTED, "MiddleLeft")]),
        s.obj("Normal", [rect((0.5, 0.5), (0, 0), (100, 24)), label("NORMAL", 15, MUTED)]),
        s.obj("Hard", [rect((1, 0.5), (10, 0), (80, 24), (1, 0.5)), label("HARD", 15, MUTED, "MiddleRight")]),
    ])
    bloom = s.obj("BloomRow", [rect((0.5, 1), (0, -232), (520, 56), (0.5, 1))], [
        s.obj("Name", [rect((0, 0.5), (0, 0), (150, 40), (0, 0.5)), label("Bloom", 22, CREAM, "MiddleLeft", bold=True)]),
        s.obj("CheckboxBloom", [rect((0, 0.5), (170, 0), (40, 40), (0, 0.5)),
                                {"type": "Toggle", "is_on": False, "check_color": RED,
                                 "on_change": [call(menu_id, "BloomOnOff")]}]),
        s.obj("Hint", [rect((0, 0.5), (226, 0), (280, 40), (0, 0.5)), label("glow around bright lights", 16, MUTED, "MiddleLeft")]),
    ])
    quality_id = s.ids.take()
    quality = slider_row("QualitySlider", "Quality", -298, [{
        "type": "Slider", "min_value": 0, "max_value": 5, "whole_numbers": True, "value": 3, "fill_color": GOLD,
        "on_change": [call(quality_id, "OnQualityChange")]}])
    quality_name = s.obj("QualityName", [rect((0.5, 1), (85, -350), (350, 24), (0.5, 1)), label("High", 15, MUTED)])
    settings = s.obj("Settings", [rect((0.5, 1), (0, -90), (560, 380), (0.5, 1))],
                     [music, sound, diff, marks, bloom, quality, quality_name], active=False)
    options_back = s.obj("Back", [rect((0.5, 0), (0, 26), (220, 56), (0.5, 0)), picture(RED, radius=14)],
                         [s.obj("Text", [fill(), label("DONE", 22, CREAM, bold=True)])])
    options_back["components"].append(button([call(menu_id, "Options", object=options_back["id"])]))
    options = s.obj("OptionsWindow", [fill(), picture("#05070cb0", "Rect")], [
        s.obj("Window", [rect((0.5, 0.5), (0, 0), (620, 580)), picture(PANEL_EDGE, radius=22)], [
            s.obj("Inner", [fill(3), picture(PANEL, radius=20)]),
            s.obj("Title", [rect((0.5, 1), (0, -24), (560, 48), (0.5, 1)), label("OPTIONS", 34, GOLD, bold=True)]),
            settings, options_back]),
    ], active=False)

    # the tutorial prompt
    prompt = dialog(s, "TutorialPrompt", "NEW TO THE TRAIL?",
                    "Learn to run, climb and fight in the training ground first, or go straight to the missions.",
                    [("tutorialOknoVypnout", "MISSIONS", [call(menu_id, "tutorialOknoVypnout")], SLATE),
                     ("tutorial", "TRAIN", [call(menu_id, "tutorial")], RED)])
    prompt["id"] = tutorial_prompt_id

    # the loading bar, switched on by the loading routine
    loading = s.obj("LoadingBar", [rect((0.5, 0), (0, 60), (640, 22), (0.5, 0)),
                                   {"type": "Slider", "interactable": False, "show_knob": False, "value": 0,
                                    "track_color": "#000000b0", "fill_color": GOLD}], [
        s.obj("Text", [rect((0.5, 1), (0, 40), (640, 36), (0.5, 0)),
                       label("LOADING...", 24, CREAM, bold=True, shadow=True)])], active=False)

    extras = menu_extras(s, menu_id, main_panel)
    canvas_kids = [main_panel, select, hero_choice, options, confirm, prompt, rate, loading] + extras["canvas"]
    canvas = s.obj("Canvas", [{"type": "Canvas"},
                              {"type": "ScreenScaler", "mode": "ScaleWithScreen", "reference_resolution": [1280, 720],
                               "match": 0.5}], canvas_kids)

    # the two hero displays of the hero choice: index 0 is the Elder (postava0 stores 1)
    elder = character(s, "Elder", "ninja_elder", (-1.45, 0.2, -2.6), 168, "idle", active=False)
    ninja = character(s, "Ninja", "ninja", (1.45, 0.2, -2.6), 192, "bow_idle", active=False)

    def find(o, name):
        if o.get("name") == name:
            return o
        for c in o.get("children", []):
            f = find(c, name)
            if f:
                return f
        return None

    music_slider = find(canvas, "MusicSlider")
    sound_slider = find(canvas, "SoundSlider")
    diff_slider = find(canvas, "DifficultySlider")
    bloom_toggle = find(canvas, "CheckboxBloom")
    quality_slider = find(canvas, "QualitySlider")
    s.objects.append({"id": quality_id, "name": "QualitySetting", "components": [
        {"type": "QualitySetting", "slider": quality_slider["id"], "label": find(canvas, "QualityName")["id"]}]})
    music_obj = next(o for o in s.objects if o["name"] == "Music")
    controller = {"id": menu_id, "name": "MenuController", "components": [{
        "type": "mainMenu",
        "obj": [select["id"], main_panel["id"], confirm["id"], hero_choice["id"], rate_id, coin["id"],
                reward_marker["id"]],
        "loadingBar": loading["id"],
        "MusicSlider": music_slider["id"],
        "SoundSlider": sound_slider["id"],
        "Music": music_obj["id"],
        "poutac": extras["poutac"],
        "tutorialOkno": tutorial_prompt_id,
        "postavy": [elder["id"], ninja["id"]],
        "slider": diff_slider["id"],
        "goldLabel": gold_text["id"],
        "OptionsWindows": [options["id"], settings["id"]],
        "tutorialTlacitko": col[3]["id"],
        "CheckboxBloom": bloom_toggle["id"],
    }]}
    controller["components"].append({"type": "AudioSource", "clip": "reward", "play_on_start": False})
    s.objects += [elder, ninja, controller, canvas] + extras["objects"]
    s.write()


# The studio's other games, promoted by the cross-promotion panel: (title, line, product id, colour).
STUDIO_GAMES = [
    ("SAMURAI RIDGE", "Hold the mountain pass against a hundred riders.", "com.ninjatrail.samurairidge", "#8f2a21"),
    ("LANTERN RUN", "A night race over the rooftops of the old town.", "com.ninjatrail.lanternrun", "#b7791f"),
    ("SHADOW DOJO", "Train, spar and duel in the hidden school.", "com.ninjatrail.shadowdojo", "#2f5d7a"),
    ("DRAGON KEEP", "Climb the keep and wake what sleeps at the top.", "com.ninjatrail.dragonkeep", "#3e7a46"),
]


def best_items():
    """The dearest item of each weapon family, for the advertisement of the armoury."""
    with open(os.path.join(ROOT, "content", "catalogue", "weapons.json")) as f:
        families = json.load(f)["families"]
    out = []
    for fam in ("swords", "bows", "axes", "maces"):
        items = families.get(fam, [])
        if items:
            out.append(max(items, key=lambda i: i.get("price", 0))["name"])
    return out


def menu_extras(s, menu_id, main_panel):
    """The cross-promotion panel, the store and social buttons, the rewarded videos, the memory
    notice, the store-link notice and the advertising starter with its consent prompt and panel."""
    canvas = []
    # Cross-promotion: the close control first, the entries, then Next and the frame.
    promo_id = s.ids.take()
    entries = []
    for title, line, pid, colour in STUDIO_GAMES:
        entries.append(s.obj(pid.split(".")[-1], [rect((0.5, 0.5), (0, -6), (400, 104)), picture(colour, radius=16),
                                                    {"type": "poutacID", "ID_hry": pid},
                                                    button([call(promo_id, "Odkliknuto")])], [
            s.obj("Title", [rect((0, 1), (16, -10), (370, 34), (0, 1)), label(title, 24, CREAM, "MiddleLeft", bold=True)]),
            s.obj("Line", [rect((0, 1), (16, -46), (370, 26), (0, 1)), label(line, 15, CREAM, "MiddleLeft")]),
            s.obj("Get", [rect((1, 0), (-12, 10), (120, 26), (1, 0)), picture("#00000060", radius=13)],
                  [s.obj("Text", [fill(), label("GET IT", 14, GOLD, bold=True)])]),
        ], active=False))
    close = s.obj("X", [rect((1, 1), (-6, -6), (30, 30), (1, 1)), picture("#00000080", "Circle"),
                        button([call(promo_id, "invisible")])],
                  [s.obj("Icon", [fill(8), picture(CREAM, "Cross", thickness=3)])])
    nxt = s.obj("Next", [rect((1, 0), (-6, 4), (30, 30), (1, 0)), picture("#00000080", "Circle"),
                         button([call(promo_id, "NextReklama")])],
                [s.obj("Icon", [fill(8), picture(CREAM, "Arrow", thickness=3)])])
    frame = s.obj("Image", [rect((0.5, 1), (0, 16), (420, 22), (0.5, 0)),
                            label("MORE FROM THE STUDIO", 15, GOLD, bold=True, shadow=True)])
    promo = s.obj("CrossPromo", [rect((1, 0), (-28, 96), (440, 124), (1, 0)), picture("#0d1018d0", radius=18),
                                 {"type": "Poutac", "poutac": [e["id"] for e in entries],
                                  "ID_hry": [g[2] for g in STUDIO_GAMES]}],
                  [close] + entries + [nxt, frame])
    promo["id"] = promo_id
    # Store and social buttons beside reset and quit.
    links = []
    for i, (name, text) in enumerate([("rate", "RATE"), ("moregames", "MORE GAMES"), ("facebook", "COMMUNITY"),
                                      ("youtube", "VIDEOS")]):
        links.append(s.obj(name, [rect((0, 0), (630 + i * 150, 34), (140, 44), (0, 0)), picture("#00000080", radius=12),
                                  button([call(menu_id, name)])],
                           [s.obj("Text", [fill(), label(text, 16, MUTED, bold=True)])]))
    # Rewarded videos: one pays gold (ShowAd(false)), one experience (ShowAd(true)).
    rewards = []
    for i, (name, text, xp) in enumerate([("RewardGold", "VIDEO: +100 GOLD", False), ("RewardXp", "VIDEO: +100 XP", True)]):
        rid = s.ids.take()
        b = s.obj(name, [rect((1, 1), (-28 - i * 200, -88), (190, 44), (1, 1)), picture("#1d2a3ad0", radius=14),
                         {"type": "RewardedAdsButton"},
                         {"type": "AudioSource", "clip": "reward", "play_on_start": False},
                         button([call(rid, "ShowAd", bool=xp)])],
                  [s.obj("Text", [fill(), label(text, 16, GOLD, bold=True)])])
        b["id"] = rid
        rewards.append(b)
    main_panel["children"] += [promo] + links + rewards
    # Notices.
    memory_label = s.obj("MemoryNotice", [rect((0.5, 1), (0, -12), (900, 30), (0.5, 1)),
                                          label("", 18, GOLD, bold=True, shadow=True)], active=False)
    link_label = s.obj("StoreLinkNotice", [rect((0.5, 0), (0, 92), (900, 30), (0.5, 0)),
                                           label("", 18, GOLD, bold=True, shadow=True)], active=False)
    canvas += [memory_label, link_label]
    objects = [s.obj("GetMemory", [{"type": "GetMemory", "infoLabel": memory_label["id"]}]),
               s.obj("StoreLinks", [{"type": "StoreLinkNotice", "label": link_label["id"]}])]
    # The advertising starter survives scene changes with its own canvas on top of every screen.
    ads_id = s.ids.take()
    consent = dialog(s, "AdsConsent", "ADVERTISEMENTS?",
                     "May the game show its own full-screen advertisements for its worlds and armoury when a "
                     "mission loads? They are made by the game, need no network and track nothing. Videos that "
                     "pay gold or experience stay available either way.",
                     [("ConsentNo", "NO, THANKS", [call(ads_id, "Consent", bool=False)], SLATE),
                      ("ConsentYes", "ALLOW", [call(ads_id, "Consent", bool=True)], RED)], size=(680, 340))
    headlines = ["THE %s" % t.upper() for _, _, _, t, _ in WORLDS] + ["THE ARMOURY"]
    bodies = ["Missions %d to %d wait in the %s. Can you take all their stars?" % (a, b, t.lower())
              for a, b, _, t, _ in WORLDS]
    bodies.append("Now in the armoury: " + ", ".join(best_items()) + ".")
    ad_headline = s.obj("Headline", [rect((0.5, 0.5), (0, 80), (900, 70)), label("", 54, GOLD, bold=True, shadow=True)])
    ad_body = s.obj("Body", [rect((0.5, 0.5), (0, 0), (900, 60)), label("", 24, CREAM)])
    ad_count = s.obj("Countdown", [rect((1, 1), (-30, -24), (320, 36), (1, 1)), label("", 20, MUTED, "MiddleRight")])
    ad_close = s.obj("Close", [rect((1, 1), (-30, -70), (150, 48), (1, 1)), picture(RED, radius=14)],
                     [s.obj("Text", [fill(), label("CLOSE", 20, CREAM, bold=True)])], active=False)
    ad_close["components"].append(button([call(ads_id, "Close")]))
    ad_tag = s.obj("Tag", [rect((0, 1), (30, -24), (300, 36), (0, 1)), label("ADVERTISEMENT", 18, MUTED, "MiddleLeft")])
    ad_panel = s.obj("AdPanel", [fill(), picture("#0b0f1af6", "Rect"), button([call(ads_id, "Click")])], [
        s.obj("Band", [rect((0.5, 0.5), (0, 40), (0, 260), anchor_max=(0.5, 0.5)), picture("#8f2a2140", "Rect")]),
        ad_tag, ad_headline, ad_body, ad_count, ad_close], active=False)
    ads_canvas = s.obj("AdsCanvas", [{"type": "Canvas", "sort_order": 100},
                                     {"type": "ScreenScaler", "mode": "ScaleWithScreen",
                                      "reference_resolution": [1280, 720], "match": 0.5}], [consent, ad_panel])
    ads = s.obj("Advertising", [
        {"type": "AdsInitializer", "_androidGameId": "ninja-trail-desktop", "_iOSGameId": "ninja-trail-desktop",
         "_testMode": False, "consentPrompt": consent["id"]},
        {"type": "InterstitialAd"},
        {"type": "AdPanelView", "panel": ad_panel["id"], "headline": ad_headline["id"], "body": ad_body["id"],
         "countdown": ad_count["id"], "closeButton": ad_close["id"], "headlines": headlines, "bodies": bodies},
    ], [ads_canvas])
    ads["id"] = ads_id
    objects.append(ads)
    return {"canvas": canvas, "objects": objects, "poutac": promo_id}


# --- world scenes ---------------------------------------------------------------------------

def solid(o):
    """Gives the drawn shapes of a prop tree matching colliders, so the hero stands on them."""
    comps = o.get("components", [])
    for c in list(comps):
        if c.get("type") != "Model":
            continue
        x, y, z = c["size"]
        if c["shape"] == "Box":
            comps.append({"type": "CollisionBox", "size": [x, y, z]})
        elif c["shape"] == "Cylinder":
            comps.append({"type": "CollisionCapsule", "radius": x / 2, "height": max(y, x)})
        elif c["shape"] == "Sphere":
            comps.append({"type": "CollisionSphere", "radius": min(x, y, z) / 2})
    for k in o.get("children", []):
        solid(k)
    return o


# The hero with its camera rig, the display and the on-screen controls of a mission are the
# hero's own, laid out in its playground scene; the world scenes take them from there (their
# ids stay below GYM_ID_LIMIT, so the world scenes number their own objects from there).
GYM_ID_LIMIT = 1000
GYM_PARTS = ("_Ninja", "CameraRig", "gui", "VirtualControls")


# --- the on-screen controls ---------------------------------------------------------------
# The layout file names each control's kind, anchor, position and size; the scene object is
# what the engine's build_controls (engine/input/virtual_controls.h) makes of it, with every
# field written out as the engine describes it.

def widget_rect(spec):
    size = spec.get("size", 100)
    size = [size, size] if isinstance(size, (int, float)) else list(size)
    anchor = spec.get("anchor", [0.5, 0.5])
    return {"anchor_max": list(spec.get("anchor_max", anchor)), "anchor_min": list(spec.get("anchor_min", anchor)),
            "pivot": [0.5, 0.5], "position": list(spec.get("at", [0, 0])), "size": size, "type": "WidgetRect"}


def touch_control(spec, kind):
    c = {"accent": list(spec.get("accent", [1, 1, 1, 1])), "blocks_pointer": True,
         "control": spec.get("control", spec["name"]), "icon": spec.get("icon", "None"),
         "icon_rotation": spec.get("icon_rotation", 0), "label": spec.get("label", "")}
    if kind == "button":
        c.update({"round": spec.get("round", True), "type": "TouchButton"})
    elif kind == "pad":
        c.update({"control": spec.get("control", "FreeLookTouchPad"), "draw_area": True,
                  "horizontal_axis": "HorizontalFreeLook", "sensitivity": 0.06, "type": "TouchPad",
                  "vertical_axis": "VerticalFreeLook"})
    else:
        c.update({"control": spec.get("control", "Joystick"), "dead_zone": 0.08, "horizontal_axis": "Horizontal",
                  "ring_color": [1, 0.8, 0.25, 1], "travel": 0.6, "type": "TouchJoystick",
                  "vertical_axis": "Vertical"})
    c["shown"] = spec.get("shown", True)
    return dict(sorted(c.items()))


def control_object(spec, ids):
    kind = spec.get("kind", "button")
    o = {"id": ids[spec["name"]]} if spec["name"] in ids else {}
    o["name"] = spec["name"]
    o["components"] = [widget_rect(spec)] + ([touch_control(spec, kind)] if kind != "group" else [])
    if spec.get("children"):
        o["children"] = [control_object(c, ids) for c in spec["children"]]
    return o


def controls_object(ids):
    """The "VirtualControls" scene object of content/controls/phone.json; `ids` keeps the ids
    the hand-laid gym gave its controls, by name."""
    with open(os.path.join(CONTROLS, "phone.json")) as f:
        layout = json.load(f)
    res = layout.get("reference_resolution", [960, 540])
    return {"name": layout.get("name", "VirtualControls"),
            "components": [{"sort_order": layout.get("sort_order", 0), "type": "Canvas"},
                           {"match": 1, "mode": "ScaleWithScreen", "reference_resolution": list(res),
                            "scale_factor": 1, "type": "ScreenScaler"}],
            "children": [control_object(c, ids) for c in layout.get("controls", [])]}


def object_ids(o, out):
    if "id" in o:
        out[o["name"]] = o["id"]
    for c in o.get("children", []):
        object_ids(c, out)
    return out


def gym_scene():
    """gym.json as laid out by hand, with its on-screen controls from the layout file."""
    path = os.path.join(SCENES, "gym.json")
    if not os.path.isfile(path):
        return None
    with open(path) as f:
        gym = json.load(f)
    objects = gym.get("objects", [])
    for i, o in enumerate(objects):
        if o.get("name") == "VirtualControls":
            objects[i] = controls_object(object_ids(o, {}))
    return {"name": gym.get("name", "gym"), "kill_height": kill_height_below(objects), "objects": objects}


def write_gym():
    gym = gym_scene()
    if gym is None:
        return
    path = out_path("scenes", "gym.json")
    with open(path, "w") as f:
        json.dump(gym, f, indent=1)
        f.write("\n")
    print("wrote", path)


def gym_parts():
    gym = gym_scene()
    if gym is None:
        return {}
    parts = {o.get("name"): o for o in gym.get("objects", []) if o.get("name") in GYM_PARTS}

    def ids(o, out):
        if "id" in o:
            out.append(o["id"])
        for c in o.get("children", []):
            ids(c, out)
        return out
    for name, o in parts.items():
        if any(i >= GYM_ID_LIMIT for i in ids(o, [])):
            sys.exit("gym.json: ids of %s reach %d; raise GYM_ID_LIMIT" % (name, GYM_ID_LIMIT))
    return parts


def camera_effects(cam):
    """HeroCamera places the rig; the camera sits at the rig's origin and washes the picture out
    under water (UnderWaterFX with its desaturation, probe sphere and kinematic body)."""
    cam["position"] = [0, 0, 0]
    cam["rotation"] = [0, 0, 0]
    comps = [c for c in cam.get("components", [])
             if c.get("type") not in ("DesaturationEffect", "UnderWaterFX", "CollisionSphere", "RigidBody")]
    comps += [
        {"type": "DesaturationEffect", "enabled": False, "amount": 0.55, "tint": "#9fd4ff"},
        {"type": "CollisionSphere", "trigger": True, "radius": 0.2},
        {"type": "RigidBody", "gravity_enabled": False, "kinematic_mode": True},
        {"type": "UnderWaterFX", "gE": cam["id"], "sC": cam["id"]},
    ]
    cam["components"] = comps
    return cam


def main_camera_of(o):
    if o.get("tag") == "MainCamera":
        return o
    for c in o.get("children", []):
        found = main_camera_of(c)
        if found:
            return found
    return None


def hero(s, parts):
    """The hero and its camera rig (a child of the hero or an object of its own)."""
    if "_Ninja" in parts:
        out = []
        for name in ("_Ninja", "CameraRig"):
            if name in parts:
                if name == "_Ninja":
                    # The hero chosen in the menu ("postava") is spawned here, named "_Ninja".
                    out.append({"name": "HeroSpawn", "position": [0, 0.05, 0],
                                "components": [{"type": "vyberPostavu", "Instancovat": True,
                                                "postavySablony": ["_Ninja", "_Ninja_Elder"]}]})
                    continue
                o = json.loads(json.dumps(parts[name]))
                o["position"] = [0, 0.05, 0] if name == "_Ninja" else [0, 0, 0]
                o.pop("rotation", None)
                cam = main_camera_of(o)
                if cam:
                    if "id" not in cam:
                        cam["id"] = s.ids.take()
                    camera_effects(cam)
                out.append(o)
        return out
    # Stand-in until the hero is laid out: the figure and a camera behind it.
    o = character(s, "_Ninja", "ninja", (0, 0.05, 0), 0, "idle")
    o["tag"] = "Player"
    o["children"] = [s.obj("CameraRig", None, [camera_effects(
        s.obj("Main Camera", [{"type": "Camera", "field_of_view": 60, "far_clip": 300}, {"type": "AudioListener"}],
              tag="MainCamera"))])]
    return [o]


def loading_bar(s):
    return s.obj("LoadingBar", [rect((0.5, 0), (0, 60), (640, 22), (0.5, 0)),
                                {"type": "Slider", "interactable": False, "show_knob": False, "value": 0,
                                 "track_color": "#000000b0", "fill_color": GOLD}], [
        s.obj("Text", [rect((0.5, 1), (0, 40), (640, 36), (0.5, 0)),
                       label("LOADING...", 24, CREAM, bold=True, shadow=True)])], active=False)


# --- the mission display ------------------------------------------------------------------
# One template, content/templates/MissionDisplay.json, shared by every mission scene: the HUD,
# the pause menu with the options, the result, death, sign and hint panels, the map with the
# mission board, and the loading bar, all driven by guiskript. The on-screen controls of the
# scene are reached by path ("VirtualControls/Attack").

DIM = "#05070cb8"
PILL = "#0d1018b8"
XP_BLUE = "#4cc3ff"


def deco(c):
    """A picture or label that lets the pointer through to the look pad below."""
    c["blocks_pointer"] = False
    return c


def pill(s, name, anchor, pos, size, kids, pivot=None, active=None):
    return s.obj(name, [rect(anchor, pos, size, pivot), deco(picture(PILL, radius=size[1] / 2))], kids, active=active)


def icon(s, shape, pos, size=28, color=CREAM, rotation=0, thickness=4):
    return s.obj("Icon", [rect((0, 0.5), pos, (size, size), (0, 0.5)),
                          deco(picture(color, shape, thickness=thickness, rotation=rotation))])


def panel_button(s, name, text, calls, anchor, pos, size, color=SLATE, shape=None, font=24):
    kids = []
    if shape:
        kids.append(s.obj("Icon", [rect((0, 0.5), (20, 0), (28, 28), (0, 0.5)), picture(CREAM, shape)]))
    kids.append(s.obj("Text", [fill(), label(text, font, CREAM, bold=True)]))
    return s.obj(name, [rect(anchor, pos, size, anchor), picture(color, radius=16), button(calls)], kids)


def window(s, size, kids, edge=PANEL_EDGE, inner=PANEL, pos=(0, 0)):
    return s.obj("Window", [rect((0.5, 0.5), pos, size), picture(edge, radius=24)],
                 [s.obj("Inner", [fill(3), picture(inner, radius=22)])] + kids)


def title_label(s, text, y, w, size=40, color=GOLD):
    return s.obj("Title", [rect((0.5, 1), (0, y), (w, 56), (0.5, 1)), label(text, size, color, bold=True, shadow=True)])


def slider_row(s, name, text, y, comps, low, high):
    return s.obj(name + "Row", [rect((0.5, 1), (0, y), (540, 74), (0.5, 1))], [
        s.obj("Name", [rect((0, 1), (0, 0), (540, 30), (0, 1)), label(text, 21, CREAM, "MiddleLeft", bold=True)]),
        s.obj(name, [rect((0, 0), (0, 14), (540, 22), (0, 0))] + comps),
        s.obj("Low", [rect((0, 0), (0, -10), (200, 20), (0, 0)), label(low, 15, MUTED, "MiddleLeft")]),
        s.obj("High", [rect((1, 0), (0, -10), (200, 20), (1, 0)), label(high, 15, MUTED, "MiddleRight")]),
    ])


def tips_row():
    """The tips checkbox of the options window: its switch (a `tutorial` holding the box) stores
    "tutorial" = 1 when the box is unticked. Numbered apart, so the display's other ids stay."""
    t = Scene("tips", 900)
    box = t.obj("TipsToggle", [rect((1, 0.5), (0, 0), (40, 40), (1, 0.5)), {"type": "Toggle", "is_on": True}])
    switch = t.obj("TipsSwitch", [{"type": "tutorial", "Checkbox": box["id"]}])
    box["components"][1]["on_change"] = [call(switch["id"], "UplneVypnout")]
    return t.obj("TipsRow", [rect((0.5, 1), (0, -364), (540, 44), (0.5, 1))], [
        t.obj("Name", [rect((0, 0.5), (0, 0), (440, 30), (0, 0.5)), label("Tips", 21, CREAM, "MiddleLeft", bold=True)]),
        box, switch])


def mission_display():
    s = Scene("MissionDisplay")
    gui_id = s.ids.take()
    ids = {}

    def keep(key, o):
        ids[key] = o["id"]
        return o

    # --- the play view -------------------------------------------------------------------
    health = keep("health", pill(s, "HealthBox", (0, 1), (20, -18), (150, 46), [
        s.obj("Icon", [rect((0, 0.5), (8, 0), (32, 32), (0, 0.5)), deco(picture("#e04a3a", "Circle"))], [
            s.obj("Plus", [fill(8), deco(picture(CREAM, "Cross", thickness=4, rotation=45))])]),
        keep("zivoty", s.obj("Zivoty", [rect((0, 0.5), (50, 0), (92, 40), (0, 0.5)),
                                        label("100", 26, CREAM, "MiddleLeft", bold=True, shadow=True)])),
    ], pivot=(0, 1)))
    xp_level = keep("xpLevel", s.obj("xpLevel", [rect((0, 0.5), (0, 0), (78, 30), (0, 0.5)), deco(
        picture(GOLD, radius=12))], [s.obj("Text", [fill(), label("LVL 1", 17, INK, bold=True)])]))
    # the level label is the text on the badge
    xp_level_text = xp_level["children"][0]
    xp_bar = keep("xpBar", s.obj("xpBar", [
        rect((0, 0.5), (86, 0), (146, 14), (0, 0.5)),
        {"type": "Slider", "interactable": False, "show_knob": False, "value": 0, "blocks_pointer": False,
         "track_color": "#0d1018c8", "fill_color": XP_BLUE},
        {"type": "WidgetEffect", "kind": "Flash", "play_on_enable": False, "period": 0.35, "strength": 0.25,
         "duration": 2.1}]))
    xp = keep("xp", s.obj("XpBox", [rect((0, 1), (24, -72), (236, 32), (0, 1))], [xp_level, xp_bar]))
    arrows = keep("arrows", pill(s, "ArrowBox", (0, 1), (20, -114), (124, 40), [
        icon(s, "Bow", (10, 0), 28),
        keep("sipy", s.obj("SipyText", [rect((0, 0.5), (46, 0), (74, 36), (0, 0.5)),
                                        label("(0)", 22, CREAM, "MiddleLeft", bold=True, shadow=True)])),
    ], pivot=(0, 1)))
    shurikens = keep("shurikens", pill(s, "ShurikenBox", (0, 1), (20, -160), (124, 40), [
        icon(s, "Shuriken", (10, 0), 28),
        keep("shurikenText", s.obj("TextShuricken", [rect((0, 0.5), (40, 0), (80, 36), (0, 0.5)),
                                                     label(" (0)", 22, CREAM, "MiddleLeft", bold=True, shadow=True)])),
    ], pivot=(0, 1)))
    clock = keep("clock", pill(s, "ClockBox", (0.5, 1), (0, -18), (132, 46), [
        keep("clockText", s.obj("ClockText", [fill(), label("0:00", 28, CREAM, bold=True, shadow=True)]))],
        pivot=(0.5, 1)))
    coins = keep("coins", pill(s, "CoinBox", (1, 1), (-86, -18), (150, 46), [
        s.obj("Coin", [rect((0, 0.5), (8, 0), (32, 32), (0, 0.5)), deco(picture(GOLD, "Circle"))], [
            s.obj("Inner", [fill(6), deco(picture("#d9a633", "Circle"))])]),
        keep("coinText", s.obj("CoinText", [rect((0, 0.5), (50, 0), (92, 40), (0, 0.5)),
                                            label("0", 26, CREAM, "MiddleLeft", bold=True, shadow=True)])),
    ], pivot=(1, 1)))
    pause_button = keep("pauseButton", s.obj("PauseButton", [
        rect((1, 1), (-20, -15), (52, 52), (1, 1)), picture(PILL, "Circle"), button([call(gui_id, "pauseGame")])],
        [s.obj("Icon", [fill(15), picture(CREAM, "Pause")])]))
    shop_button = keep("shopButton", s.obj("shopButton", [
        rect((1, 1), (-20, -84), (210, 56), (1, 1)), picture(RED, radius=16), button([call(gui_id, "openShop")])], [
        s.obj("Icon", [rect((0, 0.5), (18, 0), (30, 30), (0, 0.5)), picture(CREAM, "Bow")]),
        s.obj("Text", [rect((0, 0), (24, 0), (0, 0), (0, 0), anchor_max=(1, 1)), label("ARMOURY", 22, CREAM, bold=True)]),
    ], active=False))
    no_arrows = keep("nejsouSipy", s.obj("NejsouSipy", [rect((0.5, 0.5), (0, 110), (460, 46)),
                                                         label("No arrows left!", 28, "#ff6b5b", bold=True, shadow=True)]))
    tips = keep("tips", s.obj("Tips", [rect((0.5, 1), (0, -130), (680, 64), (0.5, 1)),
                                       label("", 21, CREAM, bold=True, shadow=True)]))
    cross = keep("crosHair", s.obj("CrosHair", [rect((0.5, 0.5), (0, 0), (34, 34)),
                                                deco(picture("#ffffffd8", "Cross", thickness=3, rotation=45))],
                                   tag="CrosHair"))
    stars = keep("stars", pill(s, "StarBox", (1, 1), (-246, -18), (96, 46), [
        s.obj("Icon", [rect((0, 0.5), (8, 0), (32, 32), (0, 0.5)), deco(picture(GOLD, "Star"))]),
        keep("starText", s.obj("StarText", [rect((0, 0.5), (46, 0), (44, 40), (0, 0.5)),
                                            label("0", 26, CREAM, "MiddleLeft", bold=True, shadow=True)])),
    ], pivot=(1, 1)))

    def take_notice(name, text, color):
        # Shown for a moment when a pickup is taken; it swells once as it comes up.
        return keep(name, s.obj(name, [rect((0.5, 0.5), (0, 150), (360, 56)),
                                       {"type": "WidgetEffect", "kind": "Highlight", "period": 0.5, "strength": 0.2,
                                        "duration": 0.5}], [
            s.obj("Back", [fill(), deco(picture("#0d1018c0", radius=28))]),
            s.obj("Text", [fill(), label(text, 30, color, bold=True, shadow=True)])], active=False))

    take_gold = take_notice("TakeGold", "15 Gold", GOLD)
    take_food = take_notice("TakeFood", "10 Food", "#ff8a70")
    level_up = keep("levelUp", s.obj("LevelUpText", [
        rect((0.5, 0.5), (0, 176), (560, 80)),
        {"type": "WidgetEffect", "kind": "Highlight", "period": 0.7, "strength": 0.12}], [
        s.obj("Glow", [fill(), deco(picture("#0d1018c0", radius=40))]),
        s.obj("Text", [rect((0.5, 0.5), (0, 0), (540, 70)), label("LEVEL UP!", 46, GOLD, bold=True, shadow=True)]),
    ], active=False))
    hud = keep("hud", s.obj("Hud", [fill()], [health, xp, arrows, shurikens, clock, coins, stars, pause_button,
                                             shop_button, no_arrows, tips, cross, take_gold, take_food, level_up]))

    # --- hints and the sign panel ----------------------------------------------------------
    jump_hint = keep("jumpHint", s.obj("JumpHint", [rect((0.5, 0.32), (0, 0), (520, 64)),
                                                     deco(picture("#0d1018d0", radius=32))], [
        s.obj("Text", [fill(), label("JUMP DOWN!", 32, GOLD, bold=True, shadow=True)])], active=False))
    hint = keep("hint", s.obj("HintWindow", [rect((0.5, 1), (0, -128), (700, 80), (0.5, 1)),
                                             deco(picture(PANEL_EDGE, radius=20))], [
        s.obj("Inner", [fill(2), deco(picture("#161b28f0", radius=18))]),
        s.obj("Tag", [rect((0, 0.5), (16, 0), (76, 40), (0, 0.5)), deco(picture(GOLD, radius=12))], [
            s.obj("Text", [fill(), label("TIP", 20, INK, bold=True)])]),
        s.obj("Text", [rect((0, 0.5), (108, 0), (570, 70), (0, 0.5)),
                       label("Swipe the right half of the screen to look around. Esc or the pause button opens "
                             "the menu.", 19, CREAM, "MiddleLeft")]),
    ], active=False))
    sign_id = s.ids.take()
    sign = s.obj("SignPanel", [rect((0.5, 0.5), (0, 70), (640, 240)), picture("#7a5a34", radius=20)], [
        s.obj("Inner", [fill(5), picture("#efe3c2", radius=16)]),
        s.obj("Text", [rect((0.5, 0.5), (0, -6), (560, 180)), label("", 24, "#2b2118", "MiddleCenter", bold=True)]),
        s.obj("Header", [rect((0.5, 1), (0, 22), (200, 44), (0.5, 1)), picture("#7a5a34", radius=14)], [
            s.obj("Title", [fill(), label("SIGN", 22, "#efe3c2", bold=True)])]),
        s.obj("Close", [rect((1, 1), (14, 14), (48, 48), (1, 1)), picture(RED, "Circle"),
                        button([call(sign_id, "hide")])], [
            s.obj("Icon", [fill(14), picture(CREAM, "Cross", thickness=4)])]),
    ], active=False)
    sign["id"] = sign_id
    sign["components"].append({"type": "PanelSwitch"})

    # --- mission complete ------------------------------------------------------------------
    star_ids = []
    star_objs = []
    for i, (x, y, size) in enumerate([(-128, -8, 84), (0, 12, 108), (128, -8, 84)]):
        star_objs.append(s.obj("Slot%d" % (i + 1), [rect((0.5, 1), (x, -96 + y), (size, size), (0.5, 1)),
                                                    picture("#ffffff1c", "Star")]))
    for i, (x, y, size) in enumerate([(-128, -8, 84), (0, 12, 108), (128, -8, 84)]):
        o = s.obj("Star%d" % (i + 1), [rect((0.5, 1), (x, -96 + y), (size, size), (0.5, 1)),
                                       picture(GOLD, "Star"),
                                       {"type": "WidgetEffect", "kind": "Highlight", "period": 1.1, "strength": 0.08}],
                  active=False)
        star_ids.append(o["id"])
        star_objs.append(o)
    gold_text = keep("goldText", s.obj("GoldText", [rect((0, 0.5), (46, 0), (300, 40), (0, 0.5)),
                                                     label("Gold earned: 0", 24, CREAM, "MiddleLeft", bold=True)]))
    result_time = keep("resultTime", s.obj("Time", [rect((1, 0.5), (0, 0), (120, 40), (1, 0.5)),
                                                     label("0:00", 24, CREAM, "MiddleRight", bold=True)]))
    facts = s.obj("Facts", [rect((0.5, 1), (0, -236), (460, 56), (0.5, 1)), picture("#0d1018", radius=16)], [
        s.obj("Coin", [rect((0, 0.5), (10, 0), (30, 30), (0, 0.5)), picture(GOLD, "Circle")], [
            s.obj("Inner", [fill(6), picture("#d9a633", "Circle")])]),
        gold_text,
        s.obj("TimeName", [rect((1, 0.5), (-134, 0), (70, 40), (1, 0.5)), label("TIME", 18, MUTED, "MiddleRight", bold=True)]),
        s.obj("TimeBox", [rect((1, 0.5), (-12, 0), (120, 40), (1, 0.5))], [result_time]),
    ])
    result_buttons = [
        panel_button(s, "ResultMenu", "MENU", [call(gui_id, "toMainMenu")], (0.5, 0), (-212, 34), (150, 62)),
        panel_button(s, "ResultRestart", "RETRY", [call(gui_id, "Restart")], (0.5, 0), (-46, 34), (150, 62)),
        panel_button(s, "NextLevel", "NEXT", [call(gui_id, "NextLevel")], (0.5, 0), (150, 34), (210, 62), RED, "Next",
                     26),
    ]
    complete = keep("complete", s.obj("MissionComplete", [fill(), picture("#05070cc8", "Rect")], [
        window(s, (620, 420), [
            s.obj("Ribbon", [rect((0.5, 1), (0, 26), (440, 64), (0.5, 1)), picture(RED, radius=18)], [
                s.obj("Text", [fill(), label("MISSION COMPLETE", 32, CREAM, bold=True, shadow=True)])]),
        ] + star_objs + [facts] + result_buttons),
    ], active=False))

    # --- death -------------------------------------------------------------------------------
    death = keep("death", s.obj("DeathPanel", [fill(), picture("#1c0507cc", "Rect")], [
        window(s, (560, 330), [
            s.obj("Title", [rect((0.5, 1), (0, -30), (500, 64), (0.5, 1)),
                            label("YOU DIED", 54, "#ff5a4a", bold=True, shadow=True)]),
            s.obj("Stripe", [rect((0.5, 1), (0, -104), (200, 4), (0.5, 1)), picture(RED, "Rect")]),
            s.obj("Body", [rect((0.5, 1), (0, -124), (480, 60), (0.5, 1)),
                           label("The trail goes cold... but a ninja always rises again.", 20, CREAM, "TopCenter")]),
            panel_button(s, "DeathMenu", "MENU", [call(gui_id, "toMainMenu")], (0.5, 0), (-118, 34), (190, 62)),
            panel_button(s, "DeathRestart", "TRY AGAIN", [call(gui_id, "Restart")], (0.5, 0), (104, 34), (230, 62),
                         RED),
        ], edge=RED_DARK),
    ], active=False))

    # --- pause and options -------------------------------------------------------------------
    def look_slider(volba):
        return {"type": "Slider", "min_value": 0.2, "max_value": 3, "value": 1.3, "fill_color": GOLD,
                "on_change": [call(gui_id, "Citlivost", int=volba)]}

    options = keep("optionsWindow", s.obj("OptionsWindow", [fill(), picture("#05070c80", "Rect")], [
        window(s, (640, 530), [
            title_label(s, "OPTIONS", -22, 560, 36),
            slider_row(s, "HorizontalFreeLook", "Look left and right", -92, [look_slider(1)], "slow", "fast"),
            slider_row(s, "VerticalFreeLook", "Look up and down", -184, [look_slider(0)], "slow", "fast"),
            slider_row(s, "sightOfview", "View distance", -276, [{
                "type": "Slider", "min_value": 40, "max_value": 400, "value": 100, "fill_color": RED,
                "on_change": [call(gui_id, "dohledKamery")]}], "near", "far"),
            tips_row(),
            panel_button(s, "OptionsDone", "DONE", [call(gui_id, "OptionsMethod")], (0.5, 0), (0, 30), (220, 60), RED),
        ]),
    ], active=False))
    pause_window = window(s, (470, 448), [
        title_label(s, "PAUSED", -24, 420, 44),
        keep("nazevLevelu", s.obj("MissionName", [rect((0.5, 1), (0, -80), (420, 28), (0.5, 1)),
                                                  label("", 19, MUTED, bold=True)])),
        keep("resume", panel_button(s, "ResumeButton", "RESUME", [call(gui_id, "pauseGame")], (0.5, 1), (0, -128),
                                    (330, 66), RED, "Next", 28)),
        keep("optionsButton", panel_button(s, "OptionsButton", "OPTIONS", [call(gui_id, "OptionsMethod")], (0.5, 1),
                                           (0, -212), (330, 58), SLATE, "Look")),
        panel_button(s, "PauseRestart", "RESTART", [call(gui_id, "Restart")], (0.5, 1), (0, -284), (330, 58)),
        panel_button(s, "PauseMenu", "MAIN MENU", [call(gui_id, "toMainMenu")], (0.5, 1), (0, -356), (330, 58)),
    ])
    pause = keep("pause", s.obj("PausePanel", [fill(), picture(DIM, "Rect")], [pause_window, options], active=False))

    # --- the map -----------------------------------------------------------------------------
    board = s.obj("Board", [rect((0.5, 1), (0, 0), (1180, 640), (0.5, 1))], mission_board(s, gui_id))
    mapa = keep("map", s.obj("Map", [fill(), picture("#070a12f2", "Rect")], [
        s.obj("Heading", [rect((0.5, 1), (0, -22), (700, 56), (0.5, 1)),
                          label("WORLD MAP", 40, CREAM, bold=True, shadow=True)]),
        s.obj("Hint", [rect((0.5, 1), (0, -70), (700, 26), (0.5, 1)), label("Choose a mission to travel there", 18, MUTED)]),
        s.obj("CloseMap", [rect((0, 1), (24, -24), (150, 54), (0, 1)), picture(SLATE, radius=14),
                           button([call(gui_id, "mapa")])], [
            s.obj("Icon", [rect((0, 0.5), (14, 0), (26, 26), (0, 0.5)), picture(CREAM, "Arrow", thickness=4, rotation=180)]),
            s.obj("Text", [rect((0, 0), (22, 0), (0, 0), (0, 0), anchor_max=(1, 1)), label("BACK", 22, CREAM, bold=True)])]),
        board,
    ], active=False))

    bar = keep("loading", loading_bar(s))

    controls = "VirtualControls/"
    controller = {
        "type": "guiskript",
        "tlacitka": [controls[:-1], ids["pauseButton"], controls + "Jump", ids["resume"], controls + "Kick",
                     controls + "FreeLookTouchPad"],
        "dalsiToasty": [ids["clock"], ids["coins"], ids["arrows"], ids["shurikens"], ids["health"], ids["xp"]],
        "dalsiToasty2": [ids["pause"], ids["complete"], ids["death"], ids["jumpHint"], ids["hint"]] + star_ids,
        "casLabel2": ids["clockText"],
        "loadingBar": ids["loading"],
        "VerticalFreeLook": find_id(options, "VerticalFreeLook"),
        "HorizontalFreeLook": find_id(options, "HorizontalFreeLook"),
        "sightOfview": find_id(options, "sightOfview"),
        "Options": [ids["optionsButton"], ids["optionsWindow"]],
        "CrosHair": ids["crosHair"],
        "attack": controls + "Attack",
        "xpBar": ids["xpBar"],
        "xpLevel": xp_level_text["id"],
        "levelUpText": ids["levelUp"],
        "TlacitkoNaSwitch": controls + "PushButton",
        "textVgui": sign_id,
        "shopButton": ids["shopButton"],
        "shopObj": [controls[:-1], "MissionBanners"],
        "mapaObj": ids["map"],
        "coinLabel": ids["coinText"],
        "nazevLevelu": ids["nazevLevelu"],
        "casLabelKonec": ids["resultTime"],
    }
    variables = {"type": "VariableManager", "NejsouSipy": ids["nejsouSipy"], "SipyText": ids["sipy"],
                 "Tips": ids["tips"], "GoldText": ids["goldText"], "Zivoty": ids["zivoty"],
                 "TextShuricken": ids["shurikenText"], "TakeText": [ids["TakeGold"], ids["TakeFood"]],
                 "StarText": ids["starText"]}
    root = {"id": gui_id, "name": "gui", "tag": "gui", "components": [
        {"type": "Canvas"},
        {"type": "ScreenScaler", "mode": "ScaleWithScreen", "reference_resolution": [1280, 720], "match": 0.5},
        controller, variables,
        {"type": "AudioSource", "clip": "level_up", "play_on_start": False}],
        "children": [hud, jump_hint, hint, sign, complete, death, pause, mapa, bar]}
    path = out_path("templates", "MissionDisplay.json")
    with open(path, "w") as f:
        json.dump(root, f, indent=1)
        f.write("\n")
    print("wrote", path)


def find_id(o, name):
    if o.get("name") == name and "id" in o:
        return o["id"]
    for c in o.get("children", []):
        found = find_id(c, name)
        if found is not None:
            return found
    return None


def gui_display():
    return {"name": "gui", "template": "MissionDisplay"}


def banner(s, name, text, active):
    return s.obj(name, [rect((0.5, 1), (0, -74), (440, 40), (0.5, 1)), deco(picture("#0d1018b0", radius=16))], [
        s.obj("Text", [fill(), label(text, 22, GOLD, bold=True, shadow=True)])], active=active)


def mission_banners(s, kids):
    """The mission's name at the top of the screen: a canvas under the mission display (whose
    panels cover it) that the display hides while the armoury is laid over the mission."""
    return s.obj("MissionBanners", [{"type": "Canvas", "sort_order": -5},
                                    {"type": "ScreenScaler", "mode": "ScaleWithScreen",
                                     "reference_resolution": [1280, 720], "match": 0.5}], kids)


def loading_scenes():
    for name, target, text in [("Loading", None, "NINJA TRAIL"), ("Start", "mainMenu", "NINJA TRAIL")]:
        s = Scene(name)
        bar = s.obj("LoadingBar", [rect((0.5, 0), (0, 90), (640, 22), (0.5, 0)),
                                   {"type": "Slider", "interactable": False, "show_knob": False, "value": 0,
                                    "track_color": "#ffffff30", "fill_color": GOLD}])
        s.objects.append(s.obj("Camera", [{"type": "Camera", "clear": "Color", "background": "#0b0e16"}],
                               tag="MainCamera"))
        loader = {"type": "Loading", "loadingBar": bar["id"]}
        if target:
            loader["scena"] = target
        s.objects.append(s.obj("Loader", [loader]))
        s.objects.append(s.obj("Canvas", [{"type": "Canvas"},
                                          {"type": "ScreenScaler", "mode": "ScaleWithScreen",
                                           "reference_resolution": [1280, 720], "match": 0.5}], [
            s.obj("Title", [rect((0.5, 0.5), (0, 40), (900, 110)), label(text, 84, CREAM, bold=True, shadow=True)]),
            s.obj("Stripe", [rect((0.5, 0.5), (0, -30), (260, 5)), picture(RED, "Rect")]),
            bar]))
        s.write()


def build_list():
    path = out_path("scenes", "build.json")
    names = ["mainMenu"] + [w[2] for w in WORLDS] + ["0_Combat tutorial", "Loading", "Start", "gym"]
    with open(path, "w") as f:
        json.dump({"scenes": names}, f, indent=2)
        f.write("\n")
    print("wrote", path)


def main():
    main_menu()
    mission_display()
    # The five world scenes are written by make_worlds.py, the training ground by make_tutorial.py.
    loading_scenes()
    write_gym()
    build_list()
    return 0


if __name__ == "__main__":
    sys.exit(main())
