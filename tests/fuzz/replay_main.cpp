// SPDX-License-Identifier: MIT
// Runs the fuzz target once on every file named or found in the folders
// named, so that the corpus and past crashes are replayed by the normal tests.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

namespace {

int Replay(const std::filesystem::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  const std::vector<std::uint8_t> Bytes{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
  LLVMFuzzerTestOneInput(Bytes.data(), Bytes.size());
  return 1;
}

}  // namespace

int main(int Argc, char** Argv) {
  int Files = 0;
  for (int I = 1; I < Argc; ++I) {
    const std::filesystem::path Path(Argv[I]);
    if (std::filesystem::is_directory(Path)) {
      for (const auto& Entry : std::filesystem::directory_iterator(Path))
        if (Entry.is_regular_file()) Files += Replay(Entry.path());
    } else if (std::filesystem::exists(Path)) {
      Files += Replay(Path);
    }
  }
  std::printf("replayed %d files\n", Files);
  return Files > 0 ? 0 : 1;
}
