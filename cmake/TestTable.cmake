# Time limits and expected skips of the test entries, in one place (read by TestEntries.cmake).
#
# A limit is about three times the entry's duration on 2 cores with the three presets' builds
# and tests side by side (scripts/test under taskset -c 0,1, measured on a busy machine), so
# that a hang shows within minutes and the entries after it still run. Entries that take under
# 40 s there get the default. The long runs (MODS_LONG=1, scripts/test --long) multiply every
# limit by MODS_LONG_FACTOR.
# A row: the entry's name, then one cell per preset in the order of MODS_TEST_PRESETS; "-"
# where the entry takes the default or does not exist on that preset.
set(MODS_TEST_PRESETS linux32 linux32-asan win32)
set(MODS_TEST_LIMIT_DEFAULT 120)
set(MODS_LONG_FACTOR 10)

set(MODS_TEST_LIMITS
  # entry                          linux32 linux32-asan win32   measured on 2 cores (s)
  hookkit_corpus_test              750     150          -     # 255 (every entry), 9 (a sample)
  hookkit_thread_test_unnamed      200     -            300   # 63, 106
  hookkit_thread_test_many         200     -            200   # 67, 65
  hookkit_thread_test_unheld       600     150          150   # linux32 200, asan 46, win32 under 28
  live_threads_clock               400     400          150   # linux32 40-50, asan 43-190 (at 1,000 cycles), win32 28-30
  live_threads_enemy               400     400          150   # linux32 40-50, asan 43-190 (at 1,000 cycles), win32 28-30
  live_threads_power               400     400          150   # linux32 40-50, asan 43-190 (at 1,000 cycles), win32 28-30
  live_threads_social              400     400          150   # linux32 40-50, asan 43-190 (at 1,000 cycles), win32 28-30
  live_threads_cooldown            400     400          150   # linux32 40-50, asan 43-190 (at 1,000 cycles), win32 28-30
  live_threads_itemlv              400     400          150   # linux32 40-50, asan 43-190 (at 1,000 cycles), win32 28-30
  live_threads_title               400     400          150   # linux32 40-50, asan 43-190 (at 1,000 cycles), win32 28-30
  live_threads_all_seven           300     300          150   # 45 on win32; under 80 on Linux
  modsim_tests                     180     -            360   # 52, 121 on win32
  check_tests                      250     720          200   # 63-82, asan 115-240, win32 42-68
)

# Entries that keep more than one processor busy: a thread calling hooked code in a loop while
# the main thread commits, and callers pinned to four processors. CTest counts each as that many
# of its jobs, so that where processors are few two of them do not run side by side: every
# commit waits until each held thread has been scheduled, and with two such entries on 2 cores
# the Wine cases took 164 s and 145 s instead of 14 s and 37 s.
set(MODS_TEST_PROCESSORS
  # entry                          linux32 linux32-asan win32
  hookkit_thread_test_unnamed      2       2            2
  hookkit_thread_test_many         4       4            4
  hookkit_thread_test_unheld       2       2            2
  hookkit_thread_test_named        -       -            2
  live_threads_clock               2       2            2
  live_threads_enemy               2       2            2
  live_threads_power               2       2            2
  live_threads_social              2       2            2
  live_threads_cooldown            2       2            2
  live_threads_itemlv              2       2            2
  live_threads_title               2       2            2
  live_threads_all_seven           2       2            2
)

# GoogleTest cases that skip because of the target, not for want of data: they stay "Skipped"
# under MODS_FAIL_ON_SKIP=1. A cell: colon-separated globs of GoogleTest names.
set(MODS_TEST_EXPECTED_SKIPS
  # entry                  linux32 linux32-asan win32
  # The sanitizer's allocator replaces the one the counter wraps.
  perf_allocation_tests    -       *            -
)
