/* SPDX-License-Identifier: MIT */
/* Prints how far the system's frame of a sizeable overlapped window, the
 * viewer's, reaches in from each side of its outer rectangle: "LEFT TOP
 * RIGHT BOTTOM". The client area is what the frame leaves. */
#include <stdio.h>
#include <windows.h>

int main(void) {
  RECT rect = {0, 0, 0, 0};
  if (!AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0)) {
    fprintf(stderr, "AdjustWindowRectEx failed: %lu\n", GetLastError());
    return 1;
  }
  printf("%ld %ld %ld %ld\n", -rect.left, -rect.top, rect.right, rect.bottom);
  return 0;
}
