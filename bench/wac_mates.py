#!/usr/bin/env python3
"""Runs korvane-uci 'go depth N' on the WAC positions that carry 'dm 2' or 'dm 3' and prints,
per position, the first iteration that reports the mate, the reported distance and whether
the best move is the suite's.

usage: wac_mates.py KORVANE_UCI [EPD] [DEPTH]   (EPD defaults to the repository's data/wac.epd)"""
import os
import re
import subprocess
import sys

def piece_at(fen, square):
    rows = fen.split()[0].split('/')
    file, rank = ord(square[0]) - ord('a'), int(square[1])
    col = 0
    for c in rows[8 - rank]:
        if c.isdigit():
            col += int(c)
        else:
            if col == file:
                return c
            col += 1
    return None

def matches_san(fen, uci, san):
    san = san.rstrip('+#').replace('x', '')
    promo = ''
    if '=' in san:
        san, promo = san.split('=')
    dest = san[-2:]
    letter = san[0] if san[0] in 'KQRBN' else 'P'
    moving = piece_at(fen, uci[:2])
    if uci[2:4] != dest or moving is None or moving.upper() != letter:
        return False
    return not promo or uci[4:5] == promo.lower()

def main():
    default_epd = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data', 'wac.epd')
    binary = sys.argv[1]
    epd = sys.argv[2] if len(sys.argv) > 2 else default_epd
    depth = int(sys.argv[3]) if len(sys.argv) > 3 else 8
    cases = []
    for line in open(epd):
        m = re.search(r'dm (\d+);', line)
        if m and m.group(1) in ('2', '3'):
            fields = line.split()
            fen = ' '.join(fields[:4]) + ' 0 1'
            bm = re.search(r'bm ([^;]+);', line).group(1).split()
            ident = re.search(r'id "([^"]+)"', line).group(1)
            cases.append((ident, fen, bm, int(m.group(1))))
    # One search at a time: a command sent while a search runs would end it.
    engine = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    out = []
    for _, fen, _, _ in cases:
        engine.stdin.write(f'position fen {fen}\ngo depth {depth}\n')
        engine.stdin.flush()
        for line in engine.stdout:
            out.append(line.rstrip('\n'))
            if line.startswith('bestmove'):
                break
    engine.stdin.write('quit\n')
    engine.stdin.flush()
    engine.wait()
    results, current = [], []
    for line in out:
        if line.startswith('info depth'):
            current.append(line)
        elif line.startswith('bestmove'):
            results.append((current, line.split()[1]))
            current = []
    found = 0
    print(f'{"id":8} {"dm":>2} {"found":>5} {"at":>3} {"final":>6} {"move":6} {"bm":10} nodes')
    for (ident, fen, bm, dm), (infos, best) in zip(cases, results):
        first = None
        final = None
        for info in infos:
            d = int(info.split()[2])
            m = re.search(r'score mate (-?\d+)', info)
            mate = int(m.group(1)) if m else None
            if mate == dm and first is None:
                first = d
            final = mate
        nodes = infos[-1].split(' nodes ')[1].split()[0] if infos else '?'
        ok = final == dm and any(matches_san(fen, best, s) for s in bm)
        found += ok
        print(f'{ident:8} {dm:>2} {"yes" if ok else "NO":>5} {first if first else "-":>3} '
              f'{str(final) if final is not None else "cp":>6} {best:6} {" ".join(bm):10} {nodes}')
    print(f'{found} of {len(cases)} mates found with the suite move')

if __name__ == '__main__':
    main()
