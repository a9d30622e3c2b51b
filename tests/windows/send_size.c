/* SPDX-License-Identifier: MIT */
/* Sends the viewer's window WM_SIZE notices of sizes it does not have,
 * 0 x 0 and then 65535 x 65535, as any other program may. */
#include <stdio.h>
#include <windows.h>

int main(void) {
  HWND window = FindWindowW(L"glshapes.form", NULL);
  if (window == NULL) {
    fprintf(stderr, "no viewer window\n");
    return 1;
  }
  SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(0, 0));
  SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(65535, 65535));
  return 0;
}
