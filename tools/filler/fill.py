#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Crossword grid filler for RunKelvo sample puzzles (optional tooling, not built or tested by CI).

Usage: fill.py PATTERN [--seed N] [--time S] [--attempt-time S] [--branch K] [--noise X]
                       [--min-freq K] [--block FILE] [--allow FILE]
PATTERN is a text file with one grid row per line: '#' for a black cell, '.' for an empty
white cell, or a letter for a preset cell.  Words come from /usr/share/dict/american-english-small
(apt-get install wamerican-small), lowercase a-z entries only, minus Roman numerals and the
words of the --block file (tools/filler/block.txt lists the obscure or unsuitable ones met so
far).  If the packages fortunes and wordnet-base are installed, words are ranked by how often
they (or their lemma) occur in those texts, so common words are tried first; --min-freq K drops
words seen fewer than K times in the fortunes text unless they are in the --allow file.  The
search fills the slot with the fewest candidates next, keeps every crossing slot arc-consistent
(bitmask domains), forbids repeated entries and close relatives (END with ENDS, MAN with MEN),
and restarts with a fresh random order (--noise, --seed) after --attempt-time seconds until it
succeeds or --time runs out.  It prints the filled grid and the entries with a commonness score;
read them, block the weak ones, run again, then write the clues by hand.
Example (the pattern of puzzles/sample.txt): fill.py tools/filler/pattern15.txt --min-freq 0 --branch 1000 --block tools/filler/block.txt --seed 42
"""
import argparse
import collections
import glob
import math
import os
import random
import re
import sys
import time

DICT = "/usr/share/dict/american-english-small"
# Roman numerals are in the word list but make poor entries ("mix" is a real word).
ROMAN = re.compile(r"^m{0,3}(cm|cd|d?c{0,3})(xc|xl|l?x{0,3})(ix|iv|v?i{0,3})$")
FORTUNES = "/usr/share/games/fortunes"


def load_freq():
    freq = collections.Counter()
    for path in glob.glob(os.path.join(FORTUNES, "*")):
        if path.endswith((".dat", ".u8")) or os.path.isdir(path):
            continue
        try:
            text = open(path, encoding="latin-1").read().lower()
        except OSError:
            continue
        word = []
        for ch in text:
            if "a" <= ch <= "z":
                word.append(ch)
            elif word:
                freq["".join(word)] += 1
                word = []
    return freq


WORDNET = "/usr/share/wordnet"
# Suffix rules that map an inflected form to candidate lemmas.
RULES = [
    ("s", ""), ("ses", "s"), ("xes", "x"), ("zes", "z"), ("ches", "ch"), ("shes", "sh"),
    ("men", "man"), ("ies", "y"), ("es", "e"), ("es", ""), ("ed", "e"), ("ed", ""),
    ("ing", "e"), ("ing", ""), ("er", ""), ("est", ""), ("er", "e"), ("est", "e"),
]


def semcor():
    """Tagged-sense counts per lemma from WordNet (apt-get install wordnet-base), if present."""
    cnt = collections.Counter()
    path = os.path.join(WORDNET, "cntlist.rev")
    if not os.path.exists(path):
        return cnt
    for line in open(path, encoding="latin-1"):
        key, _, count = line.split()
        cnt[key.split("%")[0]] += int(count)
    return cnt


def exc():
    """WordNet's irregular forms: form -> set of lemmas (men -> man, went -> go)."""
    forms = collections.defaultdict(set)
    for pos in ("noun", "verb", "adj", "adv"):
        path = os.path.join(WORDNET, pos + ".exc")
        if not os.path.exists(path):
            continue
        for line in open(path, encoding="latin-1"):
            parts = line.split()
            forms[parts[0]].update(parts[1:])
    return forms


def lemma_score(w, cnt, ex):
    """How common w is in WordNet's tagged text, counting its lemma at a discount."""
    best = cnt.get(w, 0)
    cands = set(ex.get(w, ()))
    for suf, rep in RULES:
        if w.endswith(suf) and len(w) > len(suf) + 1:
            cands.add(w[: -len(suf)] + rep)
    for suf in ("ed", "ing", "er", "est"):  # doubled consonant: stopped -> stop
        if w.endswith(suf):
            stem = w[: -len(suf)]
            if len(stem) >= 3 and stem[-1] == stem[-2]:
                cands.add(stem[:-1])
    for c in cands:
        best = max(best, cnt.get(c, 0) * 0.7)
    return best


def read_set(path):
    if not path:
        return set()
    out = set()
    for line in open(path, encoding="utf-8"):
        line = line.strip().lower()
        if line and not line.startswith("#"):
            out.add(line)
    return out


def find_slots(grid):
    n = len(grid)
    slots = []
    for dr, dc in ((0, 1), (1, 0)):
        for r in range(n):
            for c in range(n):
                if grid[r][c] == "#":
                    continue
                pr, pc = r - dr, c - dc
                if 0 <= pr < n and 0 <= pc < n and grid[pr][pc] != "#":
                    continue
                cells = []
                rr, cc = r, c
                while rr < n and cc < n and grid[rr][cc] != "#":
                    cells.append((rr, cc))
                    rr += dr
                    cc += dc
                if len(cells) >= 2:
                    slots.append(("A" if dc else "D", cells))
    return slots


class Filler:
    """Depth-first search over slot domains (bitmasks of word indices) with arc consistency."""

    def __init__(self, grid, words_by_len, branch=12, irregular=None):
        self.irregular = irregular or {}  # word -> irregular forms (men -> man)
        self.n = len(grid)
        self.branch = branch
        self.grid = [list(row) for row in grid]
        self.slots = find_slots(grid)
        self.words = words_by_len  # length -> list of words, best first
        self.position = {w: i for words in words_by_len.values() for i, w in enumerate(words)}
        self.index = {}  # length -> [position] -> {letter: bitmask of word indices}
        for length, words in words_by_len.items():
            idx = [collections.defaultdict(int) for _ in range(length)]
            for i, w in enumerate(words):
                bit = 1 << i
                for p, ch in enumerate(w):
                    idx[p][ch] |= bit
            self.index[length] = [dict(d) for d in idx]
        cell_slots = collections.defaultdict(list)
        for s, (_, cells) in enumerate(self.slots):
            for p, cell in enumerate(cells):
                cell_slots[cell].append((s, p))
        # crossings[s] = list of (position in s, other slot, position in other slot)
        self.crossings = []
        for s, (_, cells) in enumerate(self.slots):
            lst = []
            for p, cell in enumerate(cells):
                for s2, p2 in cell_slots[cell]:
                    if s2 != s:
                        lst.append((p, s2, p2))
            self.crossings.append(lst)

    SUFFIXES = ("s", "es", "d", "ed", "ing", "er", "ers", "ly")

    def related(self, w):
        """Words that share a stem with w and should not appear next to it in one grid."""
        out = []
        forms = {w + suf for suf in self.SUFFIXES}
        for suf in self.SUFFIXES:
            if w.endswith(suf) and len(w) - len(suf) >= 3:
                stem = w[: -len(suf)]
                forms.add(stem)
                forms.update(stem + s2 for s2 in self.SUFFIXES)
        forms.update(self.irregular.get(w, ()))
        forms.discard(w)
        for f in forms:
            i = self.position.get(f)
            if i is not None:
                out.append((len(f), i))
        return out

    def initial_domains(self):
        dom = []
        for _, cells in self.slots:
            length = len(cells)
            if length not in self.words:
                return None
            m = (1 << len(self.words[length])) - 1
            idx = self.index[length]
            for p, (r, c) in enumerate(cells):
                ch = self.grid[r][c]
                if ch != ".":
                    m &= idx[p].get(ch.lower(), 0)
            dom.append(m)
        return dom

    def propagate(self, dom, queue):
        pending = set(queue)
        queue = list(queue)
        while queue:
            s = queue.pop()
            pending.discard(s)
            m = dom[s]
            idx = self.index[len(self.slots[s][1])]
            for p, s2, p2 in self.crossings[s]:
                idx2 = self.index[len(self.slots[s2][1])][p2]
                allowed = 0
                for ch, bits in idx[p].items():
                    if bits & m:
                        allowed |= idx2.get(ch, 0)
                new = dom[s2] & allowed
                if new != dom[s2]:
                    if not new:
                        return False
                    dom[s2] = new
                    if s2 not in pending:
                        pending.add(s2)
                        queue.append(s2)
        return True

    def solve(self, deadline):
        self.deadline = deadline
        self.nodes = 0
        self.maxdepth = 0
        dom = self.initial_domains()
        if dom is None or not all(dom) or not self.propagate(dom, range(len(dom))):
            return False
        self.assigned = [None] * len(self.slots)
        result = self._search(dom, 0)
        if result:
            for s, (_, cells) in enumerate(self.slots):
                w = self.words[len(cells)][self.assigned[s]]
                for (r, c), ch in zip(cells, w):
                    self.grid[r][c] = ch.upper()
        return result

    def _search(self, dom, depth):
        self.nodes += 1
        self.maxdepth = max(self.maxdepth, depth)
        if self.nodes % 500 == 0 and time.time() > self.deadline:
            raise TimeoutError
        best, best_count = None, None
        for s in range(len(self.slots)):
            if self.assigned[s] is not None:
                continue
            cnt = dom[s].bit_count()
            if best_count is None or cnt < best_count:
                best, best_count = s, cnt
        if best is None:
            return True
        length = len(self.slots[best][1])
        m = dom[best]
        tried = 0
        while m and tried < self.branch:
            low = m & -m
            i = low.bit_length() - 1
            m ^= low
            tried += 1
            new = list(dom)
            new[best] = low
            # no repeated entries: remove this word from other slots of the same length
            # and its close relatives (END and ENDS, SAY and SAYS) from every slot
            changed = [best]
            ok = True
            banned = {length: low}
            for length2, i2 in self.related(self.words[length][i]):
                banned[length2] = banned.get(length2, 0) | (1 << i2)
            for s2, (_, cells2) in enumerate(self.slots):
                bits = banned.get(len(cells2), 0)
                if s2 != best and new[s2] & bits:
                    new[s2] &= ~bits
                    if not new[s2]:
                        ok = False
                        break
                    changed.append(s2)
            if not ok or not self.propagate(new, changed):
                continue
            self.assigned[best] = i
            if self._search(new, depth + 1):
                return True
            self.assigned[best] = None
        return False


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("pattern")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--time", type=float, default=120)
    ap.add_argument("--attempt-time", type=float, default=10)
    ap.add_argument("--min-freq", type=int, default=2)
    ap.add_argument("--block")
    ap.add_argument("--allow")
    ap.add_argument("--branch", type=int, default=12)
    ap.add_argument("--noise", type=float, default=1.5)
    args = ap.parse_args()

    grid = [line.rstrip("\n") for line in open(args.pattern) if line.strip() and not line.startswith(";")]
    block = read_set(args.block)
    allow = read_set(args.allow)
    freq = load_freq()
    sem = semcor()
    excs = exc()
    base = []
    for line in open(DICT, encoding="utf-8"):
        w = line.strip()
        if len(w) >= 3 and w.isascii() and w.isalpha() and w.islower() and w not in block:
            if ROMAN.match(w) and w != "mix":
                continue
            if freq[w] >= args.min_freq or w in allow:
                base.append(w)
    irregular = collections.defaultdict(set)
    for form, lemmas in excs.items():
        for lemma in lemmas:
            irregular[form].add(lemma)
            irregular[lemma].add(form)
    common = {w: math.log(freq[w] + 1) + math.log(lemma_score(w, sem, excs) + 1) for w in base}
    for w in allow:
        if w not in base and w.isalpha() and w not in block:
            base.append(w)
    rng = random.Random(args.seed)
    end = time.time() + args.time
    attempt = 0
    while time.time() < end:
        attempt += 1
        by_len = collections.defaultdict(list)
        scored = []
        for w in base:
            score = common.get(w, 0) + (3 if w in allow else 0) + rng.uniform(0, args.noise)
            scored.append((score, w))
        scored.sort(reverse=True)
        for _, w in scored:
            by_len[len(w)].append(w)
        f = Filler(grid, dict(by_len), branch=args.branch, irregular=irregular)
        try:
            ok = f.solve(min(end, time.time() + args.attempt_time))
        except TimeoutError:
            ok = False
        if ok:
            print("\n".join("".join(row) for row in f.grid))
            print()
            for d, cells in f.slots:
                w = "".join(f.grid[r][c] for r, c in cells)
                print(d, cells[0], w, round(common.get(w.lower(), 0), 1))
            print("attempts", attempt, file=sys.stderr)
            return 0
        print("attempt", attempt, "failed, nodes", f.nodes, "depth", f.maxdepth, "of", len(f.slots), file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
