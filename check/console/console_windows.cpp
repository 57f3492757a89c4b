// The Windows console: wide output where stdout or stderr is a console window (so a folder
// named in any script, and a file's text as the game draws it, print as written), the UTF-8
// as it is where it is a pipe or a file, for the program reading it to decode.
#include <windows.h>
// clang-format off
#include <tlhelp32.h>
// clang-format on

#include <cstdio>

#include "console.h"
#include "display_text.h"

namespace check {

namespace {

std::wstring WideFromUtf8(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (size <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], size);
  return wide;
}

void WriteTo(DWORD which, std::FILE* stream, const std::string& text) {
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  if (handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode)) {
    std::fflush(stream);
    const std::wstring wide = WideFromUtf8(text);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

// The parent process's program file name is explorer.exe.
bool StartedByExplorer() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  const DWORD self = GetCurrentProcessId();
  DWORD parent = 0;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == self) parent = entry.th32ParentProcessID;
  }
  bool explorer = false;
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && parent != 0;
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == parent) explorer = lstrcmpiW(entry.szExeFile, L"explorer.exe") == 0;
  }
  CloseHandle(snapshot);
  return explorer;
}

class WindowsConsole : public Console {
 public:
  void Out(const std::string& text) override { WriteTo(STD_OUTPUT_HANDLE, stdout, text); }
  void Err(const std::string& text) override { WriteTo(STD_ERROR_HANDLE, stderr, text); }
  bool OwnsWindow() override {
    // Explorer starts the program in a new console of which it is the only process; a
    // command prompt's console also lists cmd.exe. A console that no shell shares is not
    // enough on its own: a terminal outside Windows' consoles (Wine's, a remote one) gives
    // one too, so the program that started this one must be Explorer.
    DWORD processes[2] = {};
    return GetConsoleProcessList(processes, 2) == 1 && StartedByExplorer();
  }
  std::size_t Columns() override {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
    return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
  }
  void WaitForEnter() override { ReadToLineEnd(); }
};

}  // namespace

Console& SystemConsole() {
  static WindowsConsole console;
  return console;
}

}  // namespace check
