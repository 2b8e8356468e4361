#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes arial.ttf and arialbd.ttf in OUT_DIR from Liberation Sans, which has
Arial's metrics, named Arial, for a Wine prefix that stands for a user's
Windows: DirectWrite finds a family by the name inside its file, and does not
read the GDI substitutes. Only for tests; nothing made here is shipped.

    arial_from_liberation.py REGULAR.ttf BOLD.ttf OUT_DIR
"""
import sys
from fontTools.ttLib import TTFont

FACES = [("Regular", "Arial", "ArialMT", "arial.ttf"),
         ("Bold", "Arial Bold", "Arial-BoldMT", "arialbd.ttf")]


def main():
    regular, bold, out = sys.argv[1:4]
    for source, (style, full, postscript, name) in zip((regular, bold), FACES):
        font = TTFont(source)
        for record in font["name"].names:
            value = {1: "Arial", 2: style, 3: full, 4: full, 6: postscript,
                     16: "Arial", 17: style}.get(record.nameID)
            if value is not None:
                record.string = value
        font.save(f"{out}/{name}")


if __name__ == "__main__":
    main()
