"""Building blocks of the world scenes: noise, terrain, parts, props, and the assembly that
reads a world description (scripts/content/worlds/*.json). make_worlds.py drives it."""
