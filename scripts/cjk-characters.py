#!/usr/bin/env python3
"""Prints every character beyond ASCII that the game's sources write, once each: the web
build's Chinese font is cut down to these (the whole fallback font is 4 MB)."""
import pathlib
import sys

chars = set()
for root in sys.argv[1:]:
    for path in pathlib.Path(root).rglob("*"):
        if path.suffix in (".cpp", ".h"):
            chars.update(c for c in path.read_text(encoding="utf-8", errors="ignore") if ord(c) > 0x7F)
# The replacement mark and common punctuation are always kept.
chars.update("\ufffd，。！？：；、（）《》“”")
sys.stdout.write("".join(sorted(chars)))
