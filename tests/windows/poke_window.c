/* SPDX-License-Identifier: MIT */
/* Does to the viewer's window what another program may, and prints what
 * it finds, in the system's own pixels:
 *   poke_window sizes  sends it WM_SIZE notices of sizes it does not
 *                      have, 0 x 0 and then 65535 x 65535;
 *   poke_window rect   prints "OUTER_W OUTER_H CLIENT_W CLIENT_H";
 *   poke_window most   prints the largest outer size it may be given,
 *                      "W H", as WM_GETMINMAXINFO tells it;
 *   poke_window paints posts it 100,000 WM_PAINT with nothing to paint,
 *                      then WM_CLOSE. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

int main(int argc, char** argv) {
  SetProcessDPIAware(); /* the window's pixels, not ones scaled for us */
  HWND window = FindWindowW(L"glshapes.form", NULL);
  if (window == NULL) {
    fprintf(stderr, "no viewer window\n");
    return 1;
  }
  const char* what = argc > 1 ? argv[1] : "";
  if (strcmp(what, "sizes") == 0) {
    SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(0, 0));
    SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(65535, 65535));
  } else if (strcmp(what, "rect") == 0) {
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    printf("%ld %ld %ld %ld\n", outer.right - outer.left, outer.bottom - outer.top, client.right, client.bottom);
  } else if (strcmp(what, "most") == 0) {
    MINMAXINFO info;
    memset(&info, 0, sizeof info);
    SendMessageW(window, WM_GETMINMAXINFO, 0, (LPARAM)&info);
    printf("%ld %ld\n", info.ptMaxTrackSize.x, info.ptMaxTrackSize.y);
  } else if (strcmp(what, "paints") == 0) {
    for (int i = 0; i < 100000; ++i) PostMessageW(window, WM_PAINT, 0, 0);
    PostMessageW(window, WM_CLOSE, 0, 0);
  } else {
    fprintf(stderr, "usage: poke_window sizes|rect|most|paints\n");
    return 2;
  }
  return 0;
}
