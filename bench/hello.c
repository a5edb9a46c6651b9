/* A C hello world: the yardstick of what starting any process here costs. */
#include <stdio.h>

int main(void) {
  puts("hello, world");
  return 0;
}
