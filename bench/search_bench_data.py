#!/usr/bin/env python3
"""Writes the search benchmark text: about SIZE bytes (default 10 MB) of lowercase words in lines of about
70 characters ending in CR LF, where about a third of the words are "alpha" (about 500,000 in 10 MB)."""
import random
import sys

from word_text import filler_words, write_word_lines


def main(path, size=10 * 1000 * 1000):
    rng = random.Random(20261222)
    filler = filler_words(rng, "bcdfghjklmnpqrstvwxyz")  # no a: filler words never contain the search word
    write_word_lines(path, size, lambda: "alpha" if rng.random() < 0.34 else rng.choice(filler))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 10 * 1000 * 1000)
