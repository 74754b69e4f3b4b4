"""Seeded gradient noise, deterministic on every machine (no transcendental functions)."""
import random

_GRADIENTS = [(1, 0), (-1, 0), (0, 1), (0, -1), (0.7071, 0.7071), (-0.7071, 0.7071),
              (0.7071, -0.7071), (-0.7071, -0.7071)]


class Noise:
    def __init__(self, seed):
        rnd = random.Random(seed)
        p = list(range(256))
        rnd.shuffle(p)
        self.p = p + p

    def _grad(self, ix, iy, x, y):
        g = _GRADIENTS[self.p[self.p[ix & 255] + (iy & 255)] & 7]
        return g[0] * x + g[1] * y

    def at(self, x, y):
        """Gradient noise in about [-1, 1]."""
        ix, iy = int(x // 1), int(y // 1)
        fx, fy = x - ix, y - iy
        u = fx * fx * fx * (fx * (fx * 6 - 15) + 10)
        v = fy * fy * fy * (fy * (fy * 6 - 15) + 10)
        a = self._grad(ix, iy, fx, fy)
        b = self._grad(ix + 1, iy, fx - 1, fy)
        c = self._grad(ix, iy + 1, fx, fy - 1)
        d = self._grad(ix + 1, iy + 1, fx - 1, fy - 1)
        top = a + (b - a) * u
        bottom = c + (d - c) * u
        return (top + (bottom - top) * v) * 1.41

    def fbm(self, x, y, octaves=4, gain=0.5):
        """Layered noise in about [-1, 1]."""
        total, amp, norm, f = 0.0, 1.0, 0.0, 1.0
        for k in range(octaves):
            total += amp * self.at(x * f + k * 17.3, y * f - k * 9.1)
            norm += amp
            amp *= gain
            f *= 2.0
        return total / norm
