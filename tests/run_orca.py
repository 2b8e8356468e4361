# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs Debian's Orca for the screen-reader test: run_orca.py LOG [ORCA ARGS...]

Two things differ from /usr/bin/orca, both made from outside Orca, so that
they hold whatever its release. Speech-dispatcher is kept out, so Orca logs
each utterance instead of blocking on a missing audio device after the first
one. And Orca's debug log, asked for with its own --debug-file, is written
line by line, so the test can read it while Orca runs.

Orca itself refuses to start beside another Orca of the same user, and ends
them all when given --replace, which this never passes. The test runs this in
a PID namespace of its own, where there is no other.
"""

import builtins
import os
import runpy
import signal
import sys

if os.getpid() == 1:
    # The first process of a PID namespace of its own, where the signals a
    # process sends itself do not arrive, and Orca ends itself with SIGKILL
    # when its shutdown hangs. So Orca runs as a child, sent what this is sent.
    child = os.fork()
    if child:
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(number, lambda number, frame: os.kill(child, number))
        while True:
            pid, status = os.wait()
            if pid == child:
                code = os.waitstatus_to_exitcode(status)
                sys.exit(code if code >= 0 else 128 - code)

sys.modules["speechd"] = None  # any "import speechd" now raises ImportError

log = sys.argv[1]
plain_open = builtins.open


def open_log_by_line(file, mode="r", *args, **kwargs):
    if file == log and not args and "buffering" not in kwargs:
        kwargs["buffering"] = 1
    return plain_open(file, mode, *args, **kwargs)


builtins.open = open_log_by_line
sys.argv = ["/usr/bin/orca", "--debug-file", log] + sys.argv[2:]
runpy.run_path("/usr/bin/orca", run_name="__main__")
