#include "console/planted.h"

int successor(int x) {
  return x + 1;  // guarded
}

int doubled(int x) {
  return x * 2;  // unguarded
}

int tripled(int x) {
  return x * 3;  // listed as equivalent
}
