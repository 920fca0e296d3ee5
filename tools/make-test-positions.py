#!/usr/bin/env python3
"""Writes one EPD file per position of the Win at Chess and Bratko-Kopec suites into a folder,
named so that a person can type them at the program's prompt: wac001 .. wac300, bk01 .. bk24.

Each file keeps the four position fields and the operations bm, am, dm and id (id quoted, as
the program reads the first double-quoted text); analysis records (acd, ce, pv) are dropped.

Usage: make-test-positions.py WAC.EPD BRATKO-KOPEC.EPD OUT_FOLDER
"""
import os
import re
import sys

KEPT = ("bm", "am", "dm")

# The published suite's position 274, missing from some copies of the file.
WAC_274 = '8/1p6/p5R1/k7/Prpp4/K7/1NP5/8 w - - am Rd6; bm Rb6 Rg5+; id "WAC.274";'


def parse(line):
    fields = line.split(None, 4)
    if len(fields) < 4:
        return None
    position = " ".join(fields[:4])
    rest = fields[4] if len(fields) > 4 else ""
    ops = {}
    for op in rest.split(";"):
        op = op.strip()
        if not op:
            continue
        name, _, value = op.partition(" ")
        ops[name] = value.strip().strip('"')
    return position, ops


def write(folder, name, position, ops):
    parts = [position]
    for key in KEPT:
        if key in ops:
            # "Qd1 +" in the Bratko-Kopec file is the move Qd1+.
            value = re.sub(r" \+", "+", ops[key])
            parts.append(f"{key} {value};")
    parts.append(f'id "{ops["id"]}";')
    with open(os.path.join(folder, name + ".epd"), "w", newline="\n") as f:
        f.write(" ".join(parts) + "\n")


def main():
    wac, bk, folder = sys.argv[1:4]
    os.makedirs(folder, exist_ok=True)
    for path, prefix, digits in ((wac, "wac", 3), (bk, "bk", 2)):
        count = 0
        with open(path, encoding="ascii") as f:
            lines = [line.replace("\0", "").strip() for line in f]
        if prefix == "wac" and not any('"WAC.274"' in line for line in lines):
            lines.append(WAC_274)
        for line in lines:
            parsed = parse(line)
            if not parsed:
                continue
            position, ops = parsed
            number = int(ops["id"].rsplit(".", 1)[1])
            write(folder, f"{prefix}{number:0{digits}d}", position, ops)
            count += 1
        print(f"{path}: {count} positions")


if __name__ == "__main__":
    main()
