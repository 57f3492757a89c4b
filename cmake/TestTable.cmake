# Time limits and expected skips of the test entries, in one place (read by TestEntries.cmake).
#
# A limit is a few times the entry's normal duration on 2 cores with the three presets' tests
# side by side (scripts/test), so that a hang shows within minutes and the next entries run.
# The long runs (MODS_LONG=1, scripts/test --long) multiply every limit by MODS_LONG_FACTOR.
# A row: the entry's name, then one cell per preset in the order of MODS_TEST_PRESETS; "-"
# where the entry takes the default or does not exist on that preset.
set(MODS_TEST_PRESETS linux32 linux32-asan win32)
set(MODS_TEST_LIMIT_DEFAULT 120)
set(MODS_LONG_FACTOR 10)

set(MODS_TEST_LIMITS
  # entry                               linux32 linux32-asan win32
  hookkit_corpus_test                   240     300          600
  hookkit_thread_test_unnamed           -       -            300
  hookkit_thread_test_named             -       -            300
  reliability_lifecycle_tests           -       -            240
  reliability_lifecycle_tests_seeded    -       -            400
  reliability_soak_tests                -       300          -
  live_threads_clock                    -       -            400
  live_threads_enemy                    -       -            400
  live_threads_power                    -       -            400
  live_threads_social                   -       -            400
  live_threads_cooldown                 -       -            400
  live_threads_itemlv                   -       -            400
  live_threads_title                    -       -            400
  live_threads_all_seven                -       -            400
)

# GoogleTest cases that skip because of the target, not for want of data: they stay "Skipped"
# under MODS_FAIL_ON_SKIP=1. A cell: colon-separated globs of GoogleTest names.
set(MODS_TEST_EXPECTED_SKIPS
  # entry                  linux32 linux32-asan win32
  # The sanitizer's allocator replaces the one the counter wraps.
  perf_allocation_tests    -       *            -
)
