#!/usr/bin/env python3
"""Writes the batch-replacement benchmark text: about 10 MB of lowercase words in lines of about 70
characters, where about 5% of the words are the three cycle items and about 5% are the twenty find texts."""
import random
import sys

from word_text import filler_words, write_word_lines

CYCLE = ["alpha", "bravo", "charlie"]
FINDS = ["kw%02d" % k for k in range(20)]


def main(path, size=10 * 1000 * 1000):
    rng = random.Random(20261222)
    # No a, c, k: filler words never contain an item or a find text.
    filler = filler_words(rng, "bdfghjlmnpqrstvwxyz")

    def next_word():
        roll = rng.random()
        if roll < 0.05:
            return rng.choice(CYCLE)
        if roll < 0.10:
            return rng.choice(FINDS)
        return rng.choice(filler)

    write_word_lines(path, size, next_word)


if __name__ == "__main__":
    main(sys.argv[1])
