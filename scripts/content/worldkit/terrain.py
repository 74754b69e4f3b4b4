"""The ground of a world: a grid of heights shaped by noise and by the world's features
(pads under buildings, river channels, ponds, plateaus behind cliffs) and a painted dirt mask,
written as the scene's Terrain (picture) and CollisionHeightfield (physics) from the same numbers."""
import math

from .noise import Noise
from .parts import r3


def smoothstep(a, b, x):
    if b == a:
        return 1.0 if x >= b else 0.0
    t = min(1.0, max(0.0, (x - a) / (b - a)))
    return t * t * (3 - 2 * t)


def segment_distance(px, pz, a, b):
    """Distance from (px, pz) to the segment a-b, and the position along it (0..1)."""
    ax, az = a
    bx, bz = b
    dx, dz = bx - ax, bz - az
    ll = dx * dx + dz * dz
    t = 0.0 if ll == 0 else max(0.0, min(1.0, ((px - ax) * dx + (pz - az) * dz) / ll))
    cx, cz = ax + dx * t, az + dz * t
    return math.hypot(px - cx, pz - cz), t


def polyline_distance(px, pz, points):
    best = 1e9
    for a, b in zip(points, points[1:]):
        d, _ = segment_distance(px, pz, a, b)
        best = min(best, d)
    return best


def local_frame(px, pz, cx, cz, yaw):
    """(px, pz) in a frame at (cx, cz) turned by yaw: u across (+x), v ahead (+z)."""
    a = math.radians(yaw)
    c, s = math.cos(a), math.sin(a)
    dx, dz = px - cx, pz - cz
    return dx * c - dz * s, dx * s + dz * c


class Ground:
    def __init__(self, size, cell, seed):
        self.sx, self.sz = size
        self.cell = cell
        self.nx = int(round(self.sx / cell)) + 1
        self.nz = int(round(self.sz / cell)) + 1
        self.x0, self.z0 = -self.sx / 2, -self.sz / 2
        self.h = [[0.0] * self.nx for _ in range(self.nz)]
        self.dirt = [[0.0] * self.nx for _ in range(self.nz)]
        self.noise = Noise(seed)

    def xz(self, i, j):
        return self.x0 + i * self.cell, self.z0 + j * self.cell

    def samples(self):
        for j in range(self.nz):
            for i in range(self.nx):
                yield i, j, self.x0 + i * self.cell, self.z0 + j * self.cell

    def samples_near(self, cx, cz, reach):
        """Samples within `reach` of (cx, cz) along both axes."""
        i0 = max(0, int((cx - reach - self.x0) / self.cell))
        i1 = min(self.nx - 1, int((cx + reach - self.x0) / self.cell) + 1)
        j0 = max(0, int((cz - reach - self.z0) / self.cell))
        j1 = min(self.nz - 1, int((cz + reach - self.z0) / self.cell) + 1)
        for j in range(j0, j1 + 1):
            for i in range(i0, i1 + 1):
                yield i, j, self.x0 + i * self.cell, self.z0 + j * self.cell

    def height(self, x, z):
        fx = min(max((x - self.x0) / self.cell, 0.0), self.nx - 1.0)
        fz = min(max((z - self.z0) / self.cell, 0.0), self.nz - 1.0)
        i0, j0 = min(int(fx), self.nx - 2), min(int(fz), self.nz - 2)
        tx, tz = fx - i0, fz - j0
        h = self.h
        a = h[j0][i0] + (h[j0][i0 + 1] - h[j0][i0]) * tx
        b = h[j0 + 1][i0] + (h[j0 + 1][i0 + 1] - h[j0 + 1][i0]) * tx
        return a + (b - a) * tz

    def slope(self, x, z):
        """Steepness in degrees around (x, z)."""
        e = self.cell
        gx = (self.height(x + e, z) - self.height(x - e, z)) / (2 * e)
        gz = (self.height(x, z + e) - self.height(x, z - e)) / (2 * e)
        return math.degrees(math.atan(math.hypot(gx, gz)))

    # --- shaping ------------------------------------------------------------------------------

    def rolling(self, base, layers):
        """Base height plus noise layers [amplitude, feature size in metres]."""
        for i, j, x, z in self.samples():
            h = base
            for k, (amp, scale) in enumerate(layers):
                h += amp * self.noise.fbm(x / scale + 31.7 * k, z / scale - 11.3 * k, 3)
            self.h[j][i] = h

    def tilt(self, dx, dz):
        """A general slope: metres of rise per metre along x and z."""
        for i, j, x, z in self.samples():
            self.h[j][i] += x * dx + z * dz

    def flatten(self, cx, cz, radius, blend=6.0, height=None):
        """A level pad (buildings, camps); returns its height."""
        target = self.height(cx, cz) if height is None else height
        for i, j, x, z in self.samples_near(cx, cz, radius + blend):
            d = math.hypot(x - cx, z - cz)
            if d < radius + blend:
                w = 1.0 - smoothstep(radius, radius + blend, d)
                self.h[j][i] += (target - self.h[j][i]) * w
        return target

    def flatten_rect(self, cx, cz, yaw, width, depth, blend=5.0, height=None):
        target = self.height(cx, cz) if height is None else height
        for i, j, x, z in self.samples_near(cx, cz, math.hypot(width, depth) / 2 + blend):
            u, v = local_frame(x, z, cx, cz, yaw)
            du, dv = max(0.0, abs(u) - width / 2), max(0.0, abs(v) - depth / 2)
            d = math.hypot(du, dv)
            if d < blend:
                w = 1.0 - smoothstep(0.0, blend, d)
                self.h[j][i] += (target - self.h[j][i]) * w
        return target

    def channel(self, points, width, depth, level, bank=4.0):
        """A river bed along `points`: `depth` below `level` in the middle, banks rising to the
        ground over `bank` metres, and never above the ground it cuts into."""
        half = width / 2
        for i, j, x, z in self.samples():
            d = polyline_distance(x, z, points)
            if d < half + bank:
                if d < half:
                    t = d / half
                    bed = level - depth * (1 - t * t) - 0.25
                else:
                    edge = max(self.h[j][i], level + 0.6)
                    bed = level - 0.25 + (edge - level + 0.25) * smoothstep(half, half + bank, d)
                self.h[j][i] = min(self.h[j][i], bed)

    def bowl(self, cx, cz, radius, depth, level, bank=4.0):
        self.channel([(cx, cz), (cx + 0.01, cz)], radius * 2, depth, level, bank)

    def plateau(self, cx, cz, yaw, width, height, depth=30.0, side=16.0, back=40.0, base=None):
        """Raised ground behind a cliff face. The face runs along u at v = 0, the plateau lies at
        v > 0, `height` above `base` (the ground at (cx, cz)), falling away gently to the sides
        and back. Samples closer to the face than one cell diagonal stay low, so the ground's
        step lies wholly behind the face, inside the rock that the cliff puts there."""
        top = (self.height(cx, cz) if base is None else base) + height
        for i, j, x, z in self.samples_near(cx, cz, max(width / 2 + side, depth + back)):
            u, v = local_frame(x, z, cx, cz, yaw)
            if v < self.cell * 1.45:
                continue
            fu = 1.0 - smoothstep(width / 2, width / 2 + side, abs(u))
            fv = 1.0 - smoothstep(depth, depth + back, v)
            rise = top * fu * fv + self.h[j][i] * (1 - fu * fv)
            self.h[j][i] = max(self.h[j][i], rise)
        return top

    def mound(self, cx, cz, radius, height):
        """A round hill `height` high at its middle, falling away to nothing at `radius`."""
        for i, j, x, z in self.samples_near(cx, cz, radius):
            d = math.hypot(x - cx, z - cz)
            if d < radius:
                t = 1.0 - d / radius
                self.h[j][i] += height * t * t * (3 - 2 * t)

    def paint_path(self, points, width=3.0):
        half = width / 2
        for i, j, x, z in self.samples():
            d = polyline_distance(x, z, points)
            if d < half + 2:
                n = 0.5 * self.noise.at(x * 0.35 + 7.0, z * 0.35 - 3.0)
                w = 1.0 - smoothstep(half * 0.5, half + 0.6, d + n)
                self.dirt[j][i] = max(self.dirt[j][i], w)

    def paint_rect(self, cx, cz, yaw, width, depth, edge=1.0):
        for i, j, x, z in self.samples_near(cx, cz, math.hypot(width, depth) / 2 + edge):
            u, v = local_frame(x, z, cx, cz, yaw)
            d = max(abs(u) - width / 2, abs(v) - depth / 2)
            if d < edge:
                self.dirt[j][i] = max(self.dirt[j][i], 1.0 - smoothstep(-edge, edge, d))

    def paint_disc(self, cx, cz, radius):
        for i, j, x, z in self.samples_near(cx, cz, radius + 2):
            d = math.hypot(x - cx, z - cz)
            if d < radius + 2:
                n = 0.8 * self.noise.at(x * 0.3 - 5.0, z * 0.3 + 2.0)
                self.dirt[j][i] = max(self.dirt[j][i], 1.0 - smoothstep(radius * 0.6, radius + 1.5, d + n))

    # --- output -------------------------------------------------------------------------------

    def components(self, look):
        """The Terrain and CollisionHeightfield of the ground object, and that object's position."""
        lo = min(min(row) for row in self.h) - 1.0
        hi = max(max(row) for row in self.h) + 1.0
        span = hi - lo
        heights = [round((self.h[j][i] - lo) / span, 4) for j in range(self.nz) for i in range(self.nx)]
        dirt = [round(self.dirt[j][i], 2) for j in range(self.nz) for i in range(self.nx)]
        size = [r3(self.sx), r3(span), r3(self.sz)]
        terrain = {"type": "Terrain", "columns": self.nx, "rows": self.nz, "size": size, "heights": heights}
        if any(dirt):
            terrain["dirt"] = dirt
        terrain.update(look)
        physics = {"type": "CollisionHeightfield", "columns": self.nx, "rows": self.nz, "size": size,
                   "heights": heights}
        return (self.x0, lo, self.z0), [terrain, physics]
