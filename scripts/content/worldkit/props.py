"""Prop templates (trees, bushes, rocks ... written to content/templates/ and placed many times)
and structures built in place (huts, cliffs, bridges, camps ...). Structures are made in their
own frame: origin on the ground at the anchor, +z ahead, and returned as object trees; the
world assembly turns and lifts them into place."""
import math
import random

from .parts import MID, NEAR, box_collider, look, part, r3, rotate

# --- palettes ---------------------------------------------------------------------------------

BARK = look("Bark", "#8a7560")
BARK_DARK = look("Bark", "#5e4b3b")
BIRCH = look("Bark", "#d8d2c4")
PINE_LEAVES = look("Leaves", "#4f7a4a", 1.4)
OAK_LEAVES = look("Leaves", "#6f9a4e", 1.6)
BUSH_LEAVES = look("Leaves", "#5f8d45", 0.8)
FERN = look("Leaves", "#6fa04f", 0.5)
GRASS_TUFT = look("Straw", "#9fbf5a", 0.6)
LOG = look("Bark", "#6e5a47")
PLANKS = look("Planks", "#c8b49a")
PLANKS_DARK = look("Planks", "#8e7a64")
TIMBER = look("Wood", "#9a7c5c")
THATCH = look("Straw", "#c9b27a", 1.2)
STONE = look("Stone", "#b0aca4")
MOSSY_STONE = look("Stone", "#9aa08a")
ROCK = look("Rock", "#b5a894")
ROCK_DARK = look("Rock", "#8e8474")
CLOTH_RED = look("Cloth", "#b04a3a")
CLOTH_TAN = look("Cloth", "#c9b48e")
IVY = look("Leaves", "#7fb060", 0.5)
IVY_CLUMP = look("Leaves", "#6a9e4e", 0.6)
LEDGE_WOOD = look("Wood", "#a07a52")
LEDGE_STONE = look("Stone", "#d6cdbb")
EMBER = look(None, "#ff9a40", emission="#ff7a20")

# Looks a description may name.
LOOKS = {"ROCK": ROCK, "ROCK_DARK": ROCK_DARK, "STONE": STONE, "MOSSY_STONE": MOSSY_STONE, "LOG": LOG,
         "TIMBER": TIMBER, "PLANKS": PLANKS}

FIRE_LIGHT = {"type": "Light", "kind": "Point", "color": "#ffa050", "intensity": 2.2, "range": 10}
FLICKER = {"type": "LightTilt", "Tempo": 6, "Fluctuation": 0.35, "RandomIntensity": 0.25, "EnableMovement": True,
           "MovFluct": 0.04, "PositionRandom": 0.03, "RangeFluct": 0.8}

# --- templates ----------------------------------------------------------------------------------
# Each template is one object tree with its origin on the ground; instances vary by yaw and
# scale. Small things carry a draw distance so far ones cost nothing.


def trunk_collider(diameter, height):
    return {"type": "CollisionCapsule", "radius": r3(diameter / 2), "height": r3(max(height, diameter)),
            "center": [0, r3(height / 2), 0]}


def pine(mk, seed):
    rnd = random.Random(seed)
    h = rnd.uniform(9, 13)
    parts = [part("Cylinder", (0, h * 0.275, 0), (0.55, h * 0.55, 0.55), BARK_DARK)]
    tiers = 3 + rnd.randrange(2)
    for k in range(tiers):
        t = k / tiers
        d = (4.6 - 3.0 * t) * rnd.uniform(0.9, 1.1)
        y = h * (0.25 + 0.6 * t) + h * 0.21
        parts.append(part("Cone", (0, y, 0), (d, h * 0.42, d), PINE_LEAVES, rot=[0, rnd.uniform(0, 360), 0]))
    return mk.compound("Pine", parts, colliders=[trunk_collider(0.55, h * 0.55)])


def broadleaf(mk, seed):
    rnd = random.Random(seed)
    h = rnd.uniform(7, 10)
    parts = [part("Cylinder", (0, h * 0.3, 0), (0.7, h * 0.6, 0.7), BARK)]
    for k in range(3):
        a = k * 2.1 + rnd.uniform(0, 1)
        r = rnd.uniform(1.0, 1.8)
        size = rnd.uniform(3.6, 5.0)
        parts.append(part("Sphere", (math.sin(a) * r, h * rnd.uniform(0.68, 0.82), math.cos(a) * r),
                          (size, size * 0.8, size), OAK_LEAVES))
    parts.append(part("Sphere", (0, h * 0.9, 0), (4.2, 3.4, 4.2), OAK_LEAVES))
    return mk.compound("Tree", parts, colliders=[trunk_collider(0.7, h * 0.6)])


def birch(mk, seed):
    rnd = random.Random(seed)
    h = rnd.uniform(8, 11)
    parts = [part("Cylinder", (0, h * 0.4, 0), (0.35, h * 0.8, 0.35), BIRCH)]
    for k in range(2):
        size = rnd.uniform(2.6, 3.4)
        parts.append(part("Sphere", (rnd.uniform(-0.6, 0.6), h * (0.7 + 0.15 * k), rnd.uniform(-0.6, 0.6)),
                          (size, size * 1.3, size), look("Leaves", "#8fb05a", 1.2)))
    return mk.compound("Birch", parts, colliders=[trunk_collider(0.35, h * 0.8)])


def bush(mk, seed):
    rnd = random.Random(seed)
    parts = []
    for k in range(3):
        a = k * 2.2 + rnd.uniform(0, 1)
        s = rnd.uniform(1.1, 1.8)
        parts.append(part("Sphere", (math.sin(a) * 0.5, s * 0.35, math.cos(a) * 0.5), (s, s * 0.8, s), BUSH_LEAVES))
    return mk.compound("Bush", parts, draw=MID)


def fern(mk, seed):
    rnd = random.Random(seed)
    parts = []
    for k in range(5):
        yaw = k * 72 + rnd.uniform(-20, 20)
        tilt = rnd.uniform(55, 70)
        # A frond: a flat cone leaning out from the centre.
        dx, dz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
        reach = 0.6 * math.sin(math.radians(tilt))
        parts.append(part("Cone", (dx * reach, 0.25 + 0.6 * math.cos(math.radians(tilt)), dz * reach),
                          (0.5, 1.4, 0.12), FERN, rot=[tilt, yaw, 0]))
    return mk.compound("Fern", parts, shadows=False, draw=NEAR)


def tuft(mk, seed):
    """A clump of grass blades leaning outwards."""
    rnd = random.Random(seed)
    parts = []
    for k in range(5):
        yaw = k * 72 + rnd.uniform(-25, 25)
        tilt = rnd.uniform(12, 30)
        h = rnd.uniform(0.45, 0.75)
        dx, dz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
        lean = h / 2 * math.sin(math.radians(tilt))
        parts.append(part("Cone", (dx * lean, h / 2 * math.cos(math.radians(tilt)), dz * lean), (0.14, h, 0.03),
                          {"color": rnd.choice(["#6d9a3e", "#7fa848", "#8aa84e"])}, rot=[tilt, yaw, 0]))
    return mk.compound("Tuft", parts, shadows=False, draw=NEAR)


def boulder(mk, seed):
    rnd = random.Random(seed)
    s = rnd.uniform(1.2, 2.4)
    parts = [part("Sphere", (0, s * 0.25, 0), (s * 1.3, s, s * 1.1), MOSSY_STONE,
                  rot=[rnd.uniform(-10, 10), rnd.uniform(0, 360), rnd.uniform(-10, 10)])]
    if rnd.random() < 0.6:
        t = s * 0.5
        parts.append(part("Sphere", (s * 0.7, t * 0.2, s * 0.3), (t, t * 0.7, t), MOSSY_STONE))
    return mk.compound("Boulder", parts, colliders=[{"type": "CollisionSphere", "radius": r3(s * 0.5),
                                                     "center": [0, r3(s * 0.25), 0]}])


def fallen_log(mk, seed):
    """A log lying on the ground: 0.9 high, a low wall the hero vaults."""
    rnd = random.Random(seed)
    length = rnd.uniform(5, 7)
    parts = [part("Cylinder", (0, 0.45, 0), (0.9, length, 0.9), LOG, rot=[90, 0, 0]),
             part("Cylinder", (0, 0.3, length / 2 + 0.3), (1.0, 0.6, 1.0), BARK)]
    return mk.compound("FallenLog", parts, colliders=[
        {"type": "CollisionCapsule", "radius": 0.45, "height": r3(length), "direction": "Z", "center": [0, 0.45, 0]}])


SNOW = look("Snow", "#ffffff", 0.5)


def snow_pine(mk, seed):
    rnd = random.Random(seed)
    h = rnd.uniform(8, 12)
    parts = [part("Cylinder", (0, h * 0.275, 0), (0.5, h * 0.55, 0.5), BARK_DARK)]
    tiers = 3 + rnd.randrange(2)
    for k in range(tiers):
        t = k / tiers
        d = (4.2 - 2.8 * t) * rnd.uniform(0.9, 1.1)
        y = h * (0.25 + 0.6 * t) + h * 0.21
        parts.append(part("Cone", (0, y, 0), (d, h * 0.42, d), look("Leaves", "#3e5e4a", 1.4)))
        parts.append(part("Cone", (0, y + h * 0.08, 0), (d * 0.8, h * 0.28, d * 0.8), SNOW))
    return mk.compound("SnowPine", parts, colliders=[trunk_collider(0.5, h * 0.55)])


def snow_drift(mk, seed):
    rnd = random.Random(seed)
    parts = []
    for k in range(3):
        s = rnd.uniform(1.5, 3.0)
        parts.append(part("Sphere", (rnd.uniform(-1, 1), 0.0, rnd.uniform(-1, 1)), (s * 1.6, s * 0.5, s), SNOW))
    return mk.compound("SnowDrift", parts, shadows=False, draw=MID)


TEMPLATES = {
    # name: (builder, variants)
    "Pine": (pine, 3),
    "Broadleaf": (broadleaf, 3),
    "Birch": (birch, 2),
    "Bush": (bush, 3),
    "Fern": (fern, 2),
    "Tuft": (tuft, 2),
    "Boulder": (boulder, 3),
    "FallenLog": (fallen_log, 2),
    "SnowPine": (snow_pine, 3),
    "SnowDrift": (snow_drift, 2),
}


def template_name(kind, variant):
    return "Prop_%s%d" % (kind, variant)


# Props the terrain's vegetation settings act on: trees (tree distance, billboards) and foliage
# (drawn only while vegetation is on).
VEGETATION = {"Pine": "Tree", "Broadleaf": "Tree", "Birch": "Tree", "SnowPine": "Tree", "AppleTree": "Tree",
              "Bush": "Foliage", "Fern": "Foliage", "Tuft": "Foliage"}


def make_templates(mk, kinds):
    """{file name: template object} for the prop kinds a world uses."""
    out = {}
    for kind in kinds:
        builder, variants = TEMPLATES[kind]
        for v in range(variants):
            t = builder(mk, 1000 + 37 * v + len(kind))
            t["name"] = kind
            if kind in VEGETATION:
                for c in t["components"]:
                    if c["type"] == "Model":
                        c["vegetation"] = VEGETATION[kind]
            out[template_name(kind, v)] = t
    return out


# --- structures -----------------------------------------------------------------------------------


# An ivy patch under a top ledge ends this far below the ledge: from the patch's top edge the
# climb looks for the next hold with a 0.4 capsule swept up from the hands, which misses a
# ledge it starts in.
IVY_UNDER_LEDGE = 0.6


def ivy(mk, kind, x0, x1, y0, y1, seed=0):
    """A climbable patch of ivy (kind "climbArea" or "climbWall") in a face frame, its edges
    broken up by clumps of leaves so it reads as a plant, not a board."""
    rnd = random.Random(seed * 7919 + int(x0 * 10) + int(y1 * 100))
    kids = [mk.climb_panel(kind, x0, x1, y0, y1, IVY)]
    n = max(3, int((abs(x1 - x0) + abs(y1 - y0)) / 1.2))
    for k in range(n):
        x = rnd.uniform(x0, x1)
        y = rnd.uniform(y0, y1)
        s = rnd.uniform(0.6, 1.1)
        kids.append(mk.ball("Clump%d" % k, (x, y, -0.08), (s, s * 0.9, 0.3), IVY_CLUMP, shadows=False, draw=MID))
    return kids


def gable_roof(mk, width, depth, eave, pitch, lk, overhang=0.5, thick=0.18):
    """Two roof slabs over a width x depth plan meeting at a ridge along z."""
    half = width / 2 + overhang
    run = half / math.cos(math.radians(pitch))
    rise = half * math.tan(math.radians(pitch))
    kids = []
    for side in (-1, 1):
        x = side * half / 2
        kids.append(mk.block("Roof%s" % ("L" if side < 0 else "R"), (x, eave + rise / 2, 0),
                             (run, thick, depth + 2 * overhang), lk, rot=[0, 0, -side * pitch]))
    kids.append(mk.block("Ridge", (0, eave + rise, 0), (0.3, 0.3, depth + 2 * overhang + 0.2), TIMBER))
    return kids


def plank_walls(mk, w, d, h, t=0.2, door=1.2):
    """The floor and four plank walls of a w x d hut of height h, a door in the front (-z) wall."""
    side = (w - door) / 2
    return [
        mk.block("Floor", (0, 0.1, 0), (w + 0.4, 0.3, d + 0.4), PLANKS_DARK),
        mk.block("Back", (0, h / 2, d / 2), (w, h, t), PLANKS),
        mk.block("Left", (-w / 2, h / 2, 0), (t, h, d), PLANKS),
        mk.block("Right", (w / 2, h / 2, 0), (t, h, d), PLANKS),
        mk.block("FrontL", (-w / 2 + side / 2, h / 2, -d / 2), (side, h, t), PLANKS),
        mk.block("FrontR", (w / 2 - side / 2, h / 2, -d / 2), (side, h, t), PLANKS),
        mk.block("Lintel", (0, h - 0.3, -d / 2), (door, 0.6, t), PLANKS),
    ]


def hut(mk, rnd, f):
    """A plank hut with a thatched gable roof and a door in the front (-z) wall."""
    w, d, h = f.get("width", 5.0), f.get("depth", 4.0), f.get("height", 2.6)
    kids = plank_walls(mk, w, d, h)
    for i, (x, z) in enumerate([(-w / 2, -d / 2), (w / 2, -d / 2), (-w / 2, d / 2), (w / 2, d / 2)]):
        kids.append(mk.block("Post%d" % i, (x, h / 2, z), (0.3, h, 0.3), TIMBER))
    # The roof turned so its ridge runs across the hut.
    kids.append(mk.group("RoofFrame", (0, 0, 0), 90, gable_roof(mk, d, w, h, 35, THATCH)))
    return kids


def landing(mk, rnd, f):
    """A mossy stone landing, its top at the origin: the face at z 0 goes `depth` down into the
    water, the top runs `length` back into the bank along +z."""
    w, length, depth = f.get("width", 2.6), f.get("length", 4.5), f.get("depth", 3.4)
    kids = [mk.block("Quay", (0, -depth / 2, length / 2), (w, depth, length), MOSSY_STONE)]
    # A footing under the water in front of the face, 2.5 below the top: a swimmer at the face
    # has ground under him to push off from.
    foot = f.get("footing", 2.5)
    kids.append(mk.block("Footing", (0, -(foot + depth) / 2, -0.7), (w, depth - foot, 1.4), MOSSY_STONE))
    for i in range(3):
        sx = rnd.uniform(-w / 2, w / 2)
        kids.append(mk.block("Capstone%d" % i, (sx, -0.12, rnd.uniform(0.3, length - 0.3)),
                             (rnd.uniform(0.5, 0.8), 0.3, rnd.uniform(0.4, 0.7)), STONE, rot=[0, rnd.uniform(0, 90), 0]))
    return kids


def deck_hut(mk, rnd, f):
    """A hut whose flat roof is a lookout deck: a ledge along the front edge lets the hero pull
    up onto it (climbObjectTop), and ivy on one side wall is a climbable area."""
    w, d, h = f.get("width", 5.0), f.get("depth", 4.5), f.get("height", 3.0)
    kids = plank_walls(mk, w, d, h)
    kids.append(mk.block("Deck", (0, h + 0.1, 0), (w + 0.6, 0.2, d + 0.6), PLANKS_DARK))
    for i, (x, z) in enumerate([(-w / 2, d / 2), (w / 2, d / 2)]):
        kids.append(mk.block("Rail%d" % i, (x, h + 0.7, z), (0.15, 1.0, 0.15), TIMBER))
    kids.append(mk.block("RailBack", (0, h + 1.1, d / 2 + 0.2), (w + 0.4, 0.12, 0.12), TIMBER, solid=False))
    kids.append(mk.face("FrontFace", (0, 0, -d / 2 - 0.3), 0, [
        mk.hold("climbObjectTop", -w / 2, w / 2, h + 0.14, LEDGE_WOOD),
    ]))
    side = ivy(mk, "climbArea", -d / 2 + 0.4, d / 2 - 0.4, 0.3, h + 0.14 - IVY_UNDER_LEDGE)
    side.append(mk.hold("climbObjectTop", -d / 2 + 0.4, d / 2 - 0.4, h + 0.14, LEDGE_WOOD))
    kids.append(mk.face("SideFace", (-w / 2 - 0.1, 0, 0), 90, side))
    return kids


def cliff(mk, rnd, f):
    """A rock face `width` wide and `height` high in front of raised ground (the plateau the
    world assembly builds behind it). Ledges at `ledges` (x0, x1, height) lead up; the top
    ledge lets the hero pull over; an ivy section is a climbable area."""
    w, h = f["width"], f["height"]
    kids = []
    x = -w / 2
    k = 0
    while x < w / 2 - 0.01:
        bw = min(rnd.uniform(3.0, 5.0), w / 2 - x)
        back = 0.0 if f.get("flush", True) else rnd.uniform(0, 0.3)
        top = h + rnd.uniform(0.0, 0.35)  # never below the top ledge
        kids.append(mk.block("Face%d" % k, (x + bw / 2, (top - 1.5) / 2, back + 3.1), (bw + 0.3, top + 1.5, 6.2),
                             ROCK if k % 2 == 0 else ROCK_DARK))
        x += bw
        k += 1
    face = []
    for (x0, x1, y) in f.get("ledges", []):
        face.append(mk.hold("climbObject", x0, x1, y, LEDGE_STONE))
    top = f.get("top", [-w / 2 + 1, w / 2 - 1])
    face.append(mk.hold("climbObjectTop", top[0], top[1], h - 0.05, LEDGE_STONE))
    if "ivy" in f:
        x0, x1 = f["ivy"]
        face += ivy(mk, "climbArea", x0, x1, 0.4, h - 0.05 - IVY_UNDER_LEDGE)
    if "overhang" in f:
        # A shelf of rock jutting out at the top: hanging from its lip there is no footing.
        x0, x1, out = f["overhang"]
        kids.append(mk.block("Shelf", ((x0 + x1) / 2, h - 0.45, -out / 2 + 0.2), (x1 - x0, 0.9, out + 0.4), ROCK_DARK))
        face.append(mk.hold("climbObjectTopOh", x0 + 0.3, x1 - 0.3, h - 0.05, LEDGE_STONE, z=-out - 0.09))
    kids.append(mk.face("Holds", (0, 0, 0), 0, face))
    for i, side in enumerate((-1, 1)):
        s = rnd.uniform(2.5, 3.5)
        kids.append(mk.ball("EndRock%d" % i, (side * (w / 2 + s * 0.3), s * 0.2, 1.0), (s * 1.4, s, s * 1.6), ROCK_DARK,
                            solid=True))
    return kids


RAMP_DROP = 0.3


def bridge(mk, rnd, f, length, yaw, deck_y, drops=(0, 0)):
    """A plank bridge along +z from 0 to `length` at deck height `deck_y` (relative to the
    start), with posts down into the water and hand rails."""
    width = f.get("width", 2.4)
    kids = [mk.block("Deck", (0, deck_y - 0.1, length / 2), (width, 0.2, length + 1.0), PLANKS_DARK)]
    n = max(2, int(length / 3.5) + 1)
    for i in range(n):
        z = length * i / (n - 1)
        for side in (-1, 1):
            kids.append(mk.block("Post%d%s" % (i, "LR"[side > 0]), (side * (width / 2 + 0.1), deck_y - 2.0, z),
                                 (0.25, 4.0 + 2.0, 0.25), TIMBER))
    for side in (-1, 1):
        kids.append(mk.block("Rail%s" % "LR"[side > 0], (side * (width / 2 + 0.1), deck_y + 0.95, length / 2),
                             (0.14, 0.14, length + 0.6), TIMBER))
    # Plank ramps up from an end whose ground lies well below the deck (a step too high to walk).
    for end, drop in enumerate(drops):
        if drop <= RAMP_DROP:
            continue
        run = max(1.5, drop * 3.5)
        pitch = math.degrees(math.atan2(drop, run))
        out = -1 if end == 0 else 1
        mid = (-0.5 - run / 2) if end == 0 else (length + 0.5 + run / 2)
        kids.append(mk.block("Ramp%d" % end, (0, deck_y - drop / 2 - 0.1, mid),
                             (width, 0.2, math.hypot(run, drop) + 0.1), PLANKS_DARK, rot=[out * pitch, 0, 0]))
    return kids


def stepping_stones(mk, rnd, points, bed, top):
    """Flat-topped stones at `points` (local x, z) from the bed up to just above the water."""
    kids = []
    for i, (x, z) in enumerate(points):
        d = rnd.uniform(1.1, 1.5)
        y0 = bed(x, z) - 0.3
        kids.append(mk.column("Stone%d" % i, (x, y0, z), d, top - y0 + rnd.uniform(-0.05, 0.08), MOSSY_STONE, sides=8))
    return kids


def campfire(mk):
    kids = []
    for k in range(8):
        a = k * math.pi / 4
        kids.append(mk.ball("Ring%d" % k, (math.sin(a) * 0.8, 0.1, math.cos(a) * 0.8), (0.4, 0.3, 0.4), STONE, draw=MID))
    for k in range(3):
        kids.append(mk.obj("Log%d" % k, (0, 0.2, 0), rot=[80, k * 60, 0], comps=[
            {"type": "Model", "shape": "Cylinder", "size": [0.18, 1.1, 0.18], **LOG}]))
    kids.append(mk.ball("Embers", (0, 0.15, 0), (0.8, 0.25, 0.8), EMBER, shadows=False))
    kids.append(mk.obj("Fire", (0, 0.8, 0), comps=[dict(FIRE_LIGHT), dict(FLICKER)]))
    return mk.obj("Campfire", children=kids)


def tent(mk, name, w, d, h, lk):
    half = w / 2
    run = math.hypot(half, h)
    pitch = math.degrees(math.atan2(h, half))
    kids = []
    for side in (-1, 1):
        kids.append(mk.block("Side%s" % "LR"[side > 0], (side * half / 2, h / 2, 0), (run, 0.06, d), lk,
                             rot=[0, 0, -side * pitch], solid=True))
    kids.append(mk.block("Pole", (0, h / 2, -d / 2), (0.1, h, 0.1), TIMBER, solid=False))
    return mk.obj(name, children=kids)


def watchtower(mk, rnd, h=4.2, size=3.0):
    """Four posts and a platform at height `h`; its edge is a ledge to pull up over."""
    kids = []
    for i, (x, z) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        kids.append(mk.block("Leg%d" % i, (x * size / 2, h / 2, z * size / 2), (0.3, h, 0.3), TIMBER))
    kids.append(mk.block("Platform", (0, h, 0), (size + 0.4, 0.25, size + 0.4), PLANKS_DARK))
    for i, (x, z, sx, sz) in enumerate([(0, size / 2 + 0.15, size + 0.4, 0.12), (-size / 2 - 0.15, 0, 0.12, size + 0.4),
                                        (size / 2 + 0.15, 0, 0.12, size + 0.4)]):
        kids.append(mk.block("Rail%d" % i, (x, h + 0.6, z), (sx, 1.0, sz), PLANKS))
    kids.append(mk.face("Front", (0, 0, -size / 2 - 0.2), 0, [
        mk.hold("climbObjectTop", -size / 2, size / 2, h + 0.12, LEDGE_WOOD)]))
    kids.append(mk.block("RoofL", (-size / 4 - 0.1, h + 2.4, 0), (size / 2 + 0.8, 0.12, size + 0.8), THATCH,
                         rot=[0, 0, 25], solid=False))
    kids.append(mk.block("RoofR", (size / 4 + 0.1, h + 2.4, 0), (size / 2 + 0.8, 0.12, size + 0.8), THATCH,
                         rot=[0, 0, -25], solid=False))
    for i, (x, z) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        kids.append(mk.block("Prop%d" % i, (x * size / 2, h + 1.1, z * size / 2), (0.15, 2.0, 0.15), TIMBER, solid=False))
    return kids


def palisade(mk, rnd, a, b, height=3.6, gap=None):
    """Sharpened logs standing side by side from a to b (local x, z); `gap` (t0, t1) leaves a
    gateway. One model; one straight collider per run (rays and the hero meet a flat face)."""
    parts = []
    length = math.hypot(b[0] - a[0], b[1] - a[1])
    n = int(length / 0.55)
    for k in range(n + 1):
        t = k / max(n, 1)
        if gap and gap[0] <= t <= gap[1]:
            continue
        x, z = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
        hh = height + rnd.uniform(-0.3, 0.3)
        parts.append(part("Cylinder", (x, hh / 2 - 0.3, z), (0.5, hh, 0.5), LOG))
        parts.append(part("Cone", (x, hh - 0.05, z), (0.5, 0.5, 0.5), LOG))
    kids = [mk.compound("Logs", parts)]
    yaw = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
    segs = [(0.0, 1.0)] if not gap else [(0.0, gap[0]), (gap[1], 1.0)]
    for i, (t0, t1) in enumerate(segs):
        if t1 - t0 < 0.01:
            continue
        tm = (t0 + t1) / 2
        x, z = a[0] + (b[0] - a[0]) * tm, a[1] + (b[1] - a[1]) * tm
        kids.append(mk.collider("Wall%d" % i, (x, height / 2 - 0.3, z), (0.5, height + 0.6, length * (t1 - t0) + 0.5),
                                rot=[0, yaw, 0]))
    return kids


def fence(mk, rnd, a, b, height=1.15):
    """A rail fence from a to b (local x, z): a wall the hero vaults (its collider is one box)."""
    length = math.hypot(b[0] - a[0], b[1] - a[1])
    yaw = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
    mx, mz = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
    parts = []
    n = max(1, int(length / 2.4))
    for k in range(n + 1):
        t = k / n - 0.5
        parts.append(part("Box", (0, height / 2, t * length), (0.18, height, 0.18), TIMBER))
    for i, y in enumerate((height * 0.45, height * 0.85)):
        parts.append(part("Box", (0, y, 0), (0.1, 0.14, length), TIMBER))
    return [mk.compound("Fence", parts, pos=(mx, 0, mz), rot=[0, yaw, 0],
                        colliders=[box_collider((0, height / 2, 0), (0.2, height, length))])]


def crate_stack(mk, rnd, n=3):
    kids = []
    for k in range(n):
        s = rnd.uniform(0.9, 1.2)
        kids.append(mk.block("Crate%d" % k, (k * 1.3 - (n - 1) * 0.65, s / 2, rnd.uniform(-0.2, 0.2)), (s, s, s),
                             PLANKS, rot=[0, rnd.uniform(-15, 15), 0]))
    return kids
