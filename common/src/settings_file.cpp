#include "modframe/settings_file.h"

#include <cstring>

#ifdef _WIN32
#include <share.h>
#endif

namespace modframe {

namespace {

std::FILE* OpenShared(const char* path) {
#ifdef _WIN32
  return _fsopen(path, "rb", _SH_DENYNO);
#else
  return std::fopen(path, "rb");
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
