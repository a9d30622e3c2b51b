// SPDX-License-Identifier: MIT
// The process on Windows: its console, the window system (the form class),
// its free heap memory, its executable's path and the name it was started by.
#include "platform/win32/win32_internal.h"

#include <malloc.h>
#include <shellapi.h>

#include <cstdio>

namespace {

bool Usable(HANDLE Handle) { return Handle != nullptr && Handle != INVALID_HANDLE_VALUE; }

// The thread that runs the message loop: the process's first.
const DWORD LoopThread = GetCurrentThreadId();

// Ctrl+C, Ctrl+Break or the console closing reach every program attached
// to the console, this one too once it is: each asks the application to
// end, as a close does, rather than ending the process on the spot.
BOOL WINAPI EndOnConsoleControl(DWORD Control) {
  if (Control != CTRL_C_EVENT && Control != CTRL_BREAK_EVENT && Control != CTRL_CLOSE_EVENT) return FALSE;
  PostThreadMessageW(LoopThread, WM_QUIT, 0, 0);
  return TRUE;
}

// A program of the GUI subsystem starts without standard streams when it
// is started from a console: what it says goes to that console, the
// parent's, where there is one. Streams it was given (a file, a pipe) stay.
void AttachToParentConsole() {
  const bool NoOutput = !Usable(GetStdHandle(STD_OUTPUT_HANDLE));
  const bool NoError = !Usable(GetStdHandle(STD_ERROR_HANDLE));
  if (!(NoOutput || NoError) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  SetConsoleCtrlHandler(EndOnConsoleControl, TRUE);
  if (NoOutput && std::freopen("CONOUT$", "w", stdout) != nullptr) std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (NoError && std::freopen("CONOUT$", "w", stderr) != nullptr) std::setvbuf(stderr, nullptr, _IONBF, 0);
}

// Before main: the command line is answered before the window system opens.
const bool AttachedAtStart = (AttachToParentConsole(), true);

}  // namespace

const wchar_t* const FormWindowClass = L"glshapes.form";

// The program's own files lie beside its executable.
const char* const InstalledDataRelativeFolder = "";

WindowSystemStart OpenWindowSystem(const std::string&) {
  (void)AttachedAtStart;
  WNDCLASSEXW Class{};
  Class.cbSize = sizeof Class;
  Class.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  Class.lpfnWndProc = FormWindowProcedure;
  Class.hInstance = GetModuleHandleW(nullptr);
  Class.hIcon = LoadIconW(Class.hInstance, MAKEINTRESOURCEW(1));  // the program's icon, where it has one
  Class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  Class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  Class.lpszClassName = FormWindowClass;
  WindowSystemStart Start;
  if (RegisterClassExW(&Class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    Start.Tried = "win32: cannot register the window class: " + SystemReason(GetLastError());
    return Start;
  }
  Start.Started = true;
  return Start;
}

void CloseWindowSystem() { UnregisterClassW(FormWindowClass, GetModuleHandleW(nullptr)); }

void ReleaseFreeMemory() { _heapmin(); }

std::string ExecutablePath() {
  std::wstring Path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD Length = GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
    if (Length == 0) return {};
    if (Length < Path.size()) {
      Path.resize(Length);
      return Narrow(Path);
    }
    if (Path.size() >= 32768) return {};
    Path.resize(Path.size() * 2);
  }
}

std::string InvocationName() {
  int Count = 0;
  wchar_t** Arguments = CommandLineToArgvW(GetCommandLineW(), &Count);
  if (Arguments == nullptr) return {};
  const std::string First = Count > 0 ? Narrow(Arguments[0]) : std::string();
  LocalFree(Arguments);
  return First;
}
