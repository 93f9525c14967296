/* The yardstick for start-up time: a program that prints one line. */
#include <stdio.h>

int main(void) {
  puts("Enter COM port");
  return 0;
}
