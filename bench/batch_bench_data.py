#!/usr/bin/env python3
"""Writes the batch-replacement benchmark text: about 10 MB of lowercase words in lines of about 70
characters, where about 5% of the words are the three cycle items and about 5% are the twenty find texts."""
import random
import sys

CYCLE = ["alpha", "bravo", "charlie"]
FINDS = ["kw%02d" % k for k in range(20)]


def main(path, size=10 * 1000 * 1000):
    rng = random.Random(20261222)
    letters = "bdfghjlmnpqrstvwxyz"  # no a, c, k: filler words never contain an item or a find text
    filler = ["".join(rng.choice(letters) for _ in range(rng.randint(2, 9))) for _ in range(5000)]
    out = []
    written = 0
    line = []
    line_length = 0
    while written < size:
        roll = rng.random()
        if roll < 0.05:
            word = rng.choice(CYCLE)
        elif roll < 0.10:
            word = rng.choice(FINDS)
        else:
            word = rng.choice(filler)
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
    main(sys.argv[1])
