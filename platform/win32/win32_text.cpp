// SPDX-License-Identifier: MIT
// Text between the layer (UTF-8) and the system (UTF-16), and the system's
// own words for an error.
#include "platform/win32/win32_internal.h"

std::wstring Widen(const std::string& Text) {
  if (Text.empty()) return {};
  const int Length = MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0);
  std::wstring Wide(static_cast<std::size_t>(Length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Wide.data(), Length);
  return Wide;
}

std::string Narrow(const std::wstring& Text) {
  if (Text.empty()) return {};
  const int Length =
      WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0, nullptr, nullptr);
  std::string Narrowed(static_cast<std::size_t>(Length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Narrowed.data(), Length, nullptr, nullptr);
  return Narrowed;
}

std::string SystemReason(DWORD Error) {
  wchar_t* Buffer = nullptr;
  const DWORD Length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Error,
      0, reinterpret_cast<wchar_t*>(&Buffer), 0, nullptr);
  std::wstring Text = Length > 0 && Buffer != nullptr ? std::wstring(Buffer, Length) : std::wstring();
  LocalFree(Buffer);
  // The system's text ends with a full stop and a line break.
  while (!Text.empty() && (Text.back() == L'\n' || Text.back() == L'\r' || Text.back() == L' ' || Text.back() == L'.'))
    Text.pop_back();
  if (Text.empty()) return "error " + std::to_string(Error);
  return Narrow(Text) + " (error " + std::to_string(Error) + ")";
}
