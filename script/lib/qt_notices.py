#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the notices of the third-party parts of Qt's modules that are
shipped: each part Qt's source describes in a qt_attribution.json whose
documentation module is one of MODULE, with its copyright and the full text
of its licence, from the licence file beside it or from Qt's LICENSES.

    qt_notices.py LICENSES_DIR SOURCE_DIR MODULE... > THIRD-PARTY.txt
"""

import json
import pathlib
import re
import sys


def texts(entry, folder, licenses):
    files = entry.get("LicenseFiles") or entry.get("LicenseFile") or []
    if isinstance(files, str):
        files = [files]
    found = [folder / name for name in files if (folder / name).is_file()]
    if not found:
        ids = re.findall(r"[A-Za-z0-9.+-]+", entry.get("LicenseId", ""))
        found = [licenses / f"{i}.txt" for i in ids
                 if i not in ("AND", "OR", "WITH") and (licenses / f"{i}.txt").is_file()]
    if not found:
        sys.exit(f"qt_notices.py: no licence text for {entry.get('Name')} in {folder}")
    return [path.read_text(encoding="utf-8", errors="replace") for path in found]


def main():
    licenses, source, modules = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3:]
    out = []
    for path in sorted(source.rglob("qt_attribution.json")):
        # Qt's files have line breaks inside strings, which strict JSON lacks.
        data = json.loads(path.read_text(encoding="utf-8"), strict=False)
        for entry in data if isinstance(data, list) else [data]:
            if entry.get("QDocModule") not in modules:
                continue
            copyright = entry.get("Copyright", "")
            if isinstance(copyright, list):
                copyright = "\n".join(copyright)
            head = [entry.get("Name", entry.get("Id", "")),
                    "=" * len(entry.get("Name", entry.get("Id", "")))]
            for key in ("QtUsage", "Version", "Homepage", "License"):
                if entry.get(key):
                    head.append(f"{key}: {entry[key]}")
            head.append(f"Copyright: {copyright}")
            out.append("\n".join(head) + "\n\n" + "\n".join(texts(entry, path.parent, licenses)))
    if not out:
        sys.exit(f"qt_notices.py: no third-party part of {' '.join(modules)} under {source}")
    sys.stdout.write("\n\n".join(out))


main()
