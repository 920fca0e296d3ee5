#!/usr/bin/env python3
"""Compares the static evaluation of two korvane-uci binaries on many positions.

    bench/eval_compare.py OLD NEW [EPD ...]

The positions are random games of up to 40 half-moves from every position of the EPD files
(data/wac.epd and data/bratko-kopec.epd unless others are given) and from the start position,
three games each, played with OLD's `moves` list. Both binaries get the same commands
(`position ... moves ...` and `eval`); the script prints how many positions were compared and
exits with 1 at the first answer that differs. A speed change must leave every answer alone.
"""
import os
import random
import subprocess
import sys


def read_fens(paths):
    fens = []
    for path in paths:
        with open(path) as f:
            for line in f:
                fields = line.split()
                if len(fields) >= 4:
                    fens.append(" ".join(fields[:4]) + " 0 1")
    fens.append("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1")
    return fens


def games(binary, fens, per_position=3, plies=40):
    """The position commands of random games, chosen from the binary's move lists."""
    engine = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def ask(command):
        engine.stdin.write(command + "\nisready\n")
        engine.stdin.flush()
        lines = []
        while True:
            line = engine.stdout.readline()
            if not line:
                sys.exit("%s ended unexpectedly" % binary)
            if line.strip() == "readyok":
                return lines
            lines.append(line.strip())

    rng = random.Random(15)
    commands = []
    for fen in fens:
        for _ in range(per_position):
            moves = []
            for _ in range(plies):
                position = "position fen " + fen + (" moves " + " ".join(moves) if moves else "")
                commands.append(position)
                listed = [l for l in ask(position + "\nmoves") if l.startswith("moves")]
                # The list is pseudo-legal: `position` refuses a move that leaves the king in
                # check, and both binaries then answer for the same position again.
                choices = listed[0].split()[1:] if listed else []
                if not choices:
                    break
                moves.append(rng.choice(choices))
    engine.stdin.write("quit\n")
    engine.stdin.flush()
    engine.wait()
    return commands


def answers(binary, commands):
    script = "".join(c + "\neval\n" for c in commands) + "quit\n"
    out = subprocess.run([binary], input=script, capture_output=True, text=True, check=True).stdout
    return out.splitlines()


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    old, new = sys.argv[1], sys.argv[2]
    here = os.path.dirname(os.path.abspath(__file__))
    epds = sys.argv[3:] or [os.path.join(here, "..", "data", n) for n in ("wac.epd", "bratko-kopec.epd")]
    commands = games(old, read_fens(epds))
    a, b = answers(old, commands), answers(new, commands)
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            print("differs at answer %d: %r vs %r" % (i + 1, x, y))
            sys.exit(1)
    if len(a) != len(b):
        print("answer counts differ: %d vs %d" % (len(a), len(b)))
        sys.exit(1)
    print("%d positions, every evaluation the same" % len(commands))


if __name__ == "__main__":
    main()
