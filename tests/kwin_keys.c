// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Presses keys in a KWin Wayland session for the screen-reader test, through
// KWin's fake-input protocol, as KDE's own input tools do. It reads one key
// event a line on standard input, "CODE 1" to press and "CODE 0" to let go
// (CODE is the evdev key code), and answers each with "ok" once KWin has
// taken it. KWin offers the protocol only to a program that a desktop file
// names with X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input.
//   kwin_keys   (WAYLAND_DISPLAY names the session)

#include "fake-input-client-protocol.h"

#include <stdio.h>
#include <string.h>
#include <wayland-client.h>

static struct org_kde_kwin_fake_input *fake_input;

static void global_added(void *data, struct wl_registry *registry, uint32_t name,
                         const char *interface, uint32_t version)
{
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void global_removed(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global_added, global_removed};

int main(void)
{
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "kwin_keys: cannot connect to the Wayland display\n");
        return 1;
    }
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!fake_input) {
        fprintf(stderr,
                "kwin_keys: KWin offers no org_kde_kwin_fake_input (version 4) to this program\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake_input, "Velnor's screen-reader test",
                                         "presses the player's keys");

    char line[64];
    unsigned code, state;
    while (fgets(line, sizeof line, stdin)) {
        if (sscanf(line, "%u %u", &code, &state) != 2 || state > 1) {
            fprintf(stderr, "kwin_keys: not a key event: %s", line);
            return 1;
        }
        org_kde_kwin_fake_input_keyboard_key(fake_input, code, state);
        if (wl_display_roundtrip(display) < 0) {
            fprintf(stderr, "kwin_keys: the connection to KWin broke\n");
            return 1;
        }
        printf("ok\n");
        fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
