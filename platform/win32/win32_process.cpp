// SPDX-License-Identifier: MIT
// The process on Windows: its console, its free heap memory, its
// executable's path and the name it was started by.
#include "platform/arguments.h"
#include "platform/process.h"
#include "platform/win32/win32_internal.h"

#include <malloc.h>
#include <shellapi.h>

#include <algorithm>
#include <cerrno>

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
// The C runtime's streams cannot be pointed at a console opened after it
// started (reopening CONOUT$ fails under wine), so the text goes to the
// console through the system's handle.
void AttachToParentConsole() {
  const bool NoOutput = !Usable(GetStdHandle(STD_OUTPUT_HANDLE));
  const bool NoError = !Usable(GetStdHandle(STD_ERROR_HANDLE));
  if (!(NoOutput || NoError) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  SetConsoleCtrlHandler(EndOnConsoleControl, TRUE);
  HANDLE Console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  if (!Usable(Console)) return;
  if (NoOutput) SetStdHandle(STD_OUTPUT_HANDLE, Console);
  if (NoError) SetStdHandle(STD_ERROR_HANDLE, Console);
}

// The stream's console, when it is one; null for a file or a pipe.
HANDLE ConsoleOf(DWORD Stream) {
  HANDLE Handle = GetStdHandle(Stream);
  DWORD Mode = 0;
  return Usable(Handle) && GetConsoleMode(Handle, &Mode) ? Handle : nullptr;
}

// A console takes UTF-16, whatever its code page, in lines that end CR LF.
bool WriteConsoleText(HANDLE Console, const std::string& Text) {
  std::string Lines;
  for (const char C : Text) {
    if (C == '\n') Lines += '\r';
    Lines += C;
  }
  const std::wstring Wide = Widen(Lines);
  for (std::size_t Done = 0; Done < Wide.size();) {
    DWORD Written = 0;
    const DWORD Asked = static_cast<DWORD>(std::min<std::size_t>(Wide.size() - Done, 16384));
    if (!WriteConsoleW(Console, Wide.data() + Done, Asked, &Written, nullptr) || Written == 0) {
      errno = EIO;
      return false;
    }
    Done += Written;
  }
  return true;
}

// Before main: the command line is answered before the window system opens.
const bool AttachedAtStart = (AttachToParentConsole(), true);

// The process's command line as the system splits it, in UTF-8: the name
// it was started by, then its arguments.
std::vector<std::string> CommandLineWords() {
  int Count = 0;
  wchar_t** Words = CommandLineToArgvW(GetCommandLineW(), &Count);
  if (Words == nullptr) return {};
  std::vector<std::string> Narrowed;
  for (int I = 0; I < Count; ++I) Narrowed.push_back(Narrow(Words[I]));
  LocalFree(Words);
  return Narrowed;
}

}  // namespace

const char* const PathSeparators = "/\\";
const char* const ExecutableExtension = ".exe";

// The program's own files lie beside its executable.
const char* const InstalledDataRelativeFolder = "";

void ReleaseFreeMemory() { _heapmin(); }

std::optional<bool> WriteToConsole(bool Error, const std::string& Text) {
  (void)AttachedAtStart;
  HANDLE Console = ConsoleOf(Error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (Console == nullptr) return std::nullopt;
  return WriteConsoleText(Console, Text);
}

bool StartedWithoutStandardOutput() {
  (void)AttachedAtStart;
  return !Usable(GetStdHandle(STD_OUTPUT_HANDLE));
}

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

std::vector<std::string> ProgramArguments(int, const char* const*) {
  std::vector<std::string> Words = CommandLineWords();
  if (!Words.empty()) Words.erase(Words.begin());
  return Words;
}

std::string InvocationName() {
  const std::vector<std::string> Words = CommandLineWords();
  return Words.empty() ? std::string() : Words.front();
}
