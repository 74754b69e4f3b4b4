"""Rock country: waterfalls into pools, a cave through a rock mass, a narrow pass between two
rock walls, overhanging ledges, spires. Cliffs themselves are props.cliff."""
import math
import random

from .parts import box_collider, look, part, r3, rotate
from . import props

FALL = look("Water", "#c8e4f0", 0.5, smooth=0.8)
SPRAY = {"color": [0.9, 0.95, 1.0, 0.35], "emission": [0.15, 0.18, 0.2, 1]}


def waterfall_sheet(mk, width, height):
    """The falling water in front of a face (see-through, so drawn on its own, not batched)."""
    sheet = dict(FALL)
    sheet["color"] = [0.78, 0.89, 0.95, 0.62]
    sheet["emission"] = [0.05, 0.08, 0.1, 1]
    kids = [mk.obj("Fall", (0, height / 2, -0.5), scale=(width, height + 0.4, 0.25),
                   comps=[{"type": "Model", "shape": "Box", "cast_shadows": False, **sheet}])]
    for k, (x, s) in enumerate([(-width * 0.3, 2.4), (width * 0.25, 2.8), (0, 3.2)]):
        kids.append(mk.obj("Mist%d" % k, (x, 0.6, -1.4 - 0.3 * k), comps=[
            {"type": "Model", "shape": "Sphere", "size": [s, s * 0.6, s], "cast_shadows": False, **SPRAY}]))
    return kids


def cave(mk, rnd, f):
    """A tunnel along z through a mass of rock: two walls and a roof of rock blocks, rounded
    boulders heaped on top, stalactites inside and a torch half way. The mouth's top edge is a
    ledge up onto the roof."""
    L, W, H = f.get("length", 22), f.get("width", 4.5), f.get("height", 4.2)
    t = 3.5
    lk = props.ROCK_DARK
    kids = []
    for side in (-1, 1):
        kids.append(mk.block("Wall%s" % "LR"[side > 0], (side * (W / 2 + t / 2), (H + 1) / 2 - 1, 0), (t, H + 1, L), lk))
    kids.append(mk.block("Roof", (0, H + 1.25, 0), (W + 2 * t, 2.5, L), props.ROCK))
    parts = []
    for k in range(9):
        z = -L / 2 + L * (k + 0.5) / 9
        s = rnd.uniform(4.0, 6.5)
        parts.append(part("Sphere", (rnd.uniform(-2.5, 2.5), H + 2.2 + s * 0.15, z), (s * 1.5, s * 0.8, s), props.ROCK))
    for side in (-1, 1):
        for k in range(4):
            z = -L / 2 + L * (k + 0.5) / 4
            s = rnd.uniform(3.5, 5.0)
            parts.append(part("Sphere", (side * (W / 2 + t + 0.5), s * 0.3, z), (s, s * 0.9, s * 1.3), props.ROCK_DARK))
    kids.append(mk.compound("Heap", parts))
    drips = []
    for k in range(10):
        x, z = rnd.uniform(-W / 2 + 0.6, W / 2 - 0.6), rnd.uniform(-L / 2 + 2, L / 2 - 2)
        h = rnd.uniform(0.5, 1.3)
        drips.append(part("Cone", (x, H - h / 2, z), (rnd.uniform(0.25, 0.45), h, rnd.uniform(0.25, 0.45)), props.ROCK,
                          rot=[180, 0, 0]))
    kids.append(mk.compound("Stalactites", drips, shadows=False))
    kids.append(mk.obj("Torch", (W / 2 - 0.3, 2.2, 0), comps=[
        {"type": "Model", "shape": "Sphere", "size": [0.22, 0.3, 0.22], "color": "#ffb060", "emission": "#ff8a30",
         "cast_shadows": False},
        {"type": "Light", "kind": "Point", "color": "#ffa050", "intensity": 2.4, "range": 11}, dict(props.FLICKER)]))
    kids.append(mk.face("Mouth", (0, 0, -L / 2 - 0.05), 0, [
        mk.hold("climbObjectTop", -W / 2 - t + 0.5, -W / 2 - 0.4, H + 2.45, props.LEDGE_STONE),
        mk.hold("climbObject", -W / 2 - t + 0.5, -W / 2 - 0.4, 2.6, props.LEDGE_STONE)]))
    return kids


def pass_walls(mk, rnd, f):
    """A narrow pass along z: two rock walls `gap` apart, `height` high, each in front of the
    raised ground the world assembly builds behind it."""
    L, gap, h = f["length"], f.get("gap", 5), f["height"]
    kids = []
    for side in (-1, 1):
        z = -L / 2
        k = 0
        while z < L / 2 - 0.01:
            bl = min(rnd.uniform(3.0, 5.0), L / 2 - z)
            top = h + rnd.uniform(-0.4, 0.6)
            inset = rnd.uniform(0, 0.5)
            kids.append(mk.block("Wall%s%d" % ("LR"[side > 0], k),
                                 (side * (gap / 2 + 3.1 + inset), (top - 1.5) / 2, z + bl / 2),
                                 (6.2, top + 1.5, bl + 0.3), props.ROCK if (k + side) % 2 else props.ROCK_DARK))
            z += bl
            k += 1
    return kids


def spire(mk, rnd, f):
    """A free-standing rock pillar with a ring of ledges to climb it."""
    h, d = f.get("height", 9), f.get("size", 4)
    kids = [mk.block("Pillar", (0, (h - 1) / 2, 0), (d, h + 1, d), props.ROCK),
            mk.block("Cap", (0, h + 0.3, 0), (d + 0.8, 0.8, d + 0.8), props.ROCK_DARK)]
    face = []
    for k, y in enumerate(f.get("ledges", [2.8, 5.2])):
        face.append(mk.hold("climbObject", -d / 2 + 0.3, d / 2 - 0.3, y, props.LEDGE_STONE))
    face.append(mk.hold("climbObjectTopOh", -d / 2, d / 2, h + 0.68, props.LEDGE_STONE, z=-0.5))
    kids.append(mk.face("Front", (0, 0, -d / 2), 0, face))
    return kids
