"""The farm: crop fields in rows, a barn with a hayloft and a ridge to balance on, stacks of
bales to climb, a windmill with turning sails, a jetty on the pond, rail fences to walk."""
import math
import random

from .parts import MID, box_collider, look, model, part, r3
from . import castle, props

BARN_RED = look("Planks", "#b05a44")
BARN_TRIM = look("Wood", "#e8e0d0")
WHEAT = look("Straw", "#e0c878", 0.8)
GREENS = look("Leaves", "#7fae4e", 0.5)
SOIL = look("Dirt", "#8a6a4e", 0.5)
HAY = look("Straw", "#d8c078")
SAIL = look("Cloth", "#efe6d2")
MILL_WALL = look("Plaster", "#efe9dc")
MILL_CAP = look("Planks", "#7a5a40")


def field(mk, rnd, f):
    """Rows of a crop across a w x d plot (rows run along z): wheat stands waist high, greens
    low. Walked through, not solid."""
    w, d = f["width"], f["depth"]
    crop = f.get("crop", "wheat")
    spacing = f.get("spacing", 1.2)
    n = int(w / spacing)
    parts = []
    for k in range(n):
        x = -w / 2 + spacing * (k + 0.5)
        if crop == "wheat":
            h = 0.95 + rnd.uniform(-0.1, 0.1)
            parts.append(part("Box", (x, h / 2, 0), (spacing * 0.75, h, d), WHEAT))
        else:
            parts.append(part("Box", (x, 0.2, 0), (0.5, 0.4, d), GREENS))
            parts.append(part("Box", (x + spacing / 2, 0.04, 0), (spacing * 0.4, 0.08, d), SOIL))
    return [mk.compound("Crop", parts, shadows=crop == "wheat")]


def barn(mk, rnd, f):
    """A plank barn with a tiled roof. A hoist beam sticks out of the hayloft in the front gable
    (a beam to balance on), the eaves along one side are a ledge, and the ridge is a beam."""
    w, d, h = f.get("width", 10), f.get("depth", 14), f.get("height", 5)
    pitch = 40
    kids = [mk.block("Walls", (0, h / 2, 0), (w, h, d), BARN_RED),
            mk.block("Base", (0, 0.25, 0), (w + 0.2, 0.5, d + 0.2), castle.BLOCKS_DARK)]
    rise = (w / 2) * math.tan(math.radians(pitch))
    # Gable triangles as stacked slabs, front and back.
    for side in (-1, 1):
        for k in range(6):
            t = (k + 0.5) / 6
            kids.append(mk.block("Gable%s%d" % ("FB"[side > 0], k), (0, h + rise * t - rise / 12, side * (d / 2 - 0.1)),
                                 (w * (1 - t), rise / 6, 0.2), BARN_RED, solid=False))
    kids += props.gable_roof(mk, w, d, h, pitch, castle.ROOF_RED, overhang=0.4)
    kids.append(mk.block("Doors", (0, 1.7, -d / 2 - 0.06), (3.4, 3.4, 0.1), look("Planks", "#6e3a2c"), solid=False))
    for k, x in enumerate((-0.85, 0.85)):
        kids.append(mk.block("DoorCross%d" % k, (x, 1.7, -d / 2 - 0.12), (0.14, 3.6, 0.06), BARN_TRIM, solid=False,
                             rot=[0, 0, 40 if k else -40]))
    loft_y = h + 0.6
    kids.append(mk.block("Loft", (0, loft_y + 0.6, -d / 2 - 0.05), (1.6, 1.4, 0.1), look(None, "#2a1e18"), solid=False))
    kids.append(mk.beam("HoistBeam", (0, loft_y + 1.6, -d / 2 + 1.0), (0, loft_y + 1.6, -d / 2 - 3.0), props.TIMBER))
    half = w / 2 + 0.4
    kids.append(mk.beam("Ridge", (0, h + rise + 0.32, -d / 2 - 0.3), (0, h + rise + 0.32, d / 2 + 0.3), props.TIMBER,
                        width=0.3, thick=0.3))
    kids.append(mk.face("Eaves", (-half - 0.05, 0, 0), 90, [
        mk.hold("climbObjectTop", -d / 2 + 0.5, d / 2 - 0.5, h - 0.25, props.LEDGE_WOOD)]))
    return kids


def hay_stack(mk, rnd, f):
    """Square bales stacked in steps, high enough to reach the barn's eaves."""
    steps = f.get("steps", 3)
    parts, cols = [], []
    for k in range(steps):
        y = 0.6 * k
        depth = 1.2 * (steps - k)
        cz = -depth / 2 + 1.2 * steps / 2
        parts.append(part("Box", (0, y + 0.3, cz), (2.4, 0.6, depth), HAY))
        cols.append(box_collider((0, y + 0.3, cz), (2.4, 0.6, depth)))
    return [mk.compound("Bales", parts, colliders=cols)]


def loft(mk, rnd, f):
    """A hay loft on timber legs: a platform `height` high (2.4 m: too high to vault from the
    ground, not from a crate pushed to its foot), boarded up on its sides, bales on top; with
    "step" [x, z] a bale step stands there (local), for the way up bale, crate, loft."""
    w, d, h = f.get("width", 3.0), f.get("depth", 3.0), f.get("height", 2.4)
    kids = [mk.block("Boards", (0, h / 2, 0), (w, h, d), BARN_RED),
            mk.block("Deck", (0, h - 0.06, 0), (w + 0.3, 0.12, d + 0.3), props.PLANKS_DARK)]
    for i, (x, z) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        kids.append(mk.block("Leg%d" % i, (x * (w / 2 + 0.02), h / 2, z * (d / 2 + 0.02)), (0.22, h, 0.22), props.TIMBER,
                             solid=False))
    kids.append(mk.block("Bale", (w / 2 - 0.7, h + 0.3, d / 2 - 0.6), (1.0, 0.6, 0.8), HAY))
    if "step" in f:
        # A bale to vault onto, a crate's width away from the boards: a crate pushed in
        # between is the missing step up.
        sx, sz = f["step"]
        kids.append(mk.group("Step", (sx, 0, sz), 0, bale_step(mk, rnd, {})))
    return kids


def riddle_gate(mk, f, base):
    """A stone gateway whose door sinks into the ground once a stone pillar stands on each of
    its three sockets (the sockets and pillars are numbered 1 to 3, a pillar only fits its own).
    The riddle is its own top object: a socket looks for the riddle at the top of its hierarchy.
    Returns the gateway and the pillars (crates to push; "placed" ones start on their socket)."""
    x, z = f["at"]
    yaw = f.get("yaw", 0)
    length, door, h = f.get("length", 12), f.get("door", 3), f.get("height", 2.6)
    side = (length - door) / 2
    stone = castle.BLOCKS
    kids = []
    for k, sx in enumerate((-1, 1)):
        kids.append(mk.block("Wall%d" % k, (sx * (door + side) / 2, h / 2, 0), (side, h, 0.7), stone))
        kids.append(mk.block("Post%d" % k, (sx * (door / 2 + 0.3), h / 2 + 0.2, 0), (0.6, h + 0.4, 0.9), castle.BLOCKS_DARK))
    gate = mk.block("GateDoor", (0, h / 2, 0), (door, h, 0.4), look("Planks", "#6e4a30"))
    gate["id"] = mk.scene.ids.take()
    gate["components"].append({"type": "ClipPlayer", "play_on_start": False, "clips": [
        {"name": "open", "wrap": "hold", "length": 3,
         "track": {"keys": [{"t": 0, "position": [0, 0, 0]}, {"t": 1, "position": [0, -(h + 0.05), 0]}]}}],
        "default_clip": "open"})
    kids.append(gate)
    reward = mk.obj("GateOpen", (0, h + 0.6, 0), active=False, ident=True, comps=[
        {"type": "Light", "kind": "Point", "color": "#ffd890", "intensity": 2.5, "range": 8}])
    kids.append(reward)
    spots = f.get("sockets", [[-2.5, -3], [0, -3], [2.5, -3]])
    for k, (sx, sz) in enumerate(spots):
        mark = mk.obj("Mark", (0, 0.12, 0), comps=[model("Box", {"color": "#d0b040"}, size=(0.2 * (k + 1), 0.02, 0.2))])
        kids.append(mk.obj("%dSocket" % (k + 1), (sx, 0.05, sz), children=[mark], comps=[
            model("Cylinder", look("Stone", "#707070"), size=(1.3, 0.1, 1.3)),
            {"type": "CollisionBox", "size": [1.0, 1.2, 1.0], "trigger": True, "center": [0, 0.6, 0]},
            {"type": "RigidBody", "gravity_enabled": False, "kinematic_mode": True},
            {"type": "Sloup"}]))
    riddle = mk.obj(f.get("name", "Riddle Gate"), (x, base, z), rot=[0, yaw, 0], children=kids, comps=[
        {"type": "hadanka", "dvere": gate["id"], "ObjNaZapnuti": reward["id"], "CvaknutiZvuk": "switch_click"},
        {"type": "AudioSource", "clip": "door_open", "play_on_start": False, "spatial_blend": 1}])
    return riddle


def bale_step(mk, rnd, f):
    """A square bale, knee high: a step to vault onto (and to jump on to a crate from)."""
    return [mk.block("StepBale", (0, 0.35, 0), (f.get("width", 1.2), 0.7, f.get("depth", 1.2)), HAY)]


def round_bale(mk, seed):
    rnd = random.Random(seed)
    d = rnd.uniform(1.4, 1.7)
    return mk.compound("HayBale", [part("Cylinder", (0, d / 2, 0), (d, 1.3, d), HAY, rot=[0, 0, 90])],
                       colliders=[{"type": "CollisionCapsule", "radius": r3(d / 2), "height": r3(max(1.3, d)),
                                   "direction": "X", "center": [0, r3(d / 2), 0]}])


def apple_tree(mk, seed):
    rnd = random.Random(seed)
    h = rnd.uniform(3.2, 4.2)
    parts = [part("Cylinder", (0, h * 0.3, 0), (0.35, h * 0.6, 0.35), props.BARK),
             part("Sphere", (0, h * 0.8, 0), (3.2, 2.6, 3.2), look("Leaves", "#5f9a40", 0.8))]
    for k in range(7):
        a = rnd.uniform(0, 2 * math.pi)
        y = h * rnd.uniform(0.65, 0.95)
        parts.append(part("Sphere", (math.sin(a) * 1.45, y, math.cos(a) * 1.45), (0.22, 0.22, 0.22), {"color": "#c83028"}))
    return mk.compound("AppleTree", parts, colliders=[props.trunk_collider(0.35, h * 0.6)])


def windmill(mk, rnd, f):
    """A whitewashed mill tower on a stone base with a wooden gallery halfway up (its edge a
    ledge to pull over) and a wooden cap. The sails turn (the world assembly adds them)."""
    h = f.get("height", 11)
    d = 5.5
    gal = 4.2
    kids = [mk.column("Tower", (0, 0, 0), d, h, MILL_WALL, sides=12),
            mk.column("Base", (0, -0.5, 0), d + 1.6, 1.3, castle.BLOCKS_DARK, sides=12),
            mk.cone("Cap", (0, h - 0.1, 0), d + 0.8, 2.6, MILL_CAP),
            mk.block("Door", (0, 1.1, -d / 2 - 0.02), (1.1, 2.2, 0.1), look("Planks", "#6a4a34"), solid=False)]
    s = d + 3.2
    kids.append(mk.block("Gallery", (0, gal, 0), (s, 0.25, s), props.PLANKS_DARK))
    for i, (x, z) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        kids.append(mk.block("Strut%d" % i, (x * (s / 2 - 0.2), gal / 2, z * (s / 2 - 0.2)), (0.25, gal, 0.25), props.TIMBER))
    for i, (x, z, sx, sz) in enumerate([(0, s / 2, s, 0.1), (-s / 2, 0, 0.1, s), (s / 2, 0, 0.1, s)]):
        kids.append(mk.block("Rail%d" % i, (x, gal + 0.6, z), (sx, 0.9, sz), props.TIMBER))
    kids.append(mk.face("GalleryEdge", (0, 0, -s / 2 - 0.05), 0, [
        mk.hold("climbObjectTop", -s / 2 + 0.4, s / 2 - 0.4, gal + 0.1, props.LEDGE_WOOD)]))
    return kids


def sails(mk, name, pos, yaw, length=7.0, speed=0.5):
    """Four sails on a hub, turning about the hub's axis (a Rotator, so never batched)."""
    parts = [part("Cylinder", (0, 0, 0), (0.8, 0.9, 0.8), props.TIMBER, rot=[90, 0, 0])]
    for k in range(4):
        a = k * 90
        c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
        mid = length / 2 + 0.3
        parts.append(part("Box", (c * mid, s * mid, -0.3), (length, 0.2, 0.12), props.TIMBER, rot=[0, 0, a]))
        off = 0.65
        parts.append(part("Box", (c * mid - s * off, s * mid + c * off, -0.35), (length - 1.0, 1.1, 0.04), SAIL,
                          rot=[0, 0, a]))
    return mk.obj(name, pos, rot=[0, yaw, 0], comps=[
        {"type": "Model", "shape": "Compound", "parts": parts},
        {"type": "Rotator", "RotationXYZ": [0, 0, 1], "Speed": speed}])


def jetty(mk, rnd, f):
    """A plank pier on posts running out over the water along +z."""
    length, width = f.get("length", 8), f.get("width", 2.0)
    kids = [mk.block("Deck", (0, -0.1, length / 2), (width, 0.2, length), props.PLANKS_DARK)]
    n = max(2, int(length / 2.5) + 1)
    for i in range(n):
        z = length * i / (n - 1)
        for side in (-1, 1):
            kids.append(mk.block("Post%d%s" % (i, "LR"[side > 0]), (side * (width / 2 - 0.1), -1.6, z), (0.22, 3.2, 0.22),
                                 props.TIMBER))
    return kids


def rail_walk(mk, rnd, f):
    """A single wide rail on posts, `length` long along z at `height`: a fence to balance on,
    with bales stacked to its top at its start."""
    length, height = f["length"], f.get("height", 1.2)
    kids = [mk.beam("Rail", (0, height, -length / 2), (0, height, length / 2), props.TIMBER, width=0.3, thick=0.22)]
    n = max(2, int(length / 3) + 1)
    parts = []
    for i in range(n):
        z = -length / 2 + length * i / (n - 1)
        parts.append(part("Box", (0, (height - 0.22) / 2, z), (0.2, height - 0.22, 0.2), props.TIMBER))
    kids.append(mk.compound("Posts", parts))
    # A stack of bales as high as the rail's top: vaulted onto, it steps him onto the rail.
    kids.append(mk.block("Step", (0, (height + 0.1) / 2, -length / 2 - 0.6), (1.2, height + 0.1, 1.2), HAY))
    return kids


def cart(mk, rnd, f):
    parts = [part("Box", (0, 0.9, 0), (1.6, 0.15, 2.8), props.PLANKS),
             part("Box", (-0.8, 1.2, 0), (0.08, 0.5, 2.8), props.PLANKS),
             part("Box", (0.8, 1.2, 0), (0.08, 0.5, 2.8), props.PLANKS),
             part("Box", (0, 0.8, 2.2), (0.1, 0.1, 2.4), props.TIMBER)]
    for side in (-1, 1):
        parts.append(part("Cylinder", (side * 0.9, 0.55, -0.4), (1.1, 0.12, 1.1), props.TIMBER, rot=[0, 0, 90]))
    parts.append(part("Box", (0, 1.3, -0.2), (1.3, 0.6, 1.6), HAY))
    return [mk.compound("Cart", parts, colliders=[box_collider((0, 0.9, 0), (1.7, 1.2, 2.8))])]


def sheep(mk, seed):
    rnd = random.Random(seed)
    wool = look("Cloth", "#f0ece2", 0.5)
    dark = {"color": "#2e2a28"}
    parts = [part("Sphere", (0, 0.75, 0), (0.8, 0.75, 1.2), wool),
             part("Sphere", (0, 0.95, 0.65), (0.35, 0.38, 0.45), dark, rot=[rnd.uniform(-20, 25), 0, 0])]
    for k, (x, z) in enumerate([(-0.22, -0.35), (0.22, -0.35), (-0.22, 0.35), (0.22, 0.35)]):
        parts.append(part("Box", (x, 0.22, z), (0.1, 0.45, 0.1), dark))
    return mk.compound("Sheep", parts, draw=MID)


props.TEMPLATES.update({"HayBale": (round_bale, 2), "AppleTree": (apple_tree, 3), "Sheep": (sheep, 2)})
