// hookkit on real compiled code: every exported function of this machine's i386 ELF libraries
// and of Wine's i386 DLLs (data made at build time by make_oracle.py from objdump's listing).
// For each entry the decoder's boundaries over its first bytes agree with objdump's; a copy
// of its first bytes at one fixed address is hooked and unhooked through the Detours API,
// and what hookkit decides is checked against what objdump's listing allows: the bytes the
// jump takes, the trampoline instruction by instruction, and the bytes after detach. The win32
// and sanitizer builds hook a fixed sample unless MODS_LONG=1 is set (see kSampledBuild).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "block.h"
#include "code_page.h"
#include "decoder.h"
#include "detours.h"
#include "trampoline.h"
#include "transaction.h"

namespace {

using hookkit_test::CodePage;

// One instruction as objdump lists it.
struct Listed {
  unsigned length = 0;
  char kind = '.';  // see make_oracle.py: . p r i j c b
  long target = 0;  // relative branches: destination, as an offset from the entry
  bool relative() const { return kind == 'j' || kind == 'c' || kind == 'b'; }
  bool ends_path() const { return kind == 'r' || kind == 'i' || kind == 'j'; }
};

struct Entry {
  std::string name;
  std::uint32_t address = 0;
  std::vector<std::uint8_t> bytes;
  std::vector<Listed> listed;    // up to where objdump stopped
  bool listing_complete = true;  // false: objdump found "(bad)" or the bytes ended
};

// What objdump's listing allows a hook to do with an entry's first bytes.
enum class Verdict { kHook, kCodeFollowsRetOrJmp, kBranchIntoUncopied, kTooFewBytes };

const char* to_string(Verdict verdict) {
  switch (verdict) {
    case Verdict::kHook:
      return "hooked";
    case Verdict::kCodeFollowsRetOrJmp:
      return "code follows a ret or jmp within 5 bytes";
    case Verdict::kBranchIntoUncopied:
      return "a stolen branch lands in the taken bytes, not on a copied instruction";
    case Verdict::kTooFewBytes:
      return "objdump lists fewer than 5 bytes of code";
  }
  return "?";
}

struct Plan {
  Verdict verdict = Verdict::kHook;
  unsigned copied = 0;        // instructions the trampoline copies
  unsigned copied_bytes = 0;  // their bytes
  unsigned stolen = 0;        // bytes the jump takes (copied ones and filler after them)
};

// The steal that objdump's listing calls for: whole instructions up to byte 5; a ret or jmp
// before that ends the copy, and only filler may follow it up to byte 5; no stolen branch may
// land inside the taken bytes except on the start of a copied instruction.
Plan plan_for(const Entry& entry) {
  Plan plan;
  unsigned offset = 0;
  std::size_t i = 0;
  bool ended = false;
  for (; offset < hookkit::kPatchLength && !ended; ++i) {
    if (i == entry.listed.size()) return Plan{Verdict::kTooFewBytes};
    ended = entry.listed[i].ends_path();
    offset += entry.listed[i].length;
  }
  plan.copied = static_cast<unsigned>(i);
  plan.copied_bytes = offset;
  for (; offset < hookkit::kPatchLength; ++i) {
    if (i == entry.listed.size()) return Plan{Verdict::kTooFewBytes};
    if (entry.listed[i].kind != 'p') return Plan{Verdict::kCodeFollowsRetOrJmp};
    offset += entry.listed[i].length;
  }
  plan.stolen = offset;
  auto starts_copied = [&](long target) {
    long start = 0;
    for (unsigned k = 0; k < plan.copied; start += entry.listed[k++].length) {
      if (start == target) return true;
    }
    return false;
  };
  for (unsigned k = 0; k < plan.copied; ++k) {
    const Listed& insn = entry.listed[k];
    if (insn.relative() && insn.target >= 0 && insn.target < static_cast<long>(plan.stolen) &&
        !starts_copied(insn.target)) {
      plan.verdict = Verdict::kBranchIntoUncopied;
    }
  }
  return plan;
}

unsigned nibble(char c) {
  return c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>(c - 'a' + 10);
}

std::vector<std::uint8_t> from_hex(const std::string& hex) {
  std::vector<std::uint8_t> bytes(hex.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
  }
  return bytes;
}

void parse_listing(const std::string& text, Entry& entry) {
  for (const char* at = text.c_str(); *at != '\0';) {
    if (std::strncmp(at, "bad", 3) == 0) {
      entry.listing_complete = false;
      return;
    }
    char* rest = nullptr;
    Listed insn;
    insn.length = static_cast<unsigned>(std::strtoul(at, &rest, 10));
    insn.kind = *rest++;
    if (insn.relative()) insn.target = std::strtol(rest, &rest, 10);
    entry.listed.push_back(insn);
    at = *rest == ',' ? rest + 1 : rest;
  }
}

// Splits "<name> <address> <hex> <listing>" into its fields; false when there are not four.
bool split_fields(const std::string& line, std::string* fields) {
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t end = i == 3 ? line.size() : line.find(' ', at);
    if (end == std::string::npos || end == at) return false;
    fields[i].assign(line, at, end - at);
    at = end + 1;
  }
  return true;
}

struct Counts {
  long functions = 0;
  long tried = 0;  // functions hooked or refused (all but those objdump lists too little of)
  long instructions = 0;
  long boundary_disagreements = 0;
  long hooked = 0;
  std::map<std::string, long> refused;  // by hookkit's reason
  long wrong = 0;                       // a wrong steal, trampoline or restore
  long avoidable = 0;                   // refused although objdump's listing allows the hook
  long unsafe = 0;                      // hooked although the listing forbids it
  long overlaps = 0;                    // the jump reaches into another exported entry
  long commits = 0;                     // transactions committed, attach and detach
};

// The decoder against objdump over the listed instructions; "" or the first difference.
std::string compare_boundaries(const Entry& entry, long& instructions) {
  std::vector<std::uint8_t> padded = entry.bytes;
  padded.resize(padded.size() + hookkit::kMaxInstructionLength, 0);
  std::size_t offset = 0;
  for (const Listed& insn : entry.listed) {
    const auto decoded = hookkit::decode(padded.data() + offset);
    ++instructions;
    if (decoded.length != insn.length) {
      char text[96];
      std::snprintf(text, sizeof text, "at +%zu: decoder %u, objdump %u", offset, decoded.length,
                    insn.length);
      return text;
    }
    offset += insn.length;
  }
  return "";
}

std::uint32_t word_at(const std::uint8_t* bytes) {
  std::uint32_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// Checks the trampoline at `code` (running at `at`) for the entry placed at `placed`;
// returns "" or what is wrong.
std::string check_trampoline(const Entry& entry, const Plan& plan, const std::uint8_t* code,
                             std::uintptr_t at, std::size_t code_length, std::uintptr_t placed) {
  // Where each copy starts: plain instructions keep their length, relative branches take
  // their rel32 forms.
  std::vector<unsigned> source_offset, copy_offset;
  unsigned source = 0, copy = 0;
  for (unsigned k = 0; k < plan.copied; ++k) {
    const Listed& insn = entry.listed[k];
    source_offset.push_back(source);
    copy_offset.push_back(copy);
    const std::uint8_t* original = entry.bytes.data() + source;
    while (*original == 0x2E || *original == 0x3E || *original == 0xF2) ++original;
    const bool loop = insn.kind == 'b' && *original >= 0xE0 && *original <= 0xE3;
    copy += insn.kind == 'j'   ? 5
            : insn.kind == 'c' ? 10
            : insn.kind == 'b' ? (loop ? 9 : 6)
                               : insn.length;
    source += insn.length;
  }
  auto relocated = [&](long target) -> std::uintptr_t {
    for (unsigned k = 0; k < plan.copied; ++k) {
      if (static_cast<long>(source_offset[k]) == target) return at + copy_offset[k];
    }
    return placed + static_cast<std::uintptr_t>(target);
  };
  auto jumps_to = [&](unsigned offset, std::uintptr_t destination) {
    return offset + 5 <= code_length && code[offset] == 0xE9 &&
           static_cast<std::uintptr_t>(at + offset + 5 + word_at(code + offset + 1)) == destination;
  };
  char text[128];
  for (unsigned k = 0; k < plan.copied; ++k) {
    const Listed& insn = entry.listed[k];
    const unsigned c = copy_offset[k];
    const std::uint8_t* original = entry.bytes.data() + source_offset[k];
    std::size_t prefixes = 0;
    while (original[prefixes] == 0x2E || original[prefixes] == 0x3E || original[prefixes] == 0xF2) {
      ++prefixes;
    }
    const std::uint8_t opcode = original[prefixes];
    bool good = true;
    if (!insn.relative()) {
      good = c + insn.length <= code_length && std::memcmp(code + c, original, insn.length) == 0;
    } else if (insn.kind == 'j') {
      good = jumps_to(c, relocated(insn.target));
    } else if (insn.kind == 'c') {
      good = code[c] == 0x68 && word_at(code + c + 1) == placed + source_offset[k] + insn.length &&
             jumps_to(c + 5, relocated(insn.target));
    } else if (opcode >= 0xE0 && opcode <= 0xE3) {
      good = code[c] == opcode && code[c + 1] == 2 && code[c + 2] == 0xEB && code[c + 3] == 5 &&
             jumps_to(c + 4, relocated(insn.target));
    } else {
      const unsigned condition = (opcode == 0x0F ? original[prefixes + 1] : opcode) & 0x0F;
      good =
          code[c] == 0x0F && code[c + 1] == (0x80 | condition) &&
          static_cast<std::uintptr_t>(at + c + 6 + word_at(code + c + 2)) == relocated(insn.target);
    }
    if (!good) {
      std::snprintf(text, sizeof text, "copy of instruction %u (+%u, kind %c) is wrong", k,
                    source_offset[k], insn.kind);
      return text;
    }
  }
  const Listed& last = entry.listed[plan.copied - 1];
  const bool falls_through = !last.ends_path() && last.kind != 'c';
  if (falls_through && !jumps_to(copy, placed + plan.stolen)) return "no jump back to the rest";
  if (code_length != copy + (falls_through ? 5u : 0u)) return "trampoline length differs";
  return "";
}

int NeverCalled() {
  return 0;
}

// Bytes of each entry copied into the page: the most a hook takes and a decode window more.
constexpr std::size_t kImageSize = hookkit::kMaxStolenLength + 2 * hookkit::kMaxInstructionLength;
constexpr std::size_t kStride = 64;

// Which entries are hooked. Every entry is decoded and compared with objdump on every target,
// and linux32 hooks every one. The decoder and the trampoline builder are the same code on
// every target; what differs is the OS layer under the commit, and there each commit costs
// far more (under Wine it holds the process's threads through Toolhelp and SuspendThread, and
// AddressSanitizer makes every hook dearer). So the win32 and sanitizer builds hook a fixed
// sample: every entry whose listing calls for a refusal, every entry whose stolen bytes hold a
// relative jmp, jcc or loop (a few hundred; relative calls are in a third of all entries), the
// first entry of each shape of stolen bytes (see shape_of), and every kSampleEvery-th entry of
// the corpus's order.
// MODS_LONG=1 in the environment (scripts/test --long) hooks every entry there too.
#if defined(_WIN32) || defined(__SANITIZE_ADDRESS__)
constexpr bool kSampledBuild = true;
#else
constexpr bool kSampledBuild = false;
#endif
constexpr long kSampleEvery = 32;

bool hook_every_entry() {
  const char* long_run = std::getenv("MODS_LONG");
  return !kSampledBuild || (long_run != nullptr && std::strcmp(long_run, "1") == 0);
}

bool is_legacy_prefix(std::uint8_t byte) {
  switch (byte) {
    case 0x26:
    case 0x2E:
    case 0x36:
    case 0x3E:
    case 0x64:
    case 0x65:
    case 0x66:
    case 0x67:
    case 0xF0:
    case 0xF2:
    case 0xF3:
      return true;
    default:
      return false;
  }
}

// Whether the instructions a hook copies hold a relative branch other than a call.
bool copies_jump_or_condition(const Entry& entry, const Plan& plan) {
  for (unsigned k = 0; k < plan.copied; ++k) {
    if (entry.listed[k].kind == 'j' || entry.listed[k].kind == 'b') return true;
  }
  return false;
}

// What the trampoline builder sees of an entry's stolen bytes, instruction by instruction:
// the prefixes and opcode bytes, the length, objdump's kind and, for a relative branch,
// whether it lands before the entry, in the stolen bytes or past them.
std::string shape_of(const Entry& entry, const Plan& plan) {
  std::string shape;
  unsigned offset = 0;
  for (std::size_t i = 0; offset < plan.stolen && i < entry.listed.size(); ++i) {
    const Listed& insn = entry.listed[i];
    const std::uint8_t* bytes = entry.bytes.data() + offset;
    unsigned opcode_end = 0;
    while (opcode_end + 1 < insn.length && is_legacy_prefix(bytes[opcode_end])) ++opcode_end;
    if (bytes[opcode_end] == 0x0F && opcode_end + 1 < insn.length) {
      ++opcode_end;
      if ((bytes[opcode_end] == 0x38 || bytes[opcode_end] == 0x3A) &&
          opcode_end + 1 < insn.length) {
        ++opcode_end;
      }
    }
    char part[64];
    int used = 0;
    for (unsigned k = 0; k <= opcode_end; ++k) {
      used += std::snprintf(part + used, sizeof part - used, "%02x", bytes[k]);
    }
    const char* lands = !insn.relative()                               ? ""
                        : insn.target < 0                              ? "<"
                        : insn.target < static_cast<long>(plan.stolen) ? "="
                                                                       : ">";
    std::snprintf(part + used, sizeof part - used, "/%u%c%s ", insn.length, insn.kind, lands);
    shape += part;
    offset += insn.length;
  }
  return shape;
}

// Entries hooked in one transaction: few commits, whatever one commit costs (each holds every
// thread of the process, which takes milliseconds under Wine). A transaction takes 64.
constexpr std::size_t kBatch = 64;
constexpr std::size_t kPlace = 0x800;  // where the batch starts: room for relative targets

struct Pending {
  Entry entry;
  Plan plan;
  std::string where;
  std::vector<std::uint8_t> image;
  std::uint8_t* target = nullptr;
  void* slot = nullptr;
  bool hooked = false;
};

// The hook of one entry, checked against its plan; "" or what is wrong.
std::string check_hooked(const Pending& p) {
  const hookkit::HookBlock* block =
      hookkit::block_from_trampoline(reinterpret_cast<std::uintptr_t>(p.slot));
  if (block == nullptr) return "the slot holds no trampoline";
  const auto placed = reinterpret_cast<std::uintptr_t>(p.target);
  const std::uint32_t jump = placed + 5 + word_at(p.target + 1);
  if (block->saved_length != p.plan.stolen) {
    return "took " + std::to_string(block->saved_length) + " bytes, objdump's listing " +
           std::to_string(p.plan.stolen);
  }
  if (p.target[0] != 0xE9 || jump != hookkit::entry_address(block)) {
    return "the routine does not jump to the hook";
  }
  if (std::memcmp(block->saved, p.image.data(), p.plan.stolen) != 0) return "saved bytes differ";
  for (unsigned i = 5; i < p.plan.stolen; ++i) {
    if (p.target[i] != hookkit::kInt3) return "taken bytes after the jump are not int3";
  }
  if (std::memcmp(p.target + p.plan.stolen, p.image.data() + p.plan.stolen,
                  p.image.size() - p.plan.stolen) != 0) {
    return "bytes after the taken ones changed";
  }
  return check_trampoline(p.entry, p.plan, block->trampoline, hookkit::trampoline_address(block),
                          block->trampoline_length, placed);
}

// Hooks the copies of a batch of entries in one transaction and unhooks them in another. An
// entry hookkit refuses is counted and left out, and the rest of the batch tried again.
template <typename Report>
void hook_batch(std::vector<Pending>& batch, CodePage& page, Counts& counts, Report report) {
  if (batch.empty()) return;
  auto* detour = reinterpret_cast<void*>(&NeverCalled);
  std::vector<std::uint8_t> images(batch.size() * kStride, hookkit::kInt3);
  for (std::size_t k = 0; k < batch.size(); ++k) {
    Pending& p = batch[k];
    p.image.assign(kImageSize, hookkit::kInt3);
    std::memcpy(p.image.data(), p.entry.bytes.data(), std::min(p.entry.bytes.size(), kImageSize));
    std::memcpy(images.data() + k * kStride, p.image.data(), kImageSize);
    p.target = page.at(kPlace + k * kStride);
  }
  page.put(kPlace, images);
  std::vector<Pending*> trying;
  for (Pending& p : batch) trying.push_back(&p);
  for (;;) {
    DetourTransactionBegin();
    DetourUpdateThread(hookkit_test::current_thread());
    Pending* refused = nullptr;
    for (Pending* p : trying) {
      p->slot = p->target;
      if (DetourAttach(&p->slot, detour) != NO_ERROR) {
        refused = p;
        break;
      }
    }
    if (refused == nullptr) {
      ++counts.commits;
      const LONG committed = DetourTransactionCommit();
      if (committed != NO_ERROR) {
        report(std::string("commit failed: ") + std::to_string(committed));
        return;
      }
      break;
    }
    const hookkit::ErrorCode code = hookkit::transaction().last_error().code;
    DetourTransactionAbort();
    ++counts.refused[hookkit::to_string(code)];
    if (refused->plan.verdict == Verdict::kHook) {
      ++counts.avoidable;
      report(refused->where + ": refused: " + hookkit::to_string(code));
    }
    trying.erase(std::find(trying.begin(), trying.end(), refused));
  }

  for (Pending* p : trying) p->hooked = true;
  counts.hooked += static_cast<long>(trying.size());
  std::vector<std::string> problems(batch.size());
  for (std::size_t k = 0; k < batch.size(); ++k) {
    Pending& p = batch[k];
    if (!p.hooked) {
      if (hookkit_test::bytes_at(p.target, p.image.size()) != p.image) {
        problems[k] = "refusal changed bytes";
      }
    } else if (p.plan.verdict != Verdict::kHook) {
      ++counts.unsafe;
      problems[k] = std::string("hooked although ") + to_string(p.plan.verdict);
    } else {
      problems[k] = check_hooked(p);
    }
  }
  DetourTransactionBegin();
  DetourUpdateThread(hookkit_test::current_thread());
  for (Pending* p : trying) DetourDetach(&p->slot, detour);
  ++counts.commits;
  if (DetourTransactionCommit() != NO_ERROR) report("detach failed");
  for (std::size_t k = 0; k < batch.size(); ++k) {
    Pending& p = batch[k];
    std::string& problem = problems[k];
    if (p.hooked && problem.empty() && p.slot != p.target) problem = "the slot is not restored";
    if (problem.empty() && hookkit_test::bytes_at(p.target, p.image.size()) != p.image) {
      problem = "bytes not restored after detach";
    }
    if (problem.empty()) continue;
    if (p.plan.verdict == Verdict::kHook) ++counts.wrong;
    report(p.where + ": " + problem);
  }
  batch.clear();
}

TEST(Corpus, RealEntriesDecodeHookAndRestore) {
  std::ifstream data(HOOKKIT_CORPUS_PATH);
  if (!data) GTEST_SKIP() << "no corpus data at " << HOOKKIT_CORPUS_PATH;
  CodePage page;
  Counts counts;
  std::vector<Pending> batch;
  std::map<std::string, long> expected_refusals;
  std::vector<std::string> files, missing, refusals;
  std::vector<Entry> entries;    // of one file, for the overlap check
  std::set<std::string> shapes;  // of the entries hooked so far
  const bool every_entry = hook_every_entry();
  long reported = 0;
  auto report = [&](const std::string& what) {
    if (++reported <= 40) ADD_FAILURE() << what;
  };
  // A batch fills across the files of one directory, so that few commits test many entries.
  auto run_batch = [&]() { hook_batch(batch, page, counts, report); };
  auto finish_file = [&]() {
    // Entries of one binary, by address: a hook must not write into the next one.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
      const Plan plan = plan_for(entries[i]);
      if (plan.verdict == Verdict::kHook &&
          entries[i + 1].address < entries[i].address + plan.stolen) {
        ++counts.overlaps;
        report(files.back() + ": " + entries[i].name + ": the jump reaches into " +
               entries[i + 1].name);
      }
    }
    entries.clear();
  };
  // Each directory's share: its name, and the counts when it began and ended.
  struct Part {
    std::string directory;
    long tried_from = 0, hooked_from = 0, tried = 0, hooked = 0;
  };
  std::vector<Part> parts;
  auto close_part = [&]() {
    if (parts.empty()) return;
    parts.back().tried = counts.tried - parts.back().tried_from;
    parts.back().hooked = counts.hooked - parts.back().hooked_from;
  };
  std::string line;
  while (std::getline(data, line)) {
    if (line.rfind("# root ", 0) == 0) {
      finish_file();
      run_batch();
      close_part();
      parts.push_back(Part{line.substr(7), counts.tried, counts.hooked});
      continue;
    }
    if (line.rfind("# file ", 0) == 0) {
      finish_file();
      files.push_back(line.substr(7, line.rfind(' ') - 7));
      continue;
    }
    if (line.rfind("# missing ", 0) == 0) {
      missing.push_back(line.substr(10));
      continue;
    }
    std::string fields[4];
    if (files.empty() || !split_fields(line, fields)) continue;
    Entry entry;
    entry.name = fields[0];
    entry.address = static_cast<std::uint32_t>(std::strtoul(fields[1].c_str(), nullptr, 16));
    entry.bytes = from_hex(fields[2]);
    parse_listing(fields[3], entry);
    ++counts.functions;
    // Built only for the entries that need it: string work on every entry is most of this
    // test's time under AddressSanitizer.
    auto where = [&]() { return files.back() + ": " + entry.name + " " + fields[2].substr(0, 24); };

    const std::string boundaries = compare_boundaries(entry, counts.instructions);
    if (!boundaries.empty()) {
      ++counts.boundary_disagreements;
      report(where() + ": " + boundaries);
    }
    const Plan plan = plan_for(entry);
    if (plan.verdict != Verdict::kHook) {
      ++expected_refusals[to_string(plan.verdict)];
      refusals.push_back(where() + ": " + to_string(plan.verdict));
    }
    const bool new_shape =
        plan.verdict != Verdict::kTooFewBytes && shapes.insert(shape_of(entry, plan)).second;
    // What follows an entry objdump lists too little of is not in the file: it is not tried.
    if (plan.verdict == Verdict::kTooFewBytes ||
        (!every_entry && plan.verdict == Verdict::kHook && !new_shape &&
         !copies_jump_or_condition(entry, plan) && counts.functions % kSampleEvery != 0)) {
      entries.push_back(std::move(entry));
      continue;
    }
    ++counts.tried;
    Pending pending;
    pending.where = where();
    pending.entry = entry;
    entries.push_back(std::move(entry));
    pending.plan = plan;
    batch.push_back(std::move(pending));
    if (batch.size() == kBatch) run_batch();
  }
  finish_file();
  run_batch();
  close_part();

  for (const std::string& directory : missing) {
    std::printf("corpus: %s not on this machine\n", directory.c_str());
  }
  std::printf("corpus: %zu binaries, %ld exported functions, %ld instructions compared\n",
              files.size(), counts.functions, counts.instructions);
  if (every_entry) {
    std::printf("corpus: every entry hooked (%zu shapes of stolen bytes)\n", shapes.size());
  } else {
    std::printf(
        "corpus: sample hooked: every entry objdump's listing refuses, every one whose stolen "
        "bytes hold a jmp or jcc, the first of each of %zu shapes of stolen bytes and one entry "
        "in %ld (MODS_LONG=1: every entry)\n",
        shapes.size(), kSampleEvery);
  }
  std::printf("corpus: %ld tried, %ld hooked (%.3f%%), %ld refused, in %ld commits\n", counts.tried,
              counts.hooked, counts.tried == 0 ? 0.0 : 100.0 * counts.hooked / counts.tried,
              counts.tried - counts.hooked, counts.commits);
  for (const Part& part : parts) {
    std::printf("corpus:   %s: %ld tried, %ld hooked (%.3f%%)\n", part.directory.c_str(),
                part.tried, part.hooked, part.tried == 0 ? 0.0 : 100.0 * part.hooked / part.tried);
  }
  for (const auto& [reason, count] : expected_refusals) {
    std::printf("corpus:   objdump's listing: %ld %s\n", count, reason.c_str());
  }
  for (const auto& [reason, count] : counts.refused) {
    std::printf("corpus:   hookkit: %ld %s\n", count, reason.c_str());
  }
  for (const std::string& refusal : refusals) std::printf("corpus:   %s\n", refusal.c_str());
  std::printf(
      "corpus: %ld boundary disagreements, %ld wrong, %ld avoidable refusals, %ld unsafe hooks, "
      "%ld jumps into another entry\n",
      counts.boundary_disagreements, counts.wrong, counts.avoidable, counts.unsafe,
      counts.overlaps);
  if (files.empty()) GTEST_SKIP() << "the corpus data names no binary";
}

}  // namespace
