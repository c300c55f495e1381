// Preloaded (LD_PRELOAD) into a benchmark, it makes every flush to the disk return at once, as
// done: what a Save costs beyond its flushes is then timed alike at every size, without the disk's
// flushes, which vary from run to run by more than the rest of a small Save takes.
#include <unistd.h>

int fsync(int fd) {
  (void)fd;
  return 0;
}

int fdatasync(int fd) {
  (void)fd;
  return 0;
}

int syncfs(int fd) {
  (void)fd;
  return 0;
}

void sync(void) {}
