# Time limits and expected skips of the test entries, in one place (read by TestEntries.cmake).
#
# A limit is about three times the entry's duration on 2 cores with the three presets' builds
# and tests side by side (scripts/test under taskset -c 0,1), so that a hang shows within
# minutes and the entries after it still run. Entries that take under 40 s there get the
# default (the live cases 2-25 s, the other hookkit thread cases 10-36 s). The long runs
# (MODS_LONG=1, scripts/test --long) multiply every limit by MODS_LONG_FACTOR.
# A row: the entry's name, then one cell per preset in the order of MODS_TEST_PRESETS; "-"
# where the entry takes the default or does not exist on that preset.
set(MODS_TEST_PRESETS linux32 linux32-asan win32)
set(MODS_TEST_LIMIT_DEFAULT 120)
set(MODS_LONG_FACTOR 10)

set(MODS_TEST_LIMITS
  # entry                          linux32 linux32-asan win32   measured on 2 cores (s)
  hookkit_corpus_test              500     300          -     # 152-162 (every entry), 81-96 (a sample)
  hookkit_thread_test_unheld       200     -            -     # linux32 48-55 (2,000 cycles)
  hookkit_thread_test_started      350     250          250   # ends after 90 s: 90, 90, win32 27 (4,000 cycles took 322 s)
  modsim_tests                     150     150          -     # 28-43, 33-37, win32 24-25
  check_tests                      -       300          -     # 23-28, asan 75-92, win32 28-33
  reliability_soak_tests           -       300          -     # asan 42-94
)

# Entries that keep more than one processor busy: a thread calling hooked code in a loop while
# the main thread commits, and callers pinned to four processors. CTest counts each as that many
# of its jobs, so that where processors are few two of them do not run side by side: every
# commit waits until each held thread has been scheduled. Without the counts the tests of the
# three presets took 418 s on 2 cores and linux32's unheld case 200 s (its limit) instead of 48.
set(MODS_TEST_PROCESSORS
  # entry                          linux32 linux32-asan win32
  hookkit_thread_test_unnamed      2       2            2
  hookkit_thread_test_many         4       4            4
  hookkit_thread_test_unheld       2       2            2
  hookkit_thread_test_named        -       -            2
  hookkit_thread_test_started      2       2            2
  hookkit_interrupted_test         3       3            3     # the spinner, its interrupter, the committer
  live_threads_all_mods            2       2            2
)
# The live case of every mod of cmake/ModList.cmake: its thread and the committing one.
foreach(mod ${MODS_ALL})
  list(APPEND MODS_TEST_PROCESSORS live_threads_${mod} 2 2 2)
endforeach()

# GoogleTest cases that skip because of the target, not for want of data: they stay "Skipped"
# under MODS_FAIL_ON_SKIP=1. A cell: colon-separated globs of GoogleTest names.
set(MODS_TEST_EXPECTED_SKIPS
  # entry                  linux32 linux32-asan win32
  # The sanitizer's allocator replaces the one the counter wraps.
  perf_allocation_tests    -       *            -
)
