/* Linux: the process-wide allocation functions, counting and then handing the call to
   glibc's own allocator. Written in C, where these definitions need no C++ declarations. */
#include <stddef.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);

int g_countArmed = 0;
int g_countPaused = 0;
unsigned g_allocations = 0;

static void Count(void) {
  if (g_countArmed && !g_countPaused) ++g_allocations;
}

void* malloc(size_t size) {
  Count();
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  Count();
  return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
  Count();
  return __libc_realloc(block, size);
}
