// What the reliability suites share: file names at paths of any shape, and the local time
// zone fixed so that calendar texts are the same on every machine.
#pragma once

#include <string>

namespace reliability {

// Writes `content` byte for byte to `path`, creating the folders the path names first. On
// Linux a backslash is part of a file name; on Windows it separates folders.
void WriteFileAt(const std::string& path, const std::string& content);
void RemoveFileAt(const std::string& path);

// The system's temporary folder, without a trailing separator, and the separator.
std::string TemporaryFolder();
char Separator();

}  // namespace reliability
