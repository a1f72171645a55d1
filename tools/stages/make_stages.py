#!/usr/bin/env python3
"""Writes the stage templates assets/stages/Stage{N}.json from the section lists below.

A stage runs along +z as a row of sections. Each section has its own floor shape; between
sections lie the boundaries where route points stand, one per lane. Lanes connect straight
ahead and across (branches), and some skip a boundary (shortcuts); the last boundary leads to
the goal's route point. Re-run after editing, then re-bake the navigation data:
    python3 tools/stages/make_stages.py && build/tools/splat_navbake assets
Stages 6 to 20 are laid out from seeded draws of the same pieces (layout()); the start points of
stages 3 to 20 come from tools/stages/tune.py.
"""
import json
import math
import os
import random
import re
import sys

WIDTH = 12.0  # full floor width
# A neutral stage, so that paint and the characters stand out: warm grey floors, darker walls and
# blocks; the only accents are the energy items (cyan) and the goal.
COLORS = {"Floor": "#D9D4CC", "Ramp": "#CEC8BE", "Wall": "#8C8A87", "Block": "#9C978F"}
# Faint checkers fixed in the world stream past the running characters and show their speed; a
# floor's sides are darker than its top, so an edge or a hole ahead reads as a drop. The goal line
# is black and white checks.
PATTERNS = {"Floor": {"pattern": 0.07, "patternScale": 2, "sideShade": 0.45},
            "Ramp": {"pattern": 0.07, "patternScale": 2, "sideShade": 0.45},
            "Wall": {"pattern": 0.06, "patternScale": 1.5}}
GOAL_LINE = {"name": "Goal", "color": "#FFFFFF", "pattern": 1, "patternScale": 1}
HALF = WIDTH / 2
# Walls and blocks, and nothing else, stand on this layer: the in-game camera hides whatever of
# it comes between itself and the player (the floors take paint on "Paint" and stay).
COVER_LAYER = "Stage"


def r(v):
    return round(v, 4)


class Stage:
    def __init__(self, number, walls):
        self.n = number
        self.name = "Stage%d" % number
        self.walls = walls
        self.geometry = []
        self.routes = []
        self.energy = []
        self.count = {}

    def uid(self, kind):
        self.count[kind] = self.count.get(kind, 0) + 1
        return "%s%d" % (kind, self.count[kind])

    def path(self, group, name):
        return "%s/%s/%s" % (self.name, group, name)

    # A unit box scaled to size: its collider, the mesh the renderer draws, and (for floors on
    # "Paint") the ink canvas that takes the balls' paint.
    def box(self, kind, center, size, tag, layer, rotation=None):
        o = {"name": self.uid(kind), "tag": tag, "layer": layer, "position": [r(c) for c in center]}
        if rotation:
            o["rotation"] = rotation
        o["scale"] = [r(s) for s in size]
        components = [{"type": "BoxCollider"},
                      {"type": "MeshFilter", "mesh": "builtin/Box"},
                      {"type": "MeshRenderer", "sharedMaterial": dict({"name": kind, "color": COLORS[kind]}, **PATTERNS.get(kind, {}))}]
        if layer == "Paint":
            components.append({"type": "InkCanvas"})
        o["components"] = components
        self.geometry.append(o)

    def floor(self, x0, x1, z0, z1, top=0.0):
        if x1 - x0 < 1e-3 or z1 - z0 < 1e-3:
            return
        self.box("Floor", ((x0 + x1) / 2, top - 0.5, (z0 + z1) / 2), (x1 - x0, 1, z1 - z0), "Stage", "Paint")

    def wall_pair(self, z0, z1, base=0.0):
        if not self.walls:
            return
        for x in (-HALF - 0.25, HALF + 0.25):
            self.box("Wall", (x, base + 0.75, (z0 + z1) / 2), (0.5, 1.5, z1 - z0), "Wall", COVER_LAYER)

    def block(self, x, z, sx, sz, h=1.5, base=0.0):
        self.box("Block", (x, base + h / 2, z), (sx, h, sz), "Obstacle", COVER_LAYER)

    def ramp(self, z0, z1, y0, y1):
        angle = math.atan2(y1 - y0, z1 - z0)
        length = math.hypot(z1 - z0, y1 - y0) + 0.3
        t = 0.4
        cy, cz = (y0 + y1) / 2, (z0 + z1) / 2
        # Move down along the ramp's normal so that its top surface runs from y0 to y1.
        cy -= math.cos(angle) * t / 2
        cz += math.sin(angle) * t / 2
        self.box("Ramp", (0, cy, cz), (WIDTH, t, length), "Stage", "Paint", [r(-math.degrees(angle)), 0, 0])

    def route(self, x, z, y=0.0):
        o = {"name": "Route%d" % len(self.routes), "tag": "Route", "position": [r(x), r(y + 1), r(z)],
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [3, 2, 1]},
                            {"type": "RoutePoint", "id": len(self.routes), "nextRoutePointList": []}]}
        self.routes.append(o)
        return o

    def link(self, a, b, shortcut=False, energy=False):
        edge = {"Route": self.path("Routes", b["name"]), "isShortcut": shortcut, "Energy": None}
        if energy:
            pa, pb = a["position"], b["position"]
            name = "Energy%d" % len(self.energy)
            item = {"name": name, "position": [r((pa[0] + pb[0]) / 2), r((pa[1] + pb[1]) / 2 - 0.2), r((pa[2] + pb[2]) / 2)],
                    "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 0.6},
                                   {"type": "EnergyItem", "energy": 1, "respawnTime": 2,
                                    "respawnEffect": self.path("Energy", name + "/RespawnEffect")}],
                    "children": [
                        {"name": "Visual", "scale": [0.8, 0.8, 0.8],
                         "components": [{"type": "MeshFilter", "mesh": "builtin/Sphere"},
                                        {"type": "MeshRenderer", "sharedMaterial": {"name": "Energy", "color": "#00C8FF"}}]},
                        {"name": "RespawnEffect", "active": False, "scale": [1.4, 1.4, 1.4],
                         "components": [{"type": "MeshFilter", "mesh": "builtin/Sphere"},
                                        {"type": "MeshRenderer", "sharedMaterial": {"name": "Respawn", "color": "#FFFFFF80"}}]}]}
            self.energy.append(item)
            edge["Energy"] = self.path("Energy", name)
        a["components"][1]["nextRoutePointList"].append(edge)


# A section: (kind, length, lanes entering it). Heights: the floor is at 0 except on platforms.
def build(number, sections, walls=True, random_start=True, start_points=None):
    s = Stage(number, walls)
    z = -2.0
    s.floor(-HALF, HALF, z, 4)  # the start area
    s.wall_pair(z, 4)
    z = 4.0
    boundaries = []  # (z, lane xs, height)
    for kind, length, lanes in sections:
        boundaries.append((z + 1.0, lanes, 0.0))
        z0, z1 = z, z + length
        if kind == "plain":
            s.floor(-HALF, HALF, z0, z1)
            s.wall_pair(z0, z1)
        elif kind == "blocks":
            s.floor(-HALF, HALF, z0, z1)
            s.wall_pair(z0, z1)
            s.block(0, z0 + length * 0.5, 2.4, 2.4)
            s.block(-HALF + 0.8, z0 + length * 0.75, 1.2, 1.2)
            s.block(HALF - 0.8, z0 + length * 0.3, 1.2, 1.2)
        elif kind == "hole":  # a pit in the middle, floor round it
            s.floor(-HALF, HALF, z0, z0 + 3)
            s.floor(-HALF, -2, z0 + 3, z1 - 3)
            s.floor(2, HALF, z0 + 3, z1 - 3)
            s.floor(-HALF, HALF, z1 - 3, z1)
            s.wall_pair(z0, z1)
        elif kind == "ramp":  # up a ramp onto a platform and down again
            s.floor(-HALF, HALF, z0, z0 + 2)
            s.ramp(z0 + 2, z0 + 8, 0, 1.5)
            s.floor(-HALF, HALF, z0 + 8, z1 - 8, 1.5)
            s.block(0, (z0 + z1) / 2, 2, 2, 1.2, 1.5)
            s.ramp(z1 - 8, z1 - 2, 1.5, 0)
            s.floor(-HALF, HALF, z1 - 2, z1)
            s.wall_pair(z0, z1)
            boundaries.append(((z0 + z1) / 2 - 3, [-3.5, 3.5], 1.5))
        elif kind in ("gap2", "gap1"):  # open ground across, with one or two bridges
            s.floor(-HALF, HALF, z0, z0 + 3)
            xs = [-3.5, 3.5] if kind == "gap2" else [0.0]
            for x in xs:
                s.floor(x - 1.2, x + 1.2, z0 + 3, z1 - 3)
            s.floor(-HALF, HALF, z1 - 3, z1)
            s.wall_pair(z0, z0 + 3)
            s.wall_pair(z1 - 3, z1)
        elif kind == "narrow":  # the floor narrows to a causeway with open sides
            s.floor(-HALF, HALF, z0, z0 + 2)
            s.floor(-2, 2, z0 + 2, z1 - 2)
            s.floor(-HALF, HALF, z1 - 2, z1)
        else:
            raise ValueError(kind)
        z = z1
    # The run-in to the goal.
    s.floor(-HALF, HALF, z, z + 8)
    s.wall_pair(z, z + 8)
    goal_z = z + 6

    # Route points: one per lane at every boundary, then the goal's.
    rows = [[s.route(x, bz, h) for x in lanes] for bz, lanes, h in boundaries]
    goal_route = s.route(0, goal_z)
    edge = 0
    for k, row in enumerate(rows):
        nxt = rows[k + 1] if k + 1 < len(rows) else [goal_route]
        for i, a in enumerate(row):
            ax = a["position"][0]
            order = sorted(nxt, key=lambda b: abs(b["position"][0] - ax))
            for j, b in enumerate(order):
                edge += 1
                s.link(a, b, energy=(j == 0 and edge % 4 == 1))
            if k + 2 < len(rows) and len(row) == 2 and len(rows[k + 1]) == 2 and len(rows[k + 2]) == 2 and k % 2 == 0:
                s.link(a, rows[k + 2][i], shortcut=True)

    starts = []
    if start_points is None:
        start_points = [(x, 1 if abs(x) < 5 else -1) for x in [-4, -2, 0, 2, 4, -5, 5][:5 + min(number - 1, 2)]]
    for i, (x, sz) in enumerate(start_points):
        first = min(rows[0], key=lambda b: abs(b["position"][0] - x))
        starts.append(({"name": "Start%d" % i, "position": [x, 0, sz]}, first["name"]))

    goal = {"name": "Goal", "tag": "Goal", "position": [0, 1.5, r(goal_z)],
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": [WIDTH, 3, 2]}],
            "children": [{"name": "GoalLine", "position": [0, -1.49, 0], "scale": [WIDTH, 0.02, 2],
                          "components": [{"type": "MeshFilter", "mesh": "builtin/Box"},
                                         {"type": "MeshRenderer", "sharedMaterial": GOAL_LINE}]}]}
    root = {
        "name": s.name, "tag": "Stage",
        "components": [
            {"type": "Stage", "navMeshId": number, "isRandomStartPosition": random_start,
             "startPointList": [{"Point": s.path("StartPoints", o["name"]), "Route": s.path("Routes", route)}
                                for o, route in starts]},
            {"type": "BuildNavMesh", "stageId": number},
        ],
        "children": [
            {"name": "Geometry", "children": s.geometry},
            {"name": "StartPoints", "children": [o for o, _ in starts]},
            {"name": "Routes", "children": s.routes},
            {"name": "Energy", "children": s.energy},
            goal,
        ],
    }
    return {"object": root}


TWO = [-3.5, 3.5]
ONE = [0.0]
# Where the characters start (x, z), in the order of the match's character list when the start
# is not random (the player first). The difficulty of a stage lies mostly here: a rival the
# player must overtake early sees the player come past and throws. No rival starts with the
# player ahead in its sight: it would throw the moment play begins, before anyone could react
# (scripts/balance.py checks that a player who does nothing lasts the first seconds). The win
# rate is very sensitive to these points (half a unit can move it by tens of points), so from
# stage 3 on they were found by playing candidates against the bot (tools/stages/tune.py) and
# keeping the one nearest a smooth fall from stage to stage (docs/balance.md): stage 1 starts
# everyone abreast, stage 2 puts the player a step ahead of the row, and further on fewer rivals
# start behind the player and more ahead of it.
LEAD_STEP = [(-3.5, 0.5), (-1.5, -1), (0.5, -1), (2.5, -1), (4.5, -1)]
TUNED = {
    3: [(-1.5, -1.5), (5, -0.5), (5, 2.5), (-1, 0), (-3.5, -1.5)],
    4: [(3.5, -1.5), (-0.5, 2.5), (-2, 1.5), (-0.5, -1), (-5, 0.5)],
    5: [(-1.5, 0.5), (2.5, 1.5), (0.5, 1), (-5, 2), (1, 2.5)],
    6: [(3.5, 1.5), (-5, 2), (-4.5, 0), (1.5, 1.5), (-1.5, 3.5)],
    7: [(2.5, -1.5), (-3.5, 2), (0, -1), (2.5, 1), (-4.5, 3)],
    8: [(3.5, -0.5), (0.5, -0.5), (-5, 0), (-1, -2), (-2.5, 3)],
    9: [(1.5, -1), (-2.5, -0.5), (-4.5, -1.5), (-3, 2), (4, -1.5)],
    10: [(1.5, 1.5), (-0.5, -0.5), (-1.5, 1), (3, -0.5), (-3.5, -2)],
    11: [(-1.5, -2), (4.5, 0.5), (-0.5, 1), (-4, -1.5), (4, 3)],
    12: [(1.5, 1.5), (-1, 0.5), (-2, -0.5), (4.5, 3), (-2.5, 3.5)],
    13: [(-2.5, -2), (3, 0), (-3, 3), (5, 1.5), (4, -2)],
    14: [(3.5, 1.5), (2, 3), (-2.5, -1), (-3.5, 3.5), (-4.5, 0.5)],
    15: [(1.5, 1.5), (0, 1.5), (-4, 0), (-3.5, 3), (-1, 3.5)],
    16: [(2.5, -2), (5, 1), (2.5, 2), (5, -1.5), (-1.5, 0.5)],
    17: [(-3.5, -1.5), (3.5, 3), (-1.5, -0.5), (3.5, 0), (-0.5, -2)],
    18: [(1.5, -2), (-3, 3.5), (-4, 1.5), (1, 1), (-2.5, 1)],
    19: [(-1.5, 1), (-4.5, 3), (-3, 1.5), (3, 3.5), (2.5, 1)],
    20: [(-2.5, -1.5), (2, 1.5), (-5, -1), (-2, 3), (-0.5, 1)],
}
STAGES = [
    # 1: flat, a few blocks, one pit.
    ([("plain", 10, TWO), ("blocks", 12, TWO), ("hole", 12, [-4, 4]), ("plain", 10, TWO)], True, False, None),
    # 2: a ramp and a platform.
    ([("plain", 8, TWO), ("blocks", 12, TWO), ("ramp", 24, TWO), ("hole", 12, [-4, 4]), ("blocks", 12, TWO)], True, False,
     LEAD_STEP),
    # 3: the first gap, bridged twice.
    ([("blocks", 12, TWO), ("gap2", 12, TWO), ("hole", 12, [-4, 4]), ("ramp", 24, TWO), ("blocks", 12, TWO)], True, False,
     TUNED[3]),
    # 4: no side walls on the causeway; a single bridge.
    ([("blocks", 12, TWO), ("narrow", 14, ONE), ("gap2", 12, TWO), ("ramp", 24, TWO), ("gap1", 12, ONE),
      ("blocks", 12, TWO)], True, False, TUNED[4]),
    # 5: long, open sides, two single bridges.
    ([("blocks", 12, TWO), ("gap1", 12, ONE), ("hole", 12, [-4, 4]), ("ramp", 24, TWO), ("narrow", 14, ONE),
      ("gap2", 12, TWO), ("blocks", 12, TWO), ("gap1", 12, ONE), ("plain", 8, TWO)], False, False, TUNED[5]),
]


# The pieces of the later stages, with their lengths and the lanes entering them.
PIECE_LENGTH = {"plain": 10, "blocks": 12, "hole": 12, "ramp": 24, "gap2": 12, "gap1": 12, "narrow": 14}
PIECE_LANES = {"hole": [-4, 4], "gap1": ONE, "narrow": ONE}


def layout(number):
    """The sections of a later stage, drawn from a generator seeded with the stage number: more
    sections and more of the harder pieces (single bridges, causeways) the further on it is.
    It opens on blocks, so that the characters set off in two lanes as on the first five, and
    no piece follows itself."""
    rng = random.Random(1000 + number)
    hard = (number - 6) / 14.0  # 0 on stage 6, 1 on stage 20
    weights = {"plain": 2.0 - 1.5 * hard, "blocks": 2.5, "hole": 2.0, "ramp": 1.2, "gap2": 2.0,
               "gap1": 0.8 + 2.0 * hard, "narrow": 0.8 + 2.0 * hard}
    count = 6 + (number - 6) // 3  # between the opening blocks and the closing piece
    sections = [("blocks", 12, TWO)]
    ramps = 0
    while len(sections) < count + 1:
        kinds = [k for k in weights if k != sections[-1][0] and not (k == "ramp" and ramps >= 2)]
        kind = rng.choices(kinds, [weights[k] for k in kinds])[0]
        ramps += kind == "ramp"
        sections.append((kind, PIECE_LENGTH[kind], PIECE_LANES.get(kind, TWO)))
    last = "plain" if sections[-1][0] != "plain" else "blocks"
    sections.append((last, PIECE_LENGTH[last], TWO))
    walls = rng.random() >= 0.25 + 0.5 * hard  # open sides grow commoner
    return sections, walls


def stage_list():
    stages = list(STAGES)
    for number in range(len(STAGES) + 1, 21):
        sections, walls = layout(number)
        stages.append((sections, walls, False, TUNED.get(number)))
    return stages


def write(root, number, stage):
    sections, walls, random_start, start_points = stage
    path = os.path.join(root, "stages", "Stage%d.json" % number)
    text = json.dumps(build(number, sections, walls, random_start, start_points), indent=1)
    # Short lists of numbers stay on one line.
    text = re.sub(r"\[\s*([-0-9.eE]+),\s*([-0-9.eE]+),\s*([-0-9.eE]+)\s*\]", r"[\1, \2, \3]", text)
    with open(path, "w") as f:
        f.write(text + "\n")
    return path


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets")
    for i, stage in enumerate(stage_list(), start=1):
        print("wrote", write(root, i, stage))


if __name__ == "__main__":
    main()
