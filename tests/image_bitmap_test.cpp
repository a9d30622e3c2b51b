// SPDX-License-Identifier: MIT
// The bitmap reader: every layout decodes to the same colours, the edges of
// the image, empty and missing files, and hostile headers.
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <share.h>
#else
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/bitmap.h"
#include "tests/bmp_writer.h"

namespace {

constexpr std::uint32_t Black = 0x000000, White = 0xFFFFFF, Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000,
                        Yellow = 0x00FFFF, Cyan = 0xFFFF00, Magenta = 0xFF00FF;
const std::uint32_t Colours[] = {Black, White, Red, Green, Blue, Yellow, Cyan, Magenta};

// The block the texture reads.
constexpr int Block = 256;

// 13 x 7: an odd width crosses bit, nibble and row-padding boundaries; even
// rows hold runs, odd rows change at every pixel.
TestImage Reference(int ColourCount) {
  return MakeImage(13, 7, [ColourCount](int X, int Y) {
    const int I = Y % 2 == 0 ? X / 4 + Y : X * 3 + Y * 5 + (X * Y) % 3;
    return Colours[I % ColourCount];
  });
}

void ExpectDecodes(const BmpImage& Bitmap, const TestImage& Image) {
  ASSERT_EQ(Bitmap.Width(), Image.Width);
  ASSERT_EQ(Bitmap.Height(), Image.Height);
  for (int Y = 0; Y < Image.Height; ++Y)
    for (int X = 0; X < Image.Width; ++X)
      ASSERT_EQ(Bitmap.PixelColor(X, Y), Image.At(X, Y)) << "pixel " << X << "," << Y;
}

class BitmapLayoutTest : public ::testing::TestWithParam<BmpLayout> {};

TEST_P(BitmapLayoutTest, DecodesToTheSameColours) {
  const BmpLayout& Layout = GetParam();
  const TestImage Image = Reference(Layout.BitsPerPixel == 1 ? 2 : 8);
  const std::vector<std::uint8_t> File = EncodeBmp(Image, Layout);
  BmpImage Bitmap;
  Bitmap.LoadFromBytes(File.data(), File.size(), Block);
  ExpectDecodes(Bitmap, Image);
  // Outside the image every position reports all bits set.
  for (auto [X, Y] : {std::pair{-1, 0}, {0, -1}, {13, 0}, {0, 7}, {1000, 1000}})
    EXPECT_EQ(Bitmap.PixelColor(X, Y), BmpImage::OutsideColor);

  // A block smaller than the image: its top-left corner, and nothing beyond.
  BmpImage Corner;
  Corner.LoadFromBytes(File.data(), File.size(), 5);
  EXPECT_EQ(Corner.Width(), 13);
  for (int Y = 0; Y < 5; ++Y)
    for (int X = 0; X < 5; ++X) ASSERT_EQ(Corner.PixelColor(X, Y), Image.At(X, Y)) << "pixel " << X << "," << Y;
  EXPECT_THROW(Corner.PixelColor(5, 0), std::out_of_range);
  EXPECT_THROW(Corner.PixelColor(0, 5), std::out_of_range);
  EXPECT_EQ(Corner.PixelColor(13, 0), BmpImage::OutsideColor);
}

// Rows of 6000 bytes: the block's 256 rows take more than one read.
class BitmapWideRowsTest : public ::testing::TestWithParam<bool> {};

TEST_P(BitmapWideRowsTest, TheBlockIsWholeAcrossReads) {
  const TestImage Image = MakeImage(2000, 600, [](int X, int Y) { return static_cast<std::uint32_t>(X * 7 + Y * 65536); });
  const std::vector<std::uint8_t> File = EncodeBmp(Image, {.BitsPerPixel = 24, .TopDown = GetParam()});
  BmpImage Bitmap;
  Bitmap.LoadFromBytes(File.data(), File.size(), Block);
  for (int Y = 0; Y < Block; ++Y)
    for (int X = 0; X < Block; ++X) ASSERT_EQ(Bitmap.PixelColor(X, Y), Image.At(X, Y)) << "pixel " << X << "," << Y;
}

INSTANTIATE_TEST_SUITE_P(Rows, BitmapWideRowsTest, ::testing::Bool(),
                         [](const auto& Info) { return Info.param ? "TopDown" : "BottomUp"; });

INSTANTIATE_TEST_SUITE_P(Layouts, BitmapLayoutTest, ::testing::ValuesIn(EveryLayout()),
                         [](const auto& Info) { return Info.param.Name; });

// A file's bytes with a little-endian field overwritten.
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> File, std::size_t At, std::uint64_t Value, int Bytes) {
  for (int I = 0; I < Bytes; ++I) File[At + static_cast<std::size_t>(I)] = static_cast<std::uint8_t>(Value >> (8 * I));
  return File;
}

// Header, palette and a hand-made run-length stream.
std::vector<std::uint8_t> CodedFile(int Bpp, int Width, int Height, const std::vector<std::uint32_t>& Palette,
                                    const std::vector<std::uint8_t>& Stream) {
  std::vector<std::uint8_t> File = EncodeBmp(MakeImage(1, 1, [](int, int) { return Black; }), LayoutOf(Bpp));
  File.resize(54);
  File = Patched(File, 18, static_cast<std::uint32_t>(Width), 4);
  File = Patched(File, 22, static_cast<std::uint32_t>(Height), 4);
  File = Patched(File, 30, Bpp == 8 ? 1 : 2, 4);
  File = Patched(File, 34, 0, 4);
  File = Patched(File, 46, Palette.size(), 4);
  for (std::uint32_t C : Palette) File.insert(File.end(), {std::uint8_t(C >> 16), std::uint8_t(C >> 8), std::uint8_t(C), 0});
  File = Patched(File, 10, File.size(), 4);
  File.insert(File.end(), Stream.begin(), Stream.end());
  return File;
}

TEST(BitmapRunLength, DeltasAndEndOfLineSkipPixelsWhichStayBlackAndRunsAreCutAtTheEdge) {
  // 5 x 3, rows from the bottom: two green, a delta of (1, 1), one red, end
  // of line, a literal red-green-red, a run of 9 green cut at the edge, end.
  const std::vector<std::uint8_t> Stream = {2, 1, 0, 2, 1, 1, 1, 0, 0, 0, 0, 3, 0, 1, 0, 0, 9, 1, 0, 1};
  BmpImage Bitmap;
  const auto File = CodedFile(8, 5, 3, {Red, Green}, Stream);
  Bitmap.LoadFromBytes(File.data(), File.size(), Block);
  const std::vector<std::vector<std::uint32_t>> Expected = {
      {Red, Green, Red, Green, Green},      // top row: file row 2
      {Black, Black, Black, Red, Black},    // file row 1
      {Green, Green, Black, Black, Black},  // bottom row: file row 0
  };
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 5; ++X) EXPECT_EQ(Bitmap.PixelColor(X, Y), Expected[Y][X]) << X << "," << Y;
}

TEST(BitmapRunLength, FourBitRunsAlternateTheirTwoColoursAndOddLiteralsArePadded) {
  // 6 x 1: a run of 3 alternating red/green, then a literal of 3 (blue, red,
  // blue) in two bytes padded to a word, then the end.
  const std::vector<std::uint8_t> Stream = {3, 0x01, 0, 3, 0x20, 0x20, 0, 1};
  BmpImage Bitmap;
  const auto File = CodedFile(4, 6, 1, {Red, Green, Blue}, Stream);
  Bitmap.LoadFromBytes(File.data(), File.size(), Block);
  const std::vector<std::uint32_t> Expected = {Red, Green, Red, Blue, Red, Blue};
  for (int X = 0; X < 6; ++X) EXPECT_EQ(Bitmap.PixelColor(X, 0), Expected[X]) << X;
}

#if defined(__linux__)
// A line of /proc/self/status, in kB.
long StatusKilobytes(const std::string& Key) {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line))
    if (Line.rfind(Key, 0) == 0) return std::stol(Line.substr(Key.size()));
  return -1;
}

// Starts the peak afresh (the kernel sets it to what is resident now), so
// that what earlier tests held cannot hide what comes next; gives it.
long StartPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusKilobytes("VmHWM:");
}

// The resident peak grew by less than Kilobytes since StartPeak gave Before.
void ExpectPeakGrowthBelow(long Before, long Kilobytes, const std::string& Case = {}) {
  EXPECT_LT(StatusKilobytes("VmHWM:") - Before, Kilobytes) << Case;
}
#else
// The peak is measured on Linux only, where it can be started afresh: the
// decoder is the same code everywhere, and elsewhere these tests check
// what it decodes and refuses.
long StartPeak() { return 0; }
void ExpectPeakGrowthBelow(long, long, const std::string& = {}) {}
#endif

TEST(BitmapRunLength, AHugeImageOfFewRunsLoadsInLittleMemory) {
  // Deltas up to the top row (file row 59999), then a run of 4 red there.
  std::vector<std::uint8_t> Stream;
  for (int Row = 0; Row < 59999; Row += 255)
    Stream.insert(Stream.end(), {0, 2, 0, static_cast<std::uint8_t>(std::min(255, 59999 - Row))});
  Stream.insert(Stream.end(), {4, 0, 0, 1});
  const long Before = StartPeak();
  BmpImage Bitmap;
  const auto File = CodedFile(8, 60000, 60000, {Red}, Stream);
  Bitmap.LoadFromBytes(File.data(), File.size(), Block);
  EXPECT_EQ(Bitmap.Width(), 60000);
  EXPECT_EQ(Bitmap.PixelColor(0, 0), Red);
  EXPECT_EQ(Bitmap.PixelColor(3, 0), Red);
  EXPECT_EQ(Bitmap.PixelColor(4, 0), Black);
  EXPECT_EQ(Bitmap.PixelColor(255, 255), Black);
  ExpectPeakGrowthBelow(Before, 16 * 1024);
}

struct HostileCase {
  std::string Name;
  std::function<std::vector<std::uint8_t>()> Make;
};

std::vector<std::uint8_t> Valid24() { return EncodeBmp(Reference(8), LayoutOf(24)); }
std::vector<std::uint8_t> Valid8() { return EncodeBmp(Reference(8), LayoutOf(8)); }
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> File, std::size_t Size) {
  File.resize(Size);
  return File;
}

std::vector<HostileCase> HostileCases() {
  return {
      {"LyingDimensions30000", [] { return Patched(Patched(Cut(Valid24(), 118), 18, 30000, 4), 22, 30000, 4); }},
      {"LyingDimensions60000", [] { return Patched(Patched(Cut(Valid24(), 118), 18, 60000, 4), 22, 60000, 4); }},
      {"LyingTopDown", [] { return Patched(Cut(Valid24(), 118), 22, static_cast<std::uint32_t>(-2000000000), 4); }},
      {"WidthZero", [] { return Patched(Valid24(), 18, 0, 4); }},
      {"HeightZero", [] { return Patched(Valid24(), 22, 0, 4); }},
      {"WidthNegative", [] { return Patched(Valid24(), 18, static_cast<std::uint32_t>(-13), 4); }},
      {"HeightMinimum", [] { return Patched(Valid24(), 22, 0x80000000u, 4); }},
      {"BitDepth0", [] { return Patched(Valid24(), 28, 0, 2); }},
      {"BitDepth2", [] { return Patched(Valid24(), 28, 2, 2); }},
      {"BitDepth7", [] { return Patched(Valid24(), 28, 7, 2); }},
      {"BitDepth33", [] { return Patched(Valid24(), 28, 33, 2); }},
      {"BitDepth64", [] { return Patched(Valid24(), 28, 64, 2); }},
      {"BitDepthHuge", [] { return Patched(Valid24(), 28, 0xFFFF, 2); }},
      {"UnknownCompression", [] { return Patched(Valid24(), 30, 99, 4); }},
      {"RLE8On24Bits", [] { return Patched(Valid24(), 30, 1, 4); }},
      {"RLE4On8Bits", [] { return Patched(Valid8(), 30, 2, 4); }},
      {"RLETopDown", [] { return Patched(Patched(Valid8(), 30, 1, 4), 22, static_cast<std::uint32_t>(-7), 4); }},
      {"BitFieldsOn24Bits", [] { return Patched(Valid24(), 30, 3, 4); }},
      {"MaskNotContiguous", [] { return EncodeBmp(Reference(8), WithMasks(LayoutOf(16), 0x0F0F, 0x00F0, 0xF000)); }},
      {"OffsetPastTheEnd", [] { return Patched(Valid24(), 10, 0xFFFFFFF0u, 4); }},
      {"OffsetAtTheEnd", [] { auto F = Valid24(); return Patched(F, 10, F.size(), 4); }},
      {"HeaderSize13", [] { return Patched(Valid24(), 14, 13, 4); }},
      {"HeaderSizeHuge", [] { return Patched(Valid24(), 14, 0xFFFFFFFFu, 4); }},
      {"HeaderLongerThanTheFile", [] { return Cut(Patched(Valid24(), 14, 124, 4), 100); }},
      {"OneByte", [] { return std::vector<std::uint8_t>{'B'}; }},
      {"SignatureOnly", [] { return std::vector<std::uint8_t>{'B', 'M'}; }},
      {"FileHeaderOnly", [] { return Cut(Valid24(), 14); }},
      {"HeaderCutShort", [] { return Cut(Valid24(), 30); }},
      {"PixelsCutIntoTheLastRow", [] { auto F = Valid24(); return Cut(F, F.size() - 2); }},  // 1 byte is row padding
      {"PixelsMissing", [] { return Cut(Valid24(), 55); }},
      {"PaletteCutShort", [] { return Cut(Patched(Valid8(), 10, 54 + 1024, 4), 60); }},
      {"NotABitmap", [] { return std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }},
      {"OtherSignature", [] { auto F = Valid24(); F[1] = 'A'; return F; }},
      {"RunawayLiteral", [] { return CodedFile(8, 100, 100, {Red}, {0, 200, 1, 2, 3, 4}); }},
      {"NoEndOfBitmap", [] { return CodedFile(8, 4, 4, {Red}, {4, 0, 0, 0, 4, 0}); }},
      {"DeltaCutShort", [] { return CodedFile(8, 4, 4, {Red}, {0, 2, 1}); }},
      {"RunsForeverWithoutEnd", [] {
         std::vector<std::uint8_t> Stream;
         for (int I = 0; I < 20000; ++I) Stream.insert(Stream.end(), {255, 0});
         return CodedFile(8, 60000, 60000, {Red}, Stream);
       }},
  };
}

TEST(BitmapHostile, EveryBadFileFailsCleanlyAndSmall) {
  const long Before = StartPeak();
  for (const HostileCase& Case : HostileCases()) {
    const std::vector<std::uint8_t> File = Case.Make();
    BmpImage Bitmap;
    EXPECT_THROW(Bitmap.LoadFromBytes(File.data(), File.size(), Block), BitmapError) << Case.Name;
    EXPECT_EQ(Bitmap.Width(), 0) << Case.Name << ": a failed load left an image";
  }
  ExpectPeakGrowthBelow(Before, 16 * 1024, "a hostile header made the reader allocate");
}

// A folder of the test's own, gone with everything in it after the test.
class BitmapFile : public ::testing::Test {
 protected:
  void SetUp() override {
    static int Made = 0;
    Folder = std::filesystem::temp_directory_path() / ("glshapes-bitmap-" + std::to_string(std::random_device{}()) + "-" + std::to_string(++Made));
    std::filesystem::remove_all(Folder);
    ASSERT_TRUE(std::filesystem::create_directory(Folder));
    const std::u8string Utf8 = Folder.u8string();
    Dir.assign(Utf8.begin(), Utf8.end());
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  std::filesystem::path Folder;
  std::string Dir;  // the folder, in UTF-8 as the reader takes paths
};

// Writes Bytes to a file whose UTF-8 name is Path.
void WriteUtf8Named(const std::string& Path, const std::vector<std::uint8_t>& Bytes) {
  std::ofstream Out(std::filesystem::path(std::u8string(Path.begin(), Path.end())), std::ios::binary);
  Out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  ASSERT_TRUE(Out.good()) << Path;
}

TEST_F(BitmapFile, AnEmptyFileIsAnEmptyImageWithEveryPixelWhite) {
  const std::string Path = Dir + "/empty.bmp";
  WriteBytes(Path, {});
  BmpImage Bitmap;
  Bitmap.LoadFromFile(Path, Block);
  EXPECT_EQ(Bitmap.Width(), 0);
  EXPECT_EQ(Bitmap.Height(), 0);
  EXPECT_EQ(Bitmap.PixelColor(0, 0), BmpImage::OutsideColor);
  EXPECT_EQ(Bitmap.PixelColor(255, 255), BmpImage::OutsideColor);
}

struct RefusalCase {
  std::string Path, Says;
};

void ExpectRefusals(const std::vector<RefusalCase>& Cases) {
  for (const RefusalCase& Case : Cases) {
    BmpImage Bitmap;
    try {
      Bitmap.LoadFromFile(Case.Path, Block);
      ADD_FAILURE() << Case.Path << " loaded";
    } catch (const BitmapError& E) {
      EXPECT_EQ(std::string(E.what()), Case.Path + ": " + Case.Says);
    }
  }
}

#if defined(_WIN32)
TEST_F(BitmapFile, WhatIsNotAFileFailsAndSaysWhatItIs) {
  // A file another program holds open without sharing it is in use, not
  // forbidden.
  const std::string Held = Dir + "/held.bmp";
  WriteBytes(Held, {'B', 'M'});
  int Holder = -1;
  ASSERT_EQ(_wsopen_s(&Holder, (Folder / "held.bmp").c_str(), _O_RDONLY, _SH_DENYRW, 0), 0);
  ExpectRefusals({
      {Dir + "/missing.bmp", "No such file or directory"},
      {Dir, "not a regular file, but a directory"},
      {"NUL", "not a regular file, but a character device"},
      {Held, "in use by another program"},
  });
  _close(Holder);
}
#else
TEST_F(BitmapFile, WhatIsNotAFileFailsWithoutWaitingAndSaysWhatItIs) {
  const std::string Pipe = Dir + "/pipe.bmp", Socket = Dir + "/socket.bmp";
  ASSERT_EQ(mkfifo(Pipe.c_str(), 0600), 0);
  const int Listening = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(Listening, 0);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  std::snprintf(Address.sun_path, sizeof Address.sun_path, "%s", Socket.c_str());
  ASSERT_EQ(bind(Listening, reinterpret_cast<const sockaddr*>(&Address), sizeof Address), 0);
  ExpectRefusals({
      {Dir + "/missing.bmp", "No such file or directory"},
      {Dir, "not a regular file, but a directory"},
      {Pipe, "not a regular file, but a named pipe"},
      {Socket, "not a regular file, but a socket"},
      {"/dev/null", "not a regular file, but a character device"},
  });
  close(Listening);
}
#endif

TEST_F(BitmapFile, AFileLoadsAsItsBytesDoWhateverItsName) {
  const TestImage Image = Reference(8);
  // Names the system spells in UTF-16 on Windows: accents, a space, CJK,
  // and a character beyond the basic plane.
  for (const std::string Name : {"image.bmp", "na\u00efve \u00fcmlaut.bmp", "\u6a21\u69d8 \U0001F9CA.bmp"}) {
    const std::string Path = Dir + "/" + Name;
    WriteUtf8Named(Path, EncodeBmp(Image, LayoutOf(24)));
    BmpImage Bitmap;
    Bitmap.LoadFromFile(Path, Block);
    ExpectDecodes(Bitmap, Image);
  }
}

#if defined(__linux__)
// Bytes this process has read from files so far.
long long BytesRead() {
  std::ifstream Io("/proc/self/io");
  std::string Key;
  long long Value = 0;
  while (Io >> Key >> Value)
    if (Key == "rchar:") return Value;
  return -1;
}

TEST_F(BitmapFile, AHugeFileIsReadOnlyWhereTheBlockLies) {
  // 256 columns, 2.8 million rows bottom-up (2 GB), all of it a hole but
  // the last 256 rows, which are the image's top rows: the block.
  constexpr std::uint32_t Rows = 2800000, Stride = 256 * 3;
  std::vector<std::uint8_t> Head = Patched(Patched(Cut(EncodeBmp(Reference(8), LayoutOf(24)), 54), 18, 256, 4), 22, Rows, 4);
  Head = Patched(Patched(Head, 10, 54, 4), 34, 0, 4);
  const std::string Path = Dir + "/huge.bmp";
  WriteBytes(Path, Head);
  const int Fd = open(Path.c_str(), O_WRONLY);
  ASSERT_GE(Fd, 0);
  std::vector<std::uint8_t> Top(std::size_t{256} * Stride);
  for (std::size_t Y = 0; Y < 256; ++Y)  // file row Rows-1-Y is image row Y
    for (std::size_t X = 0; X < 256; ++X) {
      std::uint8_t* P = &Top[(255 - Y) * Stride + X * 3];
      P[0] = static_cast<std::uint8_t>(Y), P[1] = static_cast<std::uint8_t>(X), P[2] = 7;  // blue, green, red
    }
  ASSERT_EQ(pwrite(Fd, Top.data(), Top.size(), 54 + std::int64_t{Rows - 256} * Stride), static_cast<ssize_t>(Top.size()));
  close(Fd);

  const long Before = StartPeak();
  const long long ReadBefore = BytesRead();
  BmpImage Bitmap;
  Bitmap.LoadFromFile(Path, Block);
  EXPECT_LT(BytesRead() - ReadBefore, 1 << 20) << "rows the block does not need were read";
  ExpectPeakGrowthBelow(Before, 16 * 1024);
  ASSERT_EQ(Bitmap.Height(), Rows);
  for (int Y : {0, 100, 255})
    for (int X : {0, 17, 255}) EXPECT_EQ(Bitmap.PixelColor(X, Y), 7u | X << 8 | Y << 16) << X << "," << Y;
  EXPECT_THROW(Bitmap.PixelColor(5, Rows - 1), std::out_of_range) << "a pixel beyond the block was never read";
}
#endif

TEST_F(BitmapFile, ALongRunLengthStreamIsWalkedWithoutHoldingItOrItsRuns) {
  // 8 million one-pixel runs over 4000 rows of 2000 pixels: 16 MB of
  // stream, written a row at a time so that the test itself stays small.
  const std::string Path = Dir + "/runs.bmp";
  WriteBytes(Path, CodedFile(8, 2000, 4000, {Red, Green}, {}));
  {
    std::ofstream Out(Path, std::ios::binary | std::ios::app);
    std::vector<std::uint8_t> Row;
    for (int R = 0; R < 4000; ++R) {
      Row.clear();
      for (int X = 0; X < 2000; ++X) Row.insert(Row.end(), {1, static_cast<std::uint8_t>((X + R) & 1)});
      Row.insert(Row.end(), {0, 0});
      if (R == 3999) Row.insert(Row.end(), {0, 1});
      Out.write(reinterpret_cast<const char*>(Row.data()), static_cast<std::streamsize>(Row.size()));
    }
  }
  const long Before = StartPeak();
  BmpImage Bitmap;
  Bitmap.LoadFromFile(Path, Block);
  ExpectPeakGrowthBelow(Before, 8 * 1024);
  // Image row Y is file row 3999 - Y, whose pixel X is red when X + row is even.
  for (auto [X, Y] : {std::pair{0, 0}, {1, 0}, {255, 255}, {200, 17}})
    EXPECT_EQ(Bitmap.PixelColor(X, Y), (X + 3999 - Y) % 2 == 0 ? Red : Green) << X << "," << Y;
}

#if defined(__linux__)
TEST_F(BitmapFile, AFileWhoseSizeIsNotReportedIsReadForWhatItHolds) {
  // /proc/cpuinfo reports size 0 but holds text: not an empty image.
  BmpImage Bitmap;
  try {
    Bitmap.LoadFromFile("/proc/cpuinfo", Block);
    ADD_FAILURE() << "/proc/cpuinfo loaded as an image";
  } catch (const BitmapError& E) {
    EXPECT_NE(std::string(E.what()).find("not a BMP"), std::string::npos) << E.what();
  }
}
#endif

}  // namespace
