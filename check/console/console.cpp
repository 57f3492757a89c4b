/*
 * Blocks until standard input gives a line feed or ends.
 */
#include "console.h"

#include <cstdio>

namespace check {

void ReadToLineEnd() {
  int c = 0;
  do {
    c = std::getchar();
  } while (c != '\n' && c != EOF);
}

}  // namespace check
