/* SPDX-License-Identifier: MIT */
/* A client of the compositor in WAYLAND_DISPLAY that makes a round trip to
 * it for each line read on standard input, and answers each with a line
 * once the compositor has answered: by then the compositor has handled
 * every request and input event that reached it before the line, and sent
 * on what they made. Ends at the end of its input, or with status 1 once
 * the compositor is gone. */
#include <stdio.h>
#include <wayland-client.h>

int main(void) {
  struct wl_display* display = wl_display_connect(NULL);
  if (display == NULL) {
    perror("wayland_sync: cannot connect");
    return 1;
  }
  char line[64];
  while (fgets(line, sizeof line, stdin) != NULL) {
    if (wl_display_roundtrip(display) < 0) return 1;
    if (fputs("synced\n", stdout) == EOF || fflush(stdout) == EOF) return 1;
  }
  wl_display_disconnect(display);
  return 0;
}
