#!/usr/bin/env python3
# Picks a small set of inputs that still reaches every edge a libFuzzer merge saw, smallest files
# first among equals; -merge=1 alone keeps every input with a new feature, which is far more.
# Usage: cover_corpus.py MERGE_CONTROL_FILE OUT_DIR
import os
import shutil
import sys


def main(control, out):
    lines = open(control).read().split("\n")
    count = int(lines[0])
    files = lines[2 : 2 + count]
    cover = {}
    for line in lines[2 + count :]:
        fields = line.split()
        if fields and fields[0] == "COV":
            cover[int(fields[1])] = set(map(int, fields[2:]))
    sizes = {i: os.path.getsize(files[i]) for i in cover}
    left = set().union(*cover.values()) if cover else set()
    os.makedirs(out, exist_ok=True)
    kept = 0
    while left:
        best = max(cover, key=lambda i: (len(cover[i] & left), -sizes[i]))
        left -= cover.pop(best)
        shutil.copy(files[best], out)
        kept += 1
    print(f"kept {kept} of {count} inputs")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
