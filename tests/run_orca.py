# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs Debian's Orca for the screen-reader test: run_orca.py LOG [ORCA ARGS...]

Three things differ from /usr/bin/orca. Speech-dispatcher is kept out, so
Orca logs each utterance instead of blocking on a missing audio device after
the first one. The debug log LOG is written line by line, so the test can
read it while Orca runs. And this Orca neither ends nor waits for other Orcas
of the same user, nor goes by the name "orca" where they would look for it to
end it: on a shared machine they belong to someone else.
"""

import runpy
import sys

sys.modules["speechd"] = None  # any "import speechd" now raises ImportError

orca_main = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")["main"]
orca_main.__globals__["otherOrcas"] = lambda: []
orca_main.__globals__["setProcessName"] = lambda name: None

from orca import debug  # noqa: E402

debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[1], "w", buffering=1, encoding="utf-8")
sys.argv = ["orca"] + sys.argv[2:]
sys.exit(orca_main())
