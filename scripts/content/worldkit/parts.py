"""Scene objects made of primitives: looks (colour + surface pattern at its natural size),
solid blocks and columns, climbing holds, balance beams, push crates and water volumes.

Every function returns plain scene-object dicts; positions are in the parent's space.
Conventions the hero's moves rely on:
  - climbing holds are on layer 9 and named after their kind ("climbObject", "climbObjectTop",
    "climbObjectOh", "climbObjectTopOh", "climbArea", "climbWall"); a hold is a unit box scaled
    to its size, its right (x) axis along the ledge and its forward (z) axis into the wall;
    the wall behind it is on another layer;
  - balance beams are on layer 23; push crates are tagged "Push" on layer 13 with a trigger
    around them; water is a trigger named "WaterTrigger" on layer 4 whose top is the surface.
"""
import json
import math

# Metres one tile of each pattern covers (engine/render/procedural_texture.h).
TILE = {"Ground": 4, "Dirt": 4, "Plaster": 4, "Snow": 4, "Ice": 4, "Rock": 8, "Stone": 2, "Blocks": 2,
        "Bricks": 1.2, "Cobbles": 2, "RoofTiles": 2, "Planks": 2, "Wood": 1, "Bark": 1, "Leaves": 2,
        "Straw": 2, "Cloth": 1, "Water": 4}

# Draw distances come in two classes, so that small things share batches: grass and ferns
# are drawn near the camera only, bushes and small props a little farther.
NEAR = 45
MID = 110

CLIMB_LAYER = 9
BEAM_LAYER = 23
PUSH_LAYER = 13
WATER_LAYER = 4
HOLD_KINDS = ("climbObject", "climbObjectTop", "climbObjectOh", "climbObjectTopOh", "climbArea", "climbWall")


def dumps(value, indent=1, level=0):
    """JSON with one key per line but lists of plain numbers (positions, heights) on one line."""
    pad = " " * (indent * (level + 1))
    end = " " * (indent * level)
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = ["%s%s: %s" % (pad, json.dumps(k), dumps(v, indent, level + 1)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + end + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        if all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in value):
            return "[" + ", ".join(json.dumps(v) for v in value) + "]"
        items = [pad + dumps(v, indent, level + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + end + "]"
    return json.dumps(value)


def r3(x):
    v = round(float(x), 3)
    return 0.0 if v == 0 else v


def v3(p):
    return [r3(p[0]), r3(p[1]), r3(p[2])]


def look(family, color, size=1.0, smooth=None, emission=None):
    """A surface: `family` pattern (or None) tinted `color`, drawn `size` times its natural tile."""
    m = {"color": color}
    if family:
        m["texture"] = family
        m["texture_scale"] = r3(1.0 / (TILE[family] * size))
    if smooth is not None:
        m["smoothness"] = smooth
    if emission:
        m["emission"] = emission
    return m


def model(shape, lk, size=None, shadows=None, draw=None):
    m = {"type": "Model", "shape": shape}
    if size is not None:
        m["size"] = v3(size)
    m.update(lk)
    if shadows is False:
        m["cast_shadows"] = False
    if draw:
        m["draw_distance"] = draw
    return m


def part(shape, pos, size, lk, rot=None):
    """One primitive of a compound model: shape centred at `pos` in the model's space."""
    p = {"shape": shape, "position": v3(pos), "size": v3(size)}
    if rot is not None and any(abs(a) > 1e-6 for a in rot):
        p["rotation"] = [round(a, 2) for a in rot]
    for k in ("color", "texture", "texture_scale", "smoothness"):
        if k in lk:
            p[k] = lk[k]
    return p


def box_collider(centre, size):
    return {"type": "CollisionBox", "center": v3(centre), "size": v3(size)}


class Maker:
    """Makes objects with scene-local ids (the ids only matter for references)."""

    def __init__(self, scene):
        self.scene = scene

    def obj(self, name, pos=(0, 0, 0), rot=None, scale=None, comps=None, children=None, tag=None, layer=None,
            active=None, template=None, ident=False):
        o = {"name": name}
        if ident:
            o["id"] = self.scene.ids.take()
        if template:
            o["template"] = template
        if tag:
            o["tag"] = tag
        if layer is not None:
            o["layer"] = layer
        if active is not None:
            o["active"] = active
        o["position"] = v3(pos)
        if rot is not None and any(abs(a) > 1e-6 for a in rot):
            o["rotation"] = [round(a, 2) for a in rot]
        if scale is not None:
            o["scale"] = v3(scale)
        if comps:
            o["components"] = comps
        if children:
            o["children"] = children
        return o

    def group(self, name, pos=(0, 0, 0), yaw=0.0, children=None, **kw):
        return self.obj(name, pos, rot=[0, yaw, 0] if yaw else None, children=children or [], **kw)

    def compound(self, name, parts, pos=(0, 0, 0), colliders=(), rot=None, shadows=True, draw=None, layer=None,
                 tag=None):
        """One object drawing several primitives (one model, one batch entry) with `colliders`."""
        m = {"type": "Model", "shape": "Compound", "parts": parts}
        if shadows is False:
            m["cast_shadows"] = False
        if draw:
            m["draw_distance"] = draw
        return self.obj(name, pos, rot=rot, comps=[m] + list(colliders), layer=layer, tag=tag)

    # --- solids ---------------------------------------------------------------------------

    def block(self, name, pos, size, lk, rot=None, solid=True, layer=None, shadows=True, draw=None, tag=None):
        """A box of `size` (the object's scale, so colliders and holds keep unit sizes)."""
        comps = [model("Box", lk, shadows=shadows, draw=draw)]
        if solid:
            comps.append({"type": "CollisionBox"})
        return self.obj(name, pos, rot=rot, scale=size, comps=comps, layer=layer, tag=tag)

    def collider(self, name, pos, size, rot=None, layer=None):
        """An invisible solid box (fences and hedges whose look has gaps the wall probes would miss)."""
        return self.obj(name, pos, rot=rot, scale=size, comps=[{"type": "CollisionBox"}], layer=layer)

    def column(self, name, pos, diameter, height, lk, solid=True, sides=0, shadows=True, draw=None, rot=None,
               layer=None):
        """An upright cylinder standing on `pos`. `sides` > 0 gives it a flat-topped prism collider
        (towers one walks on), otherwise a capsule (posts and trunks)."""
        comps = [model("Cylinder", lk, size=(diameter, height, diameter), shadows=shadows, draw=draw)]
        if solid:
            if sides:
                comps.append(prism_mesh(diameter / 2, height, sides))
            else:
                comps.append({"type": "CollisionCapsule", "radius": r3(diameter / 2), "height": r3(max(height, diameter)),
                              "center": [0, r3(height / 2), 0]})
        for c in comps[:1]:
            c["center"] = [0, r3(height / 2), 0]
        return self.obj(name, pos, rot=rot, comps=comps, layer=layer)

    def cone(self, name, pos, diameter, height, lk, shadows=True, draw=None, rot=None):
        m = model("Cone", lk, size=(diameter, height, diameter), shadows=shadows, draw=draw)
        m["center"] = [0, r3(height / 2), 0]
        return self.obj(name, pos, rot=rot, comps=[m])

    def ball(self, name, pos, size, lk, solid=False, shadows=True, draw=None, rot=None):
        comps = [model("Sphere", lk, size=size, shadows=shadows, draw=draw)]
        if solid:
            comps.append({"type": "CollisionSphere", "radius": r3(min(size) / 2)})
        return self.obj(name, pos, rot=rot, comps=comps)

    # --- the hero's moves -----------------------------------------------------------------

    def hold(self, kind, x0, x1, y, lk, z=-0.09, thick=0.18):
        """A ledge from x0 to x1 at height y in a face frame whose wall lies at z >= 0. Only its
        length is in its scale: the climb measures heights and the gap to the wall in the hold's
        own frame, so those stay in metres (the box's thickness is in its collider and look)."""
        assert kind in HOLD_KINDS, kind
        size = [1, thick, thick]
        return self.obj(kind, ((x0 + x1) / 2, y, z), scale=(abs(x1 - x0), 1, 1),
                        comps=[{"type": "CollisionBox", "size": size}], layer=CLIMB_LAYER,
                        children=[self.obj("Look", scale=size, comps=[model("Box", lk, shadows=False)])])

    def climb_panel(self, kind, x0, x1, y0, y1, lk, z=-0.05):
        """A climbable area ("climbArea") or wall ("climbWall") over a face, drawn as ivy or a
        lattice. Its frame sits on its top edge, scaled by its width only: the wall climb ends
        hanging on that edge, measured in metres below it."""
        assert kind in ("climbArea", "climbWall"), kind
        h = abs(y1 - y0)
        return self.obj(kind, ((x0 + x1) / 2, max(y0, y1), z), scale=(abs(x1 - x0), 1, 1),
                        comps=[{"type": "CollisionBox", "size": [1, h, 0.1], "center": [0, -h / 2, 0]}],
                        layer=CLIMB_LAYER,
                        children=[self.obj("Look", (0, -h / 2, 0), scale=(1, h, 0.1),
                                           comps=[model("Box", lk, shadows=False)])])

    def face(self, name, pos, yaw, children):
        """A frame for holds: its -z side looks out of the wall, +z goes into it."""
        return self.group(name, pos, yaw, children)

    def beam(self, name, a, b, lk, width=0.35, thick=0.3):
        """A balance beam whose top runs from `a` to `b`."""
        dx, dy, dz = b[0] - a[0], b[1] - a[1], b[2] - a[2]
        horiz = math.hypot(dx, dz)
        length = math.sqrt(dx * dx + dy * dy + dz * dz)
        yaw = math.degrees(math.atan2(dx, dz))
        pitch = -math.degrees(math.atan2(dy, horiz))
        mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2 - thick / 2, (a[2] + b[2]) / 2)
        return self.block(name, mid, (width, thick, length), lk, rot=[pitch, yaw, 0], layer=BEAM_LAYER)

    def crate(self, name, pos, lk, size=1.2, yaw=0):
        """A crate the hero can push: kinematic, tagged "Push", with the push volume around it."""
        inner = 1.9 / 1.2
        return self.obj(name, (pos[0], pos[1] + size / 2, pos[2]), rot=[0, yaw, 0], scale=(size, size, size), tag="Push",
                        layer=PUSH_LAYER, comps=[
                            model("Box", lk),
                            {"type": "CollisionBox"},
                            {"type": "CollisionBox", "trigger": True, "size": [r3(inner), r3(1.0 / 1.2), r3(inner)]},
                            {"type": "RigidBody", "mass": 20, "kinematic_mode": True}])

    def water(self, name, centre, width, length, level, depth, yaw=0, color=None):
        """A body of water: the swim trigger (its top is the surface) and the drawn surface."""
        x, z = centre
        surface = {"type": "WaterSurface", "size": [r3(width), r3(length)]}
        if color:
            surface["color"] = color
        return self.group(name, (x, 0, z), yaw, [
            self.obj("WaterTrigger", (0, level - depth / 2, 0), scale=(width, depth, length), layer=WATER_LAYER,
                     comps=[{"type": "CollisionBox", "trigger": True}]),
            self.obj("WaterSurface", (0, level, 0), layer=WATER_LAYER, comps=[surface]),
        ])


def prism_mesh(radius, height, sides):
    """A closed upright prism collider around the origin (bottom at 0)."""
    verts, tris = [], []
    for k in range(sides):
        a = 2 * math.pi * k / sides
        verts.append([r3(radius * math.cos(a)), 0.0, r3(radius * math.sin(a))])
        verts.append([r3(radius * math.cos(a)), r3(height), r3(radius * math.sin(a))])
    for k in range(sides):
        i0, i1 = 2 * k, 2 * ((k + 1) % sides)
        tris += [i0, i1, i0 + 1, i1, i1 + 1, i0 + 1]
    for k in range(1, sides - 1):
        tris += [0, 2 * k, 2 * (k + 1)]
        tris += [1, 2 * (k + 1) + 1, 2 * k + 1]
    return {"type": "CollisionMesh", "vertices": verts, "triangles": tris}


def rotate(x, z, yaw):
    """(x, z) turned by `yaw` degrees about the vertical (as the scene's yaw turns +z towards +x)."""
    a = math.radians(yaw)
    c, s = math.cos(a), math.sin(a)
    return x * c + z * s, -x * s + z * c


def yaw_towards(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
