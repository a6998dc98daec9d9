#!/usr/bin/env python3
"""The calibration check reckoned again from the table alone, with numpy, and compared with
what `virdan --check` prints.

Nothing here comes from the program's code: each model is set up from its definition.
  * Each component's sensitivity is a straight line in the concentration ratio:
    H1/C1 = s1 * (C2/C1) + i1 and H2/C2 = s2 * (C1/C2) + i2, so H1 = i1 C1 + s1 C2 and
    H2 = i2 C2 + s2 C1, a linear system in C1 and C2.
  * The straight line is the least-squares line through every point.
  * The broken line is, for each pair of neighbouring points in the order of C2/C1, the line
    through the two; the first extends below the range and the last above it. An answer is a
    solution of one segment's system whose own ratio lies on that segment (a relative 1e-9
    counts as on it), with neither concentration below zero. Where answers lie inside the
    calibrated range, the one given is one of those; the others are named in the message.
    With no answer at all the row is refused.
  * The check calculates each complete row's heights back through the calibration of the whole
    table, and through the calibration of the other rows alone (leave one out).

Usage: check_oracle.py VIRDAN [TABLE.dbp ...]; without tables it checks the ones written here.
Exit 0 when every printed figure agrees with the reckoning.
"""

import csv
import io
import math
import os
import subprocess
import sys
import tempfile

import numpy as np

TOLERANCE = 15.0  # the check's default tolerance, percent
ON_BOUND = 1e-9  # a ratio this close (relative) to a bound is on it
SAME = 1e-7  # two answers this close (relative) are one

# C1, H1, C2, H2 rows.
TABLES = {
    # Noisy mixtures measured again: rows 2, 4 and 5 also solve the first segment extended
    # below the range, with a negative C2.
    "noisy-remeasured": [
        (6.55, 330.553, 10.5, 148.916),
        (12.32, 601.203, 12.06, 163.576),
        (6.17, 313.66, 19.02, 265.051),
        (12.84, 608.933, 13.01, 176.344),
        (4.6, 222.645, 6.25, 86.525),
        (1.07, 52.817, 3.25, 48.376),
        (12.93, 594.449, 4.77, 66.144),
        (5.36, 279.957, 17.22, 245.31),
        (18.06, 886.127, 7.4, 98.555),
    ],
    # A row whose own heights lie on two segments, both answers physical.
    "two-answers": [
        (17.89, 690.813, 2.66, 94.264),
        (11.19, 435.088, 8.6, 409.21),
        (1.9, 83.709, 4.49, 212.491),
        (7.34, 337.834, 19.07, 892.316),
        (13.93, 566.239, 11.17, 517.47),
        (6.38, 243.881, 6.26, 293.354),
        (6.22, 257.263, 7.36, 354.014),
        (11.5, 456.134, 11.0, 518.143),
        (7.96, 326.851, 9.8, 469.828),
    ],
    # The worked example with one height off the line.
    "skewed": [(2, 22, 1, 7), (1, 12, 1, 6), (1, 14, 2, 11), (1, 17, 3, 16)],
}


def number_text(v):
    return ("%.10g" % v).replace(".", ",")


def write_table(path, rows):
    lines = ["[Данные virdn]"] + [" ".join(number_text(v) for v in row) for row in rows]
    with open(path, "wb") as f:
        f.write("\r\n".join(lines).encode("cp1251") + b"\r\n")


def read_table(path):
    with open(path, "rb") as f:
        text = f.read().decode("cp1251")
    lines = text.replace("\r\n", "\n").split("\n")
    assert lines[0] == "[Данные virdn]", path
    rows = []
    for line in lines[1:]:
        fields = line.split()
        if len(fields) >= 4 and (len(fields) == 4 or fields[4] != "#"):
            rows.append(tuple(float(f.replace(",", ".")) for f in fields[:4]))
        elif line.strip():
            rows.append(None)  # incomplete or left out: not a point, but it keeps its number
    return rows


def points(rows):
    """The calibration's points: ratio x1 = C2/C1 with y1 = H1/C1, x2 = C1/C2 with y2 = H2/C2."""
    p = np.array([r for r in rows if r is not None and r[0] != 0 and r[2] != 0], dtype=float)
    if len(p) == 0:
        return p.reshape(0, 4)
    c1, h1, c2, h2 = p.T
    pts = np.column_stack([c2 / c1, h1 / c1, c1 / c2, h2 / c2])
    return pts[np.argsort(pts[:, 0], kind="stable")]


def solve(s1, i1, s2, i2, h1, h2):
    a = np.array([[i1, s1], [s2, i2]])
    if abs(np.linalg.det(a)) <= 1e-9 * max(abs(i1 * i2), abs(s1 * s2)):
        return None
    return np.linalg.solve(a, np.array([h1, h2]))


def straight(pts, h1, h2):
    """The one answer of the straight lines, or None."""
    if len(pts) < 2 or np.ptp(pts[:, 0]) == 0:
        return None
    s1, i1 = np.polyfit(pts[:, 0], pts[:, 1], 1)
    s2, i2 = np.polyfit(pts[:, 2], pts[:, 3], 1)
    c = solve(s1, i1, s2, i2, h1, h2)
    return None if c is None else [(tuple(c), True)]  # one answer: nothing to prefer


def physical(c1, c2):
    scale = max(abs(c1), abs(c2))
    return c1 >= -ON_BOUND * scale and c2 >= -ON_BOUND * scale


def broken(pts, h1, h2):
    """Every answer of the broken line: a segment's solution that lies on it, neither
    concentration below zero; each with whether it lies inside the calibrated range."""
    n = len(pts)
    if n < 2:
        return None
    lo_range, hi_range = pts[0, 0], pts[-1, 0]
    answers = []
    for j in range(n - 1):
        a, b = pts[j], pts[j + 1]
        if a[0] == b[0]:
            continue
        s1 = (b[1] - a[1]) / (b[0] - a[0])
        i1 = a[1] - s1 * a[0]
        s2 = (b[3] - a[3]) / (b[2] - a[2])
        i2 = a[3] - s2 * a[2]
        c = solve(s1, i1, s2, i2, h1, h2)
        if c is None or not physical(*c):
            continue
        r = c[1] / c[0] if c[0] > 0 else math.inf
        lo = -math.inf if j == 0 else a[0] * (1 - ON_BOUND)
        hi = math.inf if j == n - 2 else b[0] * (1 + ON_BOUND)
        if not lo <= r <= hi:
            continue
        if any(same(c, x) for x, _ in answers):
            continue
        inside = lo_range * (1 - ON_BOUND) <= r <= hi_range * (1 + ON_BOUND)
        answers.append((tuple(c), inside))
    return answers


def same(a, b):
    return all(abs(x - y) <= SAME * max(abs(x), abs(y)) for x, y in zip(a, b))


def parse_number(text):
    return float(text.replace(",", "."))


def printed_tolerance(text):
    decimals = len(text.split(",")[1]) if "," in text else 0
    return 0.5 * 10.0 ** -decimals * 1.001 + 1e-12


def agrees(text, value):
    return text != "" and abs(parse_number(text) - value) <= printed_tolerance(text)


def named_answers(note):
    """The answers a «Ломаная линия дает …» note names, the one given first."""
    pairs = note.split(": ", 1)[1]
    pairs = pairs.replace(" и ", ", ")
    out = []
    for pair in pairs.split(", "):
        c1, c2 = pair.split(" / ")
        out.append((c1, c2))
    return out


class Failures:
    def __init__(self):
        self.items = []

    def add(self, where, what):
        self.items.append(f"{where}: {what}")


def check_pair(fail, where, cells, answers, note, typed):
    """cells: the printed C1 and C2 and their deviations; answers: the reckoned ones, or None
    for a calibration that has none; note: the row's «Ломаная линия дает …» note or ''."""
    c1, c2, d1, d2 = cells
    if not answers:
        if c1 or c2:
            fail.add(where, f"printed {c1} / {c2} where no answer exists")
        return False, False
    given = None
    for c, _ in answers:
        if agrees(c1, c[0]) and agrees(c2, c[1]):
            given = c
            break
    if given is None:
        fail.add(where, f"printed {c1!r} / {c2!r}, answers {[a for a, _ in answers]}")
        return True, False
    if any(inside for _, inside in answers) and not dict(answers)[given]:
        fail.add(where, f"{c1} / {c2} lies outside the range while an answer lies inside")
    for k, d in enumerate((d1, d2)):
        dev = 100 * (given[k] - typed[k]) / typed[k]
        if not agrees(d, dev):
            fail.add(where, f"deviation {k + 1} printed {d!r}, reckoned {dev:.4f}")
    others = [c for c, _ in answers if c is not given]
    if not others:
        if note:
            fail.add(where, f"names answers where there is one: {note}")
    elif not note:
        fail.add(where, f"names none of the other answers {others}")
    else:
        named = named_answers(note)
        if not (agrees(named[0][0], given[0]) and agrees(named[0][1], given[1])):
            fail.add(where, f"the note does not name the answer given first: {note}")
        rest = named[1:]
        if len(rest) != len(others) or not all(
            any(agrees(a, c[0]) and agrees(b, c[1]) for a, b in rest) for c in others
        ):
            fail.add(where, f"the note names {rest}, the others are {others}")
        for a, b in named:
            if parse_number(a) < 0 or parse_number(b) < 0:
                fail.add(where, f"the note names a negative answer: {note}")
    devs = [abs(100 * (given[k] - typed[k]) / typed[k]) for k in range(2)]
    return True, max(devs) > TOLERANCE


def check_table(virdan, name, path, method, fail):
    rows = read_table(path)
    ran = subprocess.run(
        [virdan, "--check", "--table", path, "--method", method],
        capture_output=True,
        env=dict(os.environ, QT_QPA_PLATFORM="offscreen"),
    )
    text = ran.stdout.decode("utf-8")
    lines = list(csv.reader(io.StringIO(text), delimiter=";"))
    if not lines:
        fail.add(f"{name}, {method}", f"no output; exit {ran.returncode}: {ran.stderr!r}")
        return
    solver = straight if method == "straight" else broken
    all_pts = points(rows)
    printed = {int(line[0]): line for line in lines[1:] if line}
    all_within = True
    for number, row in enumerate(rows, start=1):
        if row is None:
            continue
        where = f"{name}, {method}, row {number}"
        line = printed.get(number)
        if line is None or len(line) != 12:
            fail.add(where, f"not printed as 12 fields: {line}")
            all_within = False
            continue
        c1, h1, c2, h2 = row
        if not agrees(line[1], c1) or not agrees(line[2], c2):
            fail.add(where, f"typed values printed as {line[1]} / {line[2]}")
        notes = line[11].split("; ") if line[11] else []
        back_note = next((n for n in notes if n.startswith("Ломаная линия дает")), "")
        # The answers without the row are said only where they differ from those with it.
        loo_note = next((n[len("без строки: ") :] for n in notes
                         if n.startswith("без строки: Ломаная линия дает")), None)
        others = [r for i, r in enumerate(rows, start=1) if i != number]
        back = solver(all_pts, h1, h2)
        loo = solver(points(others), h1, h2)
        has_back, out_back = check_pair(fail, where + " back", line[3:7], back, back_note, (c1, c2))
        if loo_note is None:
            # Either one answer, or the same ones as with the row.
            alone = Failures()
            has_loo, out_loo = check_pair(alone, where, line[7:11], loo, "", (c1, c2))
            if alone.items and back_note:
                alone = Failures()
                has_loo, out_loo = check_pair(alone, where, line[7:11], loo, back_note, (c1, c2))
            for item in alone.items:
                fail.add(where + " without", item)
        else:
            has_loo, out_loo = check_pair(fail, where + " without", line[7:11], loo, loo_note,
                                          (c1, c2))
        outside = out_back or out_loo
        if outside != ("вне допуска" in notes):
            fail.add(where, f"beyond the tolerance: reckoned {outside}, message {line[11]!r}")
        if not (has_back and has_loo):
            if "Ошибки в калибровке!" not in line[11]:
                fail.add(where, f"no answer, yet the message says {line[11]!r}")
        all_within = all_within and has_back and has_loo and not outside
    if ran.returncode != (0 if all_within else 1):
        fail.add(f"{name}, {method}", f"exit {ran.returncode}, every row within: {all_within}")


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    virdan = sys.argv[1]
    fail = Failures()
    with tempfile.TemporaryDirectory(prefix="check-oracle-") as folder:
        tables = [(os.path.basename(p), p) for p in sys.argv[2:]]
        for name, rows in TABLES.items():
            path = os.path.join(folder, name + ".dbp")
            write_table(path, rows)
            tables.append((name, path))
        for name, path in tables:
            for method in ("straight", "broken"):
                check_table(virdan, name, path, method, fail)
    for item in fail.items:
        print(item)
    print(f"{len(tables)} tables, both methods: " + ("agree" if not fail.items else "DISAGREE"))
    return 1 if fail.items else 0


if __name__ == "__main__":
    sys.exit(main())
