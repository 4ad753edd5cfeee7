#!/usr/bin/env python3
"""Tracks drawn as a road designer draws them: a closed polygon of corners, each rounded by an
arc of a given radius, with straights between. Writes the control points of a track file.

  track_design.py build DESIGN.json      write the design's control points into its track file
  track_design.py check DESIGN.json      print the corners, radii and lap length, write nothing
  track_design.py extract N > DESIGN     a design that redraws content/tracks/trackN.json

A design file:

  {
    "track": 1,             content/tracks/track1.json gets the control points
    "step": 16,             at most this many metres between control points on a straight
    "arcStep": 20,          at most this many degrees of an arc between control points
    "corners": [            in driving order; the lap starts on the straight into corner 0
      {"x": 0, "z": 200, "y": 0, "r": 40},
      {"x": -60, "z": 200, "y": 2, "r": 35, "width": 16},
      ...
    ]
  }

"r" is the radius of the arc that rounds the corner (m); "width" widens the road through that
arc (the road's own width elsewhere); "y" is the road's height at the corner, eased between
corners. A corner whose arcs do not fit between its neighbours is reported and its radius
shrunk to fit, so the radius printed is the one built.
"""

import json
import math
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def mul(a, s):
    return (a[0] * s, a[1] * s)


def norm(a):
    n = math.hypot(a[0], a[1])
    return (a[0] / n, a[1] / n)


def cross(a, b):
    return a[0] * b[1] - a[1] * b[0]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1]


def turn(d1, d2):
    """Signed angle (radians) from direction d1 to d2."""
    return math.atan2(cross(d1, d2), dot(d1, d2))


def fit_radii(points, radii):
    """Tangent lengths of each corner's arc, radii shrunk where two arcs would overlap."""
    n = len(points)
    radii = list(radii)
    notes = []
    for _ in range(50):
        angles = []
        for i in range(n):
            d1 = norm(sub(points[i], points[i - 1]))
            d2 = norm(sub(points[(i + 1) % n], points[i]))
            angles.append(abs(turn(d1, d2)))
        tangents = [radii[i] * math.tan(angles[i] / 2) for i in range(n)]
        changed = False
        for i in range(n):
            j = (i + 1) % n
            room = math.dist(points[i], points[j])
            if tangents[i] + tangents[j] > room + 1e-6:
                scale = room / (tangents[i] + tangents[j])
                radii[i] *= scale
                radii[j] *= scale
                changed = True
        if not changed:
            return radii, angles, tangents, notes
    notes.append("radii did not settle")
    return radii, angles, tangents, notes


def build(design):
    corners = design["corners"]
    n = len(corners)
    if n < 3:
        raise SystemExit("a design needs at least 3 corners")
    points = [(c["x"], c["z"]) for c in corners]
    wanted = [float(c["r"]) for c in corners]
    radii, angles, tangents, notes = fit_radii(points, wanted)
    for i in range(n):
        if radii[i] < wanted[i] - 0.05:
            notes.append(f"corner {i}: radius {wanted[i]:.1f} m does not fit, built {radii[i]:.1f} m")
    step = float(design.get("step", 16))
    arc_step = math.radians(float(design.get("arcStep", 20)))

    # The path: for each corner, the straight that leads into it, then its arc.
    path = []  # (x, z, width or None, corner index whose height anchors here or None)
    for k in range(n):
        i = k
        prev = points[i - 1]
        here = points[i]
        nxt = points[(i + 1) % n]
        d_in = norm(sub(here, prev))
        d_out = norm(sub(nxt, here))
        t_prev = tangents[i - 1]
        d_prev_out = d_in
        start = add(prev, mul(d_prev_out, t_prev))  # end of the previous corner's arc
        t1 = sub(here, mul(d_in, tangents[i]))
        length = math.dist(start, t1)
        pieces = max(1, math.ceil(length / step))
        for s in range(pieces):
            path.append((add(start, mul(sub(t1, start), s / pieces)), None, None))
        a = turn(d_in, d_out)
        if abs(a) < 1e-6 or radii[i] < 1e-6:
            path.append((here, None, i))
            continue
        side = 1 if a > 0 else -1
        normal = (-d_in[1] * side, d_in[0] * side)
        centre = add(t1, mul(normal, radii[i]))
        pieces = max(2, math.ceil(abs(a) / arc_step))
        width = corners[i].get("width")
        for s in range(pieces):
            f = s / pieces
            ang = a * f
            v = sub(t1, centre)
            c, s_ = math.cos(ang), math.sin(ang)
            p = add(centre, (v[0] * c - v[1] * s_, v[0] * s_ + v[1] * c))
            anchor = i if s == pieces // 2 else None
            path.append((p, width, anchor))
    # Heights: each corner's height at its arc's middle, eased (smoothstep) in between.
    dist = [0.0]
    for k in range(1, len(path)):
        dist.append(dist[-1] + math.dist(path[k - 1][0], path[k][0]))
    lap = dist[-1] + math.dist(path[-1][0], path[0][0])
    anchors = [(dist[k], corners[a].get("y", 0.0)) for k, (_, _, a) in enumerate(path) if a is not None]

    def height(d):
        if len(anchors) == 1:
            return anchors[0][1]
        for j in range(len(anchors)):
            d0, y0 = anchors[j - 1]
            d1, y1 = anchors[j]
            if j == 0:
                d0 -= lap
            span = d1 - d0
            dd = d if d0 <= d else d + lap
            if dd > d1:
                dd -= lap
            if d0 <= dd <= d1 and span > 0:
                t = (dd - d0) / span
                t = t * t * (3 - 2 * t)
                return y0 + (y1 - y0) * t
        return anchors[-1][1]

    out = []
    for k, (p, width, _) in enumerate(path):
        cp = {"x": round(p[0], 2), "y": round(height(dist[k]), 2), "z": round(p[1], 2)}
        if width:
            cp["width"] = width
        out.append(cp)
    # Points closer than the loader allows merge into their neighbour.
    merged = [out[0]]
    for cp in out[1:]:
        if math.dist((cp["x"], cp["z"]), (merged[-1]["x"], merged[-1]["z"])) >= 3.5:
            merged.append(cp)
    while math.dist((merged[-1]["x"], merged[-1]["z"]), (merged[0]["x"], merged[0]["z"])) < 3.5:
        merged.pop()
    return merged, radii, angles, lap, notes


def report(design, radii, angles, lap, notes, count):
    print(f"track {design['track']}: {len(design['corners'])} corners, {count} control points, "
          f"lap about {lap:.0f} m")
    for i, c in enumerate(design["corners"]):
        w = f" width {c['width']}" if "width" in c else ""
        print(f"  corner {i:2}: turn {math.degrees(angles[i]):5.1f} deg  radius {radii[i]:5.1f} m{w}")
    print(f"  tightest: {min(r for r, a in zip(radii, angles) if a > 0.05):.1f} m")
    for note in notes:
        print("  note: " + note)


def extract(number):
    """Corners of an existing track: tangent lines of its arcs, met pairwise."""
    track = json.loads((ROOT / f"content/tracks/track{number}.json").read_text())
    cps = track["controlPoints"]
    pts = [(p["x"], p["z"]) for p in cps]
    n = len(pts)
    heading = [norm(sub(pts[(i + 1) % n], pts[i])) for i in range(n)]
    bend = [abs(math.degrees(turn(heading[i - 1], heading[i]))) > 2 for i in range(n)]
    # Start from a straight point so no arc is cut by the wrap.
    first = next(i for i in range(n) if not bend[i])
    order = [(first + k) % n for k in range(n)]
    corners = []
    k = 0
    while k < n:
        i = order[k]
        if not bend[i]:
            k += 1
            continue
        # One arc: bending points in a row, all turning the same way (an S-bend is two arcs).
        run = []
        sign = 0
        while k < n and bend[order[k]]:
            j = order[k]
            s = 1 if turn(heading[j - 1], heading[j]) > 0 else -1
            if sign and s != sign:
                break
            sign = s
            run.append(j)
            k += 1
        # The arc's tangent directions: into its first point, out of its last.
        d_in = heading[run[0] - 1]
        d_out = heading[run[-1]]
        total_turn = sum(turn(heading[j - 1], heading[j]) for j in run)
        pieces = max(1, math.ceil(abs(math.degrees(total_turn)) / 100))
        # Radius: the median circle through three neighbouring points of the arc.
        circles = []
        for j in run:
            a, b, c = pts[j - 1], pts[j], pts[(j + 1) % n]
            area = abs(cross(sub(b, a), sub(c, a))) / 2
            if area > 1e-6:
                circles.append(math.dist(a, b) * math.dist(b, c) * math.dist(a, c) / (4 * area))
        radius = sorted(circles)[len(circles) // 2] if circles else 30.0
        p_in = pts[run[0] - 1]
        p_out = pts[(run[-1] + 1) % n]
        # Tangent points along the arc at equal turns; corners where neighbouring tangents meet.
        tan_pts = [(p_in, d_in)]
        for q in range(1, pieces):
            target = total_turn * q / pieces
            acc = 0
            for j in run:
                acc += turn(heading[j - 1], heading[j])
                if abs(acc) >= abs(target):
                    tan_pts.append((pts[j], heading[j]))
                    break
        tan_pts.append((p_out, d_out))
        y = cps[run[len(run) // 2]]["y"]
        width = cps[run[len(run) // 2]].get("width")
        for q in range(pieces):
            (a, da), (b, db) = tan_pts[q], tan_pts[q + 1]
            denom = cross(da, db)
            if abs(denom) < 1e-6:
                continue
            t = cross(sub(b, a), db) / denom
            c = add(a, mul(da, t))
            corner = {"x": round(c[0], 2), "z": round(c[1], 2), "y": y, "r": round(radius, 1)}
            if width:
                corner["width"] = width
            corners.append(corner)
    # The lap starts on the straight into corner 0: rotate so the track's own start point lies
    # on the straight before the first corner.
    design = {"track": number, "step": 16, "arcStep": 20, "corners": corners}
    return design


def main(argv):
    if len(argv) < 3 or argv[1] not in ("build", "check", "extract"):
        print(__doc__)
        return 2
    if argv[1] == "extract":
        print(json.dumps(extract(int(argv[2])), indent=2))
        return 0
    design = json.loads(pathlib.Path(argv[2]).read_text())
    cps, radii, angles, lap, notes = build(design)
    report(design, radii, angles, lap, notes, len(cps))
    if argv[1] == "build":
        path = ROOT / f"content/tracks/track{design['track']}.json"
        text = path.read_text()
        start = text.index('"controlPoints"')
        open_at = text.index("[", start)
        close_at = text.index("]", open_at)
        rows = ",\n".join("    " + json.dumps(cp) for cp in cps)
        path.write_text(text[:open_at] + "[\n" + rows + "\n  " + text[close_at:])
        print(f"wrote {path.relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
