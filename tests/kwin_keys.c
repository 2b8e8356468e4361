// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Presses keys in a KWin Wayland session for the screen-reader test, through
// KWin's fake-input protocol, as KDE's own input tools do. Each line on
// standard input is a run of key events, sent in turn: "CODE:1" presses and
// "CODE:0" lets go of a key (CODE is its evdev code), "wMS" waits that many
// milliseconds. Once KWin has taken the whole line, it answers "ok". KWin
// offers the protocol only to a program that a desktop file names with
// X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input.
//   kwin_keys   (WAYLAND_DISPLAY names the session)

#define _POSIX_C_SOURCE 200809L

#include "fake-input-client-protocol.h"

#include <stdio.h>
#include <string.h>
#include <time.h>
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

    char line[4096];
    while (fgets(line, sizeof line, stdin)) {
        for (char *event = strtok(line, " \n"); event; event = strtok(NULL, " \n")) {
            unsigned code, state, ms;
            if (sscanf(event, "w%u", &ms) == 1) {
                // What was sent before reaches KWin before the pause.
                wl_display_roundtrip(display);
                nanosleep(&(struct timespec){ms / 1000, (long)(ms % 1000) * 1000000}, NULL);
            } else if (sscanf(event, "%u:%u", &code, &state) == 2 && state <= 1) {
                org_kde_kwin_fake_input_keyboard_key(fake_input, code, state);
            } else {
                fprintf(stderr, "kwin_keys: not a key event: %s\n", event);
                return 1;
            }
        }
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
