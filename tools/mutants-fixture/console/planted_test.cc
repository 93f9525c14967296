#include "console/planted.h"

// Guards successor alone.
int main() {
  return successor(41) == 42 ? 0 : 1;
}
