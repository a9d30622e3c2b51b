/* SPDX-License-Identifier: MIT */
/* Runs a program with a connection to a Wayland compositor handed over in
 * WAYLAND_SOCKET, as a compositor hands one to a client it starts, and
 * with WAYLAND_DISPLAY unset.
 * Usage: wayland_hand_over SOCKET-PATH PROGRAM [ARGUMENT...] */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s SOCKET-PATH PROGRAM [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  struct sockaddr_un address = {.sun_family = AF_UNIX};
  if (strlen(argv[1]) >= sizeof address.sun_path) {
    fprintf(stderr, "%s: socket path too long\n", argv[0]);
    return 2;
  }
  strcpy(address.sun_path, argv[1]);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0); /* inherited: no CLOEXEC */
  if (fd < 0 || connect(fd, (const struct sockaddr*)&address, sizeof address) != 0) {
    perror(argv[1]);
    return 1;
  }
  char number[16];
  snprintf(number, sizeof number, "%d", fd);
  if (setenv("WAYLAND_SOCKET", number, 1) != 0 || unsetenv("WAYLAND_DISPLAY") != 0) {
    perror("setenv");
    return 1;
  }
  execvp(argv[2], argv + 2);
  perror(argv[2]);
  return 1;
}
