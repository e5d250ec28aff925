#!/usr/bin/env python3
"""Writes the search benchmark text: about SIZE bytes (default 10 MB) of lowercase words in lines of about
70 characters ending in CR LF, where about a third of the words are "alpha" (about 500,000 in 10 MB)."""
import random
import sys


def main(path, size=10 * 1000 * 1000):
    rng = random.Random(20261222)
    letters = "bcdfghjklmnpqrstvwxyz"  # no a: filler words never contain the search word
    filler = ["".join(rng.choice(letters) for _ in range(rng.randint(2, 9))) for _ in range(5000)]
    out = []
    written = 0
    line = []
    line_length = 0
    while written < size:
        word = "alpha" if rng.random() < 0.34 else rng.choice(filler)
        line.append(word)
        line_length += len(word) + 1
        if line_length >= 70:
            text = " ".join(line) + "\r\n"
            out.append(text)
            written += len(text)
            line = []
            line_length = 0
    with open(path, "w", newline="") as f:
        f.write("".join(out))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 10 * 1000 * 1000)
