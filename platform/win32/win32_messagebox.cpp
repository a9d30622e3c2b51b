// SPDX-License-Identifier: MIT
// Message boxes: the system's own, modal to the thread's active window.
#include "platform/win32/win32_internal.h"

bool ShowNativeMessageBox(const std::string& Caption, const std::string& Text) {
  return MessageBoxW(GetActiveWindow(), Widen(Text).c_str(), Widen(Caption).c_str(), MB_OK) != 0;
}
