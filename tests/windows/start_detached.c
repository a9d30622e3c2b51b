/* SPDX-License-Identifier: MIT */
/* Starts a program as a shortcut or the Run dialog does: no standard
 * streams and no console of its own or to attach to; waits for it and
 * ends with its exit status.
 *   start_detached PROGRAM [ARGUMENTS]   (the rest of this command line) */
#include <windows.h>

int main(void) {
  /* The command line less this program's own name, as the system split it. */
  wchar_t* line = GetCommandLineW();
  int quoted = 0;
  while (*line != L'\0' && (quoted || (*line != L' ' && *line != L'\t'))) {
    if (*line == L'"') quoted = !quoted;
    ++line;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  STARTUPINFOW start;
  ZeroMemory(&start, sizeof start);
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;  /* and all three of them null */
  PROCESS_INFORMATION started;
  if (!CreateProcessW(NULL, line, NULL, NULL, FALSE, DETACHED_PROCESS, NULL, NULL, &start, &started)) return 125;
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD status = 125;
  GetExitCodeProcess(started.hProcess, &status);
  return (int)status;
}
