# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Presses keys in a mutter Wayland session for the screen-reader test,
through mutter's remote-desktop D-Bus API, as GNOME's remote desktop does.
Each line on standard input is a run of key events, sent in turn: "CODE:1"
presses and "CODE:0" lets go of a key (CODE is its evdev code), "wMS" waits
that many milliseconds. It answers "ready" once its session runs, and "ok"
once mutter has taken a whole line.

The session, and the virtual keyboard with it, lasts as long as this stays
connected to the bus; mutter ends it when its client leaves, and the window
with the focus then loses it. The first key a new session sends only makes
its virtual keyboard and reaches no program, so a Shift goes first.
"""

import sys
import time

from gi.repository import Gio, GLib

bus = Gio.bus_get_sync(Gio.BusType.SESSION)


def call(path, interface, method, arguments, reply):
    return bus.call_sync("org.gnome.Mutter.RemoteDesktop", path, interface, method, arguments,
                         GLib.VariantType(reply), Gio.DBusCallFlags.NONE, -1, None)


session = call("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop",
               "CreateSession", None, "(o)").unpack()[0]
interface = "org.gnome.Mutter.RemoteDesktop.Session"
call(session, interface, "Start", None, "()")


def key(code, pressed):
    call(session, interface, "NotifyKeyboardKeycode", GLib.Variant("(ub)", (code, pressed)), "()")


SHIFT_L = 42
key(SHIFT_L, True)
key(SHIFT_L, False)
print("ready", flush=True)

for line in sys.stdin:
    for event in line.split():
        if event.startswith("w"):
            time.sleep(int(event[1:]) / 1000)
        else:
            code, state = event.split(":")
            key(int(code), state == "1")
    print("ok", flush=True)
