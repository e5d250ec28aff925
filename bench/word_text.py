"""Benchmark texts of lowercase words in lines of about 70 characters ending in CR LF."""


def filler_words(rng, letters, count=5000):
    """count random words of 2 to 9 of the given letters."""
    return ["".join(rng.choice(letters) for _ in range(rng.randint(2, 9))) for _ in range(count)]


def write_word_lines(path, size, next_word):
    """Writes about size bytes of words from next_word() to path."""
    out = []
    written = 0
    line = []
    line_length = 0
    while written < size:
        word = next_word()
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
