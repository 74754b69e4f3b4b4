"""Masonry: curtain walls with a wall-walk and merlons, square towers, gatehouses, stairs up to
the ramparts, halls, flat-roofed houses (beams run between their roofs), a keep with a route
of window ledges, and the tomb. All in their own frame, origin on the ground."""
import math
import random

from .parts import box_collider, look, part, r3
from . import props

BLOCKS = look("Blocks", "#c8c2b6")
BLOCKS_DARK = look("Blocks", "#a39d92")
COBBLES = look("Cobbles", "#b8b2a8")
PLASTER = look("Plaster", "#f0ebe0")
TIMBER_DARK = look("Wood", "#5a4434")
ROOF_RED = look("RoofTiles", "#b8624a")
ROOF_SLATE = look("RoofTiles", "#7a8494")
WINDOW = look(None, "#1c1a1a")
IRON = look(None, "#3a3a3e", smooth=0.5)
SILL = look("Stone", "#d8d0c0")


def merlons(mk, x0, x1, y, z, lk, gaps=(), size=0.9, height=0.9, thick=0.6, prefix="Merlons"):
    """Merlons along x from x0 to x1 on top of a wall at height y, centred at depth z; `gaps`
    lists (a, b) stretches left open (for climbing over). One model, and one collider per run
    between gaps, so the hero cannot walk off the wall's outer edge."""
    n = max(1, int((x1 - x0) / (size * 2)))
    step = (x1 - x0) / n
    parts, runs, run = [], [], None
    for k in range(n):
        x = x0 + step * (k + 0.5)
        if any(a <= x <= b for a, b in gaps):
            if run:
                runs.append(run)
            run = None
            continue
        parts.append(part("Box", (x, y + height / 2, z), (size, height, thick), lk))
        run = (run[0], x + size / 2) if run else (x - size / 2, x + size / 2)
    if run:
        runs.append(run)
    if not parts:
        return []
    cols = [box_collider(((a + b) / 2, y + height / 2, z), (b - a, height, thick)) for a, b in runs]
    return [mk.compound(prefix, parts, colliders=cols)]


def curtain(mk, rnd, length, height, thick, lk=BLOCKS, gaps=(), climb=None, inner_parapet=False):
    """A wall along +x from 0 to `length`, outer face at z = -thick / 2 (towards -z), with the
    wall-walk on top and merlons on the outer edge. `climb` = (x0, x1) puts climbable ivy on
    the outer face there and leaves the merlons open above it."""
    kids = [mk.block("Wall", (length / 2, (height - 1) / 2, 0), (length, height + 1, thick), lk)]
    open_gaps = list(gaps)
    if climb:
        open_gaps.append((climb[0] - 0.6, climb[1] + 0.6))
    kids += merlons(mk, 0.3, length - 0.3, height, -thick / 2 + 0.3, lk, open_gaps)
    if inner_parapet:
        kids.append(mk.block("Parapet", (length / 2, height + 0.25, thick / 2 - 0.2), (length, 0.5, 0.4), lk))
    if climb:
        face = props.ivy(mk, "climbWall", climb[0], climb[1], 0.2, height - 0.05 - props.IVY_UNDER_LEDGE, seed=int(length))
        face.append(mk.hold("climbObjectTop", climb[0], climb[1], height - 0.05, SILL))
        kids.append(mk.face("Climb", (0, 0, -thick / 2), 0, face))
    return kids


def square_tower(mk, rnd, size, height, lk=BLOCKS, roof=None, ledges=(), gaps=()):
    """A square tower with a flat top behind merlons. `ledges` (height list) are window sills on
    its front (-z) face leading up; the last one is the top edge, climbed over where the
    merlons are open (`gaps` across x)."""
    h2 = size / 2
    kids = [mk.block("Body", (0, height / 2, 0), (size, height, size), lk),
            mk.block("Cornice", (0, height - 0.2, 0), (size + 0.4, 0.4, size + 0.4), BLOCKS_DARK)]
    for side, (z, yaw) in enumerate([(-h2, 0), (h2, 180)]):
        grp = merlons(mk, -h2 + 0.3, h2 - 0.3, height, 0, lk, gaps if side == 0 else (), prefix="M")
        kids.append(mk.group("Merlons%d" % side, (0, 0, z + (0.3 if side == 0 else -0.3)), 0, grp))
    for side, x in enumerate([-h2 + 0.3, h2 - 0.3]):
        grp = merlons(mk, -h2 + 1.2, h2 - 1.2, height, 0, lk, prefix="M")
        kids.append(mk.group("MerlonsSide%d" % side, (x, 0, 0), 90, grp))
    for k, y in enumerate((height * 0.45, height * 0.75)):
        kids.append(mk.block("Window%d" % k, (0, y, -h2 - 0.01), (0.5, 1.1, 0.05), WINDOW, solid=False))
    if ledges:
        face = []
        for k, y in enumerate(ledges):
            kind = "climbObjectTop" if k == len(ledges) - 1 else "climbObject"
            w = size - 1.0 if kind == "climbObjectTop" else 1.6
            face.append(mk.hold(kind, -w / 2, w / 2, y, SILL))
        kids.append(mk.face("Sills", (0, 0, -h2), 0, face))
    if roof:
        kids.append(mk.cone("Roof", (0, height + 0.9, 0), size * 1.25, size * 0.9, roof))
    return kids


def stairs(mk, rnd, length, height, width=2.2, lk=BLOCKS):
    """A flight of steps along +z from the ground at z = 0 up to `height` at z = `length`,
    walked on as a ramp (its collider) and seen as steps."""
    kids = []
    slope = math.degrees(math.atan2(height, length))
    run = math.hypot(length, height)
    kids.append(mk.obj("Ramp", (0, height / 2 - 0.1, length / 2), rot=[-slope, 0, 0], scale=(width, 0.2, run),
                       comps=[{"type": "CollisionBox"}]))
    n = max(2, int(height / 0.35))
    for k in range(n):
        y = height * (k + 1) / n
        z0 = length * k / n
        kids.append(mk.block("Step%d" % k, (0, y / 2, z0 + length / n / 2), (width, y, length / n), lk, solid=False))
    return kids


def gatehouse(mk, rnd, width, height, tower, wall_thick, lk=BLOCKS):
    """Two towers either side of a gateway `width` wide and an arch of blocks over it, with the
    portcullis drawn up."""
    kids = []
    for side in (-1, 1):
        x = side * (width / 2 + tower / 2)
        kids.append(mk.group("Tower%s" % "LR"[side > 0], (x, 0, 0), 0,
                             square_tower(mk, rnd, tower, height + 2.5, lk, gaps=())))
    kids.append(mk.block("Arch", (0, height - 1.0, 0), (width + 0.2, 2.0, wall_thick), lk))
    kids += merlons(mk, -width / 2, width / 2, height, -wall_thick / 2 + 0.3, lk)
    for k in range(5):
        x = -width / 2 + width * (k + 0.5) / 5
        kids.append(mk.block("Bar%d" % k, (x, height - 1.4, -wall_thick / 2 + 0.4), (0.12, 1.6, 0.12), IRON, solid=False))
    kids.append(mk.block("Floor", (0, 0.05, 0), (width, 0.1, wall_thick + 1), COBBLES))
    return kids


def gable(mk, w, d, eave, pitch, lk, overhang=0.5):
    return props.gable_roof(mk, w, d, eave, pitch, lk, overhang)


def hall(mk, rnd, f):
    """A half-timbered hall: plastered walls between dark beams, a tiled gable roof."""
    w, d, h = f.get("width", 12), f.get("depth", 7), f.get("height", 4.5)
    roof = ROOF_SLATE if f.get("slate") else ROOF_RED
    kids = [mk.block("Walls", (0, h / 2, 0), (w, h, d), PLASTER),
            mk.block("Base", (0, 0.4, 0), (w + 0.2, 0.8, d + 0.2), BLOCKS_DARK)]
    n = max(2, int(w / 2.5))
    for k in range(n + 1):
        x = -w / 2 + w * k / n
        for z in (-d / 2 - 0.06, d / 2 + 0.06):
            kids.append(mk.block("Beam%d%s" % (k, "F" if z < 0 else "B"), (x, h / 2, z), (0.25, h, 0.12), TIMBER_DARK,
                                 solid=False))
    for z in (-d / 2 - 0.06, d / 2 + 0.06):
        kids.append(mk.block("Rail%s" % ("F" if z < 0 else "B"), (0, h * 0.55, z), (w, 0.22, 0.12), TIMBER_DARK, solid=False))
    for k in range(n):
        x = -w / 2 + w * (k + 0.5) / n
        if k == n // 2:
            kids.append(mk.block("Door", (x, 1.1, -d / 2 - 0.07), (1.3, 2.2, 0.1), TIMBER_DARK, solid=False))
        else:
            kids.append(mk.block("Window%d" % k, (x, h * 0.75, -d / 2 - 0.08), (0.8, 0.9, 0.06), WINDOW, solid=False))
    kids.append(mk.group("RoofFrame", (0, 0, 0), 90, gable(mk, d, w, h, f.get("pitch", 38), roof)))
    return kids


def terrace_house(mk, rnd, f):
    """A stone house with a flat roof behind a low parapet: its front roof edge is a ledge to
    pull up over, an ivy patch on its side leads up, and beams may join its roof to others."""
    w, d, h = f.get("width", 7), f.get("depth", 6), f.get("height", 5.5)
    lk = BLOCKS if not f.get("plaster") else PLASTER
    kids = [mk.block("Walls", (0, h / 2, 0), (w, h, d), lk),
            mk.block("Roof", (0, h + 0.1, 0), (w + 0.3, 0.2, d + 0.3), BLOCKS_DARK)]
    # the back parapet is open in the middle, where a beam to the next roof starts
    half = (w + 0.3) / 2
    for side, (x0, x1) in enumerate([(-half, -0.7), (0.7, half)]):
        kids.append(mk.block("Parapet%d" % side, ((x0 + x1) / 2, h + 0.45, d / 2), (x1 - x0, 0.5, 0.3), BLOCKS_DARK))
    kids.append(mk.block("Door", (0, 1.1, -d / 2 - 0.05), (1.2, 2.2, 0.1), TIMBER_DARK, solid=False))
    for k, x in enumerate((-w / 3, w / 3)):
        kids.append(mk.block("Window%d" % k, (x, h * 0.7, -d / 2 - 0.05), (0.8, 1.0, 0.08), WINDOW, solid=False))
    kids.append(mk.face("Front", (0, 0, -d / 2 - 0.15), 0, [
        mk.hold("climbObjectTop", -w / 2 + 0.3, w / 2 - 0.3, h + 0.15, SILL),
        mk.hold("climbObject", -w / 3 - 0.7, -w / 3 + 0.7, h * 0.7 - 0.55, SILL)]))
    # the side's ivy leads up to a ledge along that side's roof edge
    side = props.ivy(mk, "climbArea", -d / 2 + 0.6, d / 2 - 0.6, 0.3, h + 0.15 - props.IVY_UNDER_LEDGE, seed=int(w * 10))
    side.append(mk.hold("climbObjectTop", -d / 2 + 0.6, d / 2 - 0.6, h + 0.15, SILL))
    kids.append(mk.face("Side", (w / 2 + 0.05, 0, 0), -90, side))
    return kids


def keep(mk, rnd, f):
    """A great square keep. Window sills on its front face lead up to a terrace halfway (with
    `side_sills`, on its +x side too, to climb down); the top is crowned with merlons and a slate
    roof on a smaller upper storey."""
    s, h = f.get("size", 14), f.get("height", 16)
    mid = f.get("terrace", 9.0)
    kids = [mk.block("Lower", (0, mid / 2, 0), (s, mid, s), BLOCKS),
            mk.block("Upper", (0, mid + (h - mid) / 2, s * 0.15), (s * 0.65, h - mid, s * 0.65), BLOCKS)]
    kids += merlons(mk, -s / 2 + 0.3, s / 2 - 0.3, mid, -s / 2 + 0.3, BLOCKS, gaps=[(-2.2, 2.2)])
    kids.append(mk.cone("Roof", (0, h, s * 0.15), s * 0.8, 5.5, ROOF_SLATE))
    kids.append(mk.block("Door", (0, 1.6, -s / 2 - 0.05), (2.0, 3.2, 0.1), TIMBER_DARK, solid=False))
    heights = [2.9, 5.1, 7.3, mid - 0.02]

    def sill_face(windows):
        # sills to either side in turn, overlapping in the middle so a short shimmy reaches the next
        sills = []
        for k, y in enumerate(heights):
            kind = "climbObjectTop" if k == len(heights) - 1 else "climbObject"
            x = 0 if kind == "climbObjectTop" else (-1.0 if k % 2 else 1.0)
            width = 4.0 if kind == "climbObjectTop" else 2.4
            sills.append(mk.hold(kind, x - width / 2, x + width / 2, y, SILL))
            if kind == "climbObject" and windows is not None:
                windows.append((x, y + 0.65))
        return sills

    windows = []
    kids.append(mk.face("Sills", (0, 0, -s / 2), 0, sill_face(windows)))
    for k, (x, y) in enumerate(windows):
        kids.append(mk.block("Window%d" % k, (x, y, -s / 2 - 0.02), (0.9, 1.2, 0.05), WINDOW, solid=False))
    if f.get("side_sills"):
        # on the side's terrace strip, clear of the upper storey
        kids.append(mk.face("SideSills", (s / 2, 0, 0), -90, sill_face(None)))
    for k, (x, y) in enumerate([(-4.5, 4.5), (4.5, 4.5), (-4.5, 7.5), (4.5, 7.5)]):
        kids.append(mk.block("Slit%d" % k, (x, y, -s / 2 - 0.02), (0.3, 1.2, 0.05), WINDOW, solid=False))
    return kids


def well(mk, rnd, f):
    kids = [mk.column("Ring", (0, 0, 0), 2.2, 0.9, look("Stone", "#a8a298"), sides=10),
            mk.column("Water", (0, 0.1, 0), 1.8, 0.75, look(None, "#1f3440", smooth=0.8), solid=False)]
    for side in (-1, 1):
        kids.append(mk.block("Post%s" % "LR"[side > 0], (side * 1.0, 1.4, 0), (0.2, 2.8, 0.2), props.TIMBER))
    kids.append(mk.block("Axle", (0, 2.5, 0), (2.2, 0.15, 0.15), props.TIMBER, solid=False))
    kids += [dict(k) for k in props.gable_roof(mk, 2.6, 1.4, 2.8, 35, ROOF_RED, overhang=0.2)]
    return kids


def low_wall(mk, rnd, length, height, lk=BLOCKS_DARK, thick=0.6):
    """A freestanding wall along x, centred: at 0.8 m the hero vaults low, at 1.4 m high."""
    return [mk.block("Wall", (0, height / 2, 0), (length, height, thick), lk),
            mk.block("Cap", (0, height + 0.05, 0), (length + 0.1, 0.1, thick + 0.1), SILL, solid=False)]


def dummy(mk, rnd):
    return [mk.column("Post", (0, 0, 0), 0.25, 1.8, props.TIMBER),
            mk.block("Arms", (0, 1.35, 0), (1.2, 0.14, 0.14), props.TIMBER, solid=False),
            mk.ball("Head", (0, 1.9, 0), (0.45, 0.5, 0.45), props.THATCH),
            mk.column("Body", (0, 0.8, 0), 0.55, 0.8, props.THATCH, solid=False)]


def banner(mk, rnd, height, colour):
    return [mk.column("Pole", (0, 0, 0), 0.14, height, props.TIMBER),
            mk.block("Cloth", (0.55, height - 1.0, 0), (1.0, 1.6, 0.04), look("Cloth", colour), solid=False)]


def great_hall(mk, rnd, f):
    """A hall to walk into: thick walls with a doorway in front, two rows of pillars, galleries
    along both long walls (stairs up to the left one) joined by beams to balance across, a
    slate roof, tall windows and braziers."""
    w, d, h = f.get("width", 24), f.get("depth", 16), f.get("height", 9)
    t, door = 1.0, 3.2
    lk = BLOCKS
    side = (w - door) / 2
    kids = [mk.block("Back", (0, h / 2, d / 2 - t / 2), (w, h, t), lk),
            mk.block("Left", (-w / 2 + t / 2, h / 2, 0), (t, h, d), lk),
            mk.block("Right", (w / 2 - t / 2, h / 2, 0), (t, h, d), lk),
            mk.block("FrontL", (-w / 2 + side / 2, h / 2, -d / 2 + t / 2), (side, h, t), lk),
            mk.block("FrontR", (w / 2 - side / 2, h / 2, -d / 2 + t / 2), (side, h, t), lk),
            mk.block("Lintel", (0, h - 2.0, -d / 2 + t / 2), (door, 4.0, t), lk),
            mk.block("Floor", (0, 0.05, 0), (w - 2 * t, 0.1, d - 2 * t), COBBLES)]
    kids += props.gable_roof(mk, w, d, h, 32, ROOF_SLATE, overhang=0.6)
    gal_y, gal_w = 4.5, 2.2
    for s_ in (-1, 1):
        x = s_ * (w / 2 - t - gal_w / 2)
        kids.append(mk.block("Gallery%s" % "LR"[s_ > 0], (x, gal_y - 0.15, 0.5), (gal_w, 0.3, d - 2 * t - 1.0), props.PLANKS_DARK))
        kids.append(mk.block("GalleryRail%s" % "LR"[s_ > 0], (x - s_ * (gal_w / 2 - 0.08), gal_y + 0.5, 0.5),
                             (0.12, 1.0, d - 2 * t - 1.0), props.TIMBER))
    for k in range(3):
        z = -d / 2 + t + 3.0 + k * (d - 2 * t - 5.0) / 2
        a = (-w / 2 + t + gal_w, gal_y, z)
        b = (w / 2 - t - gal_w, gal_y, z)
        kids.append(mk.beam("Beam%d" % k, a, b, props.TIMBER))
    kids.append(mk.group("GalleryStairs", (-w / 2 + t + gal_w / 2, 0, -d / 2 + t + 0.2), 0,
                         stairs(mk, rnd, 7.0, gal_y, gal_w - 0.2, BLOCKS_DARK)))
    n = 4
    for k in range(n):
        z = -d / 2 + t + (d - 2 * t) * (k + 0.5) / n
        for s_ in (-1, 1):
            kids.append(mk.column("Pillar%d%s" % (k, "LR"[s_ > 0]), (s_ * (w / 2 - t - gal_w - 1.2), 0, z), 0.9, h - 0.6, lk,
                                  sides=8))
    for k in range(3):
        x = -w / 2 + w * (k + 1) / 4
        kids.append(mk.block("Window%d" % k, (x, h * 0.6, d / 2 - t - 0.02), (1.0, 3.0, 0.1),
                             look(None, "#9fb8d8", emission="#30405a"), solid=False))
    for k, (x, z) in enumerate([(-3.5, -2), (3.5, -2), (-3.5, 4), (3.5, 4)]):
        kids.append(brazier(mk, "Brazier%d" % k, (x, 0, z)))
    return kids


def brazier(mk, name, pos):
    return mk.obj(name, pos, children=[
        mk.column("Stand", (0, 0, 0), 0.25, 1.1, IRON),
        mk.column("Bowl", (0, 1.05, 0), 0.8, 0.3, IRON, solid=False),
        mk.ball("Coals", (0, 1.3, 0), (0.6, 0.25, 0.6), props.EMBER, shadows=False),
        mk.obj("Flame", (0, 1.7, 0), comps=[dict(props.FIRE_LIGHT, range=9), dict(props.FLICKER)])])


def tomb(mk, rnd, f):
    """The mausoleum: a stone house with a heavy doorway; inside, the sarcophagus on its plinth
    between statues and candles; at the back, steps down into the dark (the step into "Tomb";
    its trigger volume waits at the bottom)."""
    w, d, h = f.get("width", 10), f.get("depth", 16), f.get("height", 5.5)
    t, door = 0.9, 2.2
    pit_d, pit_len = f.get("pit_depth", 3.0), f.get("pit_length", 5.0)
    lk = look("Blocks", "#b8bcc4")
    side = (w - door) / 2
    kids = [mk.block("Back", (0, (h - pit_d) / 2, d / 2 - t / 2), (w, h + pit_d, t), lk),
            mk.block("Left", (-w / 2 + t / 2, (h - pit_d) / 2, 0), (t, h + pit_d, d), lk),
            mk.block("Right", (w / 2 - t / 2, (h - pit_d) / 2, 0), (t, h + pit_d, d), lk),
            mk.block("FrontL", (-w / 2 + side / 2, h / 2, -d / 2 + t / 2), (side, h, t), lk),
            mk.block("FrontR", (w / 2 - side / 2, h / 2, -d / 2 + t / 2), (side, h, t), lk),
            mk.block("Lintel", (0, h - 0.9, -d / 2 + t / 2), (door, 1.8, t), lk),
            mk.block("Roof", (0, h + 0.3, 0), (w + 0.8, 0.6, d + 0.8), BLOCKS_DARK),
            mk.block("Pediment", (0, h + 1.0, -d / 2 - 0.2), (w * 0.7, 0.8, 0.6), BLOCKS_DARK)]
    floor_d = d - 2 * t - pit_len
    kids.append(mk.block("Floor", (0, 0.05, -d / 2 + t + floor_d / 2), (w - 2 * t, 0.1, floor_d), COBBLES))
    # The sarcophagus between two statues, candles at its corners.
    sz = -d / 2 + t + floor_d * 0.5
    stone = look("Stone", "#d8d4cc")
    kids.append(mk.block("Plinth", (0, 0.3, sz), (2.2, 0.6, 3.4), BLOCKS_DARK))
    kids.append(mk.compound("Sarcophagus", [
        part("Box", (0, 1.05, sz), (1.3, 0.9, 2.5), stone),
        part("Box", (0, 1.6, sz), (1.5, 0.2, 2.7), stone),
        part("Box", (0, 1.78, sz), (1.1, 0.18, 2.2), stone),
        part("Sphere", (0, 1.9, sz - 0.85), (0.5, 0.3, 0.45), stone)],
        colliders=[box_collider((0, 1.2, sz), (1.5, 1.2, 2.7))]))
    for s_ in (-1, 1):
        x = s_ * (w / 2 - t - 1.0)
        kids.append(mk.compound("Statue%s" % "LR"[s_ > 0], [
            part("Box", (x, 0.4, sz), (1.0, 0.8, 1.0), BLOCKS_DARK),
            part("Cylinder", (x, 1.9, sz), (0.7, 2.2, 0.7), stone),
            part("Sphere", (x, 3.3, sz), (0.55, 0.65, 0.55), stone)],
            colliders=[box_collider((x, 1.6, sz), (1.0, 3.2, 1.0))]))
    for k, (x, z) in enumerate([(-1.4, -1.9), (1.4, -1.9), (-1.4, 1.9), (1.4, 1.9)]):
        kids.append(mk.obj("Candle%d" % k, (x, 0, sz + z), children=[
            mk.column("Stick", (0, 0, 0), 0.12, 1.2, IRON, solid=False),
            mk.ball("Wax", (0, 1.3, 0), (0.14, 0.28, 0.14), look(None, "#f4ecd8", emission="#ffcc80"), shadows=False)]
            + ([mk.obj("Light", (0, 1.5, 0), comps=[{"type": "Light", "kind": "Point", "color": "#ffc070",
                                                     "intensity": 1.4, "range": 6}, dict(props.FLICKER)])]
               if k % 2 == 0 else [])))
    # Steps down into the dark at the back.
    pz = d / 2 - t - pit_len
    kids.append(mk.group("StepsDown", (0, -pit_d, pz + pit_len - 0.3), 180,
                         stairs(mk, rnd, pit_len - 0.6, pit_d, 2.4, BLOCKS_DARK)))
    kids.append(mk.block("PitFloor", (0, -pit_d - 0.05, pz + pit_len / 2), (w - 2 * t, 0.1, pit_len), COBBLES))
    kids.append(mk.block("PitRim", (0, -pit_d / 2, pz - 0.2), (w - 2 * t, pit_d, 0.4), lk))
    kids.append(mk.block("Darkness", (0, -pit_d + 1.2, d / 2 - t - 0.03), (1.8, 2.4, 0.06), look(None, "#050406"),
                         solid=False))
    kids.append(mk.obj("Level_loading", (0, -pit_d + 1.2, d / 2 - t - 0.6), scale=(1.8, 2.4, 0.8),
                       comps=[{"type": "CollisionBox", "trigger": True}]))
    # The doorway in light: braziers either side of it and a lamp just inside, so whoever
    # stands in it is seen from the forecourt.
    for s_ in (-1, 1):
        kids.append(brazier(mk, "DoorBrazier%s" % "LR"[s_ > 0], (s_ * (door / 2 + 1.3), 0, -d / 2 - 1.4)))
    kids.append(mk.obj("DoorLamp", (0, h - 2.2, -d / 2 + t + 1.2), comps=[
        {"type": "Light", "kind": "Point", "color": "#ffcf8a", "intensity": 2.2, "range": 8}]))
    return kids
