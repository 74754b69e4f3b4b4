"""Assembles a world scene from its description (scripts/content/worlds/<scene>.json).

A description names the ground (size, noise, layer rules), the light and sound, the walking
route, and a list of features, each placed once ("at" and "yaw"): moving a feature moves its
building, its pad or plateau in the ground and the space kept free around it. Props are then
scattered by rule (count, spacing, region, slope) with the world's seed.
"""
import math
import random

from . import castle, farm, props, rocks
from .parts import Maker, look, r3, v3, rotate, yaw_towards
from .terrain import Ground, local_frame, polyline_distance


class World:
    def __init__(self, desc, scene):
        self.desc = desc
        self.scene = scene
        self.mk = Maker(scene)
        self.rnd = random.Random(desc["seed"])
        g = desc["ground"]
        self.ground = Ground(g["size"], g.get("cell", 2.0), desc["seed"])
        self.keep_clear = []     # (x, z, radius): no scattered props here
        self.clear_rects = []    # (x, z, yaw, width, depth): nor here
        self.corridors = []      # (points, half width): paths and rivers kept clear
        self.rivers = []         # (points, half width, level)
        self.static = []         # objects merged into static batches
        self.loose = []          # objects that move (push crates)
        self.tops = []           # objects of their own at the top of the scene (riddles)
        self.waters = []
        self.sounds = []
        self.templates_used = set()

    # --- ground -------------------------------------------------------------------------------

    def shape_ground(self):
        g = self.desc["ground"]
        G = self.ground
        G.rolling(g.get("base", 0.0), g.get("noise", []))
        if "tilt" in g:
            G.tilt(*g["tilt"])
        features = self.desc["features"]
        # Hills and raised ground first, then level pads, then water cut into what is there.
        for f in features:
            if f["kind"] == "mound":
                G.mound(f["at"][0], f["at"][1], f["radius"], f["height"])
        for f in features:
            if f["kind"] in ("cliff", "waterfall"):
                x, z = f["at"]
                f["_base"] = G.height(x, z) + f.get("base_offset", 0.0)
                G.plateau(x, z, f.get("yaw", 0), f["width"], f["height"], f.get("plateau", 30), f.get("side", 12),
                          f.get("back", 40), base=f["_base"])
            elif f["kind"] == "pass":
                x, z = f["at"]
                yaw = f.get("yaw", 0)
                f["_base"] = G.height(x, z)
                for side in (-1, 1):
                    ox, oz = rotate(side * f.get("gap", 5) / 2, 0, yaw)
                    G.plateau(x + ox, z + oz, yaw + side * 90, f["length"], f["height"], f.get("plateau", 25),
                              f.get("side", 8), f.get("back", 30), base=f["_base"])
        for f in features:
            pad = PADS.get(f["kind"])
            if pad:
                x, z = f["at"]
                f["_base"] = pad(G, f)
        for f in features:
            if f["kind"] == "river":
                G.channel(f["points"], f["width"], f["depth"], f["level"], f.get("bank", 4))
                self.rivers.append((f["points"], f["width"] / 2, f["level"]))
                self.corridors.append((f["points"], f["width"] / 2 + 2))
            elif f["kind"] == "waterfall":
                x, z = f["at"]
                r = f["pool"]
                px, pz = rotate(f.get("fall_x", 0), -(r + 0.3), f.get("yaw", 0))
                f["level"] = f["_base"] - 0.35
                G.bowl(x + px, z + pz, r, f.get("depth", 3.5), f["level"], 3)
                self.keep_clear.append((x + px, z + pz, r + 2))
            elif f["kind"] == "gully":
                pts = f["points"]
                level = G.height(*pts[0]) - f["depth"] * 0.2
                G.channel(pts, f["width"], f["depth"], level, f.get("bank", 2))
                self.corridors.append((pts, f["width"] / 2 + 1))
            elif f["kind"] in ("pool", "ice_lake"):
                x, z = f["at"]
                if "level_below" in f:
                    f["level"] = G.height(x, z) - f["level_below"]
                G.bowl(x, z, f["radius"], f["depth"], f["level"], f.get("bank", 3))
                self.keep_clear.append((x, z, f["radius"] + 2))
        for p in self.desc.get("paths", []):
            G.paint_path(p["points"], p.get("width", 3))
            self.corridors.append((p["points"], p.get("width", 3) / 2 + 1))

    # --- placing --------------------------------------------------------------------------------

    def place(self, name, x, z, yaw, kids, y=None, lift=0.0):
        gy = self.ground.height(x, z) if y is None else y
        return self.mk.group(name, (x, gy + lift, z), yaw, kids)

    def build_features(self):
        counts = {}
        for f in self.desc["features"]:
            kind = f["kind"]
            counts[kind] = counts.get(kind, 0) + 1
            name = f.get("name", "%s %d" % (kind.replace("_", " ").title(), counts[kind]))
            BUILDERS[kind](self, f, name)

    def instance(self, kind, x, z, yaw, scale, variant, y=None, sink=0.0):
        self.templates_used.add(kind)
        gy = self.ground.height(x, z) if y is None else y
        return self.mk.obj(kind, (x, gy - sink, z), rot=[0, yaw, 0], scale=(scale, scale, scale),
                           template=props.template_name(kind, variant))

    # --- scatter --------------------------------------------------------------------------------

    def free(self, x, z, clear):
        for (cx, cz, yaw, wd, dp) in self.clear_rects:
            u, v = local_frame(x, z, cx, cz, yaw)
            if abs(u) < wd / 2 + clear and abs(v) < dp / 2 + clear:
                return False
        for (cx, cz, r) in self.keep_clear:
            if (x - cx) ** 2 + (z - cz) ** 2 < (r + clear) ** 2:
                return False
        for (pts, half) in self.corridors:
            if polyline_distance(x, z, pts) < half + clear:
                return False
        return True

    def scatter(self):
        G = self.ground
        placed = []
        for rule_index, rule in enumerate(self.desc.get("scatter", [])):
            rnd = random.Random(self.desc["seed"] * 131 + rule_index)
            kind = rule["template"]
            variants = props.TEMPLATES[kind][1]
            x0, z0, x1, z1 = rule.get("region", [G.x0 + 4, G.z0 + 4, G.x0 + G.sx - 4, G.z0 + G.sz - 4])
            spacing = rule.get("spacing", 4.0)
            clear = rule.get("clear", 2.0)
            lo, hi = rule.get("scale", [0.85, 1.15])
            grid = {}
            cell = spacing
            group = []
            tries = 0
            while len(group) < rule["count"] and tries < rule["count"] * 30:
                tries += 1
                x, z = rnd.uniform(x0, x1), rnd.uniform(z0, z1)
                if rule.get("cluster"):
                    # Denser where a slow noise is high: groves and clearings.
                    if G.noise.at(x / rule["cluster"] + 5.1, z / rule["cluster"] - 2.7) < rnd.uniform(-0.6, 0.4):
                        continue
                if G.slope(x, z) > rule.get("slope_max", 30):
                    continue
                h = G.height(x, z)
                if "above" in rule and h < rule["above"]:
                    continue
                if "below" in rule and h > rule["below"]:
                    continue
                if any(polyline_distance(x, z, pts) < half + 1.5 for (pts, half, _lvl) in self.rivers):
                    continue
                if not self.free(x, z, clear):
                    continue
                gx, gz = int(x // cell), int(z // cell)
                near = False
                for dx in (-1, 0, 1):
                    for dz in (-1, 0, 1):
                        for (px, pz) in grid.get((gx + dx, gz + dz), ()):
                            if (px - x) ** 2 + (pz - z) ** 2 < spacing * spacing:
                                near = True
                if near:
                    continue
                grid.setdefault((gx, gz), []).append((x, z))
                group.append(self.instance(kind, x, z, rnd.uniform(0, 360), rnd.uniform(lo, hi),
                                           rnd.randrange(variants), sink=rule.get("sink", 0.1)))
                if rule.get("solid"):
                    self.keep_clear.append((x, z, rule["solid"]))
            placed.append(self.mk.group(rule.get("name", kind + "s"), children=group))
        return placed


# --- pads: the ground under a feature ------------------------------------------------------------

def pad_rect(G, f):
    x, z = f["at"]
    return G.flatten_rect(x, z, f.get("yaw", 0), f.get("width", 5) + 2, f.get("depth", 4) + 2, f.get("blend", 5))


def pad_disc(G, f):
    x, z = f["at"]
    base = G.flatten(x, z, f["radius"], f.get("blend", 8))
    G.paint_disc(x, z, f["radius"] * 0.8)
    return base


def pad_tomb(G, f):
    """Level ground, and a pit under the back of the tomb for the steps down."""
    x, z = f["at"]
    yaw = f.get("yaw", 0)
    base = G.flatten_rect(x, z, yaw, f.get("width", 10) + 2, f.get("depth", 16) + 2, 5)
    d, t, pit = f.get("depth", 16), 0.9, f.get("pit_length", 5.0)
    px, pz = rotate(0, d / 2 - t - pit / 2, yaw)
    G.flatten_rect(x + px, z + pz, yaw, f.get("width", 10) - 4, pit - 1.5, 0.5, base - f.get("pit_depth", 3.0) - 0.3)
    return base


def pad_cave(G, f):
    x, z = f["at"]
    return G.flatten_rect(x, z, f.get("yaw", 0), f.get("width", 4.5) + 8, f.get("length", 22) + 2, 6)


def pad_field(G, f):
    x, z = f["at"]
    base = G.flatten_rect(x, z, f.get("yaw", 0), f["width"], f["depth"], f.get("blend", 6))
    G.paint_rect(x, z, f.get("yaw", 0), f["width"], f["depth"])
    return base


def pad_disc_plain(G, f):
    x, z = f["at"]
    return G.flatten(x, z, f.get("radius", 6), f.get("blend", 8))


def pad_area(G, f):
    x, z = f["at"]
    return G.flatten_rect(x, z, f.get("yaw", 0), f["width"], f["depth"], f.get("blend", 10), f.get("height"))


PADS = {"great_hall": pad_rect, "tomb": pad_tomb, "cave": pad_cave, "barn": pad_rect, "farmhouse": pad_rect, "windmill": pad_disc_plain, "field": pad_field, "hut": pad_rect, "deck_hut": pad_rect, "camp": pad_disc, "clearing": pad_disc, "hall": pad_rect,
        "terrace_house": pad_rect, "keep": pad_rect, "pad": pad_area}


# --- builders ---------------------------------------------------------------------------------------

def b_hut(w, f, name, kind=props.hut):
    x, z = f["at"]
    rnd = random.Random(hash_name(name, w.desc["seed"]))
    w.static.append(w.place(name, x, z, f.get("yaw", 0), kind(w.mk, rnd, f), y=f["_base"]))
    w.keep_clear.append((x, z, max(f.get("width", 5), f.get("depth", 4)) * 0.75 + 1.5))


def b_deck_hut(w, f, name):
    b_hut(w, f, name, props.deck_hut)


def b_cliff(w, f, name):
    x, z = f["at"]
    rnd = random.Random(hash_name(name, w.desc["seed"]))
    w.static.append(w.place(name, x, z, f.get("yaw", 0), props.cliff(w.mk, rnd, f), y=f["_base"]))
    # The face and a strip in front of it stay clear; the plateau may be wooded.
    fx, fz = rotate(0, -2, f.get("yaw", 0))
    a = rotate(-f["width"] / 2, 0, f.get("yaw", 0))
    b = rotate(f["width"] / 2, 0, f.get("yaw", 0))
    w.corridors.append(([(x + a[0] + fx, z + a[1] + fz), (x + b[0] + fx, z + b[1] + fz)], 3.5))


def b_river(w, f, name):
    level, depth = f["level"], f["depth"]
    kids = []
    pts = f["points"]
    for i, (a, b) in enumerate(zip(pts, pts[1:])):
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        yaw = yaw_towards(a, b)
        kids.append(w.mk.water("Reach%d" % i, ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2), f["width"] + 2, length + f["width"] * 0.6,
                               level, depth + 1.0, yaw, f.get("color")))
    w.waters.append(w.mk.group(name, children=kids))
    if f.get("sound"):
        for i, p in enumerate(pts[1:-1:2]):
            w.sounds.append(w.mk.obj("WaterSound%d" % i, (p[0], level, p[1]), comps=[
                {"type": "AudioSource", "clip": f["sound"], "loop": True, "volume": 0.6, "spatial_blend": 1,
                 "min_distance": 4, "max_distance": 45}]))


def b_pool(w, f, name):
    x, z = f["at"]
    r = f["radius"]
    w.waters.append(w.mk.group(name, children=[
        w.mk.water("Water", (x, z), r * 2, r * 2, f["level"], f["depth"] + 1.0, 0, f.get("color"))]))


def b_bridge(w, f, name):
    (ax, az), (bx, bz) = f["from"], f["to"]
    length = math.hypot(bx - ax, bz - az)
    yaw = yaw_towards((ax, az), (bx, bz))
    ya, yb = w.ground.height(ax, az), w.ground.height(bx, bz)
    deck = max(ya, yb) + f.get("lift", 0.15)
    rnd = random.Random(hash_name(name, w.desc["seed"]))
    # The ground just past each end of the deck, below the deck top.
    ux, uz = (bx - ax) / length, (bz - az) / length
    drops = (deck - w.ground.height(ax - ux * 1.2, az - uz * 1.2), deck - w.ground.height(bx + ux * 1.2, bz + uz * 1.2))
    w.static.append(w.place(name, ax, az, yaw, props.bridge(w.mk, rnd, f, length, yaw, 0.0, drops), y=deck))
    w.corridors.append(([(ax, az), (bx, bz)], f.get("width", 2.4) / 2 + 1))


def b_stones(w, f, name):
    """Stepping stones along from -> to, `gap` apart, standing just out of the river."""
    (ax, az), (bx, bz) = f["from"], f["to"]
    length = math.hypot(bx - ax, bz - az)
    n = max(2, int(length / f.get("gap", 1.9)) + 1)
    rnd = random.Random(hash_name(name, w.desc["seed"]))
    pts = []
    for k in range(n):
        t = k / (n - 1)
        pts.append((ax + (bx - ax) * t + rnd.uniform(-0.25, 0.25), az + (bz - az) * t + rnd.uniform(-0.25, 0.25)))
    top = f["level"] + f.get("above", 0.25)
    kids = props.stepping_stones(w.mk, rnd, pts, w.ground.height, top)
    w.static.append(w.mk.group(name, children=kids))


def b_beam(w, f, name):
    ax, az, ah = f["from"]
    bx, bz, bh = f["to"]
    a = (ax, w.ground.height(ax, az) + ah if f.get("relative", True) else ah, az)
    b = (bx, w.ground.height(bx, bz) + bh if f.get("relative", True) else bh, bz)
    kids = [w.mk.beam("Beam", a, b, f.get("look") and props.__dict__[f["look"]] or props.LOG)]
    if f.get("posts"):
        for i, p in enumerate((a, b)):
            gy = w.ground.height(p[0], p[2])
            if p[1] - gy > 0.5:
                kids.append(w.mk.block("Post%d" % i, (p[0], (p[1] + gy) / 2 - 0.2, p[2]), (0.35, p[1] - gy + 0.4, 0.35),
                                       props.TIMBER))
    w.static.append(w.mk.group(name, children=kids))


def b_landing(w, f, name):
    """A stone landing at the water's edge: its face drops sheer into the water where the hero
    climbs out, its top just above the surface (the wall probes of a swimmer find the face)."""
    x, z = f["at"]
    rnd = random.Random(hash_name(name, w.desc["seed"]))
    top = f["level"] + f.get("above", 0.4)
    w.static.append(w.place(name, x, z, f.get("yaw", 0), props.landing(w.mk, rnd, f), y=top))
    w.keep_clear.append((x, z, f.get("length", 4.5)))


def b_fence(w, f, name):
    pts = f["points"]
    kids = []
    for i, (a, b) in enumerate(zip(pts, pts[1:])):
        ya = w.ground.height(*a)
        kids.append(w.mk.group("Run%d" % i, (a[0], ya, a[1]), 0,
                               props.fence(w.mk, None, (0, 0), (b[0] - a[0], b[1] - a[1]), f.get("height", 1.15))))
    w.static.append(w.mk.group(name, children=kids))


def b_crate(w, f, name):
    x, z = f["at"]
    w.loose.append(w.mk.crate(name, (x, w.ground.height(x, z), z), props.PLANKS, f.get("size", 1.2), f.get("yaw", 0)))
    w.keep_clear.append((x, z, 3))


def b_prop(w, f, name):
    x, z = f["at"]
    w.static.append(w.instance(f["template"], x, z, f.get("yaw", 0), f.get("scale", 1.0), f.get("variant", 0),
                               sink=f.get("sink", 0.1)))
    w.keep_clear.append((x, z, f.get("clear", 3)))


def b_camp(w, f, name):
    """A bandit camp on its pad: a palisade ring with a gateway, tents round a fire, a
    watchtower, crates to vault and one to push."""
    x, z = f["at"]
    base = f["_base"]
    r = f["radius"]
    rnd = random.Random(hash_name(name, w.desc["seed"]))
    mk = w.mk
    kids = []
    sides = 10
    gate = f.get("gate_yaw", 180)
    for k in range(sides):
        a0 = math.radians(k * 360 / sides + gate + 18)
        a1 = math.radians((k + 1) * 360 / sides + gate + 18)
        p0 = (math.sin(a0) * r, math.cos(a0) * r)
        p1 = (math.sin(a1) * r, math.cos(a1) * r)
        if k == sides - 1:
            continue  # the gateway
        kids.append(mk.group("Palisade%d" % k, children=props.palisade(mk, rnd, p0, p1)))
    # A rope-and-ivy section of the palisade to climb over.
    a = math.radians(gate + 180)
    kids.append(mk.face("ClimbSection", (math.sin(a) * (r + 0.3), 0, math.cos(a) * (r + 0.3)), gate,
                        props.ivy(mk, "climbArea", -1.2, 1.2, 0.3, 3.45 - props.IVY_UNDER_LEDGE) +
                        [mk.hold("climbObjectTop", -1.2, 1.2, 3.45, props.LEDGE_WOOD, z=0.0)]))
    kids.append(props.campfire(mk))
    for k in range(3):
        ta = math.radians(gate + 110 + k * 70)
        t = props.tent(mk, "Tent%d" % k, 3.2, 3.8, 2.4, props.CLOTH_TAN if k % 2 else props.CLOTH_RED)
        t["position"] = v3((math.sin(ta) * r * 0.55, 0, math.cos(ta) * r * 0.55))
        t["rotation"] = [0, round(math.degrees(ta) + 90, 2), 0]
        kids.append(t)
    tw = math.radians(gate + 60)
    kids.append(mk.group("Watchtower", (math.sin(tw) * r * 0.6, 0, math.cos(tw) * r * 0.6), gate + 180,
                         props.watchtower(mk, rnd)))
    cs = math.radians(gate - 60)
    kids.append(mk.group("Crates", (math.sin(cs) * r * 0.55, 0, math.cos(cs) * r * 0.55), gate,
                         props.crate_stack(mk, rnd)))
    w.static.append(mk.group(name, (x, base, z), 0, kids))
    pa = math.radians(gate - 25)
    w.loose.append(mk.crate(name + " Crate", (x + math.sin(pa) * r * 0.45, base, z + math.cos(pa) * r * 0.45),
                            props.PLANKS, 1.2, gate))
    w.keep_clear.append((x, z, r + 2))


def b_riddle_gate(w, f, name):
    """The pillar riddle's gateway, and its pillars to push: "pillars" lists [x, z] (world) for
    pillars 1 to 3, or null for one that starts on its socket."""
    x, z = f["at"]
    yaw = f.get("yaw", 0)
    base = f.get("_base", w.ground.height(x, z))
    w.tops.append(farm.riddle_gate(w.mk, dict(f, name=name), base))
    spots = f.get("sockets", [[-2.5, -3], [0, -3], [2.5, -3]])
    for k, p in enumerate(f.get("pillars", [])):
        if p is None:
            sx, sz = rotate(spots[k][0], spots[k][1], yaw)
            p = (x + sx, z + sz)
        w.loose.append(w.mk.crate("%dPillar" % (k + 1), (p[0], w.ground.height(*p), p[1]), castle.BLOCKS_DARK, 1.2))
        w.keep_clear.append((p[0], p[1], 2))
    w.clear_rects.append((x, z, yaw, f.get("length", 12) + 2, 10))


def b_clearing(w, f, name):
    w.keep_clear.append((f["at"][0], f["at"][1], f["radius"]))


def placed(make, clear=None, rect=False):
    """A handler for a feature made in its own frame by `make(mk, rnd, f)` and set on the ground
    at "at" turned by "yaw" (on its pad when it has one). Scattered props keep `clear` metres
    away (or out of its width x depth with `rect`)."""
    def handler(w, f, name):
        x, z = f["at"]
        rnd = random.Random(hash_name(name, w.desc["seed"]))
        y = f.get("_base", w.ground.height(x, z))
        w.static.append(w.place(name, x, z, f.get("yaw", 0), make(w.mk, rnd, f), y=y + f.get("lift", 0.0)))
        if rect:
            w.clear_rects.append((x, z, f.get("yaw", 0), f["width"], f["depth"]))
            return
        r = f.get("clear", clear if clear is not None else max(f.get("width", 4), f.get("depth", 4), f.get("size", 4)) * 0.75 + 1.5)
        w.keep_clear.append((x, z, r))
    return handler


def b_curtain(w, f, name):
    """Walls along "points" (counter-clockwise seen from above, so the outer face looks out),
    a tower at each corner, an optional gatehouse in one segment and ivy to climb."""
    pts = f["points"]
    closed = f.get("closed", True)
    height, thick, tower = f.get("height", 7), f.get("thick", 3), f.get("tower", 5.5)
    base = f.get("base", w.ground.height(*pts[0]))
    rnd = random.Random(hash_name(name, w.desc["seed"]))
    mk = w.mk
    segs = list(zip(pts, pts[1:] + ([pts[0]] if closed else [])))
    gate = f.get("gate")          # [segment, distance along it, width]
    climbs = f.get("climb", [])   # [segment, x0, x1]
    kids = []
    for i, (a, b) in enumerate(segs):
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        yaw = math.degrees(math.atan2(-(b[1] - a[1]), b[0] - a[0]))
        pieces = [(0.0, length)]
        if gate and gate[0] == i:
            g0, g1 = gate[1] - gate[2] / 2 - tower, gate[1] + gate[2] / 2 + tower
            pieces = [(0.0, g0), (g1, length)]
            gx, gz = rotate(gate[1], 0, yaw)
            kids.append(mk.group("Gatehouse", (a[0] + gx, base, a[1] + gz), yaw,
                                 castle.gatehouse(mk, rnd, gate[2], height, tower, thick)))
        for k, (s0, s1) in enumerate(pieces):
            if s1 - s0 < 0.5:
                continue
            climb = None
            for (ci, cx0, cx1) in climbs:
                if ci == i and s0 + 1 < cx0 and cx1 < s1 - 1:
                    climb = (cx0 - s0, cx1 - s0)
            ox, oz = rotate(s0, 0, yaw)
            kids.append(mk.group("Wall%d%s" % (i, "ab"[k] if len(pieces) > 1 else ""), (a[0] + ox, base, a[1] + oz), yaw,
                                 castle.curtain(mk, rnd, s1 - s0, height, thick, climb=climb)))
        if f.get("towers", True) and (closed or i > 0):
            kids.append(mk.group("Tower%d" % i, (a[0], base, a[1]), yaw,
                                 castle.square_tower(mk, rnd, tower, height + 2.5, gaps=[(-1.2, 1.2)],
                                                     ledges=f.get("tower_ledges", []))))
    w.static.append(mk.group(name, children=kids))
    for (a, b) in segs:
        w.corridors.append(([a, b], thick / 2 + 2.5))


def b_pad(w, f, name):
    """Level ground kept free of scattered props (a courtyard, a field)."""
    if f.get("keep_clear", True):
        w.clear_rects.append((f["at"][0], f["at"][1], f.get("yaw", 0), f["width"], f["depth"]))


def b_windmill(w, f, name):
    placed(farm.windmill, 6)(w, f, name)
    x, z = f["at"]
    yaw = f.get("yaw", 0)
    hx, hz = rotate(0, -3.65, yaw)
    y = f.get("_base", w.ground.height(x, z)) + f.get("height", 11) - 1.4
    w.loose.append(farm.sails(w.mk, name + " Sails", (x + hx, y, z + hz), yaw))


def b_waterfall(w, f, name):
    """A cliff with water falling from its top into a pool at its foot."""
    x, z = f["at"]
    yaw = f.get("yaw", 0)
    rnd = random.Random(hash_name(name, w.desc["seed"]))
    mk = w.mk
    kids = props.cliff(mk, rnd, f)
    fx = f.get("fall_x", 0)
    kids.append(mk.group("Waterfall", (fx, 0, 0), 0, rocks.waterfall_sheet(mk, f.get("fall_width", 3), f["height"])))
    w.static.append(w.place(name, x, z, yaw, kids, y=f["_base"]))
    r = f["pool"]
    px, pz = rotate(fx, -(r + 0.3), yaw)
    w.waters.append(mk.group(name + " Pool", children=[
        mk.water("Water", (x + px, z + pz), r * 2, r * 2, f["level"], f.get("depth", 3.5) + 1.0, yaw)]))
    tx, tz = rotate(fx, 3.0, yaw)
    top = f["_base"] + f["height"] - 0.08
    w.waters.append(mk.group(name + " Stream", (x + tx, top, z + tz), yaw, [
        mk.obj("WaterSurface", layer=4, comps=[{"type": "WaterSurface", "size": [r3(f.get("fall_width", 3) + 0.6), 6.0]}])]))
    sx, sz = rotate(fx, -1.5, yaw)
    w.sounds.append(mk.obj(name + " Sound", (x + sx, f["_base"] + 1.5, z + sz), comps=[
        {"type": "AudioSource", "clip": f.get("sound", "ambient_water"), "loop": True, "volume": 0.9,
         "spatial_blend": 1, "min_distance": 5, "max_distance": 60}]))
    fx0, fz0 = rotate(0, -2, yaw)
    a = rotate(-f["width"] / 2, 0, yaw)
    b = rotate(f["width"] / 2, 0, yaw)
    w.corridors.append(([(x + a[0] + fx0, z + a[1] + fz0), (x + b[0] + fx0, z + b[1] + fz0)], 3.5))


def b_ice_lake(w, f, name):
    """A pond frozen over but for an open hole: ice slabs to walk on just above the water."""
    x, z = f["at"]
    r = f["radius"]
    level = f["level"]
    ice = look("Ice", "#e8f2fa", 1.0, smooth=0.75)
    mk = w.mk
    w.waters.append(mk.group(name, children=[
        mk.water("Water", (x, z), r * 2 + 2, r * 2 + 2, level, f["depth"] + 1.0, 0, [0.12, 0.22, 0.3, 0.85])]))
    rnd = random.Random(hash_name(name, w.desc["seed"]))
    hx, hz, hr = f.get("hole", [0, 0, 3])
    slabs = []
    k = 0
    step = 3.0
    gx = -r
    while gx < r:
        gz = -r
        while gz < r:
            cx, cz = gx + step / 2, gz + step / 2
            if math.hypot(cx, cz) < r - 0.5 and math.hypot(cx - hx, cz - hz) > hr:
                s = step + rnd.uniform(-0.15, 0.05)
                slabs.append(mk.block("Ice%d" % k, (x + cx, level + 0.1, z + cz), (s, 0.35, s), ice,
                                      rot=[0, rnd.uniform(-4, 4), 0]))
                k += 1
            gz += step
        gx += step
    w.static.append(mk.group(name + " Ice", children=slabs))


def b_pass(w, f, name):
    x, z = f["at"]
    rnd = random.Random(hash_name(name, w.desc["seed"]))
    w.static.append(w.place(name, x, z, f.get("yaw", 0), rocks.pass_walls(w.mk, rnd, f), y=f["_base"]))
    a = rotate(0, -f["length"] / 2, f.get("yaw", 0))
    b = rotate(0, f["length"] / 2, f.get("yaw", 0))
    w.corridors.append(([(x + a[0], z + a[1]), (x + b[0], z + b[1])], f.get("gap", 5) / 2 + 1))


BUILDERS = {
    "hut": b_hut, "deck_hut": b_deck_hut, "cliff": b_cliff, "river": b_river, "pool": b_pool, "bridge": b_bridge,
    "stones": b_stones, "landing": b_landing, "beam": b_beam, "fence": b_fence, "crate": b_crate, "prop": b_prop, "camp": b_camp,
    "clearing": b_clearing, "curtain": b_curtain, "pad": b_pad, "mound": lambda w, f, name: None,
    "tower": placed(lambda mk, rnd, f: castle.square_tower(mk, rnd, f.get("size", 5), f.get("height", 9),
                                                          ledges=f.get("ledges", []), gaps=[(-1.2, 1.2)])),
    "stairs": placed(lambda mk, rnd, f: castle.stairs(mk, rnd, f["length"], f["height"], f.get("width", 2.2)), 0),
    "hall": placed(castle.hall),
    "terrace_house": placed(castle.terrace_house),
    "keep": placed(castle.keep),
    "well": placed(castle.well, 3),
    "low_wall": placed(lambda mk, rnd, f: castle.low_wall(mk, rnd, f["length"], f.get("height", 0.8),
                                                          props.LOOKS.get(f.get("look"), castle.BLOCKS_DARK)), 2),
    "dummy": placed(lambda mk, rnd, f: castle.dummy(mk, rnd), 1.5),
    "banner": placed(lambda mk, rnd, f: castle.banner(mk, rnd, f.get("height", 6), f.get("colour", "#a03030")), 1),
    "waterfall": b_waterfall, "pass": b_pass, "gully": lambda w, f, name: None,
    "cave": placed(rocks.cave, 10),
    "spire": placed(rocks.spire, 4),
    "great_hall": placed(castle.great_hall),
    "tomb": placed(castle.tomb),
    "ice_lake": b_ice_lake,
    "field": placed(farm.field, rect=True),
    "barn": placed(farm.barn),
    "farmhouse": placed(castle.hall),
    "hay_stack": placed(farm.hay_stack, 2.5),
    "windmill": b_windmill,
    "jetty": placed(farm.jetty, 2),
    "rail_walk": placed(farm.rail_walk, 2),
    "cart": placed(farm.cart, 2.5),
    "loft": placed(farm.loft, 3),
    "riddle_gate": b_riddle_gate,
    "bale_step": placed(farm.bale_step, 1.5),
    "paving": placed(lambda mk, rnd, f: [mk.block("Paving", (0, -0.08, 0), (f["width"], 0.2, f["depth"]), castle.COBBLES)], 0),
}


def hash_name(name, seed):
    h = seed * 1000003
    for ch in name:
        h = (h * 31 + ord(ch)) & 0x7fffffff
    return h
