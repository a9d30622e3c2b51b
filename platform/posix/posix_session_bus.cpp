// SPDX-License-Identifier: MIT
// The D-Bus session bus the libraries find. With none named, libdbus looks
// for the user's bus in the runtime folder, and where there is none it
// autolaunches one on X11 (dbus-launch): a daemon of the viewer's own,
// which outlives it until the X server ends, and a file in the user's
// home. The viewer names the bus libdbus looks for first, and nothing
// after it: with no bus there, the libraries go on without one.
#include <cstdlib>
#include <string>

#include "platform/posix/posix_platform.h"

namespace {

// A D-Bus address value: bytes other than the few it keeps as they are
// written as %XX.
std::string Escaped(const std::string& Value) {
  static const char Hex[] = "0123456789abcdef";
  std::string Out;
  for (const unsigned char C : Value) {
    const bool Plain = (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '-' ||
                       C == '_' || C == '/' || C == '.' || C == '\\' || C == '*';
    if (Plain) {
      Out += static_cast<char>(C);
    } else {
      Out += '%';
      Out += Hex[C >> 4];
      Out += Hex[C & 15];
    }
  }
  return Out;
}

}  // namespace

void NameTheSessionBus() {
  // An address the user set, even an empty one (which connects nowhere),
  // is theirs.
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return;
  const char* Runtime = std::getenv("XDG_RUNTIME_DIR");
  // Without a runtime folder, an address of no transport: libdbus fails to
  // connect, and launches nothing.
  const std::string Address = Runtime != nullptr && *Runtime == '/'
                                  ? "unix:path=" + Escaped(std::string(Runtime) + "/bus")
                                  : std::string("disabled:");
  setenv("DBUS_SESSION_BUS_ADDRESS", Address.c_str(), 1);
}
