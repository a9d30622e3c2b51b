// SPDX-License-Identifier: MIT
// Message boxes on SDL, with standard error as the fallback.
#include "platform/message.h"

#include <SDL.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdio>

namespace {

MessageSink Installed;
pid_t ForkingProcess = 0;

// SDL shows a box through a helper process it forks (and, on Wayland, a
// dialog program that helper starts). Should the viewer end while the box
// is up, the helper ends with it.
void NoteForkingProcess() { ForkingProcess = getpid(); }
void EndWithTheViewer() {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != ForkingProcess) _exit(0);  // it ended before prctl took
}

// While a box is up the loop is not there to hear SIGINT and SIGTERM; they
// end the viewer at once, with the status they end it with while it draws.
void EndNow(int) { _exit(0); }

void Show(const std::string& Caption, const std::string& Text) {
  if (Installed) {
    Installed(Caption, Text);
    return;
  }
  static const int Registered = pthread_atfork(NoteForkingProcess, nullptr, EndWithTheViewer);
  (void)Registered;
  struct sigaction End {}, SavedInt {}, SavedTerm {};
  End.sa_handler = EndNow;
  sigemptyset(&End.sa_mask);
  sigaction(SIGINT, &End, &SavedInt);
  sigaction(SIGTERM, &End, &SavedTerm);
  const int Shown = SDL_ShowSimpleMessageBox(0, Caption.c_str(), Text.c_str(), nullptr);
  sigaction(SIGINT, &SavedInt, nullptr);
  sigaction(SIGTERM, &SavedTerm, nullptr);
  if (Shown != 0) std::fprintf(stderr, "%s: %s\n", Caption.c_str(), Text.c_str());
}

std::string ExecutablePath() {
  char Path[4096];
  const ssize_t Length = readlink("/proc/self/exe", Path, sizeof(Path) - 1);
  if (Length <= 0) return "glshapes";
  return std::string(Path, static_cast<std::size_t>(Length));
}

}  // namespace

void ShowMessage(const std::string& Text) { Show(ApplicationTitle(), Text); }

void ShowMessageBox(const std::string& Text, const std::string& Caption) { Show(Caption, Text); }

void SayOnStandardError(const std::string& Text) { std::fprintf(stderr, "%s: %s\n", ApplicationTitle().c_str(), Text.c_str()); }

void InstallMessageSink(MessageSink Sink) { Installed = std::move(Sink); }

std::string ApplicationTitleFromPath(const std::string& Path) {
  const std::size_t Slash = Path.find_last_of('/');
  std::string Name = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
  Name = Name.substr(0, Name.find('.'));
  for (std::size_t I = 0; I < Name.size(); ++I) {
    const unsigned char C = static_cast<unsigned char>(Name[I]);
    Name[I] = static_cast<char>(I == 0 ? std::toupper(C) : std::tolower(C));
  }
  return Name;
}

const std::string& ApplicationTitle() {
  static const std::string Title = ApplicationTitleFromPath(ExecutablePath());
  return Title;
}
