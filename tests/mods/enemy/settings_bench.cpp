// Benchmark (not a test): time to read settings files of 1, 4 and 16 MiB in shapes that
// would expose a quadratic step (whitespace removal, comment cutting, splitting the maps
// list). A linear reader shows about the same time per MiB at every size.
//
//   enemy_settings_bench                 all shapes, all sizes, printed as a table
//   enemy_settings_bench SHAPE MIB       one read, e.g. under callgrind for instruction counts:
//     valgrind --tool=callgrind ./enemy_settings_bench spaces 16
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "enemy_settings.h"

namespace {

constexpr char kPath[] = "enemy_settings_bench.cfg";
constexpr std::size_t kMiB = 1024 * 1024;

// Repeats `unit` to fill `size` bytes after `head`, then appends `tail`.
std::string Filled(const std::string& head, const std::string& unit, std::size_t size,
                   const std::string& tail = "\n") {
  std::string text = head;
  text.reserve(size + tail.size());
  while (text.size() + unit.size() <= size) text += unit;
  return text + tail;
}

struct Shape {
  const char* name;
  std::string (*make)(std::size_t size);
};

const Shape kShapes[] = {
    {"short-lines", [](std::size_t n) { return Filled("", "warning_x=12 // x\n", n, ""); }},
    {"spaces", [](std::size_t n) { return Filled("warning_x", " \t", n, "=1\n"); }},
    {"crs", [](std::size_t n) { return Filled("warning_x=1", "\r", n); }},
    {"slashes", [](std::size_t n) { return Filled("warning_x=", "/ /=", n); }},
    {"comment-late", [](std::size_t n) { return Filled("maps=", "a/", n, "//b\n"); }},
    {"map-list", [](std::size_t n) { return Filled("maps=", "Map,", n); }},
    {"empty-maps", [](std::size_t n) { return Filled("maps=", ",", n); }},
    {"long-name", [](std::size_t n) { return Filled("maps=", "m", n); }},
};

void WriteFile(const std::string& content) {
  std::FILE* file = std::fopen(kPath, "wb");
  if (file == nullptr) std::exit(1);
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
}

double SecondsToRead() {
  enemy::g_enemySettings = enemy::EnemySettings{};
  const auto start = std::chrono::steady_clock::now();
  enemy::ReadEnemySettings(kPath);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3) {
    for (const Shape& shape : kShapes) {
      if (std::strcmp(shape.name, argv[1]) != 0) continue;
      WriteFile(shape.make(std::strtoul(argv[2], nullptr, 10) * kMiB));
      std::printf("%s %s MiB: %.3f s\n", argv[1], argv[2], SecondsToRead());
      std::remove(kPath);
      return 0;
    }
    std::fprintf(stderr, "unknown shape %s\n", argv[1]);
    return 2;
  }
  std::printf("%-14s %12s %12s %12s   (ms per MiB)\n", "shape", "1 MiB", "4 MiB", "16 MiB");
  for (const Shape& shape : kShapes) {
    std::printf("%-14s", shape.name);
    for (const std::size_t mib : {1u, 4u, 16u}) {
      WriteFile(shape.make(mib * kMiB));
      std::printf(" %12.2f", SecondsToRead() * 1000.0 / static_cast<double>(mib));
      std::fflush(stdout);
    }
    std::printf("\n");
  }
  std::remove(kPath);
  return 0;
}
