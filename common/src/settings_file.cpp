#include "modframe/settings_file.h"

#include <cstring>

#ifdef _WIN32
#include <share.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace modframe {

namespace {

std::FILE* OpenShared(const char* path) {
#ifdef _WIN32
  // The Windows runtime opens nothing but files here: a folder cannot be opened.
  return _fsopen(path, "rb", _SH_DENYNO);
#else
  // Only a regular file is a settings file. A folder would open and read as empty, which
  // is not the same as no file at all; a FIFO would block the game until someone writes to it.
  // Opened without blocking, checked, then read normally.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) close(fd);
  return file;
#endif
}

}  // namespace

SettingsFile::SettingsFile(const char* path) : file_(OpenShared(path)) {}

SettingsFile::~SettingsFile() {
  if (file_ != nullptr) std::fclose(file_);  // a failure to close changes nothing read
}

bool SettingsFile::Refill() {
  if (file_ == nullptr || failed_) return false;
  begin_ = 0;
  end_ = std::fread(buffer_, 1, sizeof buffer_, file_);
  if (end_ == 0) failed_ = true;
  return end_ != 0;
}

bool SettingsFile::ReadLine(std::string& line) {
  line.clear();
  bool read_any = false;
  for (;;) {
    if (begin_ == end_ && !Refill()) break;
    read_any = true;
    const char* start = buffer_ + begin_;
    const void* lf = std::memchr(start, '\n', end_ - begin_);
    if (lf == nullptr) {
      line.append(start, end_ - begin_);
      begin_ = end_;
      continue;
    }
    std::size_t length = static_cast<const char*>(lf) - start;
    line.append(start, length);
    begin_ += length + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
  return read_any;
}

bool ReadFirstLine(const char* path, std::string& line) {
  SettingsFile file(path);
  if (!file.is_open()) return false;
  file.ReadLine(line);
  return true;
}

}  // namespace modframe
