// SPDX-License-Identifier: MIT
// The application's title, from the running executable's file name, and
// the program's name, from the name it was started by.
#include "platform/title.h"

#include <cctype>
#include <cstring>

#include "platform/process.h"

namespace {

// What follows a path's last separator.
std::string FileName(const std::string& Path) {
  const std::size_t Slash = Path.find_last_of(PathSeparators);
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

}  // namespace

std::string ApplicationTitleFromPath(const std::string& Path) {
  std::string Name = FileName(Path);
  Name = Name.substr(0, Name.find('.'));
  for (std::size_t I = 0; I < Name.size(); ++I) {
    const unsigned char C = static_cast<unsigned char>(Name[I]);
    Name[I] = static_cast<char>(I == 0 ? std::toupper(C) : std::tolower(C));
  }
  return Name;
}

const std::string& ApplicationTitle() {
  static const std::string Title = [] {
    const std::string Path = ExecutablePath();
    return ApplicationTitleFromPath(Path.empty() ? "glshapes" : Path);
  }();
  return Title;
}

std::string ProgramNameFromInvocation(const std::string& Invocation) {
  std::string Name = FileName(Invocation);
  // A program's name is said without the executable's extension, in any case.
  if (const std::size_t Length = std::strlen(ExecutableExtension); Length > 0 && Name.size() > Length) {
    std::string Extension = Name.substr(Name.size() - Length);
    for (char& C : Extension) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    if (Extension == ExecutableExtension) Name.resize(Name.size() - Length);
  }
  // Each line said begins with the name: a control character in it (a
  // newline, say) would split the line or rewrite what is on the terminal.
  for (char& C : Name)
    if (static_cast<unsigned char>(C) < 0x20 || C == 0x7f) C = '?';
  return Name.empty() ? "glshapes" : Name;
}

const std::string& ProgramName() {
  static const std::string Name = ProgramNameFromInvocation(InvocationName());
  return Name;
}
