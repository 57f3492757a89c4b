// Narrow text on Windows is in the ANSI code page: the mods receive their folder in it, and a
// letter it has no place for cannot be passed to them at all.
#include <windows.h>

#include "display_text.h"

namespace check {

namespace {

std::wstring Wide(const std::string& text, UINT code_page, DWORD flags) {
  if (text.empty()) return std::wstring();
  const int size =
      MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (size <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), &wide[0], size);
  return wide;
}

std::string Narrow(const std::wstring& wide, UINT code_page, DWORD flags, BOOL* lossy) {
  if (wide.empty()) return std::string();
  const int size = WideCharToMultiByte(code_page, flags, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(code_page, flags, wide.data(), static_cast<int>(wide.size()), &narrow[0],
                      size, nullptr, lossy);
  return narrow;
}

}  // namespace

std::string DisplayText(const std::string& narrow) {
  return Narrow(Wide(narrow, CP_ACP, 0), CP_UTF8, 0, nullptr);
}

NarrowName NarrowFromUtf8(const std::string& utf8) {
  const std::wstring wide = Wide(utf8, CP_UTF8, 0);
  BOOL lossy = FALSE;
  // No best-fit letters: "e" for "é" would name another folder.
  NarrowName name{Narrow(wide, CP_ACP, WC_NO_BEST_FIT_CHARS, &lossy), lossy == FALSE};
  // The test the other way as well: a letter the code page holds comes back unchanged.
  if (name.exact && Wide(name.text, CP_ACP, 0) != wide) name.exact = false;
  return name;
}

std::string CodePageName() {
  return std::to_string(GetACP());
}

}  // namespace check
