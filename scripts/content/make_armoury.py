#!/usr/bin/env python3
"""Writes the weapon catalogue and the two armoury scenes.

  content/catalogue/weapons.json  every bow, axe, sword, mace and ammunition item: name, price,
                                  level needed, damage and the primitive shape it is built from
  content/scenes/predvyber.json   the category chooser: four racks with a turning preview each
  content/scenes/shop.json        the armoury: one carousel per category, the item cards,
                                  buy and equip, laid over a mission or loaded on its own

Run after changing the tables or the layout:  python3 scripts/content/make_armoury.py [--out DIR]
The widget helpers and palette are the menu's (make_scenes.py).
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_scenes as ms  # noqa: E402
from make_scenes import Scene, rect, fill, picture, label, call, button, model  # noqa: E402

ROOT = ms.ROOT
CATALOGUE = ms.out_path("catalogue", "weapons.json")

INK, PANEL, PANEL_EDGE, RED, GOLD, CREAM, MUTED, SLATE = (ms.INK, ms.PANEL, ms.PANEL_EDGE, ms.RED, ms.GOLD,
                                                          ms.CREAM, ms.MUTED, ms.SLATE)
GREEN = "#3f8f5c"

# --- the catalogue -------------------------------------------------------------------------

# tier name, metal (blade, head or limbs), trim, grip, glow
SWORD_TIERS = [
    ("Training", "#b89a6a", "#6a4a2a", "#3a2a1a", None),
    ("Iron", "#8d9199", "#5a5550", "#2a2020", None),
    ("Steel", "#c8ced8", "#8a7a50", "#1e1a2a", None),
    ("Tempered", "#dfe4ec", "#c9a23a", "#3a1a1a", None),
    ("Shadow", "#3a3f4d", "#6b4aa0", "#151520", "#7a4aff"),
    ("Jade", "#7fd6a8", "#2f6b4a", "#1a2a20", "#1f9a5a"),
    ("Crimson", "#c8484a", "#2a2a2a", "#5a1010", "#ff3030"),
    ("Frost", "#bfe6ff", "#5a8ab0", "#1a2a3a", "#4ab8ff"),
    ("Storm", "#9fb0ff", "#3a4a8a", "#1a1a3a", "#6a7aff"),
    ("Ember", "#ffb070", "#8a3a10", "#2a1a10", "#ff7a20"),
    ("Moon", "#e8ecff", "#b0b8d0", "#2a2a40", "#a0a8ff"),
    ("Dragon", "#ffd24a", "#b01e1e", "#3a0a0a", "#ffa010"),
    ("Imperial", "#fff0b0", "#e0b020", "#8a1010", "#ffd060"),
]
SWORD_BASES = [("Katana", 0, 0.95, 0.055), ("Jian", 1, 0.85, 0.05), ("Dao", 2, 0.8, 0.075),
               ("Wakizashi", 3, 0.6, 0.05)]

AXE_TIERS = [
    ("Woodsman", "#9a9a96", "#5a4a3a", "#7a5a3a", None),
    ("Iron", "#8d9199", "#4a4540", "#5a3a26", None),
    ("Steel", "#c8ced8", "#8a7a50", "#4a3020", None),
    ("Raider", "#a8a8a0", "#8a2a1a", "#3a2418", None),
    ("Shadow", "#3a3f4d", "#6b4aa0", "#1a1a24", "#7a4aff"),
    ("Jade", "#7fd6a8", "#2f6b4a", "#2a3a2a", "#1f9a5a"),
    ("Crimson", "#c8484a", "#2a2a2a", "#3a1010", "#ff3030"),
    ("Frost", "#bfe6ff", "#5a8ab0", "#2a3a4a", "#4ab8ff"),
    ("Ember", "#ffb070", "#8a3a10", "#3a2010", "#ff7a20"),
    ("Dragon", "#ffd24a", "#b01e1e", "#3a0a0a", "#ffa010"),
]
MACE_TIERS = [
    ("Oak", "#9a7a52", "#5a4a3a", "#6a4a2a", None),
    ("Iron", "#8d9199", "#4a4540", "#4a3020", None),
    ("Bronze", "#c08a4a", "#6a4a2a", "#3a2418", None),
    ("Steel", "#c8ced8", "#8a7a50", "#3a2a20", None),
    ("Shadow", "#3a3f4d", "#6b4aa0", "#1a1a24", "#7a4aff"),
    ("Jade", "#7fd6a8", "#2f6b4a", "#2a3a2a", "#1f9a5a"),
    ("Crimson", "#c8484a", "#2a2a2a", "#3a1010", "#ff3030"),
    ("Frost", "#bfe6ff", "#5a8ab0", "#2a3a4a", "#4ab8ff"),
    ("Thunder", "#9fb0ff", "#3a4a8a", "#1a1a3a", "#6a7aff"),
    ("Dragon", "#ffd24a", "#b01e1e", "#3a0a0a", "#ffa010"),
]
BOW_TIERS = [
    ("Bamboo", "#c9b070", "#5a4a2a", "#3a2a1a", None),
    ("Yew", "#9a6a3a", "#3a2a1a", "#2a1a10", None),
    ("Lacquered", "#2a2a30", "#c9a23a", "#8a1a1a", None),
    ("Shadow", "#3a3050", "#8a6aff", "#151520", "#7a4aff"),
    ("Phoenix", "#d04a20", "#ffd24a", "#3a0a0a", "#ff8a20"),
]
BOW_BASES = [("Hankyu", 0, 1.1, 0.035), ("Yumi", 1, 1.55, 0.032), ("Recurve Bow", 2, 1.15, 0.036),
             ("Horn Bow", 3, 1.0, 0.038)]

# The sword the first run gives beside the training blade (ownership entry 46).
HEIRLOOM = 46


def round5(x):
    return int(5 * round(x / 5.0))


def progression(i, n, dmg_lo, dmg_hi, price_top):
    t = i / float(n - 1)
    level = 1 + int(round((t ** 1.15) * 17))
    price = 0 if i == 0 else max(25, round5(30 + price_top * (t ** 1.6)))
    damage = int(round(dmg_lo + (dmg_hi - dmg_lo) * (t ** 1.1)))
    return level, price, damage


def look(kind, style, length, width, metal, trim, grip, glow):
    out = {"kind": kind, "style": style, "length": round(length, 3), "width": round(width, 3),
           "metal": metal, "trim": trim, "grip": grip}
    if glow:
        out["glow"] = glow
    return out


def swords():
    out = []
    n = len(SWORD_TIERS) * len(SWORD_BASES)
    for i in range(n):
        tier, metal, trim, grip, glow = SWORD_TIERS[i // len(SWORD_BASES)]
        base, style, length, width = SWORD_BASES[i % len(SWORD_BASES)]
        level, price, damage = progression(i, n, 10, 70, 2600)
        name = "%s %s" % (tier, base)
        if i == HEIRLOOM:
            name, style, length, width = "Heirloom Katana", 0, 0.98, 0.056
            metal, trim, grip, glow = "#f4f6fa", "#2a2a2a", "#7a1010", "#ff5040"
            level, damage = 1, 18
        out.append({"name": name, "price": price, "level": level, "damage": damage,
                    "look": look("sword", style, length + 0.006 * (i // 4), width, metal, trim, grip, glow)})
    return out


def axes():
    out = []
    n = 30
    for i in range(n):
        tier, metal, trim, grip, glow = AXE_TIERS[i // 3]
        k = i % 3
        if k == 0:
            base, style = "Hatchet", 0
        elif k == 1:
            base, style = "Bearded Axe", 1
        else:
            base, style = ("Ono", 3) if i // 3 < 5 else ("Twin Axe", 2)
        level, price, damage = progression(i, n, 12, 78, 2500)
        length = 0.7 + 0.025 * (i // 3) + (0.08 if style == 3 else 0)
        out.append({"name": "%s %s" % (tier, base), "price": price, "level": level, "damage": damage,
                    "look": look("axe", style, length, 0.19 + 0.006 * (i // 3), metal, trim, grip, glow)})
    return out


def maces():
    out = []
    n = 40
    bases = [("Mace", 0), ("Flanged Mace", 1), ("War Hammer", 2), ("Kanabo", 3)]
    for i in range(n):
        tier, metal, trim, grip, glow = MACE_TIERS[i // 4]
        base, style = bases[i % 4]
        level, price, damage = progression(i, n, 14, 85, 2700)
        length = 1.05 if style == 3 else 0.72 + 0.015 * (i // 4)
        out.append({"name": "%s %s" % (tier, base), "price": price, "level": level, "damage": damage,
                    "look": look("mace", style, length, 0.17 + 0.005 * (i // 4), metal, trim, grip, glow)})
    return out


def bows():
    out = []
    n = 17
    for i in range(n):
        tier, metal, trim, grip, glow = BOW_TIERS[min(i // 4, len(BOW_TIERS) - 1)]
        base, style, length, width = BOW_BASES[i % 4]
        level, price, damage = progression(i, n, 0, 40, 2400)
        name = "%s %s" % (tier, base)
        if i == 16:
            name = "Phoenix Greatbow"
            style, length, width = 2, 1.35, 0.04
        out.append({"name": name, "price": price, "level": level, "damage": damage,
                    "look": look("bow", style, length, width, metal, trim, grip, glow)})
    return out


def ammunition():
    return [
        {"name": "Arrow", "price": 10, "level": 1, "damage": 5,
         "look": look("arrow", 0, 0.78, 0.014, "#c8ced8", "#ece8dc", "#b08a5a", None)},
        {"name": "Red Arrow", "price": 30, "level": 2, "damage": 5,
         "look": look("arrow", 1, 0.78, 0.014, "#ff5a40", "#c82a2a", "#5a2a20", "#ff2a10")},
        {"name": "Shuriken", "price": 15, "level": 1, "damage": 5,
         "look": look("shuriken", 0, 0.3, 0.3, "#b8bec8", "#8a1a1a", "#2a2a2a", None)},
    ]


def write_catalogue():
    cat = {"families": {"bows": bows(), "axes": axes(), "swords": swords(), "maces": maces(),
                        "ammunition": ammunition()}}
    names = [e["name"] for f in cat["families"].values() for e in f]
    dup = {n for n in names if names.count(n) > 1}
    if dup:
        sys.exit("duplicate weapon names: %s" % sorted(dup))
    os.makedirs(os.path.dirname(CATALOGUE), exist_ok=True)
    with open(CATALOGUE, "w") as f:
        json.dump(cat, f, indent=1)
        f.write("\n")
    print("wrote", CATALOGUE)
    return cat


# --- shared 3D dressing --------------------------------------------------------------------

def hex_dim(c, k):
    c = c.lstrip("#")
    r, g, b = (int(c[i:i + 2], 16) for i in (0, 2, 4))
    return "#%02x%02x%02x" % (int(r * k), int(g * k), int(b * k))


def armoury_room(s, origin, width=18, depth=9, decor=None):
    """A lantern-lit weapon hall around `origin` (the point the camera looks at): floor, back wall
    with beams, banners and weapon racks. The camera stands on +Z and looks towards -Z."""
    ox, oy, oz = origin
    wall_z = oz - depth * 0.5
    objs = [
        s.obj("Floor", [model("Box", (width * 2, 0.4, depth * 3), "#4a4038", texture="Stone", texture_scale=0.7)],
              position=[ox, oy - 1.45, oz + depth * 0.5]),
        s.obj("Rug", [model("Box", (3.2, 0.05, 6), "#7a1e1a", smooth=0.05)], position=[ox, oy - 1.24, oz + 1.5]),
        s.obj("RugEdge", [model("Box", (3.5, 0.04, 6.3), "#c9a23a", smooth=0.2)], position=[ox, oy - 1.245, oz + 1.5]),
        s.obj("BackWall", [model("Box", (width * 2, 9, 0.5), "#231b19", smooth=0.05)],
              position=[ox, oy + 2.5, wall_z - 0.25]),
        s.obj("Wainscot", [model("Box", (width * 2, 1.9, 0.56), "#2e1e15", texture="Wood", texture_scale=0.3)],
              position=[ox, oy - 0.4, wall_z - 0.2]),
        s.obj("Rail", [model("Box", (width * 2, 0.12, 0.62), "#2e2016", texture="Wood")],
              position=[ox, oy + 0.55, wall_z - 0.2]),
        s.obj("WallGlow", [{"type": "Light", "kind": "Point", "color": "#ff9a50", "intensity": 0.9, "range": 4.5}],
              position=[ox, oy + 0.6, wall_z + 1.2]),
        s.obj("Ceiling", [model("Box", (width * 2, 0.4, depth * 3), "#2a1e16", texture="Wood")],
              position=[ox, oy + 5.2, oz + depth * 0.5]),
    ]
    for i, x in enumerate([-8.6, -4.6, 4.6, 8.6]):
        objs.append(s.obj("Beam%d" % i, [model("Box", (0.45, 9, 0.5), "#2e2016", texture="Wood")],
                          position=[ox + x, oy + 2.5, wall_z + 0.05]))
    objs.append(s.obj("Lintel", [model("Box", (width * 2, 0.5, 0.6), "#2e2016", texture="Wood")],
                      position=[ox, oy + 3.6, wall_z + 0.1]))
    # banners with a gold crest either side of the centre
    for i, x in enumerate([-6.4, 6.4]):
        objs.append(s.obj("Banner%d" % i, [model("Box", (1.3, 3.0, 0.06), "#8f2a21", smooth=0.05)], [
            s.obj("Crest", [model("Cylinder", (0.7, 0.05, 0.7), GOLD, emission="#3a2a00")],
                  position=[0, 0.5, 0.05], rotation=[90, 0, 0]),
            s.obj("Hem", [model("Box", (1.3, 0.12, 0.08), GOLD)], position=[0, -1.45, 0.01]),
            s.obj("Rod", [model("Cylinder", (0.06, 1.6, 0.06), "#2a2a2a")], position=[0, 1.55, 0.04],
                  rotation=[0, 0, 90]),
        ], position=[ox + x, oy + 1.3, wall_z + 0.08]))
    # lanterns with warm lights
    for i, x in enumerate([-5.6, 5.6]):
        objs.append(s.obj("Lantern%d" % i, [model("Box", (0.5, 0.7, 0.5), "#ffd79a", emission="#ffa040")], [
            s.obj("Cap", [model("Cone", (0.8, 0.35, 0.8), "#2a2a30")], position=[0, 0.52, 0]),
            s.obj("Glow", [{"type": "Light", "kind": "Point", "color": "#ffb060", "intensity": 2.2, "range": 9}],
                  position=[0, 0, 0.6]),
        ], position=[ox + x, oy + 1.6, wall_z + 0.5]))
    # racks of weapons on the wall
    if decor:
        for i, (name, x, y, roll) in enumerate(decor):
            objs.append(s.obj("Rack%d" % i, [{"type": "WeaponLook", "item": name, "upright": True, "fit": 1.5}],
                              position=[ox + x, oy + y, wall_z + 0.3], rotation=[0, 0, roll]))
        for i, x in enumerate([-7.2, 7.2]):
            objs.append(s.obj("RackBar%d" % i, [model("Box", (3.2, 0.12, 0.15), "#2e2016", texture="Wood")],
                              position=[ox + x, oy + 0.55, wall_z + 0.2]))
    return objs


# --- the category chooser ("predvyber") ----------------------------------------------------

PREDVYBER_ORIGIN = (3000.0, 0.0, 3000.0)


def predvyber(cat):
    s = Scene("predvyber")
    ox, oy, oz = PREDVYBER_ORIGIN
    s.objects.append(s.obj("Environment", [{
        "type": "Environment", "ambient_sky": "#9a8a7a", "ambient_ground": "#3a2a22", "ambient_intensity": 0.75,
        "fog": "Off", "sky_top": "#1a1410", "sky_horizon": "#2a1e16", "sky_ground": "#1a1410", "exposure": 1.05}]))
    cam = s.obj("Main Camera", [
        {"type": "Camera", "field_of_view": 40, "near_clip": 0.1, "far_clip": 80, "clear": "Color",
         "background": "#140e0a"},
        {"type": "AudioListener"}], tag="MainCamera", position=[ox, oy + 0.35, oz + 4.2], rotation=[3, 180, 0])
    s.objects.append(cam)
    s.objects.append(s.obj("KeyLight", [{"type": "Light", "kind": "Point", "color": "#fff0dc", "intensity": 2.6,
                                         "range": 12}], position=[ox, oy + 1.8, oz + 2.8]))
    decor = [(cat["families"]["swords"][9]["name"], -7.9, 1.2, 60), (cat["families"]["axes"][7]["name"], -6.6, 1.2, -30),
             (cat["families"]["maces"][13]["name"], 6.6, 1.2, 30), (cat["families"]["bows"][6]["name"], 7.9, 1.25, 0)]
    s.objects.append(s.obj("Hall", None, armoury_room(s, (ox, oy, oz), decor=decor)))

    ctrl_id = s.ids.take()
    kids = []
    # heading, purse and level
    kids.append(s.obj("Title", [rect((0, 1), (200, -22), (700, 72), (0, 1)),
                                label("ARMOURY", 58, CREAM, "MiddleLeft", bold=True, shadow=True)]))
    kids.append(s.obj("Tagline", [rect((0, 1), (204, -92), (760, 30), (0, 1)),
                                  label("Choose a rack. Gold buys weapons, your level unlocks the finest.", 20, GOLD,
                                        "MiddleLeft", shadow=True)]))
    kids.append(s.obj("Stripe", [rect((0, 1), (204, -128), (240, 5), (0, 1)), picture(RED, "Rect")]))
    gold_text = s.obj("GoldText", [rect((0, 0.5), (52, 0), (120, 40), (0, 0.5)), label("0", 24, CREAM, "MiddleLeft", bold=True)])
    level_text = s.obj("LevelText", [rect((0, 0.5), (50, 0), (110, 40), (0, 0.5)), label("LVL 1", 22, CREAM, "MiddleLeft", bold=True)])
    kids.append(purse(s, "Gold", gold_text, (-28, -28)))
    kids.append(level_pill(s, "Level", level_text, (-232, -28)))
    kids.append(back_button(s, "back", [call(ctrl_id, "back")], (24, -28)))

    # the four racks
    titles = ["BOWS", "AXES", "SWORDS", "MACES"]
    blurbs = ["Arrow damage bonus", "Heavy cleaving blows", "Fast, balanced blades", "Crushing strength"]
    cards, owned, names, windows = [], [], [], []
    w, h, gap = 250, 392, 26
    left = -(4 * w + 3 * gap) / 2 + w / 2
    for i in range(4):
        x = left + i * (w + gap)
        window = s.obj("Window", [rect((0.5, 1), (0, 0), (w, h - 132), (0.5, 1)), picture("#00000000", "Rect")])
        owned_text = s.obj("Owned", [rect((0.5, 0), (0, 14), (w - 20, 22), (0.5, 0)), label("0 / 0 OWNED", 15, MUTED, bold=True)])
        name_text = s.obj("ItemName", [rect((0.5, 0), (0, 40), (w - 20, 22), (0.5, 0)), label("", 16, CREAM)])
        frame = []
        for j, (anc, pos, size) in enumerate([((0.5, 1), (0, 0), (w, 3)), ((0, 0.5), (0, 0), (3, h)),
                                              ((1, 0.5), (0, 0), (3, h))]):
            frame.append(s.obj("Edge%d" % j, [rect(anc, pos, size, anc), picture("#c9a23a", "Rect")]))
        corners = []
        for j, (ax, ay) in enumerate([(0, 1), (1, 1)]):
            corners.append(s.obj("Corner%d" % j, [rect((ax, ay), (0, 0), (26, 26), (ax, ay)), picture(GOLD, "RoundedRect", 4)]))
        plate = s.obj("Plate", [rect((0.5, 0), (0, 0), (w, 132), (0.5, 0)), picture("#0d1018e8", "RoundedRect", 10)], [
            s.obj("Top", [rect((0.5, 1), (0, 0), (w, 3), (0.5, 1)), picture("#c9a23a", "Rect")]),
            s.obj("Name", [rect((0.5, 1), (0, -12), (w - 20, 40), (0.5, 1)), label(titles[i], 32, GOLD, bold=True)]),
            s.obj("Blurb", [rect((0.5, 1), (0, -50), (w - 20, 22), (0.5, 1)), label(blurbs[i], 15, MUTED)]),
            name_text, owned_text])
        shade = s.obj("Shade", [rect((0.5, 1), (0, 0), (w, h - 132), (0.5, 1)), picture("#00000030", "Rect")])
        card = s.obj("zbran%d" % (i + 1), [rect((0.5, 0.5), (x, -20), (w, h)), button([call(ctrl_id, "zbran%d" % (i + 1))])],
                     [shade, window] + frame + corners + [plate])
        cards.append(card)
        owned.append(owned_text["id"])
        names.append(name_text["id"])
        windows.append(window)
    racks = s.obj("Racks", [rect((0.5, 0.5), (0, 0), (1280, 720))], cards)
    kids.append(racks)
    equipped = s.obj("Equipped", [rect((0.5, 0), (0, 30), (1000, 34), (0.5, 0)),
                                  label("Equipped:", 20, CREAM, shadow=True)])
    kids.append(s.obj("EquippedBar", [rect((0.5, 0), (0, 24), (1040, 46), (0.5, 0)), picture("#0d1018c0", radius=22)]))
    kids.append(equipped)
    loading = s.obj("LoadingText", [fill(), picture("#05070cd0", "Rect")], [
        s.obj("Text", [rect((0.5, 0.5), (0, 0), (600, 80)), label("LOADING...", 40, CREAM, bold=True, shadow=True)])],
        active=False)
    kids.append(loading)
    canvas = s.obj("Canvas", [{"type": "Canvas"},
                              {"type": "ScreenScaler", "mode": "ScaleWithScreen", "reference_resolution": [1280, 720],
                               "match": 0.5}], kids)

    # turning previews that stand in the racks' windows
    previews = []
    for i in range(4):
        previews.append(s.obj("Preview%d" % i, [
            {"type": "WeaponLook", "item": "", "upright": True, "fit": 0.72},
            {"type": "Turntable", "speed": 28 + 4 * i},
            {"type": "ModelOnWidget", "widget": windows[i]["id"], "camera": cam["id"], "distance": 3.4,
             "offset": [0, 6]}], position=[ox, oy, oz]))
    controller = {"id": ctrl_id, "name": "Armoury", "components": [
        {"type": "vyberZbrani", "LoadingText": loading["id"]},
        {"type": "ArmouryStats", "goldText": gold_text["id"], "levelText": level_text["id"],
         "equippedText": equipped["id"], "ownedTexts": owned, "previews": [p["id"] for p in previews],
         "previewNames": names}]}
    s.objects += previews + [controller, canvas]
    s.write()


# --- widgets shared by both screens --------------------------------------------------------

def purse(s, name, text, pos):
    return s.obj(name, [rect((1, 1), pos, (190, 52), (1, 1)), picture("#0d1018d0", radius=26)], [
        s.obj("Coin", [rect((0, 0.5), (10, 0), (34, 34), (0, 0.5)), picture(GOLD, "Circle")], [
            s.obj("Inner", [fill(7), picture("#d9a633", "Circle")])]),
        text])


def level_pill(s, name, text, pos):
    return s.obj(name, [rect((1, 1), pos, (170, 52), (1, 1)), picture("#0d1018d0", radius=26)], [
        s.obj("Badge", [rect((0, 0.5), (8, 0), (36, 36), (0, 0.5)), picture("#5bc0eb", "Star")]),
        text])


def back_button(s, name, calls, pos, anchor=(0, 1), text="BACK"):
    return s.obj(name, [rect(anchor, pos, (150, 54), anchor), picture(SLATE, radius=14), button(calls)], [
        s.obj("Icon", [rect((0, 0.5), (14, 0), (26, 26), (0, 0.5)), picture(CREAM, "Arrow", thickness=4, rotation=180)]),
        s.obj("Text", [rect((0, 0), (22, 0), (0, 0), (0, 0), anchor_max=(1, 1)), label(text, 22, CREAM, bold=True)])])


# --- the armoury ("shop") ------------------------------------------------------------------

SHOP_ORIGIN = (2000.0, 0.0, 2000.0)     # the pedestal; far from any mission's ground
CATEGORY_NAMES = ["Bows", "Axes", "Swords", "Maces", "Ammunition"]
FAMILIES = ["bows", "axes", "swords", "maces", "ammunition"]
SPACING = {"bows": 1.15, "axes": 1.05, "swords": 0.95, "maces": 1.05, "ammunition": 2.2}


def icon_set(s):
    """Drawn icons of every kind; the card shows the one of its item. Pictures named Accent take
    the item's colour."""
    wood = "#8a6238"
    axe = s.obj("axe", [fill()], [
        s.obj("Accent", [rect((0.5, 0.5), (12, 12), (30, 26)), picture("#ffffff", "RoundedRect", 6)]),
        s.obj("Accent", [rect((0.5, 0.5), (24, 12), (20, 36)), picture("#ffffff", "Circle")]),
        s.obj("Handle", [rect((0.5, 0.5), (0, -4), (7, 58)), picture(wood, "Rect")]),
    ], active=False)
    mace = s.obj("mace", [fill()], [
        s.obj("Handle", [rect((0.5, 0.5), (0, -12), (7, 44)), picture(wood, "Rect")]),
        s.obj("Accent", [rect((0.5, 0.5), (0, 12), (44, 44)), picture("#ffffff", "Star")]),
        s.obj("Accent", [rect((0.5, 0.5), (0, 12), (24, 24)), picture("#ffffff", "Circle")]),
    ], active=False)
    return [
        s.obj("sword", [fill()], [s.obj("Accent", [fill(2), picture("#ffffff", "Sword")])], active=False),
        s.obj("bow", [fill()], [s.obj("Accent", [fill(4), picture("#ffffff", "Bow", rotation=-45)])], active=False),
        axe, mace,
        s.obj("arrow", [fill()], [s.obj("Accent", [fill(6), picture("#ffffff", "Arrow", rotation=45)])], active=False),
        s.obj("shuriken", [fill()], [s.obj("Accent", [fill(6), picture("#ffffff", "Shuriken")])], active=False),
    ]


def item_card(s, slot, x, cards_id, w=132, h=124):
    return s.obj("PickCard%d" % slot, [
        rect((0.5, 0), (x, 16), (w, h), (0.5, 0)), picture("#3a4258", radius=14),
        button([call(cards_id, "PickCard", int=slot)], pressed="#d0d0d0")], [
        s.obj("Face", [fill(2), picture("#161b28f0", radius=12)]),
        s.obj("Glow", [rect((0.5, 1), (0, -2), (w - 8, 38), (0.5, 1)), picture("#ffffff14", radius=10)], active=False),
        s.obj("Icons", [rect((0.5, 1), (0, -8), (62, 62), (0.5, 1))], icon_set(s)),
        s.obj("Dim", [fill(2), picture("#05070ca0", radius=12)], active=False),
        s.obj("Lock", [rect((0.5, 1), (0, -20), (34, 38), (0.5, 1)), picture("#e6e1d6", "Lock")], active=False),
        s.obj("Check", [rect((1, 1), (-8, -8), (24, 24), (1, 1)), picture("#6fdc8c", "Check", thickness=4)],
              active=False),
        s.obj("Ribbon", [rect((0, 1), (8, -8), (24, 24), (0, 1)), picture(GOLD, "Star")], active=False),
        s.obj("Name", [rect((0.5, 0), (0, 30), (w - 12, 34), (0.5, 0)), label("", 13, CREAM, "MiddleCenter", bold=True)]),
        s.obj("Coin", [rect((0.5, 0), (-26, 10), (16, 16), (0.5, 0)), picture(GOLD, "Circle")], active=False),
        s.obj("Price", [rect((0.5, 0), (6, 7), (w - 40, 22), (0.5, 0)), label("", 15, GOLD, "MiddleCenter", bold=True)]),
    ])


def carousel(s, digit, family, items_cat, camera_id, gm_id):
    name = "%d %s" % (digit, CATEGORY_NAMES[digit])
    n = len(items_cat)
    radius = max(2.8, n * SPACING[family] / (2 * math.pi))
    ox, oy, oz = SHOP_ORIGIN
    kids = []
    for i, e in enumerate(items_cat):
        comps = [{"type": "WeaponLook", "item": e["name"], "upright": True},
                 {"type": "ItemsManager", "Materials": ["#ffffff"],
                  "value": e["price"], "AvailableAtLvl": e["level"],
                  "ItemData": e["damage"] if family != "ammunition" else 0,
                  "Locked": True if family == "ammunition" or i > 0 else False,
                  "materialSelected": 0 if family == "ammunition" else -1}]
        if family == "ammunition" and e["name"] == "Shuriken":
            comps[0]["scale"] = 2.2
        kids.append(s.obj(e["name"], comps))
    comps = [
        {"type": "SelectorEditor", "circular": True, "radius": round(radius, 3), "MenuCamera": camera_id},
        {"type": "SelectorManager", "GlobalVariables": gm_id, "FirstItem": 0, "Onclick": "ChangeMaterial",
         "SelectionSpeed": 7, "DragSpeed": 0.12, "RotationItem": 20, "LockMaterial": "#8a94b4"},
    ]
    # The ring stands so that its front slot is the pedestal.
    return s.obj(name, comps, kids, position=[ox, oy, oz + radius], active=False)


def shop(cat):
    s = Scene("shop")
    ox, oy, oz = SHOP_ORIGIN
    fam = cat["families"]
    s.objects.append(s.obj("ShopEnvironment", [{
        "type": "Environment", "ambient_sky": "#9a8a7a", "ambient_ground": "#3a2a22", "ambient_intensity": 0.75,
        "fog": "Off", "sky_top": "#1a1410", "sky_horizon": "#2a1e16", "sky_ground": "#1a1410", "exposure": 1.05}]))
    # The camera stands inside the ring, right of the pedestal so that the item sits left of the
    # information panel. Not tagged MainCamera: a mission beneath keeps its own.
    cam = s.obj("ShopCamera", [{"type": "Camera", "field_of_view": 42, "near_clip": 0.1, "far_clip": 60,
                                "clear": "Color", "background": "#140e0a", "depth": 10}],
                position=[ox - 0.57, oy - 0.04, oz + 2.7], rotation=[0, 180, 0])
    s.objects.append(cam)
    s.objects.append(s.obj("KeyLight", [{"type": "Light", "kind": "Point", "color": "#fff0dc", "intensity": 3.4,
                                         "range": 7}], position=[ox + 0.6, oy + 1.6, oz + 1.8]))
    s.objects.append(s.obj("RimLight", [{"type": "Light", "kind": "Point", "color": "#7aa0ff", "intensity": 1.6,
                                         "range": 6}], position=[ox - 1.6, oy + 1.0, oz - 1.6]))
    pedestal = s.obj("Pedestal", [model("Cylinder", (1.1, 0.5, 1.1), "#4a4440", texture="Stone", texture_scale=1.5)], [
        s.obj("Top", [model("Cylinder", (1.2, 0.08, 1.2), "#2e2a28", texture="Stone")], position=[0, 0.28, 0]),
        s.obj("Ring", [model("Cylinder", (1.24, 0.025, 1.24), "#6a5222", emission="#1a1002", shadows=False)],
              position=[0, 0.33, 0]),
        s.obj("Base", [model("Cylinder", (1.5, 0.25, 1.5), "#3a3430", texture="Stone")], position=[0, -0.3, 0]),
    ], position=[ox, oy - 1.12, oz])
    s.objects.append(pedestal)

    decor = [(fam["swords"][17]["name"], -7.8, 1.2, 60), (fam["axes"][10]["name"], -6.5, 1.2, -30),
             (fam["maces"][22]["name"], 6.5, 1.2, 30), (fam["bows"][9]["name"], 7.8, 1.25, 0)]
    s.objects.append(s.obj("Hall", None, armoury_room(s, (ox, oy, oz), decor=decor)))

    gm_id = s.ids.take()
    cards_id = s.ids.take()
    carousels = [carousel(s, d, f, fam[f], cam["id"], gm_id) for d, f in enumerate(FAMILIES)]
    s.objects += carousels

    # --- the screen
    kids = []
    kids.append(s.obj("TopShade", [rect((0, 1), (0, 0), (0, 96), (0.5, 1), anchor_max=(1, 1)),
                                   picture("#07090ec0", "Rect")]))
    kids.append(back_button(s, "back2", [call(gm_id, "back2")], (24, -20)))
    kids.append(s.obj("Title", [rect((0, 1), (196, -14), (300, 46), (0, 1)),
                                label("ARMOURY", 36, CREAM, "MiddleLeft", bold=True, shadow=True)]))
    kids.append(s.obj("ItemDataVyber", [rect((0, 1), (198, -58), (300, 24), (0, 1)),
                                        label("", 17, GOLD, "MiddleLeft", bold=True)]))
    tabs = []
    tab_w, tab_gap = 104, 8
    tab_left = -(5 * tab_w + 4 * tab_gap) / 2 + tab_w / 2
    for i, t in enumerate(["BOWS", "AXES", "SWORDS", "MACES", "AMMO"]):
        tabs.append(s.obj("ShowCategory%d" % i, [rect((0.5, 0.5), (tab_left + i * (tab_w + tab_gap), 0), (tab_w, 44)),
                                                  button([call(gm_id, "ShowCategory", int=i)])], [
            s.obj("Face", [fill(), picture("#161b28d8", radius=22)]),
            s.obj("Text", [fill(), label(t, 17, MUTED, bold=True)])]))
    tab_bar = s.obj("CategoryTabs", [rect((0, 1), (440, -124), (5 * tab_w + 4 * tab_gap, 44), (0.5, 0.5))], tabs)
    kids.append(tab_bar)
    coins = s.obj("TotalCoins", [rect((0, 0.5), (52, 0), (130, 40), (0, 0.5)), label("0 gold", 21, CREAM, "MiddleLeft", bold=True)])
    level = s.obj("TextLevel", [rect((0, 0.5), (50, 0), (110, 40), (0, 0.5)), label("LVL 1", 21, CREAM, "MiddleLeft", bold=True)])
    kids.append(purse(s, "Purse", coins, (-76, -22)))
    kids.append(level_pill(s, "Level", level, (-276, -22)))

    # quality setting behind the gear
    quality_id = s.ids.take()
    kids.append(s.obj("show", [rect((1, 1), (-22, -26), (44, 44), (1, 1)), picture("#0d1018d0", "Circle"),
                               button([call(quality_id, "show")]), {"type": "PanelSwitch", "target": quality_id}], [
        s.obj("Icon", [fill(9), picture(CREAM, "Look")])]))

    # arrows either side of the item
    def arrow(name, x, rot, nxt):
        return s.obj(name, [rect((0, 0.5), (x, 40), (78, 78), (0.5, 0.5)), picture("#0d1018c8", "Circle"),
                            button([call(c["id"], "Pressed", bool=nxt) for c in carousels])], [
            s.obj("Ring", [fill(), picture("#c9a23a", "Ring", thickness=3)]),
            s.obj("Icon", [fill(22), picture(CREAM, "Next", rotation=rot)])])
    kids.append(arrow("PressedPrev", 150, 180, False))
    kids.append(arrow("PressedNext", 810, 0, True))
    counter = s.obj("Counter", [rect((1, 1), (-24, -22), (120, 30), (1, 1)), label("1 / 1", 16, MUTED, "MiddleRight", bold=True)])

    # the information panel
    badge_text = s.obj("Status", [fill(), label("", 15, CREAM, bold=True)])
    badge = s.obj("StatusBadge", [rect((0, 1), (24, -22), (150, 30), (0, 1)), picture("#22365e", radius=15)], [badge_text])
    bar_fill = s.obj("Fill", [fill(), picture(RED, "RoundedRect", 5)])
    caption = s.obj("StatCaption", [rect((0, 1), (24, -150), (200, 22), (0, 1)), label("DAMAGE", 14, MUTED, "MiddleLeft", bold=True)])
    select_label = s.obj("Text", [fill(), label("EQUIP", 22, CREAM, bold=True)])
    buy_label = s.obj("Text", [fill(), label("BUY", 22, CREAM, bold=True)])
    buy = s.obj("Purchase", [rect((0, 0), (24, 90), (312, 56), (0, 0)), picture(RED, radius=14),
                             button([call(c["id"], "Purchase") for c in carousels])],
                [s.obj("Icon", [rect((0, 0.5), (14, 0), (26, 26), (0, 0.5)), picture(GOLD, "Circle")]), buy_label])
    select = s.obj("Select", [rect((0, 0), (24, 24), (312, 56), (0, 0)), picture(GREEN, radius=14),
                              button([call(c["id"], "Select") for c in carousels])],
                   [select_label])
    note = s.obj("Note", [rect((0, 1), (24, -270), (312, 60), (0, 1)), label("", 16, MUTED, "TopLeft")])
    panel = s.obj("InfoPanel", [rect((1, 1), (-24, -106), (360, 452), (1, 1)), picture("#c9a23a", radius=20)], [
        s.obj("Inner", [fill(2), picture("#10141ff0", radius=18)]),
        badge, counter,
        s.obj("TextItemSelected", [rect((0, 1), (24, -62), (316, 76), (0, 1)),
                                   label("", 30, GOLD, "TopLeft", bold=True)]),
        caption,
        s.obj("ItemDataSelected", [rect((1, 1), (-24, -150), (160, 22), (1, 1)),
                                   label("", 17, CREAM, "MiddleRight", bold=True)]),
        s.obj("StatBar", [rect((0, 1), (24, -178), (312, 14), (0, 1)), picture("#2a3040", "RoundedRect", 5)], [bar_fill]),
        s.obj("ItemData", [rect((0, 1), (24, -206), (312, 28), (0, 1)),
                           label("", 18, "#ff8a7a", "MiddleLeft", bold=True)]),
        s.obj("ItemPrice", [rect((0, 1), (24, -238), (312, 28), (0, 1)), label("", 20, CREAM, "MiddleLeft")]),
        s.obj("ItemDataError", [rect((0, 1), (24, -268), (312, 24), (0, 1)), label("", 16, "#ff8a7a", "MiddleLeft")]),
        note,
        buy, select,
    ])
    kids.append(panel)

    # the card strip
    slots = 5
    cw, cg = 142, 10
    cleft = -(slots * cw + (slots - 1) * cg) / 2 + cw / 2
    cards = [item_card(s, k, cleft + k * (cw + cg) - 200, cards_id, w=cw) for k in range(slots)]
    kids.append(s.obj("Cards", [rect((0.5, 0), (0, 0), (1280, 160), (0.5, 0))], cards))

    # the quality dialog
    percent = s.obj("Percent", [rect((1, 0.5), (0, 0), (80, 30), (1, 0.5)), label("40%", 20, GOLD, "MiddleRight", bold=True)])
    slider = s.obj("QualitySlider", [rect((0, 0.5), (130, 0), (300, 20), (0, 0.5)),
                                     {"type": "Slider", "min_value": 0, "max_value": 5, "whole_numbers": True, "value": 2,
                                      "fill_color": GOLD, "on_change": [call(gm_id, "OnQualitySliderChange")]}])
    dialog = s.obj("QualityDialog", [fill(), picture("#05070cb0", "Rect"), {"type": "PanelSwitch"}], [
        s.obj("Window", [rect((0.5, 0.5), (0, 0), (560, 240)), picture(PANEL_EDGE, radius=22)], [
            s.obj("Inner", [fill(3), picture(PANEL, radius=20)]),
            s.obj("Heading", [rect((0.5, 1), (0, -22), (500, 44), (0.5, 1)), label("GRAPHICS", 30, GOLD, bold=True)]),
            s.obj("Row", [rect((0.5, 0.5), (0, 10), (500, 40))], [
                s.obj("Name", [rect((0, 0.5), (0, 0), (120, 40), (0, 0.5)), label("Quality", 22, CREAM, "MiddleLeft", bold=True)]),
                slider, percent]),
            s.obj("hide", [rect((0.5, 0), (0, 22), (200, 52), (0.5, 0)), picture(RED, radius=14),
                           button([call(quality_id, "hide")])], [s.obj("Text", [fill(), label("DONE", 22, CREAM, bold=True)])]),
        ])], active=False)
    dialog["id"] = quality_id
    kids.append(dialog)

    canvas = s.obj("ShopCanvas", [{"type": "Canvas", "sort_order": 20},
                                  {"type": "ScreenScaler", "mode": "ScaleWithScreen",
                                   "reference_resolution": [1280, 720], "match": 0.5}], kids)

    def items_of(c):
        return [k["id"] for k in c["children"]]
    gm = {"id": gm_id, "name": "GameManager", "components": [{
        "type": "GameManagerSelector",
        "Bow": items_of(carousels[0]), "Axe": items_of(carousels[1]), "Sword": items_of(carousels[2]),
        "Mace": items_of(carousels[3]),
        "objSYbranema": [c["id"] for c in carousels],
        "SelectButton": select["id"],
        "categoryTabs": tab_bar["id"],
        "QualitySlider": slider["id"],
        "percentLabel": percent["id"],
        "Speed": 10,
    }]}
    cards_ctrl = {"id": cards_id, "name": "ItemCards", "components": [{
        "type": "ItemCards",
        "carousels": [c["id"] for c in carousels],
        "cards": [c["id"] for c in cards],
        "status": badge_text["id"], "statusBadge": badge["id"],
        "statBar": bar_fill["id"], "statCaption": caption["id"],
        "counter": counter["id"],
        "buyLabel": buy_label["id"], "equipLabel": select_label["id"],
        "buyFace": buy["id"], "equipFace": select["id"],
        "tabs": [t["id"] for t in tabs],
        "note": note["id"],
    }]}
    # The controller comes first: it shows the carousel of the category before the others start.
    s.objects.insert(0, gm)
    s.objects += [cards_ctrl, canvas]
    s.write()


def main():
    cat = write_catalogue()
    predvyber(cat)
    shop(cat)
    return 0


if __name__ == "__main__":
    sys.exit(main())
