/* SPDX-License-Identifier: MIT */
/* A Wayland compositor that offers a seat with a keyboard and nothing
 * else: no xdg_wm_base shell, so no client can make a window on it. It
 * listens on SOCKET-NAME in XDG_RUNTIME_DIR until it is ended, and says
 * "ready" on standard output once it does.
 * Usage: wayland_seat_only SOCKET-NAME */
#include <stdio.h>
#include <wayland-server-core.h>
#include <wayland-server-protocol.h>

static void get_device(struct wl_client* client, struct wl_resource* seat, uint32_t id) {
  (void)client, (void)seat, (void)id; /* no devices to hand out */
}
static void release(struct wl_client* client, struct wl_resource* seat) {
  (void)client;
  wl_resource_destroy(seat);
}
static const struct wl_seat_interface seat_requests = {get_device, get_device, get_device, release};

static void bind_seat(struct wl_client* client, void* data, uint32_t version, uint32_t id) {
  (void)data;
  struct wl_resource* seat = wl_resource_create(client, &wl_seat_interface, (int)version, id);
  if (seat == NULL) {
    wl_client_post_no_memory(client);
    return;
  }
  wl_resource_set_implementation(seat, &seat_requests, NULL, NULL);
  wl_seat_send_capabilities(seat, WL_SEAT_CAPABILITY_KEYBOARD);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s SOCKET-NAME\n", argv[0]);
    return 2;
  }
  struct wl_display* display = wl_display_create();
  if (display == NULL || wl_display_add_socket(display, argv[1]) != 0 ||
      wl_global_create(display, &wl_seat_interface, 1, NULL, bind_seat) == NULL) {
    perror(argv[1]);
    return 1;
  }
  if (puts("ready") == EOF || fflush(stdout) == EOF) return 1;
  wl_display_run(display);
  return 0;
}
