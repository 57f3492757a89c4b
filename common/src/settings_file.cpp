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

// The byte with which text mode ends a file.
constexpr char kEndMark = 0x1A;

}  // namespace

SettingsFile::SettingsFile(const char* path, SettingsFileObserver* observer)
    : file_(OpenShared(path)), observer_(observer) {
  if (observer_ != nullptr) observer_->OnOpened(file_ != nullptr);
}

SettingsFile::~SettingsFile() {
  if (file_ != nullptr) std::fclose(file_);  // a failure to close changes nothing read
}

bool SettingsFile::Refill() {
  if (file_ == nullptr || failed_ || end_mark_) return false;
  begin_ = 0;
  read_ = std::fread(buffer_, 1, sizeof buffer_, file_);
  end_ = read_;
  if (read_ == 0) failed_ = true;
  const void* mark = std::memchr(buffer_, kEndMark, read_);
  if (mark != nullptr) {
    end_mark_ = true;
    end_ = static_cast<std::size_t>(static_cast<const char*>(mark) - buffer_);
  }
  return end_ != 0;
}

void SettingsFile::ReachEndMark(std::size_t line_number) {
  if (observer_ == nullptr || !end_mark_ || end_mark_reported_) return;
  end_mark_reported_ = true;
  // Only an observer looks past the mark; the lines handed out never hold what it hides.
  const bool bytes_follow = end_ + 1 < read_ || std::fgetc(file_) != EOF;
  observer_->OnEndMark(line_number, bytes_follow);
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
    return HandOut(line);
  }
  if (end_mark_) ReachEndMark(lines_ + 1);
  return read_any && HandOut(line);
}

bool SettingsFile::HandOut(const std::string& line) {
  ++lines_;
  if (observer_ != nullptr) observer_->OnLine(lines_, line);
  return true;
}

bool ReadFirstLine(const char* path, std::string& line, SettingsFileObserver* observer) {
  SettingsFile file(path, observer);
  if (!file.is_open()) return false;
  file.ReadLine(line);
  return true;
}

}  // namespace modframe
